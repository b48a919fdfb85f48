/*
 * Starts new documents. NewDocumentCommand opens the template file when the settings turn
 * templates on and name one that exists, and otherwise shows the New Document dialog. SkeletonText
 * builds starting HTML text from a title, comments, a kind and a tag case. currentUserName reads
 * the user's name from the system account data.
 */
#include "NewDocument.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/NewDocumentDialog.h"
#include "documents/TemplateDialog.h"
#include "documents/DocumentFiles.h"
#include "platform/MessageBoxes.h"

#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

namespace tavro {

QString SkeletonText(const QString &title, const QString &comments, SkeletonKind kind, int tagCase,
                     const QString &n)
{
    if (kind == SkeletonKind::NoTags)
        return {};
    const auto tag = [tagCase](const char *upper) {
        const QString t = QString::fromLatin1(upper);
        // tagCase 1 lowercases the tags and any other value keeps them upper case; the DOCTYPE
        // line is never changed.
        return tagCase == 1 ? t.toLower() : t;
    };
    QString text;
    if (kind == SkeletonKind::Dtd)
        text += QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\">") + n;
    text += tag("<HTML>") + n + tag("<HEAD>") + n;
    text += tag("<TITLE>") + title + tag("</TITLE>") + n;
    if (!comments.isEmpty())
        text += QStringLiteral("<!-- ") + comments + QStringLiteral(" -->") + n;
    // Two empty lines are left between the BODY tags. For example, title "T", no comments, a kind
    // that is neither NoTags nor Dtd, tagCase 1 and n "\n" give
    // "<html>\n<head>\n<title>T</title>\n</head>\n<body>\n\n\n</body>\n</html>", with no break
    // after the last tag.
    text += tag("</HEAD>") + n + tag("<BODY>") + n + n + n;
    text += tag("</BODY>") + n + tag("</HTML>");
    return text;
}

QString currentUserName()
{
    if (const passwd *pw = getpwuid(getuid())) {
        // The full name is the first comma-separated field of the account's GECOS entry. When that
        // is empty, the login name is used, then USER and then LOGNAME from the environment.
        const QString fullName = QString::fromLocal8Bit(pw->pw_gecos).section(u',', 0, 0).trimmed();
        if (!fullName.isEmpty())
            return fullName;
        if (pw->pw_name && *pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
    }
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? qEnvironmentVariable("LOGNAME") : login;
}

void NewDocumentCommand(Application &app, Workspace &main)
{
    Settings &s = app.settings();
    // Any value other than exactly "Yes" goes straight to the dialog.
    if (s.ReadSetting(SettingsKeys::UseTemplate) != u"Yes") {
        ShowNewDocumentDialog(app, main);
        return;
    }
    const QString file = s.ReadSetting(SettingsKeys::TemplateFile);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        OpenDocumentFile(app, main, file);
        return;
    }
    app.messages().ask(QStringLiteral("Default template not available at specified location."),
                       MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    // Clearing both settings means later New commands go straight to the dialog, without this
    // message.
    s.WriteSetting(SettingsKeys::UseTemplate, QStringLiteral("NO"));
    s.WriteSetting(SettingsKeys::TemplateFile, QString());
    ShowNewDocumentDialog(app, main);
}

void ShowNewDocumentDialog(Application &app, Workspace &main)
{
    DialogFrame::open<NewDocumentDialog>(app, main);
}

void ShowTemplateDialog(Application &app, Workspace &main)
{
    DialogFrame::open<TemplateDialog>(app, main);
}

} // namespace tavro
