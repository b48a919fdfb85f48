#include "support/AppFixture.h"

#include "help/HelpWindow.h"
#include "help/TagHelp.h"
#include "platform/TextEditor.h"

#include <QHelpEngineCore>
#include <QHelpLink>
#include <QLabel>
#include <QTemporaryDir>

namespace tavro::test {
namespace {

const QString kCollection = QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/tavro32.qhc";

/// The keyword for a text, written plainly from the rules: the prefixes in their order, the
/// keyword being the prefix with ">" added unless it ends in one, but for the listed exceptions.
std::optional<QString> literalKeyword(QString text)
{
    static const QStringList prefixes = {
        "&",      "<!--",   "<!",      "<ADDRE", "ALIGN=",  "<A HREF",   "<A NAME",  "<BASE",   "<BIG>",    "<B>",
        "<BLINK>", "<BLOCKQU", "<BODY", "<BR",    "<CAPTION", "<CENTER",  "<CODE",    "<CITE>",  "<DFN>",    "<DIV",
        "<DIR",   "<DL",    "<DD",     "<DT",    "<EM>",    "<FONT",     "<FORM",    "<FRAME",  "<NOFRAME", "<HEAD",
        "<HR",    "<HTML",  "<H",      "<I>",    "<IMG",    "<INPUT",    "<KBD",     "<LI>",    "<LISTING>", "<MARQUEE",
        "<MENU>", "<META",  "<NOBR>",  "<OL",    "<OPTION", "<PRE",      "<P",       "<SAMP>",  "<SELECT",  "<SMALL",
        "<STRONG", "<SUB",  "<SUP",    "<S>",    "<TABLE",  "<TR",       "<TD",      "<TEXTAREA", "<TITLE", "<TT",
        "<UL",    "<U>",    "<VAR",    "<WBR"};
    static const QHash<QString, QString> exceptions = {
        {"&", "&"},          {"<!--", "<!--  -->"},  {"<ADDRE", "<ADDRESS>"}, {"ALIGN=", "ALIGN="},
        {"<BLOCKQU", "<BLOCKQUOTE>"}, {"<CAPTION", "<TABLE>"}, {"<DD", "<DL>"}, {"<DT", "<DL>"},
        {"<FRAME", "<FRAMESET>"}, {"<NOFRAME", "<FRAMESET>"}, {"<H", "<H1>...<H6>"}};
    if (text.mid(1, 1) == u"/")
        text = "<" + text.mid(2);
    for (const QString &p : prefixes) {
        if (text.left(p.size()).toUpper() == p)
            return exceptions.contains(p) ? exceptions.value(p) : (p.endsWith('>') ? p : p + ">");
    }
    return std::nullopt;
}

TEST(TagHelpTest, EveryPrefixAndTheEdgeCasesAgreeWithTheRules)
{
    QStringList texts = {"<b>", "</b>", "<TABLE BORDER=1>", "<caption>", "<h2>", "<HEAD>", "<hr size=2>", "&nbsp;",
                         "<P ALIGN=CENTER>", "align=left", "<TH>", "plain words", "<s>", "<sub>", "<PRE>",
                         "</FRAMESET>", "<noframes>", "<!DOCTYPE html>", "<!-- note -->", "<", "/", "x/y", ""};
    for (const char *p : {"&", "<!--", "<!", "<ADDRE", "ALIGN=", "<A HREF", "<A NAME", "<BASE", "<BIG>", "<B>",
                             "<BLINK>", "<BLOCKQU", "<BODY", "<BR", "<CAPTION", "<CENTER", "<CODE", "<CITE>", "<DFN>",
                             "<DIV", "<DIR", "<DL", "<DD", "<DT", "<EM>", "<FONT", "<FORM", "<FRAME", "<NOFRAME",
                             "<HEAD", "<HR", "<HTML", "<H", "<I>", "<IMG", "<INPUT", "<KBD", "<LI>", "<LISTING>",
                             "<MARQUEE", "<MENU>", "<META", "<NOBR>", "<OL", "<OPTION", "<PRE", "<P", "<SAMP>",
                             "<SELECT", "<SMALL", "<STRONG", "<SUB", "<SUP", "<S>", "<TABLE", "<TR", "<TD",
                             "<TEXTAREA", "<TITLE", "<TT", "<UL", "<U>", "<VAR", "<WBR"}) {
        const QString prefix = QString::fromLatin1(p);
        texts << prefix << prefix.toLower() + " x" << prefix.left(prefix.size() - 1);
    }
    for (const QString &t : texts)
        EXPECT_EQ(TagHelp::keywordFor(t), literalKeyword(t)) << t.toStdString();

    // The cases people meet, spelt out.
    const std::pair<QString, QString> cases[] = {{"</b>", "<B>"},        {"<TABLE BORDER=1>", "<TABLE>"},
                                                 {"<caption>", "<TABLE>"}, {"<h2>", "<H1>...<H6>"},
                                                 {"<HEAD>", "<HEAD>"},   {"&nbsp;", "&"},
                                                 {"align=left", "ALIGN="}, {"<!-- x -->", "<!--  -->"}};
    for (const auto &[text, keyword] : cases)
        EXPECT_EQ(TagHelp::keywordFor(text), keyword) << text.toStdString();
    EXPECT_EQ(TagHelp::keywordFor("<TH>"), std::nullopt);
}

class TagHelpCommandTest : public RunningAppFixture
{
};

TEST_F(TagHelpCommandTest, F1AndTheHelpMenuAskTheHelpEngine)
{
    // No document: F1 asks for the contents keyword.
    choose("mnucont");
    TextEditor *ed = openDocument("  <P ALIGN=CENTER>  text <TH>", 0, 20);
    choose("mnucont");
    ed->select(25, 4); // "<TH>": no topic of its own
    choose("mnucont");
    ed->select(20, 0); // nothing selected
    choose("mnucont");
    ed->select(0, 20);
    choose("pmhelp");
    choose("mnuhsear");
    choose("mnusetavro");
    choose("mnuscc");
    EXPECT_EQ(help->asked, (QStringList{"keyword Contents", "keyword <P>", "contents", "contents", "keyword <P>",
                                        "search ", "search Using Help", "keyword short-cut keystrokes"}));
}

TEST(HelpCollectionTest, EveryKeywordTheProgramAsksForHasATopic)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kCollection, dir.path() + "/tavro32.qhc")) << kCollection.toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_BUILT_PROGRAM_DIR) + "/tavro32.qch", dir.path() + "/tavro32.qch"));
    QHelpEngineCore engine(dir.path() + "/tavro32.qhc");
    ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
    const QStringList keywords = TagHelp::allKeywords();
    EXPECT_TRUE(keywords.contains("<H1>...<H6>") && keywords.contains("Frame Dialog") && keywords.contains("<!--  -->"));
    for (const QString &k : keywords) {
        const QList<QHelpLink> links = engine.documentsForKeyword(k);
        ASSERT_FALSE(links.isEmpty()) << k.toStdString();
        EXPECT_FALSE(engine.fileData(links.first().url).isEmpty()) << k.toStdString();
    }
    // The short-cut keys topic is made from the menus.
    const auto keys = engine.documentsForKeyword("short-cut keystrokes");
    ASSERT_FALSE(keys.isEmpty());
    const QString shortcuts = QString::fromUtf8(engine.fileData(keys.first().url));
    EXPECT_TRUE(shortcuts.contains("<b>Ctrl+Shift+F1</b></td><td>Preview</td>")) << shortcuts.toStdString();
    EXPECT_TRUE(shortcuts.contains("<b>F6</b></td><td>Preferences...</td>"));
}

