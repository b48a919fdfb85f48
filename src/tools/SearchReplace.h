#pragma once

#include "workspace/DialogFrame.h"

#include <QString>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavro {

class Application;
class Workspace;
class TextEditor;

namespace SearchReplace {

/// Where one round of Change All replaces, in the text as it was: each search starts one
/// character past the end of the text put in by the previous change.
std::vector<qsizetype> changeAllPositions(QStringView text, QStringView what, qsizetype from, int flags);

/// Searches the editor from `from`; selects and returns the match, or -1.
qsizetype findInEditor(TextEditor &editor, const QString &what, qsizetype from, int flags);

/// Tools, Find Next (F3) and Replace (F4).
void FindNext(Application &app);
void Replace(Application &app);

/// Tools, Search/Replace: the modeless dialog.
void ShowDialog(Application &app, Workspace &main);

} // namespace SearchReplace

/// The Search / Replace dialog `changeform`. It acts on whichever document is active when a
/// button is pressed, and stays open while the user edits.
class SearchReplaceDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "changeform";

    SearchReplaceDialog(Application &app, Workspace &main);

    void find();
    void change();
    void changeAll();

protected:
    /// No document open: the dialog closes again at once.
    bool prepare() override;
    void opened() override;

private:
    void takeSearch();
    bool startAtTop();

    Application &m_app;
    Workspace &m_main;
    QLineEdit *m_search = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    QCheckBox *m_startAtTop = nullptr;
    QRadioButton *m_wholeWords = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_change = nullptr;
};

} // namespace tavro
