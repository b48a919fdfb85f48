#include "TagHelp.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "workspace/HelpKeywords.h"
#include "platform/TextEditor.h"

#include <QAction>

namespace tavro::TagHelp {

namespace {

struct Entry
{
    const char *prefix;
    const char *keyword = nullptr; // nullptr: the prefix with ">" added unless it ends in one
    // The whole names a shortened prefix stands for ("<BLOCKQU" for "<BLOCKQUOTE"), "|" between.
    const char *wholeNames = nullptr;
};

// Tried in this order, the first match wins. A prefix that ends in a name matches only where the
// name in the text ends too ("<BASE" is not "<BASEFONT", "<P" not "<PICTURE"), attributes after it
// or not, or where the text holds one of the whole names a shortened prefix stands for. A prefix
// with a blank names a tag and one of its attributes ("<A HREF"): the attribute may stand anywhere
// among the tag's, so a link with a NAME too is a link, since "<A HREF" comes first.
constexpr Entry kEntries[] = {
    {"&", "&"},
    {"<!--", "<!--  -->"},
    {"<!"},
    {"<ADDRE", "<ADDRESS>", "<ADDRESS"},
    {"ALIGN=", "ALIGN="},
    {"<A HREF"},
    {"<A NAME"},
    {"<BASEFONT"},
    {"<BASE"},
    {"<BIG>"},
    {"<B>"},
    {"<BLINK>"},
    {"<BLOCKQU", "<BLOCKQUOTE>", "<BLOCKQUOTE"},
    {"<BODY"},
    {"<BR"},
    {"<CAPTION", "<TABLE>"},
    {"<CENTER"},
    {"<CODE"},
    {"<CITE>"},
    {"<DFN>"},
    {"<DIV"},
    {"<DIR"},
    {"<DL"},
    {"<DD", "<DL>"},
    {"<DT", "<DL>"},
    {"<EM>"},
    {"<FONT"},
    {"<FORM"},
    {"<FRAME", "<FRAMESET>", "<FRAMESET"},
    {"<NOFRAME", "<FRAMESET>", "<NOFRAMES"},
    {"<HEAD"},
    {"<HR"},
    {"<HTML"},
    {"<H", "<H1>...<H6>", "<H1|<H2|<H3|<H4|<H5|<H6"},
    {"<I>"},
    {"<IMG"},
    {"<INPUT"},
    {"<KBD"},
    {"<LI>"},
    {"<LISTING>"},
    {"<MARQUEE"},
    {"<MENU>"},
    {"<META"},
    {"<NOBR>"},
    {"<OL"},
    {"<OPTION"},
    {"<PRE"},
    {"<P"},
    {"<SAMP>"},
    {"<SELECT"},
    {"<SMALL"},
    {"<STRONG"},
    {"<SUB"},
    {"<SUP"},
    {"<S>"},
    {"<TABLE"},
    {"<TR"},
    {"<TD"},
    {"<TEXTAREA"},
    {"<TITLE"},
    {"<TT"},
    {"<UL"},
    {"<U>"},
    {"<VAR"},
    {"<WBR"},
};

/// Characters of a tag or attribute name, as people write them ("my-tag", "o:p").
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

/// Whether `attributes` (what follows a tag's name, in upper case) holds an attribute of that name;
/// the word inside another attribute's value ("<A TITLE=HREF>") does not count.
bool hasAttribute(QStringView attributes, QLatin1StringView name)
{
    const qsizetype n = attributes.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && attributes[i].isSpace())
            ++i;
    };
    while (i < n && attributes[i] != u'>') {
        if (!isNameChar(attributes[i])) {
            ++i; // blanks, "/" and stray marks between attributes
            continue;
        }
        const qsizetype start = i;
        while (i < n && isNameChar(attributes[i]))
            ++i;
        if (attributes.sliced(start, i - start) == name)
            return true;
        skipBlanks();
        if (i == n || attributes[i] != u'=')
            continue;
        ++i;
        skipBlanks();
        if (i < n && (attributes[i] == u'"' || attributes[i] == u'\'')) {
            const qsizetype close = attributes.indexOf(attributes[i], i + 1);
            if (close < 0)
                return false; // an unclosed quote: the rest is its value
            i = close + 1;
        } else {
            while (i < n && !attributes[i].isSpace() && attributes[i] != u'>')
                ++i;
        }
    }
    return false;
}

