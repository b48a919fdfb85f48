#pragma once

#include "workspace/Settings.h"
#include "workspace/Version.h"
#include "platform/CommonDialogs.h"
#include "platform/HelpEngine.h"
#include "platform/MessageBoxes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace tavro {

class DocumentWindow;
class ReadAhead;
class RecoveryJournal;
class TextEditor;
class Workspace;

/// The program-wide state every window works with. One per run; each test builds its own.
class Application
{
public:
    struct Services
    {
        std::unique_ptr<MessageBoxes> messages;
        std::unique_ptr<CommonDialogs> dialogs;
        std::unique_ptr<HelpEngine> help;
    };

    /// Services left empty get Qt's own (message boxes, dialogs), or for help one that shows
    /// nothing: the program's start hands in the help window's engine, which lives with help.
    explicit Application(Services services = {}, std::unique_ptr<Settings> settings = {});
    ~Application();

    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    const QString VersionText = kVersionText;
    /// The line break of composed text; inside the editor a break is always "\n".
    const QString NewLine = QStringLiteral("\n");
    int TagCase = 0;         // 1 = write tags in lower case
    bool ShowTagMarks = true; // tags without a partner are marked in the documents
    bool KeepIndent = true;   // Enter starts the new line with the blanks and tabs of the line before
    int CloseCancelled = 0;  // 1 = a save prompt was cancelled during the current close-all run

    // The last search, for Find Next and Replace.
    QString SearchText;
    QString ReplaceText;
    int FindOptions = 0;     // 4 = match case, 2 = whole words

    /// The journal of unsaved work, when the program keeps one (the real program does; tests
    /// that want one set it).
    RecoveryJournal *recovery = nullptr;

    /// The file named on the command line, read while the main window is built (none in tests
    /// unless they set one); opening that file takes what was read.
    ReadAhead *readAhead = nullptr;

    Settings &settings() { return *m_settings; }
    MessageBoxes &messages() { return *m_services.messages; }
    CommonDialogs &dialogs() { return *m_services.dialogs; }
    HelpEngine &help() { return *m_services.help; }

    /// The document the commands act on, and its editor; nullptr when none is open.
    DocumentWindow *activeDocument() const;
    TextEditor *activeEditor() const;
    /// Start-up hands in the workspace and the window behind it; the application owns that
    /// window from then on, and message boxes and common dialogs open over it.
    void setWorkspace(Workspace *workspace, QWidget *window);
    /// The workspace, once start-up has made it (nullptr before, and after its window is gone).
    Workspace *workspace() const;

    /// Every document window made in this run, in order; closed ones stay as empty slots.
    std::vector<QPointer<DocumentWindow>> Documents;
    int DocumentCount() const { return static_cast<int>(Documents.size()); }

    /// Ends the program (the event loop); tests replace it to observe the end.
    std::function<void()> endProgram;
    bool ended() const { return m_ended; }
    void end();

private:
    Services m_services;
    std::unique_ptr<Settings> m_settings;
    Workspace *m_workspace = nullptr;
    QPointer<QWidget> m_window;
    bool m_ended = false;
    QObject m_context; // messages queued for later go with the application
};

} // namespace tavro
