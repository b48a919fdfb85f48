/*
 * Shows the program's Qt Help collection in a window of its own, with contents, index and
 * full-text search beside a topic view. QtHelpEngine makes the window on first use and routes
 * keyword, index, contents and context requests to it. The window does not open the installed
 * collection directly. openWorkingCopy copies it, with the documentation file beside it, into the
 * user's cache, refreshing the copy only when the source contents change, and runs a QHelpEngine
 * on that copy. When no usable copy can be made, the window shows only a note saying where help
 * was looked for, and the methods that need the engine return early.
 */
#include "HelpWindow.h"

#include "workspace/HelpKeywords.h"
#include "help/TagHelp.h"
#include "platform/ProfileFile.h"
#include "platform/PaletteColours.h"
#include "platform/ProgramDirectory.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavro {

namespace {

// The window's size is kept in the Help section of this ini file: read when the window is built
// and written when it closes.
QString sizeFile()
{
    return ProgramDirectory::settingsDirectory() + QStringLiteral("/Tavro32.ini");
}

/// What a working copy was made from: the contents of the files it copies.
QByteArray fingerprint(const QStringList &files)
{
    // Each file adds its name, its size and then its whole contents, in the order given, so a
    // rename, resize or edit each gives a different hash. A file that cannot be opened or read
    // gives an empty result, which refresh treats as failure.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        hash.addData(QFileInfo(name).fileName().toUtf8());
        hash.addData(QByteArray::number(file.size()));
        if (!hash.addData(&file))
            return {};
    }
    return hash.result().toHex();
}

/// Makes `folder` hold copies of `files`, unless it already holds copies of these very contents
/// (the source's size and date say nothing: a new version can have the size of the old one, and
/// a copy does not keep the date). True when the copies are usable.
bool refresh(const QStringList &files, const QString &folder)
{
    const QByteArray source = fingerprint(files);
    if (source.isEmpty())
        return false;
    const QString stampFile = folder + QStringLiteral("/source.sha256");
    QFile stamp(stampFile);
    // The copy is reused only when the stamp matches and every copied file is still there. A
    // matching stamp with a copy deleted from the cache falls through to a fresh copy.
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == source) {
        bool complete = true;
        for (const QString &name : files)
            complete = complete && QFileInfo::exists(folder + u'/' + QFileInfo(name).fileName());
        if (complete)
            return true;
    }
    // Closed before the folder is removed, so the removal does not meet a file still open here.
    stamp.close();
    // Whatever was there, the search index included, belongs to another version.
    QDir(folder).removeRecursively();
    // The folder is made again empty, so QFile::copy, which does not overwrite, never meets an old
    // copy.
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : files) {
        const QString copy = folder + u'/' + QFileInfo(name).fileName();
        // Any failed copy gives up at once and leaves no stamp, so the next attempt copies
        // everything again.
        if (!QFile::copy(name, copy))
            return false;
        // The engine writes to its collection, also when the installed one is read-only.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // Written last, so that a copy cut short is made again next time.
    QSaveFile written(stampFile);
    return written.open(QIODevice::WriteOnly) && written.write(source) == source.size() && written.commit();
}

} // namespace

// ---- the topic view ----

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("helptopic"));
    setOpenExternalLinks(true); // web links go to the user's browser
    // The topics' example boxes take the theme's colours: shown again when the theme changes.
    PaletteColours::follow(this, [this] {
        // Only a page already shown is reloaded, so loadResource runs again with the new palette.
        if (!source().isEmpty())
            reload();
    });
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Only qthelp addresses are read from the help engine. Others, and everything when there is no
    // engine, go to QTextBrowser's own loading.
    if (m_engine && name.scheme() == u"qthelp") {
        QByteArray data = m_engine->fileData(name);
        // The topics shade their examples light grey, under the theme's text colour: on a dark
        // theme the shade is the theme's own alternate paper.
        if (type == QTextDocument::HtmlResource && PaletteColours::isDark(palette().color(QPalette::Base)))
            data.replace(QByteArrayLiteral("bgcolor=\"#f2f2f2\""),
                         QByteArrayLiteral("bgcolor=\"") + palette().color(QPalette::AlternateBase).name().toLatin1() + '"');
        return data;
    }
    return QTextBrowser::loadResource(type, name);
}

// ---- the window ----

