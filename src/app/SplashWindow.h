#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace tavro {

class Application;
class MainWindow;

/// The splash `raknid`: the program's picture, the version and a progress bar while start-up runs.
/// Once progress passes 90 it waits 1800 ms, then closes and shows the main window.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    SplashWindow(Application &app, MainWindow &main);
    ~SplashWindow() override;

    /// Places the splash below the centre of the main window, disables the main window and shows.
    void open();
    void setProgress(int percent, const QString &label);
    int progress() const;

    /// Timer1 (every 60 ms): once progress is above 90, hand over to Timer2.
    void onWatchProgress();
    /// Timer2 (once, 1800 ms later): end the splash, then the tool box and the hints.
    void onPauseOver();

    QTimer *watchTimer() const { return m_timer1; }
    QTimer *pauseTimer() const { return m_timer2; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void showToolBoxIfChosen();

    Application &m_app;
    MainWindow &m_main;
    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_loading = nullptr;
    QLabel *m_step = nullptr;
    QProgressBar *m_bar = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_timer2 = nullptr;
    bool m_ended = false;
};

} // namespace tavro
