#pragma once

#include <QPlainTextEdit>

namespace tavro {

/// The document text control: a plain-text editor addressed by character positions, where a
/// line break inside the text is one character, "\n".
class TextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum FindFlag { MatchCase = 4, WholeWord = 2 };
    static constexpr int kNoWrap = 99999999;

    explicit TextEditor(QWidget *parent = nullptr);

    /// Text from outside (clipboard, drops) with every CR LF and CR made a "\n".
    static QString withEditorLineBreaks(QString text);

    /// The program's one matcher, for Find, Find Next, Change All and the search routines: the
    /// first match of `what` at or after `from` in `text`, or -1. Flags: MatchCase compares
    /// letter case, WholeWord wants no letter or digit on either side. Line breaks and every
    /// other character match only themselves.
    static qsizetype findIn(QStringView text, QStringView what, qsizetype from, int flags);
    /// A document's text exactly, with "\n" line breaks.
    static QString documentText(const QTextDocument &document);

    /// The whole text, exactly (no-break spaces and other characters as they are).
    QString text() const;
    void setText(const QString &text);
    /// Number of characters in the text.
    int textLength() const;
    /// Number of line breaks in the text.
    int lineBreakCount() const;

    int selStart() const;
    int selLength() const;
    QString selText() const;
    void setSelStart(int position);  // collapses the selection there
    void setSelLength(int length);   // from the current start
    void select(int start, int length);
    /// Replaces the selection (or inserts at the caret) as one undo step; the caret ends after it.
    void replaceSelection(const QString &text);

    /// Position of the first match (findIn) of `what` in [start, end) (end < 0: to the end), or -1. Selects it.
    int find(const QString &what, int start = 0, int end = -1, int flags = 0);

    /// 0-based line holding the character at `position`.
    int lineFromChar(int position) const;

    /// Right margin in twips; at or beyond kNoWrap the text does not wrap.
    void setRightMargin(int twips);
    int rightMargin() const { return m_rightMargin; }

    /// The line-number gutter at the left; it follows the editor's font.
    QWidget *lineNumberArea() const { return m_gutter; }
    int lineNumberAreaWidth() const;
    /// The gutter's width for a text of `lines` lines.
    int gutterWidthFor(qsizetype lines) const;
    void paintLineNumbers(QPaintEvent *event);

    /// Keys the program's menus claim: the editor leaves them to the menus (Redo, for one).
    void setReservedKeys(QList<QKeySequence> keys) { m_reservedKeys = std::move(keys); }

    /// The tag case used by Shift+Enter: 1 = lower case.
    void setTagCaseSource(std::function<int()> tagCase) { m_tagCase = std::move(tagCase); }

signals:
    /// The text itself changed (not merely its formatting).
    void textEdited();
    void rightButtonPressed(const QPoint &globalPos);
    void clicked();
    void mouseMoved();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateGutterWidth();
    void placeGutter();
    void updateGutter(const QRect &rect, int dy);

    int m_rightMargin = kNoWrap;
    QWidget *m_gutter = nullptr;
    std::function<int()> m_tagCase;
    QList<QKeySequence> m_reservedKeys;
};

} // namespace tavro
