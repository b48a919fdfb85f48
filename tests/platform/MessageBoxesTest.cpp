/*
 * Each case opens a real modal Qt message box and checks that pressing Return gives the default
 * button's answer. A zero-delay timer finds the open box, notes its default button's text for the
 * failure message, then presses Return. So the value ask() returns is whatever the default button
 * answers, chosen explicitly or left to the box.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;

TEST(QtMessageBoxesTest, EnterPressesTheDefaultButton)
{
    const struct
    {
        Buttons buttons;
        std::optional<Answer> defaultButton;
        Answer enter;
    } cases[] = {{Buttons::YesNo, std::nullopt, Answer::Yes},
                 {Buttons::YesNo, Answer::No, Answer::No},
                 {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel},
                 {Buttons::OkCancel, std::nullopt, Answer::Ok}};
    QtMessageBoxes boxes;
    for (const auto &c : cases) {
        QString pressed;
        // ask() blocks in the box's own event loop, so this callback runs only once the box is
        // shown and modal.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            pressed = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(boxes.ask("Replace it?", c.buttons, MessageBoxes::Icon::Exclamation, {}, c.defaultButton), c.enter)
            << "default button " << pressed.toStdString();
    }
}

} // namespace
} // namespace tavro::test
