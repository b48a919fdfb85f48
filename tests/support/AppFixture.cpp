/*
 * Builds a whole application for each test and tears it down again. SetUp makes a temporary
 * program directory, points TAVRO32_HOME at it and builds the application with scripted message
 * boxes, scripted dialogs and a recording help engine. The application owns these doubles, and the
 * fixture keeps raw pointers to them. The helpers drive that application through its main window,
 * menus and settings file. TearDown checks that every scripted answer was used, discards open
 * documents, destroys the application and restores the working directory and environment, while
 * restart rebuilds it over the same directory.
 */
#include "AppFixture.h"

#include "app/StartUp.h"
#include "documents/DocumentWindow.h"
#include "platform/ProfileFile.h"
#include "platform/TextEditor.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace tavro::test {

void AppFixture::SetUp()
{
    // Saved so TearDown can put the working directory back, whatever the test changed.
    m_savedCwd = QDir::currentPath();
    m_home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_home->isValid());
    // Set before makeApplication, so the settings file and any files from writeFile all live in
    // the temporary directory.
    qputenv("TAVRO32_HOME", m_home->path().toLocal8Bit());
    makeApplication();
}

void AppFixture::makeApplication()
{
    Application::Services services;
    auto msgs = std::make_unique<ScriptedMessageBoxes>();
    auto dlgs = std::make_unique<ScriptedCommonDialogs>();
    // The raw pointers are taken before ownership moves into the application, so they stay valid
    // only until app is reset.
    messages = msgs.get();
    dialogs = dlgs.get();
    services.messages = std::move(msgs);
    services.dialogs = std::move(dlgs);
    auto recorder = std::make_unique<RecordingHelpEngine>();
    help = recorder.get();
    services.help = std::move(recorder);
    app = std::make_unique<Application>(std::move(services), makeSettings());
    // Ending the program is only counted, so a test that ends it keeps running and can check
    // endCalls.
    app->endProgram = [this] { ++endCalls; };
}

void AppFixture::TearDown()
{
    // Checked before app.reset, while the doubles still exist; an answer scripted but never asked
    // for fails the test.
    EXPECT_EQ(messages->pending(), 0u) << "scripted message box answers were not used";
    EXPECT_EQ(dialogs->pending(), 0u) << "scripted dialog answers were not used";
    if (app && app->workspace()) {
        // Leave without prompts: whatever a test left unsaved is thrown away.
        for (DocumentWindow *doc : app->workspace()->openDocuments())
            doc->discard();
    }
    // The application is destroyed first, then settle runs whatever deleteLater calls it queued
    // before the environment is restored.
    app.reset();
    settle();
    QDir::setCurrent(m_savedCwd);
    qunsetenv("TAVRO32_HOME");
}

void AppFixture::restart(const QString &commandLine)
{
    main().close();
    // ASSERT returns from restart at once, so a program that did not end is not replaced by a new
    // application.
    ASSERT_TRUE(main().openDocuments().isEmpty()) << "the program did not end";
    EXPECT_EQ(messages->pending(), 0u);
    app.reset();
    settle();
    makeApplication();
    start(commandLine);
}

QByteArray AppFixture::settingsBytes() const
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString AppFixture::setting(const QString &section, const QString &key) const
{
    return ProfileFile::read(settingsFile(), section, key);
}

void AppFixture::writeSettings(const std::vector<Setting> &settings)
{
    // A failed write makes ASSERT_TRUE return from this helper only, at the first failure; the
    // calling test goes on unless it checks for fatal failures.
    for (const auto &[section, key, value] : settings)
        ASSERT_TRUE(ProfileFile::write(settingsFile(), section, key, value));
}

void AppFixture::acceptDisclaimer()
{
    writeSettings({{"Agreement", "accepted", "version 2.53"}});
}

void AppFixture::storePlacement(const std::vector<Setting> &more)
{
    acceptDisclaimer();
    writeSettings({{"Window Options", "Windowstate", "Normal"},
                   {"Window Options", "Window Top", " 1500"},
                   {"Window Options", "Window Left", " 3000"},
                   {"Window Options", "Window Height", " 6000"},
                   {"Window Options", "Window Width", " 9000"},
                   {"Startup", "Showscreen", "nope"},
                   {"Help", "Showhints", "1"}});
    writeSettings(more);
}

void AppFixture::start(const QString &commandLine, const QStringList &moreFiles)
{
    Main(*app, commandLine, moreFiles);
}

QAction *AppFixture::action(const QString &name)
{
    QAction *a = main().action(name);
    EXPECT_NE(a, nullptr) << "no menu item " << name.toStdString();
    return a;
}

void AppFixture::choose(const QString &name)
{
    QAction *item = action(name);
    ASSERT_NE(item, nullptr);
    QList<QMenu *> chain;
    // Walks up from the item: the menu holding an action is found among its associated objects,
    // and that menu's own menuAction leads to the parent menu. Prepending keeps the outermost menu
    // first; an item in Edit > Convert gives [Edit, Convert].
    for (QAction *a = item; a;) {
        QMenu *menu = nullptr;
        for (QObject *o : a->associatedObjects())
            if ((menu = qobject_cast<QMenu *>(o)))
                break;
        if (!menu)
            break;
        chain.prepend(menu);
        a = menu->menuAction();
    }
    for (QMenu *menu : chain)
        emit menu->aboutToShow();
    item->trigger();
}

DocumentWindow *AppFixture::activeDocument()
{
    return main().ActiveDocument();
}

TextEditor *AppFixture::activeEditor()
{
    DocumentWindow *doc = activeDocument();
    return doc ? doc->editor() : nullptr;
}

QWidget *AppFixture::topLevel(const QString &name) const
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void AppFixture::type(QWidget *target, const QString &text)
{
    QTest::keyClicks(target, text);
}

TextEditor *AppFixture::openDocument(const QString &text, int start, int length)
{
    DocumentWindow *doc = main().NewDocumentWindow();
    doc->editor()->setText(text);
    // Marked saved after setText, so the text counts as unchanged.
    doc->setSavedState(DocumentWindow::kSaved);
    doc->editor()->select(start, length);
    return doc->editor();
}

QString AppFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(home()).filePath(name);
    QFile f(path);
    // EXPECT rather than ASSERT: a failed open is reported, but the path is still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray AppFixture::fileBytes(const QString &path)
{
    QFile f(path);
    // "<missing>" lets a comparison tell an absent file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void AppFixture::settle()
{
    // DeferredDelete events are sent explicitly before each processEvents; three rounds give
    // events posted by earlier deletions or handlers a chance to run too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace tavro::test
