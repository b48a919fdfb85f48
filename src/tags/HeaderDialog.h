#pragma once

#include "workspace/DialogFrame.h"

class QComboBox;
class QLineEdit;

namespace tavro {

/// A heading of level 1 to 6 around `text`; `align` is put in the tag unless it is "(default)".
QString HeaderText(int level, const QString &align, const QString &text, int tagCase);

/// The Create Header dialog `Headerz`: the heading text, an alignment and six level buttons.
class HeaderDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "Headerz";

    HeaderDialog(Application &app, Workspace &main);

protected:
    bool prepare() override;
    void opened() override;

private:
    void insert(int level);

    QLineEdit *m_text = nullptr;
    QComboBox *m_align = nullptr;
};

} // namespace tavro
