#include "HtmlHighlighter.h"
#include "RestylingLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "PaletteColours.h"

namespace tavro {

namespace {
// The tokenizer's blanks: tab, line feed, form feed, carriage return and space.
bool isWhite(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

bool isAsciiAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A block's user state holds the scanner state at its end (low byte) and, once the line is
// coloured, one more than the state it was coloured from (second byte). -1: nothing known.
constexpr int kUnknown = -1;
int packed(int end, int colouredFrom) { return end | (colouredFrom << 8); }
int endOf(int userState) { return userState < 0 ? kUnknown : (userState & 0xFF); }
int colouredFromOf(int userState) { return userState < 0 ? 0 : (userState >> 8); }
} // namespace

HtmlHighlighter::HtmlHighlighter(QPlainTextEdit *editor)
    : QObject(editor), m_editor(editor)
{
    m_layout = qobject_cast<RestylingLayout *>(editor->document()->documentLayout());
    connect(editor->document(), &QTextDocument::contentsChange, this, &HtmlHighlighter::onContentsChange);
    editor->viewport()->installEventFilter(this);
    editor->installEventFilter(this);
    m_formats[static_cast<int>(Kind::Tag)].setFontWeight(QFont::Bold);
    m_formats[static_cast<int>(Kind::Comment)].setFontItalic(true);
    setColours();
}

int HtmlHighlighter::scan(const QString &line, int state, const std::function<void(const Span &)> &emitSpan)
{
    const int n = static_cast<int>(line.size());
    int i = 0;
    const auto span = [&](int start, int end, Kind kind) {
        if (end > start)
            emitSpan({start, end - start, kind});
    };
    const auto quoted = [&](QChar quote, Kind kind) {
        // i stands on the first character inside the quotes
        const int close = static_cast<int>(line.indexOf(quote, i));
        if (close < 0) {
            span(i, n, kind);
            i = n;
            return static_cast<int>(quote == u'"' ? DoubleQuoted : SingleQuoted);
        }
        span(i, close + 1, kind);
        i = close + 1;
        return static_cast<int>(Tag);
    };
    // A comment ends at "-->" or "--!>".
    const auto commentEnd = [&](int from) {
        for (int at = static_cast<int>(line.indexOf(QLatin1String("--"), from)); at >= 0;
             at = static_cast<int>(line.indexOf(QLatin1String("--"), at + 1))) {
            if (at + 2 < n && line[at + 2] == u'>')
                return at + 3;
            if (at + 3 < n && line[at + 2] == u'!' && line[at + 3] == u'>')
                return at + 4;
        }
        return -1;
    };
    while (i < n) {
        switch (state) {
        case Comment: {
            const int end = commentEnd(i);
            if (end < 0) {
                span(i, n, Kind::Comment);
                return Comment;
            }
            span(i, end, Kind::Comment);
            i = end;
            state = Text;
            break;
        }
        case Declaration: {
            const int end = static_cast<int>(line.indexOf(u'>', i));
            if (end < 0) {
                span(i, n, Kind::Declaration);
                return Declaration;
            }
            span(i, end + 1, Kind::Declaration);
            i = end + 1;
            state = Text;
            break;
        }
        case DoubleQuoted:
            state = quoted(u'"', Kind::AttributeValue);
            break;
        case SingleQuoted:
            state = quoted(u'\'', Kind::AttributeValue);
            break;
        case Tag:        // before an attribute name
        case AfterName:  // after one, where "=" gives it a value
        case BeforeValue: {
            // As the HTML tokenizer reads a tag: a quote starts a value only after "=", anywhere
            // else it is part of a name, and so is "<".
            const QChar c = line[i];
            if (isWhite(c)) {
                ++i;
            } else if (c == u'>') {
                span(i, i + 1, Kind::Tag);
                ++i;
                state = Text;
            } else if (state == BeforeValue) {
                if (c == u'"' || c == u'\'') {
                    span(i, i + 1, Kind::AttributeValue);
                    ++i;
                    state = quoted(c, Kind::AttributeValue);
                } else {
                    const int start = i;
                    while (i < n && !isWhite(line[i]) && line[i] != u'>')
                        ++i;
                    span(start, i, Kind::AttributeValue);
                    state = Tag;
                }
            } else if (c == u'/') {
                if (i + 1 < n && line[i + 1] == u'>') {
                    span(i, i + 2, Kind::Tag);
                    i += 2;
                    state = Text;
                } else {
                    ++i;
                    state = Tag;
                }
            } else if (c == u'=' && state == AfterName) {
                ++i;
                state = BeforeValue;
            } else {
                // A name: its first character may be "=", the others run to a blank, "/", ">" or "=".
                const int start = i;
                ++i;
                while (i < n && !isWhite(line[i]) && line[i] != u'/' && line[i] != u'>' && line[i] != u'=')
                    ++i;
                span(start, i, Kind::AttributeName);
                if (i < n && line[i] == u'=') {
                    ++i;
                    state = BeforeValue;
                } else {
                    state = AfterName;
                }
            }
            break;
        }
        default: { // Text
            int next = i;
            while (next < n && line[next] != u'<' && line[next] != u'&')
                ++next;
            if (next >= n)
                return Text;
            i = next;
            if (line[i] == u'&') {
                int j = i + 1;
                if (j < n && line[j] == u'#')
                    ++j;
                const int nameStart = j;
                while (j < n && line[j].isLetterOrNumber())
                    ++j;
                if (j > nameStart) {
                    if (j < n && line[j] == u';')
                        ++j;
                    span(i, j, Kind::Entity);
                    i = j;
                } else {
                    ++i;
                }
                break;
            }
            // line[i] == '<'
            if (i + 3 < n && line[i + 1] == u'!' && line[i + 2] == u'-' && line[i + 3] == u'-') { // "<!--"
                // "<!-->" and "<!--->" end at once
                int end = i + 4 < n && line[i + 4] == u'>' ? i + 5
                          : i + 5 < n && line[i + 4] == u'-' && line[i + 5] == u'>' ? i + 6
                                                                                     : commentEnd(i + 4);
                if (end < 0) {
                    span(i, n, Kind::Comment);
                    return Comment;
                }
                span(i, end, Kind::Comment);
                i = end;
            } else if (i + 1 < n && (line[i + 1] == u'!' || line[i + 1] == u'?')) {
                state = Declaration;
            } else if (i + 2 < n && line[i + 1] == u'/' && line[i + 2] == u'>') {
                i += 3; // "</>" is nothing
            } else if (i + 1 < n && line[i + 1] == u'/' && (i + 2 >= n || !isAsciiAlpha(line[i + 2]))) {
                state = Declaration; // "</" and no letter: a bogus comment to the next ">"
            } else if (i + 1 < n && (isAsciiAlpha(line[i + 1]) || line[i + 1] == u'/')) {
                const int start = i;
                i += line[i + 1] == u'/' ? 2 : 1;
                while (i < n && !isWhite(line[i]) && line[i] != u'/' && line[i] != u'>')
                    ++i;
                span(start, i, Kind::Tag);
                state = Tag;
            } else {
                ++i; // a lone "<" is text
            }
            break;
        }
        }
    }
    return state;
}

void HtmlHighlighter::onContentsChange(int position, int /*removed*/, int added)
{
    if (m_applying)
        return;
    QTextDocument *doc = m_editor->document();
    QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return;
    m_firstStale = qMin(m_firstStale, block.blockNumber());
    // The changed lines must be coloured again, whatever state they start in.
    const QTextBlock last = doc->findBlock(position + added);
    for (; block.isValid(); block = block.next()) {
        block.setUserState(kUnknown);
        if (block == last)
            break;
    }
    // Colour what is on screen now, while the edit is being made, so the paint that follows
    // draws it once rather than drawing, colouring and drawing again.
    if (m_editor->isVisible()) {
        m_inChange = true;
        colourVisibleLines();
        m_inChange = false;
    }
}

int HtmlHighlighter::endState(const QTextBlock &block) const
{
    return block.isValid() ? endOf(block.userState()) : Text;
}

void HtmlHighlighter::colour(int first, int last)
{
    QTextDocument *doc = m_editor->document();
    last = qMin(last, doc->blockCount() - 1);
    if (first > last)
        return;
    // Line states up to the last line, from the first one that may be stale.
    // Block numbers are counted here: asking a block for its number walks the document's tree.
    int number = qMin(m_firstStale, first);
    QTextBlock block = doc->findBlockByNumber(number);
    int state = block.previous().isValid() ? endState(block.previous()) : Text;
    for (; block.isValid() && number <= last; block = block.next(), ++number) {
        if (number >= m_firstStale || block.userState() == kUnknown) {
            const int end = scan(block.text(), state, [](const Span &) {});
            block.setUserState(packed(end, colouredFromOf(block.userState())));
        }
        state = endState(block);
    }
    m_firstStale = qMax(m_firstStale, last + 1);

    // Colours for the lines asked for, where they are missing or were made from another start state.
    m_applying = true;
    number = first;
    block = doc->findBlockByNumber(number);
    state = block.previous().isValid() ? endState(block.previous()) : Text;
    for (; block.isValid() && number <= last; block = block.next(), ++number) {
        const int userState = block.userState();
        if (colouredFromOf(userState) != state + 1) {
            QList<QTextLayout::FormatRange> ranges;
            scan(block.text(), state, [&](const Span &s) { ranges.append({s.start, s.length, format(s.kind)}); });
            block.layout()->setFormats(ranges);
            if (m_layout)
                m_layout->restyled(block);
            else
                doc->markContentsDirty(block.position(), block.length());
            block.setUserState(packed(endOf(userState), state + 1));
        }
        state = endState(block);
    }
    // While a change is reported, the layout takes the restyled blocks with the change.
    if (m_layout && !m_inChange)
        m_layout->flush();
    m_applying = false;
}

void HtmlHighlighter::colourVisibleLines()
{
    // While a change is reported, the layout has not seen it yet: a position asked of it can be
    // one the text no longer has. The lines shown at the last look stand for the lines in view
    // then (the paint that follows colours what else comes into view).
    if (!m_inChange) {
        const QTextBlock top = m_editor->cursorForPosition(QPoint(0, 0)).block();
        const QTextBlock bottom = m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height())).block();
        if (!top.isValid() || !bottom.isValid())
            return;
        m_shownFirst = top.blockNumber();
        m_shownLast = bottom.blockNumber() + 1;
    }
    colour(m_shownFirst, m_shownLast);
}

