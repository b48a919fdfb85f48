/*
 * Builds the main window's status bar from labels: a stretching info label, then permanent date,
 * live, line-and-byte counter and clock fields. A timer calls updateClock just under once a second
 * to refresh the clock and date texts. The info, date and clock labels send their mouse events
 * through eventFilter, which emits insertRequested with the date's text on a double-click or the
 * clock's on a button release, and puts a hint into the info label while the mouse moves over
 * them. fitTo hides the date and clock as the window narrows, and other code fills the counters
 * through the accessors.
 */
#include "StatusPanel.h"

#include "platform/Twips.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

namespace tavro {

namespace {
// The parent owns the new label through Qt's object tree, so no caller deletes it.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
} // namespace

StatusPanel::StatusPanel(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("sstatus"));
    setSizeGripEnabled(false);

    m_info = makeLabel(QStringLiteral("info"), QString(), this);
    m_info->setTextFormat(Qt::PlainText); // messages may name tags, such as "<B>"
    // Tracking makes MouseMove reach the event filter with no button held, so the hint appears on
    // a plain pointing; the same holds for the date and clock below.
    m_info->setMouseTracking(true);
    m_info->installEventFilter(this);
    addWidget(m_info, 1);

    m_date = makeLabel(QStringLiteral("Label1"), QString(), this);
    m_date->setMouseTracking(true);
    m_date->installEventFilter(this);
    // Hidden until fitTo finds the window wide enough for it.
    m_date->hide();
    addPermanentWidget(m_date);

    m_live = makeLabel(QStringLiteral("live"), QString(), this);
    m_live->setAlignment(Qt::AlignCenter);
    m_live->hide();
    addPermanentWidget(m_live);

    auto *counters = new QWidget(this);
    counters->setObjectName(QStringLiteral("Panel3D1"));
    auto *row = new QHBoxLayout(counters);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(makeLabel(QStringLiteral("Label3"), QStringLiteral("Ln"), counters));
    m_rwz = makeLabel(QStringLiteral("rwz"), QStringLiteral("0"), counters);
    m_rwz->setMinimumWidth(48);
    row->addWidget(m_rwz);
    m_colz = makeLabel(QStringLiteral("colz"), QString(), counters);
    row->addWidget(m_colz);
    QLabel *pos = makeLabel(QStringLiteral("Label2"), QStringLiteral("Pos"), counters);
    pos->hide();
    QLabel *chrz = makeLabel(QStringLiteral("chrz"), QStringLiteral("0"), counters);
    chrz->hide();
    m_label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("0"), counters);
    m_label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label4->setMinimumWidth(72);
    row->addWidget(m_label4);
    row->addWidget(makeLabel(QStringLiteral("Label5"), QStringLiteral("bytes"), counters));
    addPermanentWidget(counters);

    m_clock = makeLabel(QStringLiteral("curtime(0)"), QString(), this);
    m_clock->setMinimumWidth(Twips::toPixels(1035));
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setMouseTracking(true);
    m_clock->installEventFilter(this);
    addPermanentWidget(m_clock);

    // The clock and date stay empty until the first timeout, 999 ms after start, because
    // updateClock is not called here.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer1"));
    m_clockTimer->setInterval(999);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusPanel::updateClock);
    m_clockTimer->start();
}

void StatusPanel::setInfo(const QString &text)
{
    m_info->setText(text);
}

QString StatusPanel::info() const
{
    return m_info->text();
}

void StatusPanel::updateClock()
{
    const QLocale locale;
    // The long time format without its time zone, which has no place on a desk clock.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Each 't' goes, and trimmed() then drops the blank it leaves: "h:mm:ss AP t" becomes "h:mm:ss
    // AP".
    format.remove(QLatin1Char('t'));
    m_clock->setText(locale.toString(QTime::currentTime(), format.trimmed()));
    m_date->setText(locale.toString(QDate::currentDate(), QLocale::LongFormat));
}

void StatusPanel::fitTo(int windowWidth)
{
    const double widthTwips = Twips::fromPixels(windowWidth);
    // The date needs a wider window than the clock: at 8600 twips only the clock shows, at 8690 or
    // more both do, at 8485 or less neither.
    m_date->setVisible(widthTwips >= 8690);
    m_clock->setVisible(widthTwips > 8485);
}

bool StatusPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The date answers a double-click, the clock a single click's release.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_date)
        emit insertRequested(m_date->text());
    else if (event->type() == QEvent::MouseButtonRelease && watched == m_clock)
        emit insertRequested(m_clock->text());
    // Kept apart from the click test, so a move over any of the three fields updates the hint
    // whatever else happened.
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_info)
            setInfo(QStringLiteral("Information Box"));
        else if (watched == m_date)
            setInfo(QStringLiteral("Current Date (click to add to document)"));
        else if (watched == m_clock)
            setInfo(QStringLiteral("Current Time  (click to add to document)"));
    }
    // Events are never consumed here: the labels still receive every one.
    return QStatusBar::eventFilter(watched, event);
}

} // namespace tavro
