#pragma once

#include "workspace/DialogFrame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace tavro {

class Application;
class Workspace;

/// The template list `tmplat`: descriptions and template files kept in the settings file.
/// The list is read whole when the dialog opens and written whole when it closes.
class TemplateDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "tmplat";

    TemplateDialog(Application &app, Workspace &main);

    /// Descriptions and paths, in list order.
    QStringList descriptions() const;
    QStringList paths() const;

protected:
    void opened() override;
    void closing(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadList();
    void saveList();
    void onSelected();
    void onOpen(QListWidgetItem *item);
    void showAddArea(bool show);
    void browse();
    void addEntry();
    void deleteEntry();

    Application &m_app;
    Workspace &m_main;
    QListWidget *m_names = nullptr;  // List1
    QListWidget *m_files = nullptr;  // List2, never shown
    QLabel *m_path = nullptr;        // Label1
    QWidget *m_addArea = nullptr;
    QLineEdit *m_description = nullptr; // Text1
    QLineEdit *m_file = nullptr;        // Text2
    QPushButton *m_delete = nullptr;
};

} // namespace tavro
