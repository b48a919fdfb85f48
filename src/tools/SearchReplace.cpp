/*
 * Search and replace for the active document. The SearchReplace functions repeat the last search
 * kept on Application (SearchText, ReplaceText, FindOptions) or open the dialog when there is none
 * yet. SearchReplaceDialog is a modeless window whose position is stored in settings; takeSearch
 * copies its fields into those Application values, so FindNext and Replace later reuse what the
 * dialog last searched for. find selects the next match and enables Change, change replaces the
 * selection and then finds again, and changeAll collects every position after the start and
 * replaces them in one edit. Start at top applies to one search only and then clears itself.
 */
#include "SearchReplace.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/NumberText.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace tavro {

namespace SearchReplace {

namespace {
bool yes(MessageBoxes::Answer a) { return a == MessageBoxes::Answer::Yes; }
} // namespace

std::vector<qsizetype> changeAllPositions(QStringView text, QStringView what, qsizetype from, int flags)
{
    std::vector<qsizetype> at;
    // Each next search begins one character past the end of a match; with what "aa" in "aaaa", the
    // match at 0 moves from to 3, so the overlapping match at 2 is not reported.
    for (qsizetype p; (p = TextEditor::findIn(text, what, from, flags)) >= 0;) {
        at.push_back(p);
        from = p + what.size() + 1;
    }
    return at;
}

qsizetype findInEditor(TextEditor &editor, const QString &what, qsizetype from, int flags)
{
    // A start beyond the end of the text counts as not found without asking the editor.
    if (from > editor.textLength())
        return -1;
    return editor.find(what, static_cast<int>(from), -1, flags);
}

void FindNext(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    // With no search text yet, the dialog is opened instead of searching.
    if (app.SearchText.isEmpty()) {
        ShowDialog(app, *app.workspace());
        return;
    }
    // Searching from one past the selection start keeps the current match from being found again.
    if (findInEditor(*ed, app.SearchText, ed->selStart() + 1, app.FindOptions) >= 0)
        return;
    const QString question = QStringLiteral("End of text reached.") + app.NewLine + QStringLiteral("Start at top?");
    // Each Yes searches again from the top and asks once more if that fails too; No ends the
    // search.
    while (yes(app.messages().ask(question, MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question))) {
        if (findInEditor(*ed, app.SearchText, 0, app.FindOptions) >= 0)
            return;
    }
}

void Replace(Application &app)
{
    if (TextEditor *ed = app.activeEditor())
        ed->replaceSelectionAsTyped(app.ReplaceText);
}

void ShowDialog(Application &app, Workspace &main)
{
    DialogFrame::open<SearchReplaceDialog>(app, main);
}

} // namespace SearchReplace


