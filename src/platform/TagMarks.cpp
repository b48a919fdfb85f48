#include "TagMarks.h"

#include "platform/PaletteColours.h"
#include "platform/TextEditor.h"

#include <QHelpEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

namespace tavro {

namespace {

using TagMatcher::Tag;

struct Colours
{
    QColor partner; // the tag at the caret and its partner
    QColor alone;   // the tag at the caret when it lacks a partner
    QColor mark;    // underline of a tag without a partner
    QColor gutter;  // its mark in the gutter
};

// Every colour of the tag highlights, in one place. The partner takes the palette's selection
// colour, faded; the mark is a red made to stand out from the text's background as a line
// must (a contrast of 3 to 1), on light and dark themes alike.
Colours colours(const QPalette &palette)
{
    Colours c;
    c.partner = palette.color(QPalette::Highlight);
    c.partner.setAlpha(70);
    c.mark = PaletteColours::readable(QColor(0xD0, 0x20, 0x20), palette.color(QPalette::Base), 3.0);
    c.gutter = PaletteColours::readable(c.mark, palette.color(QPalette::AlternateBase), 3.0);
    c.alone = c.mark;
    c.alone.setAlpha(70);
    return c;
}

} // namespace

TagMarks::TagMarks(TextEditor *editor)
    : QObject(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("tagMarks"));
    m_timer.setObjectName(QStringLiteral("tagMatchTimer"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelay);
    connect(&m_timer, &QTimer::timeout, this, &TagMarks::matchInBackground);
    connect(&m_matching, &QFutureWatcher<TagMatcher::Result>::finished, this, &TagMarks::onMatched);
    m_copyStep.setSingleShot(true);
    m_copyStep.setInterval(0);
    connect(&m_copyStep, &QTimer::timeout, this, &TagMarks::copySlice);
    connect(editor, &TextEditor::textEdited, this, &TagMarks::onEdited);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &TagMarks::updateCaretTag);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateMarks(false); });
    editor->viewport()->installEventFilter(this);
    editor->lineNumberArea()->installEventFilter(this);
    // A new theme: the highlights again, in its colours.
    PaletteColours::follow(editor, [this] {
        m_caretTag = -2;
        updateMarks(true);
        updateCaretTag();
    });
}

void TagMarks::onEdited()
{
    // A keystroke only notes the change; the highlights made so far move with the text.
    ++m_version;
    m_stale = true;
    m_timer.start();
}

void TagMarks::refresh()
{
    m_timer.stop();
    if (!m_stale)
        return;
    takeResult(TagMatcher::match(m_editor->text()));
}

void TagMarks::matchInBackground()
{
    // One matching at a time: one that ends on a text changed since starts the next.
    if (!m_stale || m_matching.isRunning() || m_copyStep.isActive())
        return;
    m_matchedVersion = m_version;
    m_copy = QString();
    m_copy.reserve(m_editor->textLength());
    copySlice();
}

void TagMarks::copySlice()
{
    // The text goes to the other thread as a copy, made a slice per turn of the event loop: a
    // key pressed meanwhile on a large page waits for one slice at most.
    if (m_matchedVersion != m_version) {
        m_copy = QString(); // typed meanwhile: the pause after it starts again
        return;
    }
    const int length = m_editor->textLength();
    const int from = static_cast<int>(m_copy.size());
    m_copy += m_editor->textRange(from, qMin(kCopySlice, length - from));
    if (m_copy.size() < length) {
        m_copyStep.start();
        return;
    }
    m_matching.setFuture(
        QtConcurrent::run([text = std::exchange(m_copy, QString())] { return TagMatcher::match(text); }));
}

void TagMarks::onMatched()
{
    TagMatcher::Result result = m_matching.future().takeResult();
    if (!m_stale)
        return; // matched meanwhile by a command
    if (m_matchedVersion == m_version)
        takeResult(std::move(result));
    else if (!m_timer.isActive())
        matchInBackground(); // the pause after the last change ended while this ran
}

void TagMarks::takeResult(TagMatcher::Result result)
{
    m_result = std::move(result);
    m_stale = false;
    m_caretTag = -2;
    updateMarks(true);
    updateCaretTag();
}

