#pragma once

#include "workspace/DialogFrame.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

namespace tavro {

/// What the "Create Input Item" page gathers. Kinds by index: 0 radio button, 1 check box,
/// 2 hidden box, 3 text box, 4 password box, 5 select, 6 image, 7 text area, 8 submit button,
/// 9 reset button, 11 file.
struct FormItemChoice
{
    int kind = -1;
    QString name, value;
    bool checked = false;
    QString size = QStringLiteral("Default");
    QString maxLength = QStringLiteral("Default");
    QString items;
    QString imageSource;
    QString align = QStringLiteral("TOP");
    QString rows = QStringLiteral("5");
    QString columns = QStringLiteral("35");
};

/// The element for one form control, each ending with a line break; nothing for "File" or when
/// no kind is chosen.
std::optional<QString> FormItemText(const FormItemChoice &choice, int tagCase);

/// The FORM element around `selection`.
QString FormText(const QString &action, const QString &method, const QString &encoding, const QString &selection,
                 int tagCase);

/// The FORM dialog `Formz`: one form control, or a FORM element around the selection.
class FormItemsDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "Formz";

    FormItemsDialog(Application &app, Workspace &main);

    FormItemChoice itemChoice() const;

protected:
    bool prepare() override;
    void opened() override;

private:
    void chooseKind(int kind);
    void insertItem();
    void insertForm();

    QString m_selection;
    int m_kind = -1;
    QStackedWidget *m_preview = nullptr;
    QWidget *m_panels[9] = {};
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_value = nullptr;
    QCheckBox *m_checked = nullptr;
    QComboBox *m_size = nullptr, *m_maxLength = nullptr, *m_align = nullptr, *m_rows = nullptr, *m_columns = nullptr;
    QPlainTextEdit *m_items = nullptr;
    QLineEdit *m_imageSource = nullptr;
    QLineEdit *m_action = nullptr;
    QComboBox *m_method = nullptr, *m_encoding = nullptr;
};

} // namespace tavro