/// Whether `name` ("<BLOCKQUOTE") is one of the whole names the entry's shortened prefix stands for.
bool isWholeName(const Entry &e, QStringView name)
{
    if (e.wholeNames)
        for (const auto whole : QLatin1StringView(e.wholeNames).tokenize(u'|'))
            if (name == whole)
                return true;
    return false;
}

/// Whether `upper` (a text in upper case, white space made single blanks) starts with the entry's tag.
bool matches(const Entry &e, const QString &upper)
{
    QLatin1StringView stem(e.prefix);
    if (stem.endsWith(u'>'))
        stem.chop(1); // "<B>" stands for the name B, whatever attributes follow it
    QLatin1StringView attribute;
    if (const qsizetype blank = stem.indexOf(u' '); blank > 0) {
        attribute = stem.sliced(blank + 1);
        stem = stem.first(blank);
    }
    if (!upper.startsWith(stem))
        return false;
    if (!QChar(stem.back()).isLetterOrNumber())
        return true; // "&", "<!", "<!--", "ALIGN=": no name to end
    qsizetype end = stem.size();
    if (end < upper.size() && isNameChar(upper[end])) {
        while (end < upper.size() && isNameChar(upper[end]))
            ++end;
        if (!isWholeName(e, QStringView(upper).left(end)))
            return false;
    }
    return attribute.isEmpty() || hasAttribute(QStringView(upper).sliced(end), attribute);
}

/// A name alone ("TABLE", as a double-click selects it): the tag of that name.
bool isBareName(const QString &text)
{
    if (text.isEmpty() || !text[0].isLetter())
        return false;
    for (QChar c : text)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

QString keywordOf(const Entry &e)
{
    if (e.keyword)
        return QString::fromLatin1(e.keyword);
    const QString prefix = QString::fromLatin1(e.prefix);
    return prefix.endsWith(u'>') ? prefix : prefix + u'>';
}

/// The trimmed selection of the active document; nothing when no document is open.
std::optional<QString> selection(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return std::nullopt;
    return ed->selText().trimmed();
}

void contextHelp(Application &app, bool fromMenuKey)
{
    const auto selected = selection(app);
    if (!selected) {
        if (fromMenuKey)
            app.help().showKeyword(QString::fromLatin1(HelpKeywords::Contents));
        return;
    }
    ShowTagHelp(app, selected->isEmpty() ? QString::fromLatin1(HelpKeywords::Contents) : *selected);
}

} // namespace

std::optional<QString> keywordFor(const QString &text)
{
    QString t = text;
    // A closing tag gets its opening tag's help.
    if (t.size() >= 2 && t[1] == u'/')
        t = u'<' + t.mid(2);
    else if (isBareName(t))
        t.prepend(u'<');
    // Tags are written over several lines and with runs of blanks or tabs.
    const QString upper = t.toUpper().simplified();
    for (const Entry &e : kEntries)
        if (matches(e, upper))
            return keywordOf(e);
    return std::nullopt;
}

void ShowTagHelp(Application &app, const QString &text)
{
    if (const auto keyword = text.isEmpty() ? std::nullopt : keywordFor(text))
        app.help().showKeyword(*keyword);
    else
        app.help().showContents();
}

QStringList allKeywords()
{
    QStringList all;
    for (const Entry &e : kEntries)
        if (!all.contains(keywordOf(e)))
            all << keywordOf(e);
    for (const char *k : HelpKeywords::kGeneral)
        if (!all.contains(QString::fromLatin1(k)))
            all << QString::fromLatin1(k);
    return all;
}

QString keywordForContext(int context)
{
    return QString::fromLatin1(HelpKeywords::forContext(context));
}

void registerMenuCommands(Application &app, Workspace &main)
{
    main.setMenuHandler(QStringLiteral("mnucont"), [&app] { contextHelp(app, true); });
    main.setMenuHandler(QStringLiteral("pmhelp"), [&app] { contextHelp(app, false); });
    main.setMenuHandler(QStringLiteral("mnuhsear"), [&app] { app.help().searchKeyword(QString()); });
    main.setMenuHandler(QStringLiteral("mnusetavro"),
                        [&app] { app.help().searchKeyword(QString::fromLatin1(HelpKeywords::UsingHelp)); });
    main.setMenuHandler(QStringLiteral("mnuscc"),
                        [&app] { app.help().showKeyword(QString::fromLatin1(HelpKeywords::ShortcutKeys)); });
}

} // namespace tavro::TagHelp
