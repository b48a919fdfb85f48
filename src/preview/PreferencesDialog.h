#pragma once

#include "workspace/DialogFrame.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace tavro {

class Workspace;

/// The Preferences dialog `Prefbox`: preview browsers and mode, the style of inserted tags, and
/// general options. Everything is written to the settings file on OK, nothing on Cancel.
class PreferencesDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "Prefbox";

    PreferencesDialog(Application &app, Workspace &main, Modality modality);

    void accept() override;
    /// True while the first-use panel covers the Preview tab.
    bool firstUsePanelShown() const;

protected:
    bool prepare() override;
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The main window itself, for its browser menu items and launch buttons, until the workspace offers it.
    Workspace &m_main;
    void load();
    void hideFirstUsePanel(bool thenChooseBrowser);
    void chooseBrowser(int row);
    void chooseTemplate();
    void browserEdited(int row);
    void showIcon(int row);
    int selectedOption() const;

    QTabWidget *m_tabs = nullptr;
    std::array<QRadioButton *, 6> m_options{};
    std::array<QLineEdit *, 4> m_browsers{};
    QLabel *m_icon = nullptr;
    QRadioButton *m_saveFile = nullptr;
    QRadioButton *m_tempFile = nullptr;
    QFrame *m_panelBack = nullptr;
    QFrame *m_panel = nullptr;

    QCheckBox *m_closedP = nullptr;
    QRadioButton *m_strong = nullptr;
    QRadioButton *m_em = nullptr;
    QRadioButton *m_centerP = nullptr;
    QCheckBox *m_lowerCase = nullptr;
    QCheckBox *m_autoSize = nullptr;
    QCheckBox *m_tagMarks = nullptr;
    QCheckBox *m_keepIndent = nullptr;

    QLineEdit *m_email = nullptr;
    QLineEdit *m_template = nullptr;
    QCheckBox *m_useTemplate = nullptr;
    QCheckBox *m_startupScreen = nullptr;
    QCheckBox *m_lastSession = nullptr;
};

} // namespace tavro
