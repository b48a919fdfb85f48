#pragma once

#include "workspace/DialogFrame.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace tavro {

/// Where "Go to Line" goes: a 0-based line and column, or what is wrong with what was typed.
struct LineJump
{
    int line = 0;
    int column = 0;
    QString error; ///< empty when the place exists
};

/// Reads "line" or "line:column" (both from 1, blanks around either allowed) against a text of
/// `lineCount` lines, whose line N (from 0) is `lineLength(N)` characters long. A column may be
/// one past the line's last character: its end.
LineJump ParseLineJump(QStringView typed, int lineCount, const std::function<int(int)> &lineLength);

/// The Go to Line dialog `gotoline`: the caret goes to the line (and column) typed; a line or
/// column the document does not have is said in the dialog, which stays up to correct it.
class GoToLineDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "gotoline";

    GoToLineDialog(Application &app, Workspace &main);
    void accept() override;

    static void registerMenuCommands(Application &app, Workspace &main);

protected:
    bool prepare() override;
    void opened() override;

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_typed = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace tavro