QColor HtmlHighlighter::colourFor(Kind kind, const QColor &background)
{
    // The colours chosen for white paper; on another background each keeps its hue and is made
    // lighter or darker until it reads as well as body text must (a contrast of 4.5 to 1).
    static const QColor paper[] = {QColor(0x00, 0x33, 0x99), QColor(0x99, 0x33, 0x00), QColor(0x00, 0x80, 0x00),
                                   QColor(0x80, 0x80, 0x80), QColor(0xA0, 0x00, 0xA0), QColor(0x00, 0x80, 0x80)};
    return PaletteColours::readable(paper[static_cast<int>(kind)], background, kMinimumContrast);
}

bool HtmlHighlighter::setColours()
{
    const QColor background = m_editor->palette().color(QPalette::Base);
    bool changed = false;
    for (int k = 0; k < kKinds; ++k) {
        const QColor c = colourFor(static_cast<Kind>(k), background);
        changed = changed || m_formats[k].foreground().color() != c;
        m_formats[k].setForeground(c);
    }
    return changed;
}

void HtmlHighlighter::recolourAll()
{
    // Every line is coloured again as it comes into view; its line state stays good.
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next())
        if (block.userState() >= 0)
            block.setUserState(packed(endOf(block.userState()), 0));
    if (m_editor->isVisible())
        colourVisibleLines();
    m_editor->viewport()->update();
}

bool HtmlHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_editor->viewport())
        colourVisibleLines();
    else if (watched == m_editor
             && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
             && setColours())
        recolourAll();
    return QObject::eventFilter(watched, event);
}

} // namespace tavro