TEST(HelpWindowTest, KeywordsContentsSearchAndAMissingCollection)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QtHelpEngine engine;
    engine.setHelpFile(kCollection);
    engine.showKeyword("<TABLE>");
    ASSERT_NE(engine.window(), nullptr);
    ASSERT_TRUE(engine.window()->isInstalled());
    EXPECT_TRUE(engine.window()->currentTopic().path().endsWith("/topics/tag_table.html"))
        << engine.window()->currentTopic().toString().toStdString();
    engine.showKeyword("<B>");
    EXPECT_FALSE(engine.window()->currentTopic().path().endsWith("/topics/tag_table.html"));
    engine.showContents();
    EXPECT_EQ(engine.window()->currentTab(), "Contents");
    EXPECT_TRUE(engine.window()->currentTopic().path().endsWith("/topics/index.html"));
    engine.searchKeyword("<FR");
    EXPECT_EQ(engine.window()->currentTab(), "Index");
    engine.searchKeyword("");
    EXPECT_EQ(engine.window()->currentTab(), "Search") << "Search for help on... always opens the search";
    engine.showContext(6);
    EXPECT_TRUE(engine.window()->isVisible());
    engine.quit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(engine.window(), nullptr) << "quit closes the help window";

    QtHelpEngine nowhere;
    nowhere.setHelpFile("/no/such/tavro32.qhc");
    nowhere.showContents();
    ASSERT_NE(nowhere.window(), nullptr);
    EXPECT_FALSE(nowhere.window()->isInstalled());
    auto *missing = nowhere.window()->findChild<QLabel *>("helpmissing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->text().startsWith("Help is not installed."));
    EXPECT_TRUE(missing->text().contains("/no/such/tavro32.qhc"));
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace
} // namespace tavro::test