HelpWindow::HelpWindow(const QString &collection) : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("helpwindow"));
    setWindowTitle(QStringLiteral("Tavro-32 Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // A missing collection leaves m_engine null, just as a failed working copy does.
    if (QFileInfo::exists(collection))
        openWorkingCopy(collection);
    // Without an engine the window holds only this note, and m_tabs, m_browser and m_indexFilter
    // stay null.
    if (!m_engine) {
        m_missing = new QLabel(QStringLiteral("Help is not installed.\n\nThe help collection was looked for at\n%1")
                                   .arg(QDir::toNativeSeparators(collection)),
                               this);
        m_missing->setObjectName(QStringLiteral("helpmissing"));
        m_missing->setAlignment(Qt::AlignCenter);
        m_missing->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_missing);
        resize(480, 240);
        return;
    }

    auto *bar = new QToolBar(this);
    layout->addWidget(bar);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("helptabs"));
    m_browser = new HelpBrowser(m_engine, splitter);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);

    QAction *back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("&Back"));
    back->setShortcut(QKeySequence::Back);
    QAction *forward = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("&Forward"));
    forward->setShortcut(QKeySequence::Forward);
    QAction *home = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("&Home"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both start disabled; the browser's availability signals enable them once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, &HelpWindow::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    // Contents
    QHelpContentWidget *contents = m_engine->contentWidget();
    m_tabs->addTab(contents, QStringLiteral("&Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showTopic);
    // The contents are built in the background; when they are ready, the top-level entries are
    // expanded.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });

    // Index, with the text to look for above it
    auto *indexPage = new QWidget(m_tabs);
    auto *indexLayout = new QVBoxLayout(indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("helpindexfilter"));
    m_indexFilter->setPlaceholderText(QStringLiteral("Type a keyword"));
    QHelpIndexWidget *index = m_engine->indexWidget();
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index, 1);
    m_tabs->addTab(indexPage, QStringLiteral("&Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, index, [index](const QString &text) { index->filterIndices(text); });
    // The index is read in the background when the window opens; a filter set before it is
    // ready would be lost.
    connect(m_engine->indexModel(), &QHelpIndexModel::indexCreated, index,
            [this, index] { index->filterIndices(m_indexFilter->text()); });
    // Return in the filter opens the index line that is current.
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this, [this](const QHelpLink &link) { showTopic(link.url); });
    // Where a keyword has several topics, the first is shown without asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink> &links) {
        if (!links.isEmpty())
            showTopic(links.first().url);
    });

    // Search
    auto *searchPage = new QWidget(m_tabs);
    auto *searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine *search = m_engine->searchEngine();
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget(), 1);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));
    // Choosing a tab, by mouse or key, puts the keys where that tab is typed into.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        // Tab numbers follow the order the tabs were added: 0 contents, 1 index, 2 search.
        // showIndex and showContents use the same numbers.
        if (tab == 1)
            m_indexFilter->setFocus();
        else if (tab == 2)
            focusSearchWords();
    });
    // The query widget only signals; the search itself is started here with the words it holds.
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showTopic);
    // Asks the search engine to build its full-text index, which goes into the working copy in the
    // cache.
    search->scheduleIndexDocumentation();

    const int width = ProfileFile::read(sizeFile(), QStringLiteral("Help"), QStringLiteral("Window Width")).toInt();
    const int height = ProfileFile::read(sizeFile(), QStringLiteral("Help"), QStringLiteral("Window Height")).toInt();
    // A stored size is used only when both values are large enough. A missing value reads as 0 and
    // gives the default 900 by 640.
    resize(width >= 300 && height >= 200 ? QSize(width, height) : QSize(900, 640));
    // The tabs get 260 pixels and the topic the rest of the stored width: 1000 gives 260 and 740.
    // With no stored width the topic gets 640.
    splitter->setSizes({260, width > 0 ? width - 260 : 640});
}

HelpWindow::~HelpWindow()
{
    // The engine was made without a parent in openWorkingCopy, so the window deletes it.
    delete m_engine;
}

void HelpWindow::openWorkingCopy(const QString &collection)
{
    // The engine writes to its collection (settings, the search index): it works on a copy in
    // the user's cache, so an installed, read-only collection serves as well.
    const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // No cache location means no working copy, and so no engine.
    if (cacheRoot.isEmpty())
        return;
    const QString cache = cacheRoot + QStringLiteral("/tavro32/help");
    const QFileInfo source(collection);
    QStringList files = {source.absoluteFilePath()};
    // The documentation file beside the collection goes along.
    const QString docs = source.absolutePath() + u'/' + source.completeBaseName() + QStringLiteral(".qch");
    if (QFileInfo::exists(docs))
        files << docs;
    if (!refresh(files, cache))
        return;
    const QString copy = cache + u'/' + source.fileName();
    auto *engine = new QHelpEngine(copy);
    // An engine that cannot set up, or holds no registered documentation, is thrown away, leaving
    // the window with its not-installed note.
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
        delete engine;
        return;
    }
    m_engine = engine;
}