// Modeless, with its top and left kept under the SearchReplace settings keys.
SearchReplaceDialog::SearchReplaceDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Search / Replace"),
                  {.placement = Placement::Stored,
                   .modality = Modality::Modeless,
                   .topKey = SettingsKeys::SearchReplaceTop,
                   .leftKey = SettingsKeys::SearchReplaceLeft}),
      m_app(app), m_main(main)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Enter String to search for:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Text1"));
    // QLineEdit defaults to 32,767 characters, so a longer selection put in by prepare would
    // otherwise be cut off.
    m_search->setMaxLength(std::numeric_limits<int>::max());
    searchLabel->setBuddy(m_search);
    auto *replaceLabel = new QLabel(QStringLiteral("C&hange to:"), this);
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("Text2"));
    replaceLabel->setBuddy(m_replace);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_search, 1, 0);
    grid->addWidget(replaceLabel, 2, 0);
    grid->addWidget(m_replace, 3, 0);
    m_search->setMinimumWidth(260);
    layout->addLayout(grid);

    auto *options = new QHBoxLayout;
    m_caseSensitive = new QCheckBox(QStringLiteral("Case &sensitive"), this);
    m_caseSensitive->setObjectName(QStringLiteral("SSCheck1"));
    m_startAtTop = new QCheckBox(QStringLiteral(" Start at &top"), this);
    m_startAtTop->setObjectName(QStringLiteral("SSCheck2"));
    auto *substring = new QRadioButton(QStringLiteral("Su&bstring"), this);
    substring->setObjectName(QStringLiteral("Option2(0)"));
    substring->setChecked(true);
    m_wholeWords = new QRadioButton(QStringLiteral("&Whole words"), this);
    m_wholeWords->setObjectName(QStringLiteral("Option2(1)"));
    auto *left = new QVBoxLayout;
    left->addWidget(m_caseSensitive);
    left->addWidget(m_startAtTop);
    auto *right = new QVBoxLayout;
    right->addWidget(substring);
    right->addWidget(m_wholeWords);
    options->addLayout(left);
    options->addLayout(right);
    layout->addLayout(options);

    auto *buttons = new QHBoxLayout;
    m_find = new QPushButton(QStringLiteral("&Find"), this);
    m_find->setObjectName(QStringLiteral("Command3D1"));
    m_change = new QPushButton(QStringLiteral("Chan&ge"), this);
    m_change->setObjectName(QStringLiteral("SSCommand2"));
    auto *all = new QPushButton(QStringLiteral("Change &All"), this);
    all->setObjectName(QStringLiteral("Command3D4"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    for (QPushButton *b : {m_find, m_change, all, cancel}) {
        // With auto-default off, no button becomes the default, so Enter in the search field runs
        // find only through returnPressed.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_find, &QPushButton::clicked, this, &SearchReplaceDialog::find);
    connect(m_search, &QLineEdit::returnPressed, this, &SearchReplaceDialog::find);
    connect(m_change, &QPushButton::clicked, this, &SearchReplaceDialog::change);
    connect(all, &QPushButton::clicked, this, &SearchReplaceDialog::changeAll);
    connect(cancel, &QPushButton::clicked, this, &SearchReplaceDialog::reject);
}

bool SearchReplaceDialog::prepare()
{
    DocumentWindow *doc = m_main.ActiveDocument();
    if (!doc)
        return false;
    // The search field starts out holding the active editor's selected text.
    m_search->setText(doc->editor()->selText());
    return true;
}

void SearchReplaceDialog::opened()
{
    m_search->selectAll();
    m_search->setFocus();
}

void SearchReplaceDialog::takeSearch()
{
    m_app.SearchText = m_search->text();
    m_app.ReplaceText = m_replace->text();
    // Case sensitive adds 4 and Whole words adds 2, so both give 6 and neither gives 0; TextEditor
    // reads these flags.
    m_app.FindOptions = (m_caseSensitive->isChecked() ? 4 : 0) + (m_wholeWords->isChecked() ? 2 : 0);
}

/// Where a search starts: 0 once when " Start at top" is on (and it goes off), else past the caret.
bool SearchReplaceDialog::startAtTop()
{
    const bool top = m_startAtTop->isChecked();
    m_startAtTop->setChecked(false);
    return top;
}

void SearchReplaceDialog::find()
{
    DocumentWindow *doc = m_main.ActiveDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    takeSearch();
    // Change stays disabled until a match is selected, so it never replaces text that is not a
    // match.
    m_change->setEnabled(false);
    const QString question = QStringLiteral("Search string not found") + m_app.NewLine + QStringLiteral("Start again at top?");
    for (;;) {
        // startAtTop also unticks the box, so only the first pass after ticking starts at 0.
        const qsizetype from = startAtTop() ? 0 : ed->selStart() + 1;
        if (SearchReplace::findInEditor(*ed, m_app.SearchText, from, m_app.FindOptions) >= 0) {
            m_change->setEnabled(true);
            m_find->setText(QStringLiteral("&Find Next"));
            return;
        }
        if (m_app.messages().ask(question, MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::None)
            != MessageBoxes::Answer::Yes) {
            // No closes the dialog.
            close();
            return;
        }
        // Yes re-ticks the box so the next pass starts at 0; if that also fails, the question
        // comes again.
        m_startAtTop->setChecked(true);
    }
}

void SearchReplaceDialog::change()
{
    DocumentWindow *doc = m_main.ActiveDocument();
    if (!doc)
        return;
    // Uses the Change to field directly; find then calls takeSearch and looks for the next match.
    doc->editor()->replaceSelectionAsTyped(m_replace->text());
    m_change->setEnabled(false);
    find();
}

void SearchReplaceDialog::changeAll()
{
    DocumentWindow *doc = m_main.ActiveDocument();
    if (!doc)
        return;
    TextEditor *ed = doc->editor();
    takeSearch();
    const QString question = QStringLiteral("Search string not found") + m_app.NewLine + QStringLiteral("Start again at top?");
    for (;;) {
        const qsizetype from = startAtTop() ? 0 : ed->selStart() + 1;
        const std::vector<qsizetype> at =
            SearchReplace::changeAllPositions(ed->text(), m_app.SearchText, from, m_app.FindOptions);
        if (!at.empty()) {
            // One edit for the whole pass, from the back so the positions stay right.
            const qsizetype delta = m_app.ReplaceText.size() - m_app.SearchText.size();
            ed->replaceEach(at, m_app.SearchText.size(), m_app.ReplaceText, true);
            // For example, replacing "ab" with "xyz" (delta 1) at 2, 10 and 20 moves the last
            // match to 20 + 2 × 1 = 22, and the caret goes to 25, after its replacement.
            const qsizetype last = at.back() + static_cast<qsizetype>(at.size() - 1) * delta;
            ed->setSelStart(static_cast<int>(last + m_app.ReplaceText.size()));
        }
        // The question is asked even after replacements, so Yes runs another pass from the top.
        if (m_app.messages().ask(question, MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::None)
            != MessageBoxes::Answer::Yes)
            break;
        m_startAtTop->setChecked(true);
    }
    // No ends the loop and the dialog closes.
    close();
}

} // namespace tavro
