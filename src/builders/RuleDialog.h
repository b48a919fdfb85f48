#pragma once

#include "workspace/DialogFrame.h"

class QComboBox;
class QRadioButton;
class QWidget;

namespace tavro {

/// What the horizontal rule dialog gathers; "Default" leaves an attribute out.
struct RuleChoice
{
    QString align = QStringLiteral("Default");
    QString weight = QStringLiteral("Default");
    QString width = QStringLiteral("Default");
    bool percent = true;
    bool solid = false;
};

/// The rule's tag without its brackets ("HR ALIGN=CENTER SIZE=5 WIDTH=50% NOSHADE"), for
/// InsertTag. Typed numbers are read as numbers: one that is not a number is left out, a
/// fraction is rounded, and a value out of range is brought into it.
QString RuleTag(const RuleChoice &choice);

/// The Horizontal Rule dialog `linebox`.
class RuleDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "linebox";

    RuleDialog(Application &app, Workspace &main);

    RuleChoice choice() const;
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    QComboBox *m_align = nullptr;
    QComboBox *m_weight = nullptr;
    QComboBox *m_width = nullptr;
    QRadioButton *m_percent = nullptr;
    QRadioButton *m_solid = nullptr;
    QWidget *m_shaded = nullptr;
};

} // namespace tavro
