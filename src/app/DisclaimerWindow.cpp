/*
 * Shows the disclaimer in a fixed-size dialog with Decline and Accept buttons, then waits for one
 * answer. Accepting writes the application's version text under the Accepted setting, closes the
 * window and emits accepted(). Declining closes the window and ends the application. closeEvent
 * turns any close without an answer into a decline, and m_answered keeps the buttons' own close()
 * from declining a second time.
 */
#include "DisclaimerWindow.h"

#include "workspace/Application.h"
#include "app/MainWindow.h"
#include "workspace/SettingsKeys.h"
#include "platform/AccessibleRoles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavro {

// CustomizeWindowHint drops the default frame buttons and WindowTitleHint adds back only the title
// bar, so the window has no close, minimise or maximise button of its own.
DisclaimerWindow::DisclaimerWindow(Application &app, QWidget *owner)
    : QWidget(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_app(app)
{
    setObjectName(QStringLiteral("agreement"));
    setWindowTitle(QStringLiteral("welcome"));
    AccessibleRoles::set(this, QAccessible::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    // Only an ownerless window is handed to the main window, and only when one exists; a window
    // given an owner stays with that owner.
    if (MainWindow *main = MainWindow::of(app); main && !owner)
        main->adoptWindow(this);

    auto *layout = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Welcome To TAVRO!"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont headingFont(QStringLiteral("Times New Roman"));
    headingFont.setPointSize(30);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto *text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->setAccessibleName(QStringLiteral("Disclaimer"));
    QFont textFont(QStringLiteral("Courier New"));
    textFont.setStyleHint(QFont::TypeWriter);
    textFont.setPointSizeF(8.25);
    text->setFont(textFont);
    text->setReadOnly(true); // it can be scrolled and read, not typed into
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The paragraphs are joined with the application's own line ending, not a hard-coded "\n".
    text->setPlainText(disclaimerText(app.NewLine));
    text->setMinimumSize(460, 200);
    layout->addWidget(text, 1);

    auto *readFirst = new QLabel(QStringLiteral("Read Completely before proceeding"), this);
    readFirst->setObjectName(QStringLiteral("Label1"));
    readFirst->setAlignment(Qt::AlignCenter);
    layout->addWidget(readFirst);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3D4"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *declineButton = new QPushButton(QStringLiteral("I &Decline"), panel);
    declineButton->setObjectName(QStringLiteral("Command3D2"));
    auto *acceptButton = new QPushButton(QStringLiteral("I &Accept"), panel);
    acceptButton->setObjectName(QStringLiteral("Command3D3"));
    buttons->addWidget(declineButton);
    buttons->addStretch(1);
    buttons->addWidget(acceptButton);
    layout->addWidget(panel);

    connect(acceptButton, &QPushButton::clicked, this, &DisclaimerWindow::accept);
    connect(declineButton, &QPushButton::clicked, this, &DisclaimerWindow::decline);

    // This must come after every widget is in the layout: the size hint then includes the text
    // box's 460 by 200 minimum, and that hint becomes the fixed size.
    setFixedSize(sizeHint());
    // Centring uses rect(), so it relies on the fixed size set just above; with no screen the
    // window stays where the system puts it.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // With focus on the read-only text, the keyboard scrolls the disclaimer first instead of
    // pressing a button.
    text->setFocus();
}

QString DisclaimerWindow::disclaimerText(const QString &nl)
{
    return QStringLiteral("DISCLAIMER OF WARRANTY") + nl + nl
           + QStringLiteral("  THIS SOFTWARE IS DISTRIBUTED \"AS IS\" AND WITHOUT WARRANTIES AS TO PERFORMANCE "
                            "OR MERCHANTABILITY.")
           + nl + nl
           + QStringLiteral("  BECAUSE OF THE DIVERSITY OF CONDITIONS AND HARDWARE UNDER WHICH THIS PROGRAM MAY BE "
                            "USED, NO EXPRESS OR IMPLIED WARRANTIES WHATSOEVER ARE OFFERED, AND NO WARRANTY OF "
                            "FITNESS FOR A PARTICULAR PURPOSE. THE USER SHOULD TEST THE PROGRAM THOROUGHLY BEFORE "
                            "RELYING ON IT, AND ASSUMES THE ENTIRE RISK OF USING IT. THE AUTHOR IS NOT LIABLE FOR "
                            "ANY DAMAGES, DIRECT, INDIRECT, INCIDENTAL OR CONSEQUENTIAL, INCLUDING LOST BUSINESS "
                            "PROFITS, EVEN IF ADVISED OF THEIR POSSIBILITY.");
}

// The flag is set before close() so that closeEvent does not treat this close as a decline.
// WA_DeleteOnClose only schedules deletion, so accepted() is still emitted from a live object.
void DisclaimerWindow::accept()
{
    m_answered = true;
    // Stores the version text that was accepted, not a yes or no.
    m_app.settings().WriteSetting(SettingsKeys::Accepted, m_app.VersionText);
    close();
    emit accepted();
}

void DisclaimerWindow::decline()
{
    // Marked answered before close(), so closeEvent does not call decline() again.
    m_answered = true;
    close();
    m_app.end();
}

void DisclaimerWindow::closeEvent(QCloseEvent *event)
{
    // The base handler runs first, and the window still closes whether or not it was answered.
    QWidget::closeEvent(event);
    if (!m_answered)
        decline();
}

} // namespace tavro
