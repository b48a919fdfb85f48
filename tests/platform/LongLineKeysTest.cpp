#include "platform/HtmlHighlighter.h"
#include "platform/TextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <random>

// Seeded random sequences of keys on texts with long lines, each step checked against the same
// keys done on a plain string; at the end, undo back to the start and redo back to the end.

namespace tavro::test {
namespace {

QString minifiedLine(qsizetype length)
{
    QString out;
    while (out.size() < length)
        out += QStringLiteral("<span class=\"x\">minified content here</span>");
    return out.left(length);
}

/// A line with no ">" and no blank: letters of several scripts, accents and emoji.
QString unbrokenLine(std::mt19937 &random, qsizetype length)
{
    static const QStringList parts{"abc", QString::fromUtf8("é"), QString::fromUtf8("中文"),
                                   QString::fromUtf8("😀"), QStringLiteral("e\u0301"), "x=1;", "&amp;", "Z"};
    QString out;
    while (out.size() < length)
        out += parts[static_cast<qsizetype>(random() % parts.size())];
    return out;
}

QString textFor(std::mt19937 &random)
{
    switch (random() % 4) {
    case 0:
        return minifiedLine(3000 + random() % 3000);
    case 1:
        return "<HTML>\n" + minifiedLine(2500) + "\n<P>short</P>\n" + unbrokenLine(random, 2200) + "\n";
    case 2:
        return unbrokenLine(random, 4000);
    default:
        return "a\tb\n" + minifiedLine(1500) + '\t' + unbrokenLine(random, 1500) + "\n\n" + minifiedLine(1100);
    }
}

/// The text, the caret and anchor, and the undo steps of the keys so far, as the editor should have them.
struct Model
{
    QString text;
    int caret = 0;
    int anchor = 0;
    int goalColumn = -1; // kept by Up and Down while nothing else moves the caret
    QStringList steps;   // the text after each undo step, the first one as opened
    int step = 0;        // the step the text is at

    int selStart() const { return qMin(caret, anchor); }
    int selEnd() const { return qMax(caret, anchor); }
    void replace(const QString &with)
    {
        text.replace(selStart(), selEnd() - selStart(), with);
        caret = anchor = selStart() + static_cast<int>(with.size());
    }
    int lineStart(int at) const { return at <= 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', at - 1) + 1); }
    int lineEnd(int at) const
    {
        const qsizetype end = text.indexOf(u'\n', at);
        return static_cast<int>(end < 0 ? text.size() : end);
    }
    int graphemeBefore(int at) const
    {
        if (at <= 0 || at >= text.size())
            return at;
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
        f.setPosition(at);
        return f.isAtBoundary() ? at : static_cast<int>(f.toPreviousBoundary());
    }
    int previousGrapheme(int at) const
    {
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
        f.setPosition(at);
        return at == 0 ? 0 : static_cast<int>(f.toPreviousBoundary());
    }
    int nextGrapheme(int at) const
    {
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
        f.setPosition(at);
        return at >= text.size() ? at : static_cast<int>(f.toNextBoundary());
    }
};

class LongLineKeys : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_editor.resize(600, 400);
        new HtmlHighlighter(&m_editor);
        QObject::connect(m_editor.document(), &QTextDocument::undoCommandAdded, [this] { ++m_stepsAdded; });
    }

    /// Text positions of the piece breaks.
    QList<int> breaks() const
    {
        QList<int> at;
        int n = 0;
        for (QTextBlock b = m_editor.document()->begin(); b.isValid(); b = b.next())
            if (TextEditor::continuesLine(b))
                at << b.position() - 1 - n++;
        return at;
    }
    /// Whether the line is held in pieces (an empty first or last piece puts a break at its start or end).
    bool inPieces(int lineStart, int lineEnd) const
    {
        for (const int b : breaks())
            if (b >= lineStart && b <= lineEnd)
                return true;
        return false;
    }
    int caret() const { return m_editor.textPosition(m_editor.textCursor().position()); }
    int anchor() const { return m_editor.textPosition(m_editor.textCursor().anchor()); }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(&m_editor, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(&m_editor, &release);
        // The event loop runs between keys: queued work and timers that are due.
        QCoreApplication::processEvents();
    }
    void typeByInputMethod(const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(&m_editor, &commit);
        QCoreApplication::processEvents();
    }

    /// One random step, done on the editor and on the model; a description of it.
    QString step(std::mt19937 &random, Model &m);

