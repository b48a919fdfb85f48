#pragma once

#include <QString>

namespace tavro::BrowserConversation {

/// Asks a running browser, known by its service name, to open `url` and come forward. Browsers on
/// this desktop take no such requests; a second start of Firefox or Chromium hands the file to the
/// window already running, so the caller simply starts the browser. Always false: nobody answered.
inline bool openUrl(const QString &service, const QString &url)
{
    Q_UNUSED(service);
    Q_UNUSED(url);
    return false;
}

} // namespace tavro::BrowserConversation
