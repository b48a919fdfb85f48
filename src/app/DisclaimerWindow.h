#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tavro {

class Application;

/// The disclaimer `agreement`, shown before anything else until this version's is accepted.
/// Accepting records the version and emits accepted(); declining ends the program.
class DisclaimerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DisclaimerWindow(Application &app, QWidget *owner = nullptr);

    static QString disclaimerText(const QString &newLine);

signals:
    void accepted();

protected:
    /// Closed any other way (the window manager, a log-out) counts as declining.
    void closeEvent(QCloseEvent *event) override;

private:
    void accept();
    void decline();

    Application &m_app;
    bool m_answered = false;
};

} // namespace tavro