void TagMarks::setMarksShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        m_markSelections.clear();
        m_marked = {0, -1};
        apply();
    } else {
        updateMarks(true);
    }
}

void TagMarks::updateCaretTag()
{
    if (m_stale)
        return;
    const int tag = TagMatcher::tagAt(m_result, m_editor->textPosition(m_editor->textCursor().position()));
    if (tag == m_caretTag)
        return;
    m_caretTag = tag;
    m_caretSelections.clear();
    if (tag >= 0) {
        const Colours c = colours(m_editor->palette());
        const auto add = [&](const Tag &t, const QColor &colour) {
            QTextEdit::ExtraSelection s;
            s.cursor = m_editor->cursorForText(t.start, t.length);
            s.format.setBackground(colour);
            m_caretSelections.append(s);
        };
        const Tag &t = m_result.tags[static_cast<std::size_t>(tag)];
        add(t, t.problem ? c.alone : c.partner);
        if (t.partner >= 0)
            add(m_result.tags[static_cast<std::size_t>(t.partner)], c.partner);
    }
    apply();
}

std::pair<int, int> TagMarks::visibleRange() const
{
    const QRect view = m_editor->viewport()->rect();
    const QTextBlock top = m_editor->cursorForPosition(view.topLeft()).block();
    const QTextBlock bottom = m_editor->cursorForPosition(view.bottomRight()).block();
    return {m_editor->textPosition(top.position()), m_editor->textPosition(bottom.position() + bottom.length() - 1)};
}

void TagMarks::updateMarks(bool force)
{
    if (m_stale || !m_shown)
        return;
    const auto [from, to] = visibleRange();
    if (!force && from >= m_marked.first && to <= m_marked.second)
        return;
    // A screen above and below as well, so that scrolling a little needs nothing new.
    const int screen = to - from;
    m_marked = {from - screen, to + screen};
    m_markSelections.clear();
    const auto &tags = m_result.tags;
    const auto &problems = m_result.problems;
    auto it = std::lower_bound(problems.begin(), problems.end(), m_marked.first,
                               [&](const TagMatcher::Problem &p, int at) { return tags[static_cast<std::size_t>(p.tag)].end() < at; });
    const Colours c = colours(m_editor->palette());
    for (; it != problems.end() && tags[static_cast<std::size_t>(it->tag)].start <= m_marked.second; ++it) {
        const Tag &t = tags[static_cast<std::size_t>(it->tag)];
        QTextEdit::ExtraSelection s;
        s.cursor = m_editor->cursorForText(t.start, t.length);
        s.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        s.format.setUnderlineColor(c.mark);
        s.format.setProperty(TextEditor::kGutterMark, c.gutter);
        s.format.setToolTip(problemText(*it));
        m_markSelections.append(s);
    }
    apply();
}

void TagMarks::apply()
{
    m_editor->setExtraSelections(m_caretSelections + m_markSelections);
    m_editor->lineNumberArea()->update();
}

QString TagMarks::tagName(int tag) const
{
    const Tag &t = m_result.tags[static_cast<std::size_t>(tag)];
    // The name is all that is read of the tag: a tag may run over many lines.
    Tag at0 = t;
    at0.start = 0;
    return TagMatcher::displayName(m_editor->textRange(t.start, qMin(t.length, 256)), at0);
}

QString TagMarks::problemText(const TagMatcher::Problem &problem) const
{
    const Tag &t = m_result.tags[static_cast<std::size_t>(problem.tag)];
    return TagMatcher::problemText(problem.kind, t.closing, tagName(problem.tag),
                                   problem.other >= 0 ? tagName(problem.other) : QString(),
                                   m_editor->lineFromChar(t.start) + 1);
}

