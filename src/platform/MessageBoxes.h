#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tavro {

/// Every message box the program shows goes through this interface, so tests can answer them.
class MessageBoxes
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    /// The title of a box that has none of its own.
    static constexpr const char *kDefaultTitle = "TAVRO";

    virtual ~MessageBoxes() = default;

    /// Shows the message and waits for the answer. An empty title shows the application title.
    /// `defaultButton` is the button Enter presses; none given, the first (OK or Yes).
    virtual Answer ask(const QString &text, Buttons buttons, Icon icon, const QString &title = {},
                       std::optional<Answer> defaultButton = std::nullopt) = 0;

    /// A short system sound, for the few places that signal with one.
    virtual void beep() = 0;
};

/// Qt's message boxes, parented to the given window.
class QtMessageBoxes : public MessageBoxes
{
public:
    explicit QtMessageBoxes(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget *parentWindow) { m_parent = parentWindow; }

    Answer ask(const QString &text, Buttons buttons, Icon icon, const QString &title = {},
               std::optional<Answer> defaultButton = std::nullopt) override;
    void beep() override;

private:
    QWidget *m_parent;
};

} // namespace tavro
