#include "TextEditor.h"
#include "RestylingLayout.h"

#include "AccessibleRoles.h"
#include "PaletteColours.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace tavro {

namespace {
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(TextEditor *editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
        AccessibleRoles::set(this, QAccessible::StaticText);
        setAccessibleName(QStringLiteral("Line numbers"));
    }
    QSize sizeHint() const override { return {m_editor->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintLineNumbers(event); }

private:
    TextEditor *m_editor;
};

// QTextDocument keeps paragraph separators (U+2029) between blocks.
QString fromDocumentText(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The block format property of a block that continues the line of the block before it.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

QTextBlockFormat pieceFormat()
{
    QTextBlockFormat f;
    f.setProperty(kContinuesLine, true);
    return f;
}

// What the text control makes a block break of, in text put in (a line break, a paragraph
// separator, a carriage return, its frame marks).
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

/// Where a line longer than the piece length is cut: after a ">" or a blank in the second half
/// of each piece where there is one, so that tags mostly stay whole, never inside a surrogate pair.
std::vector<qsizetype> pieceEnds(QStringView line)
{
    std::vector<qsizetype> ends;
    const qsizetype n = line.size();
    qsizetype start = 0;
    while (n - start > TextEditor::kPieceLength) {
        const qsizetype limit = start + TextEditor::kPieceLength;
        qsizetype cut = limit;
        for (qsizetype i = limit; i > start + TextEditor::kPieceLength / 2; --i) {
            const QChar c = line[i - 1];
            if (c == u'>' || c == u' ' || c == u'\t') {
                cut = i;
                break;
            }
        }
        if (line[cut - 1].isHighSurrogate() && line[cut].isLowSurrogate())
            --cut;
        ends.push_back(cut);
        start = cut;
    }
    return ends;
}
} // namespace

TextEditor::TextEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("text1"));
    // A layout that repaints only the lines a key changed, also when the lines are coloured.
    auto *doc = new QTextDocument(this);
    doc->setDocumentLayout(new RestylingLayout(doc));
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_gutter = new LineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TextEditor::updateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &TextEditor::updateGutter);
    updateGutterWidth();
    // Connected before anyone else who asks for positions: the piece breaks are known again
    // before the cursor's and the text's signals go out.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        onContentsChange(position, removed, added);
        if (removed > 0 || added > 0)
            emit textEdited();
    });
}

bool TextEditor::continuesLine(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(kContinuesLine) && block.previous().isValid();
}

void TextEditor::onContentsChange(int position, int removed, int added)
{
    if (m_settingText || (!m_hadBreaks && m_breaks.empty()))
        return;
    // [position, position + removed) became [position, position + added). Breaks outside stay
    // what they were; the ones inside are told by the marks of the blocks after them.
    const auto shift = [&](std::vector<int> &positions) {
        auto first = std::lower_bound(positions.begin(), positions.end(), position);
        const auto last = std::lower_bound(first, positions.end(), position + removed);
        first = positions.erase(first, last);
        for (auto it = first; it != positions.end(); ++it)
            *it += added - removed;
        return first;
    };
    shift(m_wrongMarks);
    const auto at = shift(m_breaks);
    std::vector<int> found;
    QTextBlock block = document()->findBlock(position);
    if (block.isValid() && block.position() <= position)
        block = block.next();
    for (; block.isValid() && block.position() <= position + added; block = block.next())
        if (continuesLine(block))
            found.push_back(block.position() - 1);
    m_breaks.insert(at, found.begin(), found.end());
    // The block the change begins with keeps the break before it, whatever mark it got.
    const QTextBlock first = document()->findBlock(position);
    if (position > 0 && first.isValid() && first.position() == position
        && continuesLine(first) != isBreakAt(position - 1)) {
        m_wrongMarks.insert(std::lower_bound(m_wrongMarks.begin(), m_wrongMarks.end(), position), position);
        // Put right at once after a key or an edit made here; otherwise (an edit the control
        // makes by itself) as soon as it is done.
        QMetaObject::invokeMethod(this, &TextEditor::repairMarks, Qt::QueuedConnection);
    }
}

