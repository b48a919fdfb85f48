#include "Application.h"

#include "platform/CommonDialogs.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBoxes.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QTimer>

// The resources live in a static library; they must be registered by name.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tavro {

namespace {

/// Help for a program that was handed none: every request is dropped.
class NoHelp : public HelpEngine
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
        m_services.help = std::make_unique<NoHelp>();
    endProgram = [] { QCoreApplication::exit(0); };
    // Said once the current step is done, not in the middle of a read that may come from
    // anywhere (a window being built, a dialog opening).
    m_settings->setProblemReporter([this](const QString &message) {
        QTimer::singleShot(0, &m_context, [this, message] {
            messages().ask(message, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        });
    });
}

Application::~Application()
{
    delete m_window.data();
}

Workspace *Application::workspace() const
{
    return m_window ? m_workspace : nullptr;
}

DocumentWindow *Application::activeDocument() const
{
    Workspace *ws = workspace();
    return ws ? ws->ActiveDocument() : nullptr;
}

TextEditor *Application::activeEditor() const
{
    Workspace *ws = workspace();
    return ws ? ws->activeEditor() : nullptr;
}

void Application::setWorkspace(Workspace *workspace, QWidget *window)
{
    m_workspace = workspace;
    m_window = window;
    if (auto *qtMessages = dynamic_cast<QtMessageBoxes *>(m_services.messages.get()))
        qtMessages->setParentWindow(window);
    if (auto *qtDialogs = dynamic_cast<QtCommonDialogs *>(m_services.dialogs.get()))
        qtDialogs->setParentWindow(window);
}

void Application::end()
{
    m_ended = true;
    if (endProgram)
        endProgram();
}

} // namespace tavro
