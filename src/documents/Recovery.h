#pragma once

#include "documents/JournalFile.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <memory>

class QTimer;

namespace tavro {

class DocumentWindow;

/// Keeps a journal of every document with unsaved changes, so that typed work survives a crash.
/// Each running program writes into a folder of its own, locked while it runs; a folder whose
/// lock nobody holds was left by a program that did not end normally.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    /// A document a program left behind.
    using Entry = JournalFile::Entry;

    /// $XDG_STATE_HOME/tavro32/recovery (~/.local/state/tavro32/recovery).
    static QString defaultFolder();

    explicit RecoveryJournal(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    /// A normal end: the journals and the program's folder go.
    ~RecoveryJournal() override;

    /// How long typing must pause before a journal is written, and the longest wait while typing
    /// goes on.
    void setDelays(int quietMs, int longestMs);

    /// Journals this document from now on.
    void watch(DocumentWindow *doc);
    /// Writes the document's journal now (when it has unsaved changes), as the timers do.
    void writeNow(DocumentWindow *doc);
    /// For a document recovered from `left`: journals it now, and removes `left` only once its
    /// text is safe elsewhere, when this document's own journal is written, or it is saved or
    /// closed.
    void adopt(DocumentWindow *doc, const Entry &left);
    /// Waits until the journals and removals asked for so far are on disk.
    void flush() { m_writer.waitForDone(); }
    /// The journal file of a document (it may not exist).
    QString journalOf(DocumentWindow *doc) const;

    /// What programs that ended abnormally left, oldest first. Folders other programs hold are
    /// never touched.
    QList<Entry> leftBehind() const;
    /// Removes a journal left behind (after it was recovered or discarded), and its folder when
    /// that is empty.
    static void remove(const Entry &entry);

    static bool writeJournal(const QString &file, const Entry &entry, QString *error = nullptr);
    static std::optional<Entry> readJournal(const QString &file);

private:
    struct Watched
    {
        QTimer *quiet = nullptr;
        QTimer *longest = nullptr;
        int number = 0;
        /// Journals that hold this document's text until its own journal is written.
        QStringList inherited;
    };
    void edited(DocumentWindow *doc);
    void forget(DocumentWindow *doc);
    static void removeLeftBehind(const QStringList &journals);

    QString m_root;
    QString m_own;
    std::unique_ptr<QLockFile> m_lock;
    int m_quietMs = 3000;
    int m_longestMs = 30000;
    int m_next = 0;
    QHash<DocumentWindow *, Watched> m_docs;
    /// The folders of programs gone whose journals documents here inherited: locked, so that a
    /// program started meanwhile does not offer them too.
    QHash<QString, std::shared_ptr<QLockFile>> m_heldFolders;
    /// Journals are encoded and written here, one at a time and in order, so typing never waits
    /// for the disk; removals go the same way, so a late write cannot bring a journal back.
    QThreadPool m_writer;
};

} // namespace tavro
