/*
 * Checks how help is found and shown. TagHelp::keywordFor turns a selected piece of a page into a
 * help keyword. The running program's F1 and Help menu commands pass those keywords on, and
 * help->asked records the requests in order. The help collection built beside the program must
 * hold a topic for every keyword the program can ask for. QtHelpEngine's help window must open
 * topics, replace an outdated working copy, move between its tabs and close on Esc. The keyword
 * tests need no window, the command tests need the started program, and the collection and window
 * tests open the built files.
 */
#include "support/AppFixture.h"

#include "help/HelpWindow.h"
#include "help/HintsDialog.h"
#include "help/TagHelp.h"
#include "help/TagReferenceDialog.h"
#include "platform/TextEditor.h"

#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace tavro::test {
namespace {

// TAVRO_BUILT_PROGRAM_DIR must expand to a string literal for QStringLiteral. The tests copy the
// .qch documentation from the same folder alongside this collection.
const QString kCollection = QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/tavro32.qhc";

/// The keyword each prefix of the list gives: the prefix with ">" added unless it ends in one,
/// but for the listed exceptions.
QString ruleKeyword(const QString &prefix)
{
    // Three kinds of prefix don't give themselves closed with '>'. Tags that share a topic give
    // the other tag's topic: CAPTION gives TABLE, DD and DT give DL, FRAME and NOFRAME give
    // FRAMESET, and H gives the heading range. Shortened prefixes give the full name. The entity,
    // the comment and ALIGN= give topics that aren't tag names.
    static const QHash<QString, QString> exceptions = {
        {"&", "&"},          {"<!--", "<!--  -->"},  {"<ADDRE", "<ADDRESS>"}, {"ALIGN=", "ALIGN="},
        {"<BLOCKQU", "<BLOCKQUOTE>"}, {"<CAPTION", "<TABLE>"}, {"<DD", "<DL>"}, {"<DT", "<DL>"},
        {"<FRAME", "<FRAMESET>"}, {"<NOFRAME", "<FRAMESET>"}, {"<H", "<H1>...<H6>"}};
    // For example, "<BASE" is not listed and lacks '>', so it gives "<BASE>". "<BIG>" already ends
    // in '>' and comes back unchanged. "<DD" is listed and gives "<DL>".
    return exceptions.value(prefix, prefix.endsWith('>') ? prefix : prefix + ">");
}

// The prefixes the test expects keywordFor to recognise, each checked against the keyword
// ruleKeyword derives for it. Where one name begins another, as "<BASEFONT" and "<BASE" or "<!--"
// and "<!", both appear, so the longer match must win.
const char *const kPrefixes[] = {
    "&",      "<!--",   "<!",      "<ADDRE", "ALIGN=",  "<A HREF",   "<A NAME",  "<BASEFONT", "<BASE",  "<BIG>",
    "<B>",    "<BLINK>", "<BLOCKQU", "<BODY", "<BR",    "<CAPTION", "<CENTER",  "<CODE",    "<CITE>",  "<DFN>",
    "<DIV",   "<DIR",   "<DL",     "<DD",    "<DT",     "<EM>",      "<FONT",    "<FORM",    "<FRAME",  "<NOFRAME",
    "<HEAD",  "<HR",    "<HTML",   "<H",     "<I>",     "<IMG",      "<INPUT",   "<KBD",     "<LI>",    "<LISTING>",
    "<MARQUEE", "<MENU>", "<META", "<NOBR>", "<OL",     "<OPTION",   "<PRE",     "<P",       "<SAMP>",  "<SELECT",
    "<SMALL", "<STRONG", "<SUB",   "<SUP",   "<S>",     "<TABLE",    "<TR",      "<TD",      "<TEXTAREA", "<TITLE",
    "<TT",    "<UL",    "<U>",     "<VAR",   "<WBR"};

TEST(TagHelpTest, EachPrefixGivesItsKeywordForTheTagAsPeopleWriteIt)
{
    for (const char *p : kPrefixes) {
        const QString prefix = QString::fromLatin1(p);
        const QString keyword = ruleKeyword(prefix);
        // The stem is the prefix without a closing '>', so "<B>" becomes "<B" and each variant
        // below can add its own ending.
        QString stem = prefix.endsWith('>') ? prefix.chopped(1) : prefix;
        // The prefix alone, closed, in lower case with attributes, as an end tag, over two lines.
        QStringList texts = {prefix, stem + ">", stem.toLower() + " class=\"x\">", stem.toLower() + "\n  id='y'>"};
        // Only prefixes that begin with '<' get an end tag. "&" and "ALIGN=" have no '<' to
        // replace with "</".
        if (stem.startsWith('<'))
            texts << "</" + stem.mid(1) + ">";
        for (const QString &t : texts)
            EXPECT_EQ(TagHelp::keywordFor(t), keyword) << t.toStdString();
    }
}

TEST(TagHelpTest, APrefixMatchesOnlyWhereTheNameEnds)
{
    // An empty optional means keywordFor must give no keyword at all, not an empty string.
    const std::optional<QString> none;
    const std::pair<QString, std::optional<QString>> cases[] = {
        // Names that begin with a shorter tag's name.
        {"<BASEFONT SIZE=3>", "<BASEFONT>"}, {"<basefont size=\"4\">", "<BASEFONT>"}, {"</BASEFONT>", "<BASEFONT>"},
        {"<BASE HREF=\"http://x/\">", "<BASE>"}, {"<base>", "<BASE>"},
        {"<picture>", none}, {"<param name=x>", none}, {"<progress value=1>", none}, {"<p class=x>", "<P>"},
        {"<PRE>", "<PRE>"}, {"<pre\nclass=x>", "<PRE>"},
        {"<header>", none}, {"<HGROUP>", none}, {"<HEAD>", "<HEAD>"}, {"<h7>", none}, {"<H6 ALIGN=CENTER>", "<H1>...<H6>"},
        {"<em class=x>", "<EM>"}, {"<EMBED SRC=x>", none}, {"<b class=x>", "<B>"}, {"<B\n   CLASS='x'>", "<B>"},
        {"<i title=y>", "<I>"}, {"<iframe>", none}, {"<BUTTON>", none}, {"<bdo dir=rtl>", none}, {"<br/>", "<BR>"},
        {"<li class=x>", "<LI>"}, {"<LINK REL=x>", none}, {"<LISTING>", "<LISTING>"}, {"<menuitem>", none},
        {"<s class=x>", "<S>"}, {"<SPAN>", none}, {"<STRIKE>", none}, {"<summary>", none}, {"<style>", none},
        {"<u class=x>", "<U>"}, {"<track>", none}, {"<thead>", none}, {"<TH>", none}, {"<tt>", "<TT>"},
        {"<framESET rows=\"*,*\">", "<FRAMESET>"}, {"<noframes>", "<FRAMESET>"}, {"<FRAMEBORDER>", none},
        {"<ADDRESS>", "<ADDRESS>"}, {"<ADDRESSES>", none}, {"<blockquote cite=x>", "<BLOCKQUOTE>"},
        {"<a href=\"x.html\">", "<A HREF>"}, {"<A NAME=top>", "<A NAME>"}, {"<A HREFLANG=en>", none}, {"<abbr>", none},
        // Links and anchors as people write them: the attribute anywhere among the tag's, over lines,
        // after runs of blanks or tabs; with both, HREF wins (it comes first in the list).
        {"<a class=x href=y>", "<A HREF>"}, {"<A TARGET=_top HREF=x>", "<A HREF>"}, {"<a\nhref=\"y\">", "<A HREF>"},
        {"<a\r\n   class='nav'\r\n   href='y'>", "<A HREF>"}, {"<A  HREF=x>", "<A HREF>"}, {"<a\tname=top>", "<A NAME>"},
        {"<a id=\"top\" name=\"top\">", "<A NAME>"}, {"<A NAME=top HREF=x>", "<A HREF>"}, {"<a href=x name=y>", "<A HREF>"},
        {"<a title=\"a > b\" href=x>", "<A HREF>"}, {"<a href = \"x\">", "<A HREF>"}, {"<A HREF", "<A HREF>"},
        // The word in a value, in another attribute's name, or past the tag is no link.
        {"<a title=\"href\">", none}, {"<a title='see href=x'>", none}, {"<a title=href>", none},
        {"<a class=\"name\" id=x>", none}, {"<a data-href=x>", none}, {"<a class=x>", none}, {"<a>", none},
        {"<a title=\"href=x>", none}, {"<a>home</a> <a href=x>", none}, {"<ABBR HREF=x>", none},
        {"<DIV>", "<DIV>"}, {"<dialog>", none}, {"<dd>", "<DL>"}, {"<details>", none}, {"<option selected>", "<OPTION>"},
        {"<optgroup>", none}, {"<col>", none}, {"<meter>", none}, {"<mark>", none}, {"<footer>", none},
        {"<my-element>", none}, {"<o:p>", none},
        // Not names: these match whatever follows.
        {"&nbsp;", "&"}, {"&amp;", "&"}, {"<!DOCTYPE html>", "<!>"}, {"<!--note-->", "<!--  -->"},
        {"align=left", "ALIGN="}, {"ALIGN=\"right\"", "ALIGN="},
        // Only the start of a tag selected.
        {"<TABLE", "<TABLE>"}, {"<b", "<B>"}, {"<BLOCKQU", "<BLOCKQUOTE>"}, {"<TABL", none},
        // A name alone, as a double-click selects it.
        {"TABLE", "<TABLE>"}, {"table", "<TABLE>"}, {"H2", "<H1>...<H6>"}, {"basefont", "<BASEFONT>"}, {"p", "<P>"},
        {"blockquote", "<BLOCKQUOTE>"}, {"picture", none}, {"word", none}, {"plain words", none}, {"I went", none},
        {"NOWRAP ", none}, {"2", none},
        // The cases people meet most.
        {"<b>", "<B>"}, {"</b>", "<B>"}, {"<TABLE BORDER=1>", "<TABLE>"}, {"<caption>", "<TABLE>"},
        {"<h2>", "<H1>...<H6>"}, {"<hr size=2>", "<HR>"}, {"<P ALIGN=CENTER>", "<P>"}, {"<sub>", "<SUB>"},
        {"<s>", "<S>"}, {"</FRAMESET>", "<FRAMESET>"}, {"<", none}, {"/", none}, {"x/y", none}, {"", none}};
    // Each text is printed on failure, so a failing case names itself.
    for (const auto &[text, keyword] : cases)
        EXPECT_EQ(TagHelp::keywordFor(text), keyword) << text.toStdString();
}

TEST(TagHelpTest, EveryReferenceLineOpensItsOwnTagsHelp)
{
    // Tags whose help is another tag's topic.
    const QHash<QString, QString> sharedTopic = {{"CAPTION", "TABLE"}, {"DD", "DL"},        {"DT", "DL"},
                                                 {"FRAME", "FRAMESET"}, {"NOFRAMES", "FRAMESET"}, {"H2", "H1"},
                                                 {"H3", "H1"},          {"H4", "H1"},        {"H5", "H1"},
                                                 {"H6", "H1"}};
    // Captures the upper-case name after "<" or "</". Attribute lines such as "ALIGN=" and the
    // comment "<!--" fail to match, which leaves the captured name empty.
    static const QRegularExpression tagName("^</?([A-Z0-9]+)");
    // Each line of each reference list is turned into its lookup text with TagReferenceKey and
    // then given to keywordFor, as the reference dialog's help would be.
    for (const QStringList &list : TagReferenceLists()) {
        for (const QString &line : list) {
            const QString key = TagReferenceKey(line);
            const auto keyword = TagHelp::keywordFor(key);
            const QString name = tagName.match(key).captured(1);
            // Lines with no tag name, and TH, which has no topic (keywordFor gives none for
            // "<TH>"), must have a keyword exactly when they are ALIGN= or the comment.
            if (name.isEmpty() || name == "TH") {
                // Attributes (but ALIGN=), the comment and the table header cell.
                const bool hasTopic = key == "ALIGN=" || key.startsWith("<!--");
                EXPECT_EQ(keyword.has_value(), hasTopic) << line.toStdString();
                continue;
            }
            ASSERT_TRUE(keyword.has_value()) << line.toStdString();
            // The keyword's own tag name must be the line's name or the topic it shares. "<H3>"
            // gives "<H1>...<H6>", whose captured name H1 equals sharedTopic's value for H3.
            EXPECT_EQ(tagName.match(*keyword).captured(1), sharedTopic.value(name, name))
                << line.toStdString() << " -> " << keyword->toStdString();
        }
    }
}

// Runs in the started program. The tests compare help->asked whole, as the list of requests in the
// order they were made.
class TagHelpCommandTest : public RunningAppFixture
{
};

TEST_F(TagHelpCommandTest, F1AndTheHelpMenuAskTheHelpEngine)
{
    // No document: F1 asks for the contents keyword.
    choose("mnucont");
    // The selection of the first 20 characters is "  <P ALIGN=CENTER>  ", blanks included, and F1
    // must still ask for <P>. That is the second expected entry.
    TextEditor *ed = openDocument("  <P ALIGN=CENTER>  text <TH>", 0, 20);
    choose("mnucont");
    ed->select(25, 4); // "<TH>": no topic of its own
    // A selection with no topic, and then no selection at all, falls back to the contents rather
    // than a search. These give the two "contents" entries.
    choose("mnucont");
    ed->select(20, 0); // nothing selected
    choose("mnucont");
    ed->select(0, 20);
    // pmhelp asks with the same selection as F1 did, so the <P> keyword appears a second time.
    choose("pmhelp");
    // This and the next two commands ask with fixed text whatever is selected: an empty search,
    // the Using Help search and the short-cut keys keyword.
    choose("mnuhsear");
    choose("mnusetavro");
    choose("mnuscc");
    EXPECT_EQ(help->asked, (QStringList{"keyword Contents", "keyword <P>", "contents", "contents", "keyword <P>",
                                        "search ", "search Using Help", "keyword short-cut keystrokes"}));
}

TEST_F(TagHelpCommandTest, F1OnHandWrittenTagsOpensTheirOwnTopics)
{
    // One page holds an old tag with attributes, a modern tag with no topic, a tag broken over
    // lines, a table and a link whose href follows a newline and a tab.
    const QString page = "<BASEFONT SIZE=3>\n<picture><source srcset=\"a.webp\"></picture>\n"
                         "<em\n   class=\"note\">x</em> <TABLE BORDER=1></TABLE>\n"
                         "<a class=\"nav\"\n\thref=\"index.html\">Home</a>\n";
    TextEditor *ed = openDocument(page);
    // Selects the first occurrence of the text. An ASSERT inside the lambda only returns from the
    // lambda, so a text that isn't found fails the test while the later steps still run.
    const auto selectText = [&](const QString &text) {
        const int at = page.indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        ed->select(at, text.size());
    };
    selectText("<BASEFONT SIZE=3>");
    choose("mnucont");
    // "<picture>" is not a listed tag, so F1 falls back to the contents, the second expected
    // entry.
    selectText("<picture>");
    choose("mnucont");
    selectText("<em\n   class=\"note\">");
    choose("pmhelp");
    // The href sits on the second line after a tab, yet keywordFor must still find the link.
    selectText("<a class=\"nav\"\n\thref=\"index.html\">");
    choose("mnucont");
    // A double-click on the name selects "TABLE" alone.
    QTextCursor at = ed->textCursor();
    // Two characters into "TABLE BORDER" puts the cursor inside TABLE. The double-click there
    // selects the bare name, which keywordFor reads as "<TABLE>".
    at.setPosition(page.indexOf("TABLE BORDER") + 2);
    const QPoint inWord = ed->cursorRect(at).center();
    QTest::mouseDClick(ed->viewport(), Qt::LeftButton, {}, inWord);
    ASSERT_EQ(ed->selText(), "TABLE");
    choose("mnucont");
    EXPECT_EQ(help->asked, (QStringList{"keyword <BASEFONT>", "contents", "keyword <EM>", "keyword <A HREF>",
                                        "keyword <TABLE>"}));
}

TEST(HelpCollectionTest, EveryKeywordTheProgramAsksForHasATopic)
{
    // Both collection files are copied into a temporary folder and the engine is opened there.
    // Setting it up then works on copies and leaves the built files as they were.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kCollection, dir.path() + "/tavro32.qhc")) << kCollection.toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/tavro32.qch", dir.path() + "/tavro32.qch"));
    QHelpEngineCore engine(dir.path() + "/tavro32.qhc");
    ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
    // The keywords the program can ask for, whether from tags or from its own commands and
    // dialogs.
    const QStringList keywords = TagHelp::allKeywords();
    // A sample of the irregular keywords: the heading range, a dialog topic and the comment. A
    // list that held only plain tag names would fail this check.
    EXPECT_TRUE(keywords.contains("<H1>...<H6>") && keywords.contains("Frame Dialog") && keywords.contains("<!--  -->"));
    for (const QString &k : keywords) {
        // Every keyword must lead to at least one document, and the first document must have
        // content in the collection.
        const QList<QHelpLink> links = engine.documentsForKeyword(k);
        ASSERT_FALSE(links.isEmpty()) << k.toStdString();
        EXPECT_FALSE(engine.fileData(links.first().url).isEmpty()) << k.toStdString();
    }
    // The short-cut keys topic is made from the menus.
    const auto keys = engine.documentsForKeyword("short-cut keystrokes");
    ASSERT_FALSE(keys.isEmpty());
    const QString shortcuts = QString::fromUtf8(engine.fileData(keys.first().url));
    // Checks the exact cell markup: a bold key cell followed directly by the command's name, here
    // Ctrl+Shift+F1 for Preview and F6 for Preferences.
    EXPECT_TRUE(shortcuts.contains("<b>Ctrl+Shift+F1</b></td><td>Preview</td>")) << shortcuts.toStdString();
    EXPECT_TRUE(shortcuts.contains("<b>F6</b></td><td>Preferences...</td>"));
}

TEST(HelpCollectionTest, ThePlacesTheHintsSendTheUserToExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kCollection, dir.path() + "/tavro32.qhc"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/tavro32.qch", dir.path() + "/tavro32.qch"));
    // A full QHelpEngine is used, not the core engine, because only it provides the content and
    // index models.
    QHelpEngine engine(dir.path() + "/tavro32.qhc");
    ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
    QHelpContentModel *contents = engine.contentModel();
    QHelpIndexModel *index = engine.indexModel();
    // Both models fill in the background. The test waits up to five seconds until both have
    // finished and hold rows.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !contents->isCreatingContents() && contents->rowCount() > 0 && !index->isCreatingIndex()
               && index->rowCount() > 0;
    }, 5000));
    // The contents tree as "parent/title" paths.
    QStringList tree;
    // std::function lets the lambda call itself. Each item is recorded as "parent title/title",
    // with top-level titles alone, so a second-level entry is found by its parent's title only.
    const std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                               const QString &path) {
        for (int r = 0; r < contents->rowCount(parent); ++r) {
            const QModelIndex child = contents->index(r, 0, parent);
            const QString title = contents->contentItemAt(child)->title();
            tree << path + title;
            walk(child, title + "/");
        }
    };
    walk({}, {});
    QStringList keywords;
    // The index keywords are lowered so the hint's spelling is compared without regard to case.
    for (int r = 0; r < index->rowCount(); ++r)
        keywords << index->index(r, 0).data().toString().toLower();

    // Finds the hint by its list text. When none matches, it records a failure and returns an
    // empty HintTopic, so the test goes on with empty text.
    const auto hint = [](const char *listText) {
        for (const HintTopic &t : HintTopics())
            if (t.listText == listText)
                return t;
        ADD_FAILURE() << "no hint " << listText;
        return HintTopic{};
    };
    // Captures the text between the first pair of double quotes.
    static const QRegularExpression quoted("\"([^\"]+)\"");
    // "Choose "Tutorial" from the contents page", found "under "Getting Started"".
    const HintTopic tutorial = hint("HTML Tutorial");
    ASSERT_EQ(tutorial.tryIt.size(), 1);
    // The entry comes from the hint's single try-it line and its parent from the lines before it.
    // Each is the first quoted phrase in its text.
    const QString entry = quoted.match(tutorial.tryIt[0]).captured(1);
    const QString under = quoted.match(tutorial.before.join(' ')).captured(1);
    EXPECT_EQ(entry, "Tutorial");
    // The parent must sit directly under the contents root, and the entry must sit under that
    // parent.
    EXPECT_TRUE(tree.contains("Tavro-32 Help/" + under)) << tree.join(", ").toStdString();
    EXPECT_TRUE(tree.contains(under + "/" + entry)) << tree.join(", ").toStdString();
    const auto home = engine.documentsForKeyword("Contents");
    ASSERT_FALSE(home.isEmpty());
    const QString page = QString::fromUtf8(engine.fileData(home.first().url));
    // The home page must link to the entry by its exact title. The link's target is resolved
    // against the home page's URL to fetch the topic.
    const QRegularExpressionMatch link =
        QRegularExpression("<a href=\"([^\"]+)\">" + entry + "</a>").match(page);
    ASSERT_TRUE(link.hasMatch()) << "the contents page has no \"Tutorial\"";
    const QString topic = QString::fromUtf8(engine.fileData(home.first().url.resolved(QUrl(link.captured(1)))));
    EXPECT_TRUE(topic.contains("<title>Tutorial</title>")) << topic.left(300).toStdString();
    EXPECT_TRUE(keywords.contains("tutorial"));
    // "A better list is in the help file under "Short-cut Keystrokes"": the index has it.
    const QString keys = quoted.match(hint("Shortcut Keys").after.join(' ')).captured(1);
    EXPECT_TRUE(keywords.contains(keys.toLower())) << keys.toStdString();
}

