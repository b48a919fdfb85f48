#pragma once

#include "TextSnapshot.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <optional>
#include <utility>
#include <vector>

namespace tavro {

/// The document text control: a plain-text editor addressed by character positions, where a
/// line break inside the text is one character, "\n".
///
/// Long lines are shown in pieces. The text control lays out and shapes a whole line (a block)
/// again after every change to it, which takes seconds for a line of megabytes (a minified page),
/// so a line longer than kPieceLength is held as several blocks, each of which after the first
/// continues the line. Such a piece break is not part of the text: every position, length and
/// text this class gives or takes leaves it out, so do copying and dragging. On screen a piece is
/// a row of its own, as a wrapped line is, and only a line's first row has a number.
///
/// Which block breaks are piece breaks is known here (m_breaks) and kept through every change:
/// a break that a change leaves in place stays what it was, and the ones a change puts in are
/// told by the block after them, whose block format says whether it continues its line. The
/// control's undo keeps block formats, so undo and redo bring back what they say, and what they
/// bring back is taken for what it is. The one thing the control gets wrong is a removal that
/// begins at the start of a block and takes its end: the block left there gets the format of the
/// last block the removal reached. Removals made here (the keys that take text out included) are
/// arranged so that it comes out right, inside the step of the change; one the control makes by
/// itself has its mark put right after it, joined to its undo step.
///
/// The word keys, and with lines not wrapping Home, End, Up and Down, treat a line in pieces as
/// one line, as they do a line of one block; wrapped, its pieces are rows like any other.
class TextEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum FindFlag { MatchCase = 4, WholeWord = 2 };
    static constexpr int kNoWrap = 99999999;
    /// Lines longer than this are held in pieces of about this length.
    static constexpr int kPieceLength = 1024;

    explicit TextEditor(QWidget *parent = nullptr);

    /// Text from outside (clipboard, drops) with every CR LF and CR made a "\n".
    static QString withEditorLineBreaks(QString text);

    /// The program's one matcher, for Find, Find Next, Change All and the search routines: the
    /// first match of `what` at or after `from` in `text`, or -1. Flags: MatchCase compares
    /// letter case, WholeWord wants no letter or digit on either side. Line breaks and every
    /// other character match only themselves.
    static qsizetype findIn(QStringView text, QStringView what, qsizetype from, int flags);
    /// A document's text exactly, with "\n" line breaks (a document editor's pieces are not
    /// known here: see textOf).
    static QString documentText(const QTextDocument &document);
    /// The text of a plain-text editor: a TextEditor's text(), any other's document text.
    static QString textOf(const QPlainTextEdit &editor);
    /// Selects [start, start + length) in a plain-text editor, by character position.
    static void selectIn(QPlainTextEdit &editor, qsizetype start, qsizetype length);

    /// The whole text, exactly (no-break spaces and other characters as they are).
    QString text() const;
    /// The text as it stands now, for making text() of later on another thread: it costs the
    /// editor's thread one copy of the characters.
    TextSnapshot snapshot() const;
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
    /// Undo and Redo of the control, which take the piece marks they bring back for what they are.
    void undo();
    void redo();

    /// Replaces the selection (or inserts at the caret) as one undo step; the caret ends after it.
    void replaceSelection(const QString &text);
    /// The same for text the user typed elsewhere (a dialog's field): in a document that shows
    /// its bytes, the stand-ins in it are characters typed, not the file's bytes.
    void replaceSelectionAsTyped(const QString &text);
    /// Replaces each [at, at + length) with `with`, as one undo step. `at` is in ascending order,
    /// the ranges do not overlap. `typed`: `with` is text the user typed, as above.
    void replaceEach(const std::vector<qsizetype> &at, qsizetype length, const QString &with, bool typed = false);

    /// Position of the first match (findIn) of `what` in [start, end) (end < 0: to the end), or -1. Selects it.
    int find(const QString &what, int start = 0, int end = -1, int flags = 0);

    /// 0-based line holding the character at `position`.
    int lineFromChar(int position) const;
    /// Text position where the 0-based `line` begins (a line of the text: the pieces of a long
    /// line are one line), or -1 when the text has no such line.
    int charFromLine(int line) const;
    /// 0-based column of `position` in its line, in characters (a tab is one).
    int columnFromChar(int position) const;

