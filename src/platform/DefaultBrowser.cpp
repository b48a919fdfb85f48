/*
 * Opens URLs through QDesktopServices and asks xdg-settings, without blocking, which desktop entry
 * is the web browser. lookUp runs at most one QProcess at a time; when it finishes or fails to
 * start, m_entry and m_answered are set and found is emitted. Without xdg-settings the empty
 * answer is emitted at once, inside lookUp.
 */
#include "DefaultBrowser.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavro {

DefaultBrowser::DefaultBrowser(QObject *parent) : QObject(parent) {}

DefaultBrowser::~DefaultBrowser()
{
    if (m_query) {
        // Disconnected before the kill, so the finished handler does not run on an object being
        // destroyed.
        m_query->disconnect(this);
        m_query->kill();
        m_query->waitForFinished(1000);
    }
}

bool DefaultBrowser::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void DefaultBrowser::lookUp()
{
    if (m_query)
        return;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-settings"));
    if (program.isEmpty()) {
        m_answered = true;
        m_entry.clear();
        emit found(m_entry);
        return;
    }
    m_query = new QProcess(this);
    m_query->setProgram(program);
    m_query->setArguments({QStringLiteral("get"), QStringLiteral("default-web-browser")});
    m_query->setStandardInputFile(QProcess::nullDevice());
    m_query->setStandardErrorFile(QProcess::nullDevice());
    const auto done = [this] {
        // A crash or a non-zero exit gives an empty answer.
        const bool ok = m_query->exitStatus() == QProcess::NormalExit && m_query->exitCode() == 0;
        const QString answer = ok ? QString::fromLocal8Bit(m_query->readAllStandardOutput()).trimmed() : QString();
        m_query->deleteLater();
        m_query = nullptr;
        // Only a desktop entry's name is an answer; a message or nothing is none.
        m_entry = answer.endsWith(QStringLiteral(".desktop")) && !answer.contains(u'/') && !answer.contains(u'\n')
                      ? answer
                      : QString();
        m_answered = true;
        emit found(m_entry);
    };
    connect(m_query, &QProcess::finished, this, done);
    // Only FailedToStart is handled here, since Qt emits no finished signal after it; other errors
    // are followed by finished, which calls done once.
    connect(m_query, &QProcess::errorOccurred, this, [this, done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            done();
    });
    m_query->start();
}

} // namespace tavro