void HelpWindow::showTopic(const QUrl &url)
{
    if (m_browser)
        m_browser->setSource(url);
}

QUrl HelpWindow::currentTopic() const
{
    return m_browser ? m_browser->source() : QUrl();
}

QString HelpWindow::currentTab() const
{
    // The mnemonic marks are dropped, so the index tab reads as Index.
    return m_tabs ? m_tabs->tabText(m_tabs->currentIndex()).remove(u'&') : QString();
}

QStringList HelpWindow::indexEntries() const
{
    QStringList entries;
    if (m_engine) {
        const QAbstractItemModel *model = m_engine->indexWidget()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            entries << model->index(r, 0).data().toString();
    }
    return entries;
}

void HelpWindow::showKeyword(const QString &keyword)
{
    if (!m_engine)
        return;
    const QList<QHelpLink> links = m_engine->documentsForKeyword(keyword);
    // A keyword with one topic shows it straight away. With none or several, the index is shown
    // filtered to the keyword, with the first topic, if any, beside it.
    if (links.size() == 1) {
        showTopic(links.first().url);
        return;
    }
    showIndex(keyword);
    if (!links.isEmpty())
        showTopic(links.first().url);
}

void HelpWindow::showIndex(const QString &text)
{
    if (!m_engine)
        return;
    // An empty text goes to the search tab instead, with the keys in its word field.
    if (text.isEmpty()) {
        m_tabs->setCurrentIndex(2);
        focusSearchWords();
        return;
    }
    m_tabs->setCurrentIndex(1);
    // Setting the text filters the index through the textChanged connection made in the
    // constructor.
    m_indexFilter->setText(text);
    m_indexFilter->setFocus();
    // A whole keyword opens its topic beside the index.
    const QList<QHelpLink> links = m_engine->documentsForKeyword(text);
    if (!links.isEmpty())
        showTopic(links.first().url);
}

void HelpWindow::focusSearchWords()
{
    // Called only while an engine exists: from showIndex after its check, and from the tab
    // handler, which is connected only when the engine was set up.
    QHelpSearchQueryWidget *query = m_engine->searchEngine()->queryWidget();
    // The query widget's line edit is where the words are typed; without one, the widget itself
    // takes the focus.
    if (auto *words = query->findChild<QLineEdit *>())
        words->setFocus();
    else
        query->setFocus();
}

void HelpWindow::showContents()
{
    if (!m_engine)
        return;
    m_tabs->setCurrentIndex(0);
    // The home page is the topic filed under the contents keyword; with none, only the tab
    // changes.
    const QList<QHelpLink> home = m_engine->documentsForKeyword(QString::fromLatin1(HelpKeywords::Contents));
    if (!home.isEmpty())
        showTopic(home.first().url);
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    // Without an engine only the small note was shown, so its size is not stored.
    if (m_engine) {
        ProfileFile::write(sizeFile(), QStringLiteral("Help"), QStringLiteral("Window Width"), QString::number(width()));
        ProfileFile::write(sizeFile(), QStringLiteral("Help"), QStringLiteral("Window Height"),
                           QString::number(height()));
    }
    QWidget::closeEvent(event);
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape alone closes the window; with any modifier it goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- the engine ----

QtHelpEngine::~QtHelpEngine()
{
    // The window is made without a parent, so the engine deletes it if one still exists.
    delete m_window.data();
}

HelpWindow &QtHelpEngine::openWindow()
{
    // The window deletes itself on close. When m_window no longer holds one, a new window is built
    // and reads the collection again.
    if (!m_window)
        m_window = new HelpWindow(m_file);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return *m_window;
}

void QtHelpEngine::showKeyword(const QString &keyword)
{
    openWindow().showKeyword(keyword);
}

void QtHelpEngine::searchKeyword(const QString &partial)
{
    openWindow().showIndex(partial);
}

void QtHelpEngine::showContents()
{
    openWindow().showContents();
}

void QtHelpEngine::showContext(int contextNumber)
{
    // A context number is turned into its keyword and shown like any keyword.
    showKeyword(TagHelp::keywordForContext(contextNumber));
}

void QtHelpEngine::quit()
{
    // Closing saves the window's size and, through WA_DeleteOnClose, deletes it.
    if (m_window)
        m_window->close();
}

} // namespace tavro
