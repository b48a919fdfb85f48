/*
 * Tests start-up. The disclaimer keeps being shown until the current version is accepted. Then
 * comes the splash, whose progress watch and pause timers keep the main window disabled until it
 * ends. Tests drive the splash by calling onWatchProgress and onPauseOver directly or by clicking
 * it, and count Helpful Hints showings through hintsShown.
 */
#include "support/AppFixture.h"
#include "support/ShowCounter.h"

#include "app/SplashWindow.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>

namespace tavro::test {
namespace {

class SplashAndDisclaimerTest : public AppFixture
{
protected:
    ShowCounter hintsShown{QStringLiteral("tips")}; // the Helpful Hints dialog
    // The splash is the top-level widget named "raknid". The cast gives null when no such widget
    // is shown.
    SplashWindow *splash() { return qobject_cast<SplashWindow *>(topLevel("raknid")); }
    void startWithSplash(const std::vector<Setting> &more = {})
    {
        // Showscreen "Yes" is what makes start show the splash; the assertion stops a test that
        // gets none.
        storePlacement({{"Startup", "Showscreen", "Yes"}});
        writeSettings(more);
        start();
        ASSERT_NE(splash(), nullptr);
    }
};

TEST_F(SplashAndDisclaimerTest, DisclaimerAsksUntilThisVersionIsAccepted)
{
    // The empty string means nothing stored is skipped, and "version 2.52" is an older acceptance.
    // Both must bring up the disclaimer with the main window hidden.
    for (const char *stored : {"", "version 2.52"}) {
        TearDown();
        SetUp();
        if (*stored)
            writeSettings({{"Agreement", "accepted", stored}});
        start();
        QWidget *agreement = topLevel("agreement");
        ASSERT_NE(agreement, nullptr) << stored;
        EXPECT_EQ(agreement->windowTitle(), "welcome");
        EXPECT_FALSE(main().isVisible());
        auto *text = agreement->findChild<QPlainTextEdit *>("Text1");
        EXPECT_TRUE(text->toPlainText().startsWith("DISCLAIMER OF WARRANTY\n\n  "));
        EXPECT_TRUE(text->isReadOnly());
        // The text is read-only, so typing into it leaves the disclaimer unchanged.
        type(text, "typing goes nowhere");
        EXPECT_FALSE(text->toPlainText().contains("typing"));
    }
}

TEST_F(SplashAndDisclaimerTest, AcceptRecordsTheVersionAndStarts)
{
    start();
    QPointer<QWidget> agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    agreement->findChild<QAbstractButton *>("Command3D3")->click();
    // Accepting stores "version 2.53", shows the main window and does not end the program.
    EXPECT_EQ(setting("Agreement", "accepted"), "version 2.53");
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(!agreement || !agreement->isVisible());
    EXPECT_EQ(endCalls, 0);
}

TEST_F(SplashAndDisclaimerTest, DeclineEndsWithNothingWritten)
{
    start();
    QWidget *agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    // Command3D2 declines: the program ends once and no settings file is created.
    agreement->findChild<QAbstractButton *>("Command3D2")->click();
    EXPECT_EQ(endCalls, 1);
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(main().isVisible());
}

TEST_F(SplashAndDisclaimerTest, ClosingTheDisclaimerOtherwiseDeclines)
{
    start();
    QWidget *agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    // Closing the window any other way counts as declining.
    agreement->close();
    EXPECT_EQ(endCalls, 1) << "the program does not linger without a window";
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(SplashAndDisclaimerTest, SplashEndsAfterTheProgressAndThePause)
{
    startWithSplash({{"Window Options", "Tools", "TOOL BOX"}, {"Help", "Showhints", "0"}});
    EXPECT_FALSE(main().isEnabled());
    // The watch polls every 60 ms, and the pause lasts 1800 ms once progress is done.
    EXPECT_EQ(splash()->watchTimer()->interval(), 60);
    EXPECT_EQ(splash()->pauseTimer()->interval(), 1800);

    // Finished progress stops the watch and starts the pause. The main window stays disabled until
    // the pause ends.
    splash()->onWatchProgress();
    EXPECT_FALSE(splash()->watchTimer()->isActive());
    EXPECT_TRUE(splash()->pauseTimer()->isActive());

    SplashWindow *s = splash();
    s->onPauseOver();
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(main().isEnabled());
    EXPECT_TRUE(action("mnutbx")->isChecked());
    // Ending through the pause checks the TOOL BOX view and shows the hints once. Compare the
    // picture click below, which shows none.
    EXPECT_EQ(hintsShown.count(), 1);
}

TEST_F(SplashAndDisclaimerTest, SplashRunsOnItsOwnTimers)
{
    startWithSplash();
    QPointer<SplashWindow> s = splash();
    // QPointer guards against the splash being deleted. With no manual calls, its own timers must
    // hide it within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!s || !s->isVisible(), 5000);
    EXPECT_TRUE(main().isEnabled());
}

TEST_F(SplashAndDisclaimerTest, ClickOnThePictureClosesAtOnceWithoutHints)
{
    startWithSplash({{"Window Options", "Tools", "TOOL BOX"}, {"Help", "Showhints", "0"}});
    SplashWindow *s = splash();
    // A click on the picture hides the splash and enables the main window at once, and skips the
    // hints.
    QTest::mouseClick(s->findChild<QLabel *>("Image1"), Qt::LeftButton);
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(main().isEnabled());
    EXPECT_TRUE(action("mnutbx")->isChecked());
    EXPECT_EQ(hintsShown.count(), 0);
}

TEST_F(SplashAndDisclaimerTest, ClickOnTheSurfaceLetsAPausedSplashEndNormally)
{
    startWithSplash({{"Help", "Showhints", "0"}});
    SplashWindow *s = splash();
    // The gauge is a control of its own, not the surface: a click on it does nothing.
    QTest::mouseClick(s->findChild<QWidget *>("lodestat"), Qt::LeftButton);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(main().isEnabled());
    s->onWatchProgress();
    // A click at (2, 2) hits the surface: it hides the splash and enables the main window, but
    // leaves the pause timer running.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(main().isEnabled());
    EXPECT_TRUE(s->pauseTimer()->isActive());
    // When the pause then ends, the hints are shown once, as in a normal ending.
    s->onPauseOver();
    EXPECT_EQ(hintsShown.count(), 1);
}

} // namespace
} // namespace tavro::test
