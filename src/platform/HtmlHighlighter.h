#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace tavro {

/// Colours HTML source: tags, attribute names, attribute values, comments, entities and the
/// DOCTYPE line. A hand-written scanner that carries its state from line to line, so comments,
/// tags and quoted values that span lines are coloured to their end.
class HtmlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    enum State { Text = 0, Comment = 1, Tag = 2, DoubleQuoted = 3, SingleQuoted = 4, Declaration = 5 };
    enum class Kind { Tag, AttributeName, AttributeValue, Comment, Entity, Declaration };

    explicit HtmlHighlighter(QTextDocument *document);

    const QTextCharFormat &format(Kind kind) const { return m_formats[static_cast<int>(kind)]; }

    struct Span
    {
        int start;
        int length;
        Kind kind;
    };
    /// Scans one line that starts in `state`; returns the state at its end. Used by highlightBlock
    /// and open to tests.
    static int scan(const QString &line, int state, const std::function<void(const Span &)> &emitSpan);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat m_formats[6];
};

} // namespace tavro