void TextEditor::repairMarks()
{
    if (m_wrongMarks.empty())
        return;
    const std::vector<int> wrong = std::exchange(m_wrongMarks, {});
    QTextCursor c(document());
    bool joined = false;
    for (const int at : wrong) {
        const QTextBlock block = document()->findBlock(at);
        if (block.position() != at || continuesLine(block) == isBreakAt(at - 1))
            continue;
        if (!joined) {
            c.joinPreviousEditBlock(); // undone with the change that needed it
            joined = true;
        }
        c.setPosition(at);
        c.setBlockFormat(isBreakAt(at - 1) ? pieceFormat() : QTextBlockFormat());
    }
    if (joined)
        c.endEditBlock();
}

void TextEditor::removeRange(QTextCursor &cursor, int from, int to)
{
    if (to <= from)
        return;
    const bool joined = isBreakAt(from - 1);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const QTextBlock block = document()->findBlock(from);
    if (from > 0 && block.position() == from && continuesLine(block) != joined)
        cursor.setBlockFormat(joined ? pieceFormat() : QTextBlockFormat());
}

void TextEditor::moveSelectionTo(int position, bool copy)
{
    repairMarks();
    const int from = selStart();
    const int length = selLength();
    if (!copy && position >= from && position <= from + length)
        return; // onto itself
    const QString moved = selText();
    QTextCursor c(document());
    c.beginEditBlock();
    int to = position;
    if (!copy) {
        // From the back first, so that the positions before the change stay right.
        if (position > from) {
            c.setPosition(toDocument(position, true));
            insertText(c, moved);
            removeRange(c, toDocument(from, true), toDocument(from + length, false));
            to = position - length;
        } else {
            removeRange(c, toDocument(from, true), toDocument(from + length, false));
            c.setPosition(toDocument(position, true));
            insertText(c, moved);
        }
    } else {
        c.setPosition(toDocument(position, true));
        insertText(c, moved);
    }
    c.endEditBlock();
    repairMarks();
    select(to, static_cast<int>(moved.size()));
}

void TextEditor::dropEvent(QDropEvent *event)
{
    // Text dragged within the document is moved here, as one change: the control would take it
    // out and put it in elsewhere as two, where a piece break's mark can come out wrong.
    if (m_breaks.empty() || event->source() != viewport() || !event->mimeData()->hasText()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    const bool copy = event->dropAction() == Qt::CopyAction;
    moveSelectionTo(toText(cursorForPosition(event->position().toPoint()).position()), copy);
    event->acceptProposedAction();
    setFocus();
}

int TextEditor::breaksBefore(int documentPosition) const
{
    return static_cast<int>(std::lower_bound(m_breaks.begin(), m_breaks.end(), documentPosition) - m_breaks.begin());
}

bool TextEditor::isBreakAt(int documentPosition) const
{
    return std::binary_search(m_breaks.begin(), m_breaks.end(), documentPosition);
}

int TextEditor::toText(int documentPosition) const
{
    return documentPosition - breaksBefore(documentPosition);
}

int TextEditor::toDocument(qsizetype position, bool afterBreak) const
{
    // The k-th break stands at text position m_breaks[k] - k; those before `position` (or at it,
    // after the break) each add one.
    qsizetype lo = 0, hi = static_cast<qsizetype>(m_breaks.size());
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const qsizetype at = m_breaks[static_cast<std::size_t>(mid)] - mid;
        if (at < position || (afterBreak && at == position))
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(position + lo);
}

QMimeData *TextEditor::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selText());
    return data;
}

int TextEditor::lineNumberAreaWidth() const
{
    return gutterWidthFor(lineBreakCount() + 1);
}

int TextEditor::gutterWidthFor(qsizetype lines) const
{
    int digits = 1;
    for (qsizetype max = qMax<qsizetype>(1, lines); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(u'9') * qMax(3, digits);
}

void TextEditor::updateGutterWidth()
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void TextEditor::updateGutter(const QRect &rect, int dy)
{
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateGutterWidth();
}

void TextEditor::placeGutter()
{
    // The gutter fills the margin left of the text, whatever set it.
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), viewportMargins().left(), cr.height()));
}

void TextEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeGutter();
}

void TextEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_gutter->setFont(font());
        updateGutterWidth();
        placeGutter();
    }
}

QColor TextEditor::gutterBackground() const
{
    return palette().color(QPalette::AlternateBase);
}

QColor TextEditor::gutterNumberColour() const
{
    // The palette's colour for quiet text, made to read as text must on the gutter.
    return PaletteColours::readable(palette().color(QPalette::PlaceholderText), gutterBackground());
}

