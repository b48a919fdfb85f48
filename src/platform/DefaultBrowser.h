#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QUrl;

namespace tavro {

/// The desktop's own web browser: the one the desktop opens links with, and its desktop entry.
class DefaultBrowser : public QObject
{
    Q_OBJECT

public:
    explicit DefaultBrowser(QObject *parent = nullptr);
    ~DefaultBrowser() override;

    /// Opens `url` with the desktop's opener (a file: URL too). False when the desktop has none
    /// that could be started.
    static bool open(const QUrl &url);

    /// Asks the desktop which entry is its web browser (`xdg-settings get default-web-browser`),
    /// without waiting: `found` follows once it answered. A question already on its way is not
    /// asked again.
    void lookUp();
    /// The desktop entry's name ("firefox.desktop") the last answer gave; empty when none.
    QString entry() const { return m_entry; }
    /// True once an answer came (or it became clear none will).
    bool answered() const { return m_answered; }

signals:
    void found(const QString &entry);

private:
    QProcess *m_query = nullptr;
    QString m_entry;
    bool m_answered = false;
};

} // namespace tavro