    TextEditor m_editor;
    int m_stepsAdded = 0;
    QString m_clipboard;
};

QString LongLineKeys::step(std::mt19937 &random, Model &m)
{
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int n = static_cast<int>(m.text.size());
    // Most keys start from a place at or next to a piece break, as a click puts the caret.
    if (pick(3) == 0) {
        const QList<int> at = breaks();
        int to = at.isEmpty() || pick(4) == 0 ? pick(n + 1) : at[pick(static_cast<int>(at.size()))] + pick(5) - 2;
        to = m.graphemeBefore(qBound(0, to, n));
        if (pick(4) == 0) { // a selection, up to 1500 characters
            const int end = m.graphemeBefore(qMin(n, to + 1 + pick(1500)));
            m_editor.select(to, end - to);
            m.anchor = to;
            m.caret = end;
        } else {
            m_editor.setSelStart(to);
            m.caret = m.anchor = to;
        }
        m.goalColumn = -1;
    }
    static const QStringList typed{"a", QString::fromUtf8("é"), QString::fromUtf8("中"), QString::fromUtf8("😀"), "\t",
                                   "<", ">", " "};
    const bool shift = pick(3) == 0;
    const Qt::KeyboardModifiers select = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const auto moved = [&](int to, bool keepGoal = false) {
        m.caret = to;
        if (!shift)
            m.anchor = to;
        if (!keepGoal)
            m.goalColumn = -1;
    };
    switch (pick(17)) {
    case 0:
    case 1: {
        const QString t = typed[pick(static_cast<int>(typed.size()))];
        if (t == QString::fromUtf8("😀") && pick(2))
            typeByInputMethod(t);
        else
            key(Qt::Key_unknown, Qt::NoModifier, t);
        m.replace(t);
        m.goalColumn = -1;
        return "type " + t;
    }
    case 2:
        key(Qt::Key_Return);
        m.replace("\n");
        m.goalColumn = -1;
        return "Return";
    case 3:
        key(Qt::Key_Return, Qt::ShiftModifier);
        m.replace("<BR>");
        m.goalColumn = -1;
        return "Shift+Return";
    case 4: {
        key(Qt::Key_Backspace);
        if (m.caret == m.anchor && m.caret > 0) {
            const bool pair = m.caret >= 2 && m.text[m.caret - 1].isLowSurrogate() && m.text[m.caret - 2].isHighSurrogate();
            m.anchor = m.caret - (pair ? 2 : 1);
        }
        m.replace({});
        m.goalColumn = -1;
        return "BackSpace";
    }
    case 5:
        key(Qt::Key_Delete);
        if (m.caret == m.anchor)
            m.anchor = m.nextGrapheme(m.caret);
        m.replace({});
        m.goalColumn = -1;
        return "Delete";
    case 6:
    case 7: {
        const bool left = pick(2);
        key(left ? Qt::Key_Left : Qt::Key_Right, select);
        if (!shift && m.caret != m.anchor) {
            // Where the control leaves a selection it collapses is its own matter.
            m.caret = m.anchor = caret();
            m.goalColumn = -1;
        } else {
            moved(left ? m.previousGrapheme(m.caret) : m.nextGrapheme(m.caret));
        }
        return QString(shift ? "Shift+" : "") + (left ? "Left" : "Right");
    }
    case 8: {
        const bool up = pick(2);
        const int start = m.lineStart(m.caret), end = m.lineEnd(m.caret);
        const bool first = start == 0, last = end == n;
        const int column = m.goalColumn >= 0 ? m.goalColumn : m.caret - start;
        const int nextStart = up ? (first ? -1 : m.lineStart(start - 1)) : (last ? -1 : end + 1);
        const bool pieces = inPieces(start, end) || (nextStart >= 0 && inPieces(nextStart, m.lineEnd(nextStart)));
        key(up ? Qt::Key_Up : Qt::Key_Down, select);
        if (!pieces) {
            // Lines of one block each: the control's own way, by the width of the text (a column
            // kept from a line in pieces is kept on).
            m.caret = caret();
            m.anchor = anchor();
        } else if (nextStart < 0) {
            if (shift)
                moved(up ? start : end);
        } else {
            const int to = m.graphemeBefore(nextStart + qMin(column, m.lineEnd(nextStart) - nextStart));
            moved(to, true);
            m.goalColumn = column;
        }
        return QString(shift ? "Shift+" : "") + (up ? "Up" : "Down");
    }
    case 9: {
        const bool home = pick(2);
        key(home ? Qt::Key_Home : Qt::Key_End, select);
        moved(home ? m.lineStart(m.caret) : m.lineEnd(m.caret));
        return QString(shift ? "Shift+" : "") + (home ? "Home" : "End");
    }
    case 10:
        key(Qt::Key_C, Qt::ControlModifier);
        m.goalColumn = -1;
        if (m.caret != m.anchor)
            m_clipboard = m.text.mid(m.selStart(), m.selEnd() - m.selStart());
        return "Ctrl+C";
    case 11:
        key(Qt::Key_X, Qt::ControlModifier);
        if (m.caret != m.anchor) {
            m_clipboard = m.text.mid(m.selStart(), m.selEnd() - m.selStart());
            m.replace({});
        }
        m.goalColumn = -1;
        return "Ctrl+X";
    case 12:
        key(Qt::Key_V, Qt::ControlModifier);
        if (!m_clipboard.isEmpty())
            m.replace(m_clipboard);
        m.goalColumn = -1;
        return "Ctrl+V";
    case 13:
    case 14:
        key(Qt::Key_Z, Qt::ControlModifier);
        if (m.step > 0)
            m.text = m.steps[--m.step];
        m.caret = caret(); // the control puts the caret where the change was undone
        m.anchor = anchor();
        m.goalColumn = -1;
        return "Ctrl+Z";
    case 15:
    default:
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        if (m.step + 1 < m.steps.size())
            m.text = m.steps[++m.step];
        m.caret = caret();
        m.anchor = anchor();
        m.goalColumn = -1;
        return "Ctrl+Shift+Z";
    }
}

TEST_P(LongLineKeys, DoWhatTheSameKeysDoToAString)
{
    constexpr int kSequences = 32, kSteps = 40;
    for (int s = 0; s < kSequences; ++s) {
        const int seed = GetParam() * kSequences + s;
        std::mt19937 random(static_cast<unsigned>(seed));
        Model m;
        m.text = textFor(random);
        m.steps = {m.text};
        // Some of them on screen, coloured and painted after every key (which costs most of the time).
        m_editor.setVisible(s % 8 == 0);
        m_editor.setText(m.text);
        m_editor.setSelStart(0);
        QApplication::clipboard()->clear();
        m_clipboard.clear();
        ASSERT_FALSE(breaks().isEmpty()) << "seed " << seed << ": long lines are held in pieces";
        QStringList done;
        for (int i = 0; i < kSteps; ++i) {
            const QString before = m.text;
            m_stepsAdded = 0;
            const QString what = step(random, m);
            done << what;
            const QString trail = done.mid(qMax(0, done.size() - 8)).join(", ");
            const bool undoOrRedo = what.startsWith("Ctrl+Z") || what.startsWith("Ctrl+Shift+Z");
            // Each key is one undo step at most; undo and redo add none.
            ASSERT_LE(m_stepsAdded, undoOrRedo ? 0 : 1) << "seed " << seed << " step " << i << ": " << trail.toStdString();
            if (!undoOrRedo && m_stepsAdded == 1) {
                m.steps = m.steps.mid(0, m.step + 1);
                m.steps << m.text;
                ++m.step;
            } else if (!undoOrRedo && m.text != before) {
                m.steps[m.step] = m.text; // typing that goes on the step before
                m.steps = m.steps.mid(0, m.step + 1);
            }
            ASSERT_EQ(m_editor.text(), m.text) << "seed " << seed << " step " << i << ": " << trail.toStdString();
            ASSERT_EQ(caret(), m.caret) << "seed " << seed << " step " << i << ": " << trail.toStdString() << " line at "
                                        << m.lineStart(m.caret) << " breaks " << ::testing::PrintToString(breaks().mid(0, 12));
            ASSERT_EQ(anchor(), m.anchor) << "seed " << seed << " step " << i << ": " << trail.toStdString();
        }
        // Undo back to the start, then redo back to the end.
        for (int i = 0; i <= kSteps && m_editor.document()->isUndoAvailable(); ++i)
            key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(m_editor.text(), m.steps.front()) << "seed " << seed << ": undone to the start";
        for (int i = 0; i <= kSteps && m_editor.document()->isRedoAvailable(); ++i)
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(m_editor.text(), m.steps.back()) << "seed " << seed << ": redone to the end";
    }
}
INSTANTIATE_TEST_SUITE_P(LongLineTest, LongLineKeys, ::testing::Range(0, 8));

} // namespace
} // namespace tavro::test
