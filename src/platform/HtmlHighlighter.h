#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <functional>

class QPlainTextEdit;
class QTextBlock;

namespace tavro {

class RestylingLayout;

/// Colours HTML source: tags, attribute names, attribute values, comments, entities and the
/// DOCTYPE line, in colours that follow the editor's palette. A hand-written scanner carries its
/// state from line to line, so comments, tags and quoted values that span lines are coloured to
/// their end.
///
/// Colouring is lazy: only the lines about to be painted are coloured, and the line states
/// before them are brought up to date first (a cheap scan). Opening a large file or opening a
/// comment at its top therefore costs what the visible lines cost, not what the file costs.
class HtmlHighlighter : public QObject
{
    Q_OBJECT

public:
    /// Scanner states at a line's end. Tag, AfterName and BeforeValue are inside a tag: before an
    /// attribute name, after one, and after its "=".
    enum State { Text = 0, Comment = 1, Tag = 2, DoubleQuoted = 3, SingleQuoted = 4, Declaration = 5, AfterName = 6,
                 BeforeValue = 7 };
    enum class Kind { Tag, AttributeName, AttributeValue, Comment, Entity, Declaration };

    static constexpr int kKinds = 6;
    /// The least contrast of every syntax colour against the editor's background.
    static constexpr double kMinimumContrast = 4.5;

    explicit HtmlHighlighter(QPlainTextEdit *editor);

    /// The colour of a kind of markup on this editor background: the colours chosen for white
    /// paper, made lighter on a dark background until they read.
    static QColor colourFor(Kind kind, const QColor &background);

    const QTextCharFormat &format(Kind kind) const { return m_formats[static_cast<int>(kind)]; }

    struct Span
    {
        int start;
        int length;
        Kind kind;
    };
    /// Scans one line that starts in `state`; returns the state at its end.
    static int scan(const QString &line, int state, const std::function<void(const Span &)> &emitSpan);

    /// Colours the lines from `first` to `last` (block numbers), bringing the states before them up to date.
    void colour(int first, int last);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onContentsChange(int position, int removed, int added);
    void colourVisibleLines();
    int endState(const QTextBlock &block) const;
    /// Takes the colours for the editor's background; true when they changed.
    bool setColours();
    void recolourAll();

    QPlainTextEdit *m_editor;
    RestylingLayout *m_layout = nullptr; // the editor's, when it tells restyling from changes
    QTextCharFormat m_formats[kKinds];
    int m_firstStale = 0; // line states before this block are up to date
    bool m_applying = false;
    bool m_inChange = false; // colouring while a change of the text is reported
    int m_shownFirst = 0;    // the lines in view when last looked at (block numbers)
    int m_shownLast = -1;
};

} // namespace tavro
