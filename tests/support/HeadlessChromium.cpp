/*
 * Runs a headless Chromium as a child process and talks to it over the DevTools pipe protocol.
 * start creates two pipes, hands their browser ends to the child as descriptors 3 and 4, waits for
 * a page target and attaches to it with a flat session. call writes one NUL-terminated JSON
 * command, then reads answers into m_pending until the one with its id arrives. navigate and
 * evaluate are built on call and need a successful start. The destructor asks the browser to close
 * and kills it only if it does not exit, then closes the pipe ends the object kept.
 */
#include "HeadlessChromium.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavro::test {

HeadlessChromium::~HeadlessChromium()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closed as a browser closes, its helper processes end with it and the profile is left
        // alone; killed only when that does not happen.
        m_session.clear();
        // The session is cleared first so Browser.close goes out without a sessionId, as a command
        // to the browser itself; the 5 s timeout bounds the wait if no answer comes.
        call(QStringLiteral("Browser.close"), {}, 5000);
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    if (m_toBrowser >= 0)
        ::close(m_toBrowser);
    if (m_fromBrowser >= 0)
        ::close(m_fromBrowser);
}

QString HeadlessChromium::program()
{
    // The first of these names found on the PATH wins; an empty result makes start fail with a
    // reason.
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"})
        if (const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name)); !path.isEmpty())
            return path;
    return {};
}

bool HeadlessChromium::start(QString *why)
{
    const QString chromium = program();
    if (chromium.isEmpty()) {
        *why = QStringLiteral("no Chromium on the PATH");
        return false;
    }
    int commands[2];
    int answers[2];
    // All four ends are close-on-exec, so none leaks into the child under its own number; only the
    // dup2 copies made in the child survive exec, since dup2 clears that flag.
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
        *why = QStringLiteral("no pipes");
        return false;
    }
    // The browser's ends go above the low numbers first, so that putting them on 3 and 4 in the
    // child cannot overwrite one with the other.
    const int childIn = ::fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
    const int childOut = ::fcntl(answers[1], F_DUPFD_CLOEXEC, 10);
    ::close(commands[0]);
    ::close(answers[1]);
    m_toBrowser = commands[1];
    // The read end is then made non-blocking, so the read loop in call returns when nothing is
    // waiting instead of hanging.
    m_fromBrowser = answers[0];
    ::fcntl(m_fromBrowser, F_SETFL, ::fcntl(m_fromBrowser, F_GETFL) | O_NONBLOCK);

    m_process.setProgram(chromium);
    // As root Chromium runs only without its sandbox.
    m_process.setArguments({QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                            QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                            QStringLiteral("--no-default-browser-check"), QStringLiteral("--remote-debugging-pipe"),
                            QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
    // The browser's own output is thrown away rather than collected.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: descriptors 3 and 4 are what
    // --remote-debugging-pipe reads commands from and writes answers to.
    m_process.setChildProcessModifier([childIn, childOut] {
        ::dup2(childIn, 3);
        ::dup2(childOut, 4);
    });
    m_process.start();
    // The parent closes its copies of the child's ends whether or not the start worked, so it
    // holds only its own two ends.
    const bool started = m_process.waitForStarted(10000);
    ::close(childIn);
    ::close(childOut);
    if (!started) {
        *why = QStringLiteral("Chromium cannot be started: ") + m_process.errorString();
        return false;
    }

    // Attach to its page.
    QString page;
    // Polls up to 100 times, 50 ms apart; a call with no answer (timeout or exited browser) ends
    // the search early.
    for (int attempt = 0; attempt < 100 && page.isEmpty(); ++attempt) {
        const auto targets = call(QStringLiteral("Target.getTargets"));
        if (!targets)
            break;
        for (const QJsonValue &t : targets->value(QStringLiteral("targetInfos")).toArray())
            if (t[QStringLiteral("type")].toString() == u"page")
                page = t[QStringLiteral("targetId")].toString();
        if (page.isEmpty())
            QTest::qWait(50);
    }
    if (page.isEmpty()) {
        *why = QStringLiteral("Chromium started but shows no page");
        return false;
    }
    // With flatten, later commands reach the page over the same pipe by carrying the sessionId,
    // which call adds.
    const auto attached = call(QStringLiteral("Target.attachToTarget"),
                               {{QStringLiteral("targetId"), page}, {QStringLiteral("flatten"), true}});
    m_session = attached ? attached->value(QStringLiteral("sessionId")).toString() : QString();
    if (m_session.isEmpty()) {
        *why = QStringLiteral("Chromium's page cannot be attached to");
        return false;
    }
    return true;
}

std::optional<QJsonObject> HeadlessChromium::call(const QString &method, const QJsonObject &params, int timeoutMs)
{
    // Each call takes a new id; answers to earlier calls that timed out are still read later, and
    // dropped because their id differs.
    const int id = ++m_lastId;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!m_session.isEmpty())
        message.insert(QStringLiteral("sessionId"), m_session);
    // Every message, in both directions, ends with a NUL byte; that is how the pipe protocol
    // frames them.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
    // Loops until the whole message is written: EINTR retries, and other errors give nullopt.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(m_toBrowser, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno != EINTR)
            return std::nullopt;
        written += n > 0 ? n : 0;
    }
    std::optional<QJsonObject> result;
    (void)QTest::qWaitFor([&] {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(m_fromBrowser, buffer, sizeof buffer)) > 0)
            m_pending.append(buffer, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\0')) >= 0) {
            const QJsonObject answer = QJsonDocument::fromJson(m_pending.left(end)).object();
            m_pending.remove(0, end + 1);
            if (answer.value(QStringLiteral("id")).toInt() == id) {
                // An error answer has no result member, so it becomes an empty object: call still
                // succeeds then.
                result = answer.value(QStringLiteral("result")).toObject();
                return true;
            }
        }
        return m_process.state() == QProcess::NotRunning;
    }, timeoutMs);
    return result;
}

bool HeadlessChromium::navigate(const QUrl &url, const QUrl &landsOn)
{
    if (!call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString()}}))
        return false;
    // The wait compares "href readyState" with the target plus " complete", using landsOn when
    // given so a redirect can be awaited; it gives up after 15 s.
    const QString end = (landsOn.isEmpty() ? url : landsOn).toString();
    return QTest::qWaitFor([&] {
        const auto state = evaluate(QStringLiteral("location.href + ' ' + document.readyState"));
        return state && state->toString() == end + QStringLiteral(" complete");
    }, 15000);
}

std::optional<QJsonValue> HeadlessChromium::evaluate(const QString &expression)
{
    const auto answer = call(QStringLiteral("Runtime.evaluate"),
                             {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    // A script that throws gives exceptionDetails beside result, so it is treated like a failed
    // call.
    if (!answer || answer->contains(QStringLiteral("exceptionDetails")))
        return std::nullopt;
    // With returnByValue, the value itself comes back serialised under result.value.
    return answer->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

} // namespace tavro::test
