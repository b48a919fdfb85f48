#pragma once

#include "platform/MessageBoxes.h"

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

namespace tavro::test {

/// Answers message boxes from a queue and records every one that was shown.
/// A message box nobody scripted fails the test (and is answered Cancel), and so does a scripted
/// answer that is not one of the buttons the box shows.
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
        /// The button Enter presses, when the box names one.
        std::optional<Answer> defaultButton = std::nullopt;

        bool operator==(const Shown &) const = default;
    };

    void expect(Answer answer) { m_answers.push_back(answer); }
    Answer ask(const QString &text, Buttons buttons, Icon icon, const QString &title = {},
               std::optional<Answer> defaultButton = std::nullopt) override;
    void beep() override { ++beeps; }

    std::vector<Shown> shown;
    int beeps = 0;
    /// Runs as each box shows, to look at the program while the box is up.
    std::function<void(const Shown &)> onShow;
    std::size_t pending() const { return m_answers.size(); }

private:
    std::deque<Answer> m_answers;
};

/// Readable failure output for a message box.
void PrintTo(const ScriptedMessageBoxes::Shown &shown, std::ostream *out);

} // namespace tavro::test