void TextEditor::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), gutterBackground());
    painter.setPen(gutterNumberColour());
    const int width = m_gutter->width() - 4;
    const int lineHeight = fontMetrics().height();
    for (const GutterLabel &label : gutterLabels(event->rect().top(), event->rect().bottom()))
        painter.drawText(0, label.top, width, lineHeight, Qt::AlignRight, label.text);
    // A bar at the left edge, where the numbers leave room, for each extra selection that asks for one.
    for (const QTextEdit::ExtraSelection &s : extraSelections()) {
        const QVariant colour = s.format.property(kGutterMark);
        if (!colour.isValid())
            continue;
        QTextCursor at(s.cursor);
        at.setPosition(s.cursor.selectionStart());
        const QTextBlock block = at.block();
        if (!block.isVisible() || !block.layout())
            continue;
        const QTextLine row = block.layout()->lineForTextPosition(at.positionInBlock());
        const int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top() + (row.isValid() ? row.y() : 0));
        if (top <= event->rect().bottom() && top + lineHeight >= event->rect().top())
            painter.fillRect(QRect(1, top + 1, 3, lineHeight - 2), colour.value<QColor>());
    }
}

std::vector<TextEditor::GutterLabel> TextEditor::gutterLabels(int fromY, int toY) const
{
    std::vector<GutterLabel> labels;
    QTextBlock block = firstVisibleBlock();
    // Numbers count lines: the pieces of a long line after its first have none. The first block
    // shown may be such a piece; its line is the one its break continues.
    int line = block.blockNumber() - breaksBefore(block.position());
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    for (bool first = true; block.isValid() && top <= toY; first = false) {
        const bool piece = !m_breaks.empty() && continuesLine(block);
        if (!first && !piece)
            ++line;
        if (block.isVisible() && bottom >= fromY)
            labels.push_back({top, piece ? QStringLiteral("\u00B7") : QString::number(line + 1)});
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
    return labels;
}

QString TextEditor::withEditorLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void TextEditor::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        replaceSelection(withEditorLineBreaks(source->text()));
}

QString TextEditor::text() const
{
    if (m_breaks.empty())
        return documentText(*document());
    const QString raw = document()->toRawText();
    QString out;
    out.reserve(raw.size() - static_cast<qsizetype>(m_breaks.size()));
    qsizetype from = 0;
    for (const int at : m_breaks) {
        out.append(QStringView(raw).mid(from, at - from));
        from = at + 1;
    }
    out.append(QStringView(raw).mid(from));
    return fromDocumentText(std::move(out));
}

QString TextEditor::textOf(const QPlainTextEdit &editor)
{
    if (const auto *own = qobject_cast<const TextEditor *>(&editor))
        return own->text();
    return documentText(*editor.document());
}

void TextEditor::selectIn(QPlainTextEdit &editor, qsizetype start, qsizetype length)
{
    if (auto *own = qobject_cast<TextEditor *>(&editor)) {
        own->select(static_cast<int>(start), static_cast<int>(length));
        return;
    }
    QTextCursor c = editor.textCursor();
    c.setPosition(static_cast<int>(start));
    c.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
}

QString TextEditor::documentText(const QTextDocument &document)
{
    return fromDocumentText(document.toRawText());
}

qsizetype TextEditor::findIn(QStringView text, QStringView what, qsizetype from, int flags)
{
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = (flags & MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = qMax<qsizetype>(0, from); at <= text.size();) {
        at = text.indexOf(what, at, cs);
        if (at < 0)
            return -1;
        if (!(flags & WholeWord))
            return at;
        const qsizetype end = at + what.size();
        const bool before = at > 0 && text[at - 1].isLetterOrNumber();
        const bool after = end < text.size() && text[end].isLetterOrNumber();
        if (!before && !after)
            return at;
        ++at;
    }
    return -1;
}