    /// A cursor of the control's document over [start, start + length) of the text, for extra
    /// selections and drawing; it follows later edits as any cursor does.
    QTextCursor cursorForText(int start, int length) const;
    /// The text of [start, start + length), as text() has it.
    QString textRange(int start, int length) const;
    /// The text position of a position in the control's document (of a QTextCursor).
    int textPosition(int documentPosition) const { return toText(documentPosition); }
    /// An extra selection whose format holds a colour under this property is also marked in the
    /// gutter, in that colour, beside the row where it starts.
    static constexpr int kGutterMark = QTextFormat::UserProperty + 100;

    /// Right margin in twips; at or beyond kNoWrap the text does not wrap.
    void setRightMargin(int twips);
    int rightMargin() const { return m_rightMargin; }

    /// The line-number gutter at the left; it follows the editor's font.
    QWidget *lineNumberArea() const { return m_gutter; }
    int lineNumberAreaWidth() const;
    /// The gutter's width for a text of `lines` lines.
    int gutterWidthFor(qsizetype lines) const;
    void paintLineNumbers(QPaintEvent *event);
    /// What the gutter shows beside the blocks between two heights of the view: a line's number
    /// on its first row, a dot on the rows of its further pieces.
    struct GutterLabel
    {
        int top;
        QString text;
    };
    std::vector<GutterLabel> gutterLabels(int fromY, int toY) const;
    /// The gutter's colours, from the editor's palette.
    QColor gutterBackground() const;
    QColor gutterNumberColour() const;

    /// Keys the program's menus claim: the editor leaves them to the menus (Redo, for one).
    void setReservedKeys(QList<QKeySequence> keys) { m_reservedKeys = std::move(keys); }

    /// Whether the block continues the line of the block before it (a piece break comes before it).
    static bool continuesLine(const QTextBlock &block);

    /// The tag case used by Shift+Enter: 1 = lower case.
    void setTagCaseSource(std::function<int()> tagCase) { m_tagCase = std::move(tagCase); }
    /// Whether a plain Enter starts the new line with the blanks and tabs that begin the line it
    /// breaks (asked at each Enter; none: it does not).
    void setKeepIndentSource(std::function<bool()> keepIndent) { m_keepIndent = std::move(keepIndent); }