/// Points XDG_CACHE_HOME at `path` until the guard goes, then puts back what it was, or unsets it.
[[nodiscard]] auto cacheHomeAt(const QString &path)
{
    // qgetenv gives an empty array both for an unset variable and for one set to nothing. The flag
    // decides between putting the value back and unsetting it.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray was = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", path.toLocal8Bit());
    // The guard captures the flag and old value by copy because it outlives this function's
    // locals.
    return qScopeGuard([wasSet, was] {
        if (wasSet)
            qputenv("XDG_CACHE_HOME", was);
        else
            qunsetenv("XDG_CACHE_HOME");
    });
}

/// The help window keeps its working copy of the collection in the cache folder: each test gets a
/// folder of its own, given back however the test ends, and an engine on the built collection.
class HelpWindowTest : public ::testing::Test
{
protected:
    // Every engine in a test uses the built collection unless the test sets another.
    HelpWindowTest() { engine.setHelpFile(kCollection); }

    QTemporaryDir cache;
    // Members are built in declaration order. The temporary folder exists first, the variable
    // points at it next, and only then is the engine made. Destruction runs the other way, so the
    // engine goes before the variable is put back and the folder removed. decltype names the
    // guard's lambda type without calling cacheHomeAt.
    decltype(cacheHomeAt({})) restoreCacheHome = cacheHomeAt(cache.path());
    QtHelpEngine engine;
};