void TextEditor::setText(const QString &text)
{
    // Long lines go in as pieces: one text with a block break at each cut, then the blocks after
    // the cuts are marked as continuing their lines.
    std::vector<int> breaks;
    QString shown;
    const qsizetype n = text.size();
    qsizetype copied = 0; // text before this is in `shown` already
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text[end]))
            ++end;
        if (end - start > kPieceLength) {
            if (breaks.empty())
                shown.reserve(n + n / (kPieceLength / 2) + 1);
            for (const qsizetype cut : pieceEnds(QStringView(text).mid(start, end - start))) {
                shown.append(QStringView(text).mid(copied, start + cut - copied));
                breaks.push_back(static_cast<int>(shown.size()));
                shown.append(QChar::ParagraphSeparator);
                copied = start + cut;
            }
        }
        if (end >= n)
            break;
        start = end + 1;
    }
    if (!breaks.empty())
        shown.append(QStringView(text).mid(copied));
    const QString &content = breaks.empty() ? text : shown;

    // Every change of the text's width lays out all of its lines again. Give the gutter and the
    // vertical scroll bar the room this text needs before it goes in, so that it is laid out once.
    const qsizetype lines = text.count(u'\n') + 1;
    setViewportMargins(gutterWidthFor(lines), 0, 0, 0);
    const int visibleLines = viewport()->height() / qMax(1, fontMetrics().lineSpacing());
    const bool scrolls = lines + static_cast<qsizetype>(breaks.size()) > visibleLines
                         || text.size() > 64 * 1024; // long enough to scroll when wrapped too
    m_settingText = true;
    m_breaks.clear();
    m_wrongMarks.clear();
    if (scrolls && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setPlainText(content);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setPlainText(content);
    }
    if (!breaks.empty()) {
        QTextCursor c(document());
        c.beginEditBlock();
        for (const int at : breaks) {
            c.setPosition(at + 1);
            c.setBlockFormat(pieceFormat());
        }
        c.endEditBlock();
        document()->clearUndoRedoStacks(); // as setPlainText leaves it: nothing to undo
        m_hadBreaks = true;
    }
    m_breaks = std::move(breaks);
    m_settingText = false;
    if (!m_breaks.empty())
        updateGutterWidth();
}

void TextEditor::insertText(QTextCursor &cursor, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && !isLineBreak(text[end]))
            ++end;
        const QStringView line = text.mid(start, end - start);
        qsizetype from = 0;
        if (line.size() > kPieceLength) {
            for (const qsizetype cut : pieceEnds(line)) {
                cursor.insertText(line.mid(from, cut - from).toString());
                cursor.insertBlock(pieceFormat());
                m_hadBreaks = true;
                from = cut;
            }
        }
        cursor.insertText(line.mid(from).toString());
        if (end >= n)
            break;
        // A line break starts a new line whatever block it is typed in (insertText would give
        // the new block the format of the one it splits, a piece's included).
        cursor.insertBlock(QTextBlockFormat());
        start = end + 1;
    }
}

int TextEditor::textLength() const
{
    return document()->characterCount() - 1 - static_cast<int>(m_breaks.size());
}

int TextEditor::lineBreakCount() const
{
    return document()->blockCount() - 1 - static_cast<int>(m_breaks.size());
}

int TextEditor::selStart() const
{
    return toText(textCursor().selectionStart());
}

int TextEditor::selLength() const
{
    const QTextCursor c = textCursor();
    return toText(c.selectionEnd()) - toText(c.selectionStart());
}

QString TextEditor::selText() const
{
    return textBetween(textCursor());
}

QString TextEditor::textRange(int start, int length) const
{
    return textBetween(cursorForText(start, length));
}

QString TextEditor::textBetween(const QTextCursor &c) const
{
    QString raw = c.selectedText();
    if (!m_breaks.empty()) {
        const int start = c.selectionStart();
        auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), start);
        const auto end = std::lower_bound(it, m_breaks.end(), c.selectionEnd());
        if (it != end) {
            QString out;
            out.reserve(raw.size());
            qsizetype from = 0;
            for (; it != end; ++it) {
                out.append(QStringView(raw).mid(from, *it - start - from));
                from = *it - start + 1;
            }
            out.append(QStringView(raw).mid(from));
            raw = std::move(out);
        }
    }
    return fromDocumentText(std::move(raw));
}

void TextEditor::setSelStart(int position)
{
    QTextCursor c = textCursor();
    c.setPosition(toDocument(qBound(0, position, textLength()), true));
    setTextCursor(c);
}

void TextEditor::setSelLength(int length)
{
    select(selStart(), length);
}