    /// Whether the text shows a binary file's bytes, with U+2400, U+240A and U+240D standing in
    /// for its NUL, LF and CR bytes (see TextFile). The same characters typed or pasted are
    /// characters, not bytes: they carry a mark in their character format, which undo and redo
    /// keep as they keep the text. Copied, a byte goes out as the control character it is and a
    /// character as itself; a NUL that comes in is the byte. Text a command puts in is the
    /// document's own, as text() gives it: its stand-ins are bytes, but for those of the
    /// selection it puts back (a tag wrapped around it), which stay what they were.
    void setShowsBytes(bool showsBytes);
    bool showsBytes() const { return m_showsBytes; }
    /// The text positions of the stand-ins that are characters typed in (TextFile::TypedStandIns).
    std::vector<qsizetype> typedStandIns() const;
    /// Marks the stand-ins at these text positions as typed in, outside the undo history (for a
    /// text just set, as a recovered document's).
    void markTypedStandIns(const std::vector<qsizetype> &positions);
    /// What copying the selection gives: its text as plain text (a byte as its control character)
    /// and, for this program's own documents, the text with which of its stand-ins are bytes.
    QMimeData *selectionMimeData() const;
    /// The same for any text: `showsBytes` when it is a binary file's, `typed` its stand-ins
    /// that are characters.
    static QMimeData *mimeDataOf(const QString &text, bool showsBytes, const std::vector<qsizetype> &typed = {});
    /// Puts the clipboard's (or a drop's) text in place of the selection, as one undo step.
    void pasteFrom(const QMimeData *source);
    /// The clipboard format that tells a binary document's bytes from its characters.
    static inline const QString kTextMimeType = QStringLiteral("application/x-tavro32-text");

signals:
    /// The text itself changed (not merely its formatting).
    void textEdited();
    void rightButtonPressed(const QPoint &globalPos);
    void clicked();
    void mouseMoved();

protected:
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onContentsChange(int position, int removed, int added);
    /// Puts `text` in at the cursor: a hard block break for each line break, long lines in pieces.
    void insertText(QTextCursor &cursor, QStringView text);
    /// After `text` went in at document position `from`: marks the stand-ins m_typedPut names
    /// (indexes into `text`; used up) as typed, the others as bytes.
    void markPutIn(int from, QStringView text);
    /// The positions of the typed stand-ins in [start, start + length) of the text, from start.
    std::vector<qsizetype> typedIn(int start, int length) const;
    static std::vector<qsizetype> allStandIns(QStringView text);
    /// In a document that shows its bytes: text an input method composed that holds stand-ins goes
    /// in as typed (true); false, having done nothing, otherwise.
    bool putInComposedStandIns(const QString &text);
    /// The blanks and tabs that begin the line of `position`, up to `position`.
    QString indentationBefore(int position) const;
    /// Replaces the selection with `text`, the stand-ins at `typed` typed in.
    void putIn(const QString &text, std::vector<qsizetype> typed);
    /// Before the selection is replaced by a command's `text`: the selection's typed stand-ins
    /// stay typed where `text` holds the selection again.
    void carrySelectionInto(const QString &text);
    bool hasSelection() const;
    /// Document position of a text position; at a piece break, the start of the next piece when
    /// `afterBreak`, else the end of the one before.
    int toDocument(qsizetype position, bool afterBreak) const;
    /// Text position of a document position.
    int toText(int documentPosition) const;
    /// The text a cursor selects, piece breaks left out.
    QString textBetween(const QTextCursor &cursor) const;
    /// Number of piece breaks before a document position.
    int breaksBefore(int documentPosition) const;
    bool isBreakAt(int documentPosition) const;
    /// Steps the cursor over piece breaks in the direction a key deletes or moves, so that the
    /// key acts on a character of the text.
    void stepOverBreaks(int key);
    /// A key that takes text out, done here as one undo step with the marks right (the control
    /// would take a single character out without an edit block, and put a mark right only after
    /// it); false for any other key.
    bool removeByKey(QKeyEvent *event);
    /// Moves a caret at the start of a piece to the end of the piece before when `text`, put in
    /// there, would begin with a mark that belongs to the character before the break (a piece
    /// break is only between characters as the user sees them); true when it moved.
    bool beforeBreakFor(QTextCursor &cursor, QStringView text) const;
    /// Whether the key types its text.
    static bool isTyping(const QKeyEvent *event);
    /// Home, End, Up and Down on lines in pieces when lines do not wrap, done here as on a line of
    /// one block; false for any other key.
    bool moveByLine(QKeyEvent *event);
    /// Ctrl+Left and Ctrl+Right (with Shift too) on lines in pieces, done here; false for any other key.
    bool moveByWord(QKeyEvent *event);
    /// Where a word key from a document position goes on a line in pieces (-1 elsewhere, and at
    /// the line's end going forward or its start going back: the control's way then).
    int wordEdge(int from, bool forward) const;
    /// The first and last block of the line that holds the block.
    std::pair<QTextBlock, QTextBlock> lineBlocks(QTextBlock block) const;
    /// Removes [from, to) (document positions) and gives the block left at `from` the mark its
    /// break says, inside the caller's edit block.
    void removeRange(QTextCursor &cursor, int from, int to);
    /// Gives the blocks a change left with a wrong mark the right one, in the change's undo step.
    void repairMarks();

public:
    /// Moves (or copies) the selection to a text position, as one undo step, as dropping it there
    /// does; the moved text ends selected.
    void moveSelectionTo(int position, bool copy);

private:
    void updateGutterWidth();
    void placeGutter();
    void updateGutter(const QRect &rect, int dy);

    bool m_showsBytes = false;
    bool m_hasTypedStandIns = false; // a typed stand-in was marked since the text was set
    std::optional<std::vector<qsizetype>> m_typedPut; // for the next text put in: its typed stand-ins
    std::vector<int> m_breaks; // document positions of the piece breaks, ascending
    std::vector<int> m_wrongMarks; // blocks (by position) a change left with the wrong mark
    bool m_hadBreaks = false;  // once a piece break was made, undo may bring one back
    bool m_settingText = false;
    bool m_undoing = false;    // an undo or redo brings back marks that were right
    int m_goalColumn = 0;      // the column Up and Down keep, while the caret is where they left it
    int m_goalAt = -1;
    int m_rightMargin = kNoWrap;
    QWidget *m_gutter = nullptr;
    std::function<int()> m_tagCase;
    std::function<bool()> m_keepIndent;
    QList<QKeySequence> m_reservedKeys;
};

} // namespace tavro
