/*
 * Stands in for the application's message boxes in tests. ask() records each box in `shown`,
 * checks the default button and the scripted answer against the box's buttons through offers(),
 * and lets `onShow` look at the program while the box is up; only then does it consume an answer.
 * The name helpers turn enums into readable failure text, for ask() and for PrintTo.
 */
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace tavro::test {

namespace {
// True when `answer` is a button that `buttons` puts on the box; for example YesNo allows Yes and
// No but not Cancel. A Buttons value outside the four cases allows nothing.
bool offers(MessageBoxes::Buttons buttons, MessageBoxes::Answer answer)
{
    using B = MessageBoxes::Buttons;
    using A = MessageBoxes::Answer;
    switch (buttons) {
    case B::Ok:
        return answer == A::Ok;
    case B::OkCancel:
        return answer == A::Ok || answer == A::Cancel;
    case B::YesNo:
        return answer == A::Yes || answer == A::No;
    case B::YesNoCancel:
        return answer == A::Yes || answer == A::No || answer == A::Cancel;
    }
    return false;
}

const char *buttonsName(MessageBoxes::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxes::Buttons::Ok:
        return "Ok";
    case MessageBoxes::Buttons::OkCancel:
        return "OkCancel";
    case MessageBoxes::Buttons::YesNo:
        return "YesNo";
    case MessageBoxes::Buttons::YesNoCancel:
        return "YesNoCancel";
    }
    return "?";
}

const char *iconName(MessageBoxes::Icon icon)
{
    switch (icon) {
    case MessageBoxes::Icon::None:
        return "None";
    case MessageBoxes::Icon::Information:
        return "Information";
    case MessageBoxes::Icon::Question:
        return "Question";
    case MessageBoxes::Icon::Exclamation:
        return "Exclamation";
    case MessageBoxes::Icon::Critical:
        return "Critical";
    }
    return "?";
}

const char *answerName(MessageBoxes::Answer answer)
{
    switch (answer) {
    case MessageBoxes::Answer::Ok:
        return "Ok";
    case MessageBoxes::Answer::Cancel:
        return "Cancel";
    case MessageBoxes::Answer::Yes:
        return "Yes";
    case MessageBoxes::Answer::No:
        return "No";
    }
    return "?";
}
} // namespace

MessageBoxes::Answer ScriptedMessageBoxes::ask(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                               std::optional<Answer> defaultButton)
{
    // Recorded before any check, so a box that fails the test still appears in `shown`.
    shown.push_back({text, buttons, icon, title, defaultButton});
    if (defaultButton && !offers(buttons, *defaultButton))
        ADD_FAILURE() << "the default button " << answerName(*defaultButton)
                      << " is not a button of the message box: " << text.toStdString();
    // Runs before the queue is touched, so the hook sees the box even when no answer was scripted
    // for it.
    if (onShow)
        onShow(shown.back());
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return Answer::Cancel;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    // A user can only press a button the box shows; a script that presses another hides a wrong box.
    if (!offers(buttons, a))
        ADD_FAILURE() << "scripted answer " << answerName(a) << " is not a button of the message box: "
                      << text.toStdString();
    return a;
}

// GoogleTest finds this through argument-dependent lookup, so a failing EXPECT_EQ on Shown prints
// the text, buttons, icon, title and default button instead of raw bytes.
void PrintTo(const ScriptedMessageBoxes::Shown &shown, std::ostream *out)
{
    *out << '{' << ::testing::PrintToString(shown.text.toStdString()) << ", " << buttonsName(shown.buttons) << ", "
         << iconName(shown.icon) << ", title " << ::testing::PrintToString(shown.title.toStdString());
    if (shown.defaultButton)
        *out << ", default " << answerName(*shown.defaultButton);
    *out << '}';
}

} // namespace tavro::test
