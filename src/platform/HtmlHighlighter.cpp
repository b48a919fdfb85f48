#include "HtmlHighlighter.h"

namespace tavro {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}
} // namespace

HtmlHighlighter::HtmlHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    // Colours that read well on a white editor background.
    m_formats[static_cast<int>(Kind::Tag)].setForeground(QColor(0x00, 0x33, 0x99));
    m_formats[static_cast<int>(Kind::Tag)].setFontWeight(QFont::Bold);
    m_formats[static_cast<int>(Kind::AttributeName)].setForeground(QColor(0x99, 0x33, 0x00));
    m_formats[static_cast<int>(Kind::AttributeValue)].setForeground(QColor(0x00, 0x80, 0x00));
    m_formats[static_cast<int>(Kind::Comment)].setForeground(QColor(0x80, 0x80, 0x80));
    m_formats[static_cast<int>(Kind::Comment)].setFontItalic(true);
    m_formats[static_cast<int>(Kind::Entity)].setForeground(QColor(0xA0, 0x00, 0xA0));
    m_formats[static_cast<int>(Kind::Declaration)].setForeground(QColor(0x00, 0x80, 0x80));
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
    while (i < n) {
        switch (state) {
        case Comment: {
            const int end = static_cast<int>(line.indexOf(QLatin1String("-->"), i));
            if (end < 0) {
                span(i, n, Kind::Comment);
                return Comment;
            }
            span(i, end + 3, Kind::Comment);
            i = end + 3;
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
        case Tag: {
            const QChar c = line[i];
            if (c.isSpace()) {
                ++i;
            } else if (c == u'>') {
                span(i, i + 1, Kind::Tag);
                ++i;
                state = Text;
            } else if (c == u'/' && i + 1 < n && line[i + 1] == u'>') {
                span(i, i + 2, Kind::Tag);
                i += 2;
                state = Text;
            } else if (c == u'"' || c == u'\'') {
                span(i, i + 1, Kind::AttributeValue);
                ++i;
                state = quoted(c, Kind::AttributeValue);
            } else if (c == u'=') {
                ++i;
                // an unquoted value follows directly
                if (i < n && line[i] != u'"' && line[i] != u'\'' && !line[i].isSpace() && line[i] != u'>') {
                    const int start = i;
                    while (i < n && !line[i].isSpace() && line[i] != u'>')
                        ++i;
                    span(start, i, Kind::AttributeValue);
                }
            } else if (c == u'<') {
                state = Text; // a tag left open: start again at the new one
            } else {
                const int start = i;
                while (i < n && !line[i].isSpace() && line[i] != u'=' && line[i] != u'>' && line[i] != u'<'
                       && !(line[i] == u'/' && i + 1 < n && line[i + 1] == u'>'))
                    ++i;
                if (i == start)
                    ++i;
                span(start, i, Kind::AttributeName);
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
            if (QStringView(line).mid(i).startsWith(QLatin1String("<!--"))) {
                const int end = static_cast<int>(line.indexOf(QLatin1String("-->"), i + 4));
                if (end < 0) {
                    span(i, n, Kind::Comment);
                    return Comment;
                }
                span(i, end + 3, Kind::Comment);
                i = end + 3;
            } else if (i + 1 < n && (line[i + 1] == u'!' || line[i + 1] == u'?')) {
                state = Declaration;
            } else if (i + 1 < n && (line[i + 1].isLetter() || line[i + 1] == u'/')) {
                const int start = i;
                i += line[i + 1] == u'/' ? 2 : 1;
                while (i < n && isNameChar(line[i]))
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

void HtmlHighlighter::highlightBlock(const QString &text)
{
    const int previous = previousBlockState();
    const int end = scan(text, previous < 0 ? Text : previous,
                         [this](const Span &s) { setFormat(s.start, s.length, format(s.kind)); });
    setCurrentBlockState(end);
}

} // namespace tavro
