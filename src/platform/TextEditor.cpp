#include "TextEditor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

namespace tavro {

namespace {
class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(TextEditor *editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("lineNumbers"));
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
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_gutter = new LineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TextEditor::updateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &TextEditor::updateGutter);
    updateGutterWidth();
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed > 0 || added > 0)
            emit textEdited();
    });
}

int TextEditor::lineNumberAreaWidth() const
{
    return gutterWidthFor(blockCount());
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

void TextEditor::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int width = m_gutter->width() - 4;
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, width, lineHeight, Qt::AlignRight, QString::number(number + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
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
    return documentText(*document());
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
    // Every change of the text's width lays out all of its lines again. Give the gutter and the
    // vertical scroll bar the room this text needs before it goes in, so that it is laid out once.
    const qsizetype lines = text.count(u'\n') + 1;
    setViewportMargins(gutterWidthFor(lines), 0, 0, 0);
    const int visibleLines = viewport()->height() / qMax(1, fontMetrics().lineSpacing());
    const bool scrolls = lines > visibleLines || text.size() > 64 * 1024; // long enough to scroll when wrapped too
    if (scrolls && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setPlainText(text);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setPlainText(text);
    }
}

int TextEditor::textLength() const
{
    return document()->characterCount() - 1;
}

int TextEditor::lineBreakCount() const
{
    return document()->blockCount() - 1;
}

int TextEditor::selStart() const
{
    return textCursor().selectionStart();
}

int TextEditor::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString TextEditor::selText() const
{
    return fromDocumentText(textCursor().selectedText());
}

void TextEditor::setSelStart(int position)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, position, textLength()));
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
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextEditor::replaceSelection(const QString &text)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    setTextCursor(c);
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
    const QTextBlock block = document()->findBlock(qBound(0, position, textLength()));
    return block.isValid() ? block.blockNumber() : document()->blockCount() - 1;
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
