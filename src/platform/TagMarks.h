#pragma once

#include "platform/TagMatcher.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTextEdit>
#include <QTimer>

namespace tavro {

class TextEditor;

/// The structure of the document while it is typed: the tag at the caret and its partner are
/// highlighted, and every tag without a partner that needs one is underlined and marked in the
/// gutter, with a tooltip that says what is missing (TagMatcher says which tags pair).
///
/// The tags are matched a short while after typing stops, never on a keystroke, on a thread of
/// their own (a large document takes a while), and the result is taken only when the text has
/// not changed meanwhile; until then the highlights stay on the text they were put on. Only the marks near the visible part of the
/// document are handed to the editor, so the editor's work per keystroke and per paint stays
/// the same however many marks the document has. Highlights are extra selections: they never
/// change the text, the caret or the undo history.
class TagMarks : public QObject
{
    Q_OBJECT

public:
    /// How long after the last change the tags are matched, in milliseconds.
    static constexpr int kDelay = 500;
    /// How many characters of the text are copied for the matching in one turn of the event loop.
    static constexpr int kCopySlice = 1 << 19;

    explicit TagMarks(TextEditor *editor);

    /// Underlines and gutter marks on or off (the partner highlight stays).
    void setMarksShown(bool shown);
    bool marksShown() const { return m_shown; }

    /// Matches the tags now when the text changed since they were last matched.
    void refresh();
    /// The same on a thread of its own; upToDate() once the result is in.
    void matchInBackground();
    /// True when the tags were matched on the text as it is.
    bool upToDate() const { return !m_stale; }
    const TagMatcher::Result &result() const { return m_result; }

    /// Go to matching tag: with the caret in a tag, to the start of its partner; elsewhere, to
    /// the start tag of the element around the caret. With `selectElement`, selects that whole
    /// element instead (a tag without a partner: the tag). False when there is nowhere to go.
    bool goToMatch(bool selectElement);
    /// Selects the next tag without a partner after the caret or selection, from the top after
    /// the last one; gives what the tag lacks ("<B> at line 3 has no </B>"), empty when no tag
    /// lacks a partner.
    QString nextProblem();

    /// The tooltip of the marks on the text at this text position, or of the marks beside the
    /// gutter row at this height; empty when there is none.
    QString markTextAt(int position) const;
    QString gutterTextAt(int y) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited();
    void takeResult(TagMatcher::Result result);
    void onMatched();
    void copySlice();
    void updateCaretTag();
    void updateMarks(bool force);
    void apply();
    std::pair<int, int> visibleRange() const;
    QString tagName(int tag) const;
    QString problemText(const TagMatcher::Problem &problem) const;

    TextEditor *m_editor;
    QTimer m_timer;
    TagMatcher::Result m_result;
    bool m_stale = true;
    quint64 m_version = 0;         // one more with each change of the text
    quint64 m_matchedVersion = 0;  // the text the background matching works on
    QFutureWatcher<TagMatcher::Result> m_matching;
    QString m_copy;                // the text for the matching, as far as it is copied
    QTimer m_copyStep;             // the next slice of it
    bool m_shown = true;
    int m_caretTag = -2; // the tag whose highlight is shown; -1 none, -2 not worked out yet
    std::pair<int, int> m_marked{0, -1}; // the text range whose marks are handed to the editor
    QList<QTextEdit::ExtraSelection> m_caretSelections;
    QList<QTextEdit::ExtraSelection> m_markSelections;
};

} // namespace tavro
