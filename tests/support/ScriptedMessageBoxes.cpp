#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace tavro::test {

MessageBoxes::Answer ScriptedMessageBoxes::ask(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    shown.push_back({text, buttons, icon, title});
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return Answer::Cancel;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

} // namespace tavro::test