void TextEditor::select(int start, int length)
{
    const int n = textLength();
    start = qBound(0, start, n);
    const int end = qBound(start, start + qMax(0, length), n);
    QTextCursor c = textCursor();
    const int from = toDocument(start, true);
    c.setPosition(from);
    c.setPosition(end == start ? from : toDocument(end, false), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextEditor::replaceSelection(const QString &text)
{
    repairMarks();
    QTextCursor c = textCursor();
    c.beginEditBlock();
    removeRange(c, c.selectionStart(), c.selectionEnd());
    insertText(c, text);
    c.endEditBlock();
    setTextCursor(c);
    repairMarks();
}

void TextEditor::replaceEach(const std::vector<qsizetype> &at, qsizetype length, const QString &with)
{
    repairMarks();
    QTextCursor c(document());
    c.beginEditBlock();
    // From the back, so that the positions before each change stay right.
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        removeRange(c, toDocument(*it, true), toDocument(*it + length, false));
        insertText(c, with);
    }
    c.endEditBlock();
    repairMarks();
}

int TextEditor::find(const QString &what, int start, int end, int flags)
{
    const qsizetype at = findIn(text(), what, qBound(0, start, textLength()), flags);
    if (at < 0 || (end >= 0 && at + what.size() > end))
        return -1;
    select(static_cast<int>(at), static_cast<int>(what.size()));
    return static_cast<int>(at);
}

int TextEditor::lineFromChar(int position) const
{
    const QTextBlock block = document()->findBlock(toDocument(qBound(0, position, textLength()), true));
    if (!block.isValid())
        return lineBreakCount();
    return block.blockNumber() - breaksBefore(block.position());
}

QTextCursor TextEditor::cursorForText(int start, int length) const
{
    const int n = textLength();
    start = qBound(0, start, n);
    const int end = qBound(start, start + qMax(0, length), n);
    QTextCursor c(document());
    c.setPosition(toDocument(start, true));
    c.setPosition(end == start ? c.position() : toDocument(end, false), QTextCursor::KeepAnchor);
    return c;
}

void TextEditor::setRightMargin(int twips)
{
    m_rightMargin = twips;
    setLineWrapMode(twips >= kNoWrap / 100 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

bool TextEditor::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && !m_reservedKeys.isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (m_reservedKeys.contains(QKeySequence(key->keyCombination()))) {
            event->ignore(); // not ours: the menu's shortcut runs
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TextEditor::stepOverBreaks(int key)
{
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    int at = c.position();
    if (key == Qt::Key_Backspace)
        while (at > 0 && isBreakAt(at - 1))
            --at;
    else
        while (isBreakAt(at))
            ++at;
    if (at != c.position()) {
        c.setPosition(at);
        setTextCursor(c);
    }
}

void TextEditor::keyPressEvent(QKeyEvent *event)
{
    repairMarks();
    // Whatever the key changed, the marks are right again before the next one.
    struct Repair
    {
        TextEditor *editor;
        ~Repair() { editor->repairMarks(); }
    } repair{this};
    if (!m_breaks.empty()) {
        const int key = event->key();
        // A key that deletes one character (or a word) acts on the text, not on a piece break.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            stepOverBreaks(key);
        // Left and Right move by a character of the text: the end of a piece and the start of the
        // next one are the same place in it.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const int from = toText(textCursor().position());
            int at = textCursor().position();
            QPlainTextEdit::keyPressEvent(event);
            // Again while only piece breaks were passed (empty pieces may stand in a row).
            while (textCursor().position() != at && toText(textCursor().position()) == from) {
                at = textCursor().position();
                QPlainTextEdit::keyPressEvent(event);
            }
            return;
        }
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ShiftModifier) {
            // Shift+Enter writes a line-break tag instead of a line break.
            const bool lower = m_tagCase && m_tagCase() == 1;
            replaceSelection(lower ? QStringLiteral("<br>") : QStringLiteral("<BR>"));
            ensureCursorVisible();
            event->accept();
            return;
        }
        if (!(mods & Qt::AltModifier)) {
            // Every other Enter is a plain line break (Qt would make Shift/Ctrl variants something else).
            replaceSelection(QStringLiteral("\n"));
            ensureCursorVisible();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit rightButtonPressed(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void TextEditor::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    emit mouseMoved();
}

void TextEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The right-button press opens the document's own popup; the keyboard menu key does too.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit rightButtonPressed(event->globalPos());
    event->accept();
}

} // namespace tavro
