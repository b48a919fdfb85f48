#pragma once

#include "platform/TextFile.h"

#include <QMdiSubWindow>

class QLabel;

namespace tavro {

class Application;
class Workspace;
class TagMarks;
class TextEditor;

/// A document window `page`: one document's text in `text1`, its saved state in `bsaved`,
/// and the status-bar upkeep while it is the active document.
class DocumentWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    static inline const QString kUntitled = QStringLiteral("Untitled");
    // Saved states
    static inline const QString kNew = QStringLiteral("Label1");
    static inline const QString kUnsaved = QStringLiteral("NO");
    static inline const QString kSaved = QStringLiteral("YES");

    DocumentWindow(Application &app, Workspace &main);
    ~DocumentWindow() override;

    TextEditor *editor() const { return m_text; }
    /// The partner highlight and the marks on tags without a partner.
    TagMarks *tagMarks() const { return m_marks; }

    /// The file path, or "Untitled".
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    /// True while the text has changes that are not saved: unsaved, and not brought back by undo
    /// to the text last loaded or saved. The window's title is the caption with a "*" then.
    bool isMarkedChanged() const { return m_markedChanged; }
    static inline const QString kChangedMark = QStringLiteral("*");

    QString savedState() const;
    void setSavedState(const QString &state);

    /// How the text is kept on disk (encoding, line breaks).
    const TextFormat &format() const { return m_format; }
    void setFormat(const TextFormat &format);

    /// For a binary document: whether the user agreed to save the characters no byte can hold
    /// as UTF-8 (asked once for each text loaded).
    bool utf8InBinaryAccepted() const { return m_utf8InBinaryAccepted; }
    void acceptUtf8InBinary() { m_utf8InBinaryAccepted = true; }

    /// Puts loaded text in the window, replacing what it had (one load, no undo history).
    void setLoaded(TextFile::Loaded loaded);
    /// The bytes to write for an unedited document whose text alone would not give them back; empty otherwise.
    QByteArray unchangedBytes() const { return m_edited ? QByteArray() : m_original; }
    /// Called after the document was read from or written to `path`: remembers which file it was
    /// (its stamp then; none when it could not be taken).
    void markInSyncWith(const QString &path, const std::optional<TextFile::FileStamp> &stamp);
    /// Called after `bytes` were written to `path`: the file now holds the document as it is.
    void markWritten(const QString &path, const QByteArray &bytes, const std::optional<TextFile::FileStamp> &stamp);
    /// True when the file at `path` is still the one last read or written (the same file, size,
    /// time and, for a small file, bytes), when it is gone, or when that is not known.
    bool fileUnchangedOnDisk(const QString &path) const;
    /// The file last read or written and its stamp then, as markInSyncWith() was told.
    QString stampPath() const { return m_stampPath; }
    const std::optional<TextFile::FileStamp> &stamp() const { return m_stamp; }

    /// The size the text will have on disk in its line-break style, without copying the text.
    qint64 diskLength() const;
    /// The same for a part of the text: its characters, with each line break counted as on disk.
    qint64 diskLengthOf(QStringView text) const;

    /// Sets the right margin of the text from the Word Wrap tick and the window's width.
    void ApplyWrapMargin();
    /// Copies the window font from the main window's font holder.
    void copyWindowFont();

    /// Runs when the window becomes the active document.
    void onActivate();

    /// Whether live preview shows this document: the status bar says so while it is active.
    void setLive(bool live);
    bool isLive() const { return m_live; }

    /// True once the window has closed; its slot in the document list stays.
    bool isClosed() const { return m_closed; }
    /// Closes without asking, whatever the saved state (used when the program is torn down).
    void discard();

signals:
    /// The saved state was set (saved, unsaved, new).
    void savedStateChanged();
    /// The window has closed for good (a cancelled close does not count).
    void closed();
    /// The changed mark came or went.
    void markChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateCounters();
    void onSelectionChanged();
    void updateChangedMark();
    void updateColumn();

    Application &m_app;
    Workspace &m_main;
    TextEditor *m_text = nullptr;
    TagMarks *m_marks = nullptr;
    QLabel *m_bsaved = nullptr;
    TextFormat m_format;
    QByteArray m_original;
    bool m_edited = false;
    bool m_utf8InBinaryAccepted = false;
    QString m_stampPath;
    std::optional<TextFile::FileStamp> m_stamp;
    bool m_closed = false;
    bool m_discard = false;
    bool m_live = false;
    QString m_caption;
    bool m_markedChanged = false;
};

} // namespace tavro
