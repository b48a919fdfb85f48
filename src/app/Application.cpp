/*
 * Holds the program-wide services, settings and main window. The constructor fills in any service
 * not passed in: Qt message boxes, Qt dialogs and a help engine that does nothing. setMainWindow
 * makes the window the parent of the Qt implementations of those services. end records that the
 * program has ended and runs endProgram, which by default leaves the Qt event loop with status 0.
 */
#include "Application.h"

#include "app/MainWindow.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>

// The resources live in a static library; they must be registered by name.
static void registerResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside
    // namespace tavro.
    Q_INIT_RESOURCE(resources);
}

namespace tavro {

namespace {
// Stands in until the help system is built: the help commands show nothing yet.
class NoHelpEngine : public HelpEngine
{
public:
    void showKeyword(const QString &) override {}
    void searchKeyword(const QString &) override {}
    void showContents() override {}
    void showContext(int) override {}
    void quit() override {}
};
} // namespace

Application::Application(Services services, std::unique_ptr<Settings> settings)
    : m_services(std::move(services)), m_settings(std::move(settings))
{
    registerResources();
    if (!m_settings)
        m_settings = std::make_unique<Settings>();
    if (!m_services.messages)
        m_services.messages = std::make_unique<QtMessageBoxes>();
    if (!m_services.dialogs)
        m_services.dialogs = std::make_unique<QtCommonDialogs>();
    if (!m_services.help)
        m_services.help = std::make_unique<NoHelpEngine>();
    // endProgram is replaceable; end() calls it only when it is set.
    endProgram = [] { QCoreApplication::exit(0); };
}

Application::~Application()
{
    // The application owns the main window and deletes it here; a null pointer is ignored.
    delete m_mainWindow.data();
}

MainWindow *Application::mainWindow() const
{
    return m_mainWindow.data();
}

DocumentWindow *Application::activeDocument() const
{
    return m_mainWindow ? m_mainWindow->ActiveDocument() : nullptr;
}

TextEditor *Application::activeEditor() const
{
    DocumentWindow *doc = activeDocument();
    return doc ? doc->editor() : nullptr;
}

void Application::setMainWindow(MainWindow *window)
{
    m_mainWindow = window;
    // The dynamic_cast means only the Qt implementations get a parent window; other injected
    // services are left as they are.
    if (auto *qtMessages = dynamic_cast<QtMessageBoxes *>(m_services.messages.get()))
        qtMessages->setParentWindow(window);
    if (auto *qtDialogs = dynamic_cast<QtCommonDialogs *>(m_services.dialogs.get()))
        qtDialogs->setParentWindow(window);
}

void Application::end()
{
    // The flag is set before endProgram runs, so it is already true even if the callback returns.
    m_ended = true;
    if (endProgram)
        endProgram();
}

} // namespace tavro
