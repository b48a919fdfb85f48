#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

namespace tavro {

/// The status bar `sstatus`: the info panel, the date, the line and byte counters and the clock.
/// Pointing at a field explains it in the info panel; a double-click on the date or a click on
/// the clock asks for its text to go into the document.
class StatusPanel : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusPanel(QWidget *parent);

    QLabel *infoLabel() const { return m_info; }
    QLabel *lineLabel() const { return m_rwz; }
    /// Beside the line: the caret's column ("Col N"), or the selection's size ("Sel N").
    QLabel *columnLabel() const { return m_colz; }
    QLabel *byteLabel() const { return m_label4; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *clockLabel() const { return m_clock; }
    /// Says that the active document is shown by live preview; hidden otherwise.
    QLabel *liveLabel() const { return m_live; }

    void setInfo(const QString &text);
    QString info() const;
    /// Puts the current time and date into the clock and date labels.
    void updateClock();
    /// Shows or hides the date and the clock to fit a main window this wide.
    void fitTo(int windowWidth);

signals:
    void insertRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_info = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_rwz = nullptr;
    QLabel *m_colz = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_live = nullptr;
    QTimer *m_clockTimer = nullptr;
};

} // namespace tavro
