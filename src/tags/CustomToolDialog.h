#pragma once

#include "tags/CustomList.h"
#include "workspace/DialogFrame.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavro {
class Workspace;
}

namespace tavro {

/// Tag, Custom, Edit.. (F11): the custom tool dialog, when a document is open.
void ShowCustomTool(Application &app, Workspace &main);
/// Tag, Custom, Quick Insert (F12): wraps the selection in the current item, or opens the dialog
/// when there is none.
void QuickInsertCustom(Application &app, Workspace &main);

/// The Custom Tool dialog `custom`: the list of the user's tag pairs.
class CustomToolDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "custom";

    CustomToolDialog(Application &app, Workspace &main);

    CustomList list() const;

protected:
    void opened() override;
    void closing(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(int row);
    void editOpening();
    void editClosing();
    void add();
    void remove();
    void insert();
    /// Line breaks cannot be kept in Custom.dat: the user is told and they become blanks.
    void refuseLineBreaks(QLineEdit *box);

    QListWidget *m_opens = nullptr;  // List1
    QListWidget *m_closes = nullptr; // List2
    QLineEdit *m_open = nullptr;     // Text1
    QLineEdit *m_close = nullptr;    // Text2
    QPushButton *m_delete = nullptr;
    bool m_syncing = false;
};

} // namespace tavro