TEST_F(HelpWindowTest, UsingHelpOpensItsTopicBesideTheIndex)
{
    // A whole keyword opens its topic and also leaves the Index tab showing, filtered to that
    // keyword.
    engine.searchKeyword("Using Help");
    ASSERT_NE(engine.window(), nullptr);
    EXPECT_EQ(engine.window()->currentTab(), "Index");
    EXPECT_TRUE(engine.window()->currentTopic().path().endsWith("/topics/usinghelp.html"))
        << engine.window()->currentTopic().toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.window()->indexEntries().isEmpty(); }, 5000));
    EXPECT_EQ(engine.window()->indexEntries(), QStringList{"Using Help"});

    // A part of a keyword: the index shows what begins with it, and no topic is chosen for the user.
    QtHelpEngine second;
    second.setHelpFile(kCollection);
    second.searchKeyword("<FR");
    ASSERT_NE(second.window(), nullptr);
    EXPECT_TRUE(second.window()->currentTopic().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second.window()->indexEntries().isEmpty(); }, 5000));
    // "<FR" begins exactly two index keywords, and neither is opened.
    EXPECT_EQ(second.window()->indexEntries(), (QStringList{"<FRAME>", "<FRAMESET>"}));
}

TEST_F(HelpWindowTest, AnOutdatedCopyInTheCacheIsReplacedEvenOfTheSameSize)
{
    QTemporaryDir installed;
    // The working copy lives in the program's help folder under the cache folder the fixture set.
    const QString working = cache.path() + "/tavro32/help";
    const QString built = QStringLiteral(TAVRO_BUILT_PROGRAM_DIR);
    // A file that can't be read gives a marker instead of bytes, so a missing copy never compares
    // equal to real content.
    const auto fileBytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    for (const char *name : {"/tavro32.qhc", "/tavro32.qch"})
        ASSERT_TRUE(QFile::copy(built + name, installed.path() + name));

    // The copies an older version left: the same sizes, other contents, made after the new
    // version's files were dated (a package keeps its files' build dates).
    ASSERT_TRUE(QDir().mkpath(working));
    for (const char *name : {"/tavro32.qhc", "/tavro32.qch"}) {
        QFile old(working + name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Each old copy is filled with 'x' to the installed file's size, so a size check alone
        // can't tell the two apart.
        old.write(QByteArray(QFileInfo(installed.path() + name).size(), 'x'));
        old.close();
        // setFileTime needs an open file. The time is set an hour ahead, so a date check alone
        // would keep the old copies.
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    {
        // The block ends the engine before the next one starts on the same working folder.
        QtHelpEngine newVersion;
        newVersion.setHelpFile(installed.path() + "/tavro32.qhc");
        newVersion.showKeyword("<TABLE>");
        ASSERT_NE(newVersion.window(), nullptr);
        EXPECT_TRUE(newVersion.window()->isInstalled());
        // The topic path shows that the new collection was opened, not the filler copy.
        EXPECT_TRUE(newVersion.window()->currentTopic().path().endsWith("/topics/tag_table.html"));
        // (The engine may write to its collection; the documentation stays as copied.)
        EXPECT_TRUE(fileBytes(working + "/tavro32.qch") == fileBytes(installed.path() + "/tavro32.qch"));
    }
    // The same version again: the copies stay, with what the engine keeps beside them.
    QFile mark(working + "/kept");
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    {
        QtHelpEngine sameVersion;
        sameVersion.setHelpFile(installed.path() + "/tavro32.qhc");
        sameVersion.showContents();
        EXPECT_TRUE(sameVersion.window()->isInstalled());
        EXPECT_TRUE(QFile::exists(working + "/kept"));
    }
}

TEST_F(HelpWindowTest, EachTabTakesTheKeysAndEscCloses)
{
    engine.showContents();
    // QPointer becomes null once the window is deleted, which the Esc check below relies on.
    QPointer<HelpWindow> w = engine.window();
    ASSERT_NE(w, nullptr);
    // Focus is only meaningful in an active window, so the test waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto *tabs = w->findChild<QTabWidget *>("helptabs");
    ASSERT_NE(tabs, nullptr);
    // Clicks the centre of a tab's rectangle, as a user would, rather than setting the current
    // index directly.
    const auto chooseTab = [tabs](int i) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    };
    chooseTab(1);
    ASSERT_EQ(w->currentTab(), "Index");
    EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit *>("helpindexfilter"));
    // Going back to Contents before Search shows that Search takes focus on its own, not by
    // keeping the Index box's focus.
    chooseTab(0);
    chooseTab(2);
    ASSERT_EQ(w->currentTab(), "Search");
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_EQ(w->focusWidget()->window(), w.data());
    EXPECT_TRUE(qobject_cast<QLineEdit *>(w->focusWidget())) << "the search words box";
    // Alt+I, the tab's own key, too.
    chooseTab(0);
    QTest::keyClick(w, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(w->currentTab(), "Index");
    EXPECT_EQ(w->focusWidget(), w->findChild<QLineEdit *>("helpindexfilter"));

    // Esc closes the window wherever the keys are.
    QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    // Closing ends in a deferred delete. Delivering the posted deletes here lets the pointer be
    // checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "Esc closes the help window";

    // A window with no collection must also close on Esc.
    QtHelpEngine nowhere;
    nowhere.setHelpFile("/no/such/tavro32.qhc");
    nowhere.showContents();
    QPointer<HelpWindow> missing = nowhere.window();
    ASSERT_NE(missing, nullptr);
    QTest::keyClick(missing, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(missing.isNull());
}

TEST_F(HelpWindowTest, KeywordsContentsSearchAndAMissingCollection)
{
    engine.showKeyword("<TABLE>");
    ASSERT_NE(engine.window(), nullptr);
    ASSERT_TRUE(engine.window()->isInstalled());
    EXPECT_TRUE(engine.window()->currentTopic().path().endsWith("/topics/tag_table.html"))
        << engine.window()->currentTopic().toString().toStdString();
    engine.showKeyword("<B>");
    // Asking for another keyword moves the same window to a different topic.
    EXPECT_FALSE(engine.window()->currentTopic().path().endsWith("/topics/tag_table.html"));
    engine.showContents();
    EXPECT_EQ(engine.window()->currentTab(), "Contents");
    EXPECT_TRUE(engine.window()->currentTopic().path().endsWith("/topics/index.html"));
    // A partial keyword switches to the Index, and an empty one opens the Search tab.
    engine.searchKeyword("<FR");
    EXPECT_EQ(engine.window()->currentTab(), "Index");
    engine.searchKeyword("");
    EXPECT_EQ(engine.window()->currentTab(), "Search") << "Search for help on... always opens the search";
    // Showing a help context must bring the window up.
    engine.showContext(6);
    EXPECT_TRUE(engine.window()->isVisible());
    engine.quit();
    // As with Esc, quit's delete is delivered before the window pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(engine.window(), nullptr) << "quit closes the help window";

    QtHelpEngine nowhere;
    nowhere.setHelpFile("/no/such/tavro32.qhc");
    nowhere.showContents();
    ASSERT_NE(nowhere.window(), nullptr);
    EXPECT_FALSE(nowhere.window()->isInstalled());
    // With no collection, the window shows a label that names the path it tried.
    auto *missing = nowhere.window()->findChild<QLabel *>("helpmissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->text().startsWith("Help is not installed."));
    EXPECT_TRUE(missing->text().contains("/no/such/tavro32.qhc"));
}

} // namespace
} // namespace tavro::test
