#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

namespace tavro::test {

/// A headless Chromium driven through its DevTools protocol over a pipe (the browser reads
/// commands on its descriptor 3 and answers on 4), on a profile of its own. Waiting for an
/// answer keeps the program's event loop running, so a server in this process can answer the
/// browser meanwhile.
class HeadlessChromium
{
public:
    HeadlessChromium() = default;
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium &) = delete;
    HeadlessChromium &operator=(const HeadlessChromium &) = delete;

    /// The Chromium program on the PATH; empty when there is none.
    static QString program();

    /// Starts the browser and attaches to its page. False with the reason when Chromium cannot
    /// run here at all (not installed, or it cannot be started).
    bool start(QString *why);
    /// Loads `url` in the page and waits until it has loaded, or, for a page that sends the
    /// browser on, until the page at `landsOn` has.
    bool navigate(const QUrl &url, const QUrl &landsOn = {});
    /// The value of a JavaScript expression in the page (JSON values come back as they are).
    std::optional<QJsonValue> evaluate(const QString &expression);

private:
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {}, int timeoutMs = 15000);

    QProcess m_process;
    QTemporaryDir m_profile;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    QByteArray m_pending;
    int m_lastId = 0;
    QString m_session;
};

} // namespace tavro::test
