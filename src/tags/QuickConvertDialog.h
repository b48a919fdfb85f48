#pragma once

#include "workspace/DialogFrame.h"

class QLineEdit;

namespace tavro {

class Workspace;

/// The character reference for one character (a Unicode code point): the named ones for blank,
/// "<", ">", "\"", "&", c, t and r, otherwise "&#" + the code point + ";".
QString QuickConvertText(char32_t character);

/// Tools, Quick convert (F2): one selected character is converted at once; otherwise the
/// `quikconv` window asks for the character.
void QuickConvert(Application &app, Workspace &main);

/// The small `quikconv` window: the character typed into it is written as its reference.
class QuickConvertDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "quikconv";

    QuickConvertDialog(Application &app, Workspace &main);

protected:
    bool prepare() override;
    void opened() override;

private:
    void convert();

    QLineEdit *m_char = nullptr;
};

} // namespace tavro