bool TagMarks::goToMatch(bool selectElement)
{
    refresh();
    const auto &tags = m_result.tags;
    const QTextCursor cursor = m_editor->textCursor();
    const int caret = m_editor->textPosition(cursor.position());
    int open = -1;
    const int at = TagMatcher::tagAt(m_result, caret);
    if (at >= 0) {
        const Tag &t = tags[static_cast<std::size_t>(at)];
        if (t.partner < 0) {
            if (selectElement)
                m_editor->select(t.start, t.length);
            return selectElement;
        }
        if (!selectElement) {
            m_editor->setSelStart(tags[static_cast<std::size_t>(t.partner)].start);
            m_editor->ensureCursorVisible();
            return true;
        }
        open = t.closing ? t.partner : at;
    } else {
        open = TagMatcher::enclosingStart(m_result, caret);
        if (open < 0)
            return false;
        if (!selectElement) {
            m_editor->setSelStart(tags[static_cast<std::size_t>(open)].start);
            m_editor->ensureCursorVisible();
            return true;
        }
    }
    // Selecting the element that is selected already takes the one around it.
    const auto whole = [&](int k) {
        const Tag &start = tags[static_cast<std::size_t>(k)];
        return std::pair{start.start, tags[static_cast<std::size_t>(start.partner)].end()};
    };
    const std::pair selected{m_editor->textPosition(cursor.selectionStart()), m_editor->textPosition(cursor.selectionEnd())};
    if (whole(open) == selected) {
        const int outer = TagMatcher::enclosingStart(m_result, selected.first);
        if (outer >= 0)
            open = outer;
    }
    const auto [from, to] = whole(open);
    m_editor->select(from, to - from);
    m_editor->ensureCursorVisible();
    return true;
}

QString TagMarks::nextProblem()
{
    refresh();
    const auto &tags = m_result.tags;
    const auto &problems = m_result.problems;
    if (problems.empty())
        return {};
    const QTextCursor cursor = m_editor->textCursor();
    const int from = m_editor->textPosition(cursor.hasSelection() ? cursor.selectionEnd() : cursor.position());
    auto it = std::lower_bound(problems.begin(), problems.end(), from,
                               [&](const TagMatcher::Problem &p, int at) { return tags[static_cast<std::size_t>(p.tag)].start < at; });
    if (it == problems.end())
        it = problems.begin();
    const Tag &t = tags[static_cast<std::size_t>(it->tag)];
    m_editor->select(t.start, t.length);
    m_editor->ensureCursorVisible();
    return problemText(*it);
}

QString TagMarks::markTextAt(int position) const
{
    QStringList texts;
    for (const QTextEdit::ExtraSelection &s : m_markSelections)
        if (m_editor->textPosition(s.cursor.selectionStart()) <= position
            && position < m_editor->textPosition(s.cursor.selectionEnd()))
            texts << s.format.toolTip();
    return texts.join(u'\n');
}

QString TagMarks::gutterTextAt(int y) const
{
    const QTextBlock block = m_editor->cursorForPosition(QPoint(0, y)).block();
    QStringList texts;
    for (const QTextEdit::ExtraSelection &s : m_markSelections) {
        QTextCursor start(s.cursor);
        start.setPosition(s.cursor.selectionStart());
        if (start.block() == block)
            texts << s.format.toolTip();
    }
    return texts.join(u'\n');
}

bool TagMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_editor->viewport())
        updateMarks(false);
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    QString text;
    if (watched == m_editor->lineNumberArea()) {
        text = gutterTextAt(help->pos().y());
    } else if (watched == m_editor->viewport()) {
        // Only over the characters of a mark, not the blank beyond the end of its line.
        const QTextCursor under = m_editor->cursorForPosition(help->pos());
        const QRect caret = m_editor->cursorRect(under);
        if (qAbs(caret.center().x() - help->pos().x()) <= m_editor->fontMetrics().averageCharWidth()) {
            const int position = m_editor->textPosition(under.position());
            text = markTextAt(position);
            if (text.isEmpty() && position > 0 && help->pos().x() < caret.center().x())
                text = markTextAt(position - 1);
        }
    }
    if (text.isEmpty()) {
        QToolTip::hideText(); // a mark's tooltip does not stay over other text
        return QObject::eventFilter(watched, event);
    }
    // The text names tags, and a tooltip that starts with a tag is read as markup: "<B>" would
    // turn the rest bold and vanish, and the markup would be wrapped into a narrow box. A word
    // joiner (invisible) after the first "<" keeps it plain text, shown as written on one row.
    QString shown = text;
    shown.insert(shown.indexOf(u'<') + 1, QChar(0x2060));
    QToolTip::showText(help->globalPos(), shown, static_cast<QWidget *>(watched));
    return true;
}

} // namespace tavro
