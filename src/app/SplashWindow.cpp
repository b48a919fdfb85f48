/*
 * Builds and runs the start-up splash, a frameless white window with the product picture, the
 * version, a step label and a 0–100 bar that start-up drives through setProgress. open disables
 * the main window and starts m_timer1, which checks progress every 60 ms. Once progress passes 90,
 * the single-shot m_timer2 takes over, and its timeout shows the main window, closes the splash
 * and may run the hints command. closeEvent re-enables the main window, and m_ended makes that
 * happen only once. Clicks on the labels or the picture close the splash early, and a click on the
 * bare surface only hides it.
 */
#include "SplashWindow.h"

#include "workspace/Application.h"
#include "app/MainWindow.h"
#include "tags/ToolViews.h"
#include "workspace/SettingsKeys.h"
#include "platform/AccessibleRoles.h"
#include "platform/NumberText.h"
#include "platform/ProductPicture.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavro {

SplashWindow::SplashWindow(Application &app, MainWindow &main)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("raknid"));
    // No parent: the main window is disabled while the splash is up, and a child would be too.
    main.adoptWindow(this);
    // close() deletes the splash later, so no pointer to it may be kept past the end of the
    // splash.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(4755), Twips::toPixels(3915));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRoles::set(this, QAccessible::Window);
    setAccessibleName(QStringLiteral("Tavro-32 is starting"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture is as wide as the fixed width less both 8-pixel margins, drawn at the screen's
    // pixel ratio on white to match the palette.
    m_picture->setPixmap(productPicture(QSize(width() - 16, 170), devicePixelRatioF(), Qt::white));
    layout->addWidget(m_picture);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("Label1(1)"));
    m_version->setAlignment(Qt::AlignCenter);
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPointSizeF(9.75);
    versionFont.setBold(true);
    m_version->setFont(versionFont);
    m_version->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(m_version);

    auto *row = new QGridLayout;
    m_loading = new QLabel(QStringLiteral("Loading..."), this);
    m_loading->setObjectName(QStringLiteral("Label1(4)"));
    m_step = new QLabel(QStringLiteral("..."), this);
    m_step->setObjectName(QStringLiteral("Label1(0)"));
    m_step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_loading, 0, 0);
    row->addWidget(m_step, 0, 1);
    layout->addLayout(row);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("lodestat"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);

    // These filters send the children's clicks to eventFilter; a click on the splash's own surface
    // goes to mousePressEvent.
    for (QLabel *label : {m_picture, m_version, m_loading, m_step})
        label->installEventFilter(this);
    m_bar->installEventFilter(this);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(60);
    connect(m_timer1, &QTimer::timeout, this, &SplashWindow::onWatchProgress);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(1800);
    m_timer2->setSingleShot(true);
    connect(m_timer2, &QTimer::timeout, this, &SplashWindow::onPauseOver);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::open()
{
    // The main window stays disabled until closeEvent or a click on the surface enables it again.
    m_main.setEnabled(false);
    const QRect main = m_main.geometry();
    // The splash is centred on the main window horizontally; vertically it is centred and then
    // moved down by a fixed offset.
    move(main.left() + main.width() / 2 - width() / 2,
         main.top() + main.height() / 2 - height() / 2 + Twips::toPixels(300));
    m_version->setText(m_app.VersionText);
    show();
    raise();
    m_timer1->start();
}

void SplashWindow::setProgress(int percent, const QString &label)
{
    m_bar->setValue(percent);
    m_step->setText(label);
    // repaint paints at once, where update would wait for the event loop.
    m_bar->repaint();
}

int SplashWindow::progress() const
{
    return m_bar->value();
}

void SplashWindow::onWatchProgress()
{
    // The test is strictly above 90, so steps 95 and 100 start the pause and 80 does not.
    if (progress() > 90) {
        m_timer1->stop();
        m_timer2->start();
    }
}

void SplashWindow::onPauseOver()
{
    m_timer2->stop();
    m_main.show();
    // close() runs closeEvent, which enables the main window. Deletion is deferred, so the members
    // used below are still valid.
    close();
    Settings &s = m_app.settings();
    showToolBoxIfChosen();
    // A shown splash makes StartApplication return before its own WorkText clearing and hints
    // check, so both run here.
    s.WorkText.clear();
    if (NumberText::numericValue(s.ReadSetting(SettingsKeys::ShowHints)) < 1)
        m_main.runCommand(QStringLiteral("mnutug"));
}

void SplashWindow::showToolBoxIfChosen()
{
    // Only the exact text TOOL BOX shows the tool box.
    if (m_app.settings().ReadSetting(SettingsKeys::Tools) == u"TOOL BOX")
        m_main.toolViews().ShowToolBoxView();
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    // m_ended lets this work run once even if close is called again.
    if (!m_ended) {
        m_ended = true;
        m_timer1->stop();
        m_timer2->stop();
        m_main.show();
        m_main.setEnabled(true);
        showToolBoxIfChosen();
    }
    event->accept();
}

void SplashWindow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus starts the watch again, unless the pause is running, the splash has ended, or progress
    // is already past 90.
    if (!m_timer2->isActive() && !m_ended && progress() <= 90)
        m_timer1->start();
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    // A click on the surface lets the user go on at once; a pause already running still ends it.
    Q_UNUSED(event);
    m_main.show();
    m_main.setEnabled(true);
    // The splash is hidden, not closed, so it is not deleted, closeEvent does not run, and
    // m_timer2 can still fire.
    hide();
    m_timer1->stop();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_bar)
        return true; // the gauge is not the surface: a click on it does nothing
    // Any other child's press closes the splash; a press on the splash itself falls through to
    // mousePressEvent.
    if (event->type() == QEvent::MouseButtonPress && watched != this) {
        close(); // a click on the picture or a label ends the splash without the hints
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavro
