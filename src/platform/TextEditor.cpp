#include "TextEditor.h"
#include "RestylingLayout.h"

#include "AccessibleRoles.h"
#include "PaletteColours.h"
#include "TextFile.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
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

QMimeData *TextEditor::createMimeDataFromSelection() const
{
    return selectionMimeData();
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
    pasteFrom(source);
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

TextSnapshot TextEditor::snapshot() const
{
    return {document()->toRawText(), m_breaks, typedStandIns()};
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
    m_goalAt = -1;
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
    m_goalAt = -1;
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
    carrySelectionInto(text);
    repairMarks();
    QTextCursor c = textCursor();
    c.beginEditBlock();
    removeRange(c, c.selectionStart(), c.selectionEnd());
    insertText(c, text);
    c.endEditBlock();
    setTextCursor(c);
    repairMarks();
}

void TextEditor::replaceSelectionAsTyped(const QString &text)
{
    putIn(text, allStandIns(text));
}

void TextEditor::replaceEach(const std::vector<qsizetype> &at, qsizetype length, const QString &with, bool typed)
{
    repairMarks();
    QTextCursor c(document());
    c.beginEditBlock();
    const std::vector<qsizetype> typedStandIns = typed ? allStandIns(with) : std::vector<qsizetype>{};
    // From the back, so that the positions before each change stay right.
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        removeRange(c, toDocument(*it, true), toDocument(*it + length, false));
        if (!typedStandIns.empty())
            m_typedPut = typedStandIns;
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

void TextEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        m_goalAt = -1; // the column Up and Down keep is the caret's again
    // (The key bindings are looked up only for keys with Ctrl or Alt: not for each letter typed.)
    if (!isReadOnly() && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        if (event->matches(QKeySequence::Undo))
            undo();
        else
            redo();
        ensureCursorVisible();
        event->accept();
        return;
    }
    repairMarks();
    // Whatever the key changed, the marks are right again before the next one.
    struct Repair
    {
        TextEditor *editor;
        ~Repair() { editor->repairMarks(); }
    } repair{this};
    if (moveByLine(event) || moveByWord(event))
        return;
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
    if (m_showsBytes && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && std::any_of(event->text().cbegin(), event->text().cend(), [](QChar c) { return TextFile::isStandIn(c); })) {
        // A stand-in typed is the character, marked as typed (the control would give it the
        // format of the character before it, a byte's).
        putIn(event->text(), allStandIns(event->text()));
        ensureCursorVisible();
        event->accept();
        return;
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
            // Every other Enter is a plain line break (Qt would make Shift/Ctrl variants something
            // else); a plain one keeps the indentation, where that is wanted.
            const bool indent = mods == Qt::NoModifier && m_keepIndent && m_keepIndent();
            replaceSelection(QStringLiteral("\n") + (indent ? indentationBefore(selStart()) : QString()));
            ensureCursorVisible();
            event->accept();
            return;
        }
    }
    if (m_hadBreaks && removeByKey(event))
        return;
    if (!m_breaks.empty() && textCursor().atBlockStart() && isTyping(event)) {
        QTextCursor c = textCursor();
        if (beforeBreakFor(c, event->text()))
            setTextCursor(c);
    }
    QPlainTextEdit::keyPressEvent(event);
    // Up and Down between lines of one block each keep on the column kept from a line in pieces.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && m_goalAt >= 0)
        m_goalAt = textCursor().position();
}

QString TextEditor::indentationBefore(int position) const
{
    // The blanks and tabs that begin the line, but none past `position`: a break put inside
    // them leaves the rest where it was.
    const int start = charFromLine(lineFromChar(position));
    QString indent;
    for (int at = qMax(start, 0); at < position; ++at) {
        const QChar c = document()->characterAt(toDocument(at, true));
        if (c != u' ' && c != u'\t')
            break;
        indent += c;
    }
    return indent;
}

void TextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    const bool committed = !event->commitString().isEmpty() && event->preeditString().isEmpty()
                           && event->replacementLength() == 0;
    // A stand-in composed by an input method is a character typed in, as from the keyboard.
    if (committed && putInComposedStandIns(event->commitString())) {
        event->accept();
        return;
    }
    // Text an input method gives in place of a selection goes in as typing over it does, with the
    // marks right in the same undo step.
    if (m_hadBreaks && !isReadOnly() && textCursor().hasSelection() && committed) {
        replaceSelection(event->commitString());
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TextEditor::mousePressEvent(QMouseEvent *event)
{
    m_goalAt = -1;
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
