#include "TagHelp.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "documents/DocumentWindow.h"
#include "help/HelpKeywords.h"
#include "platform/TextEditor.h"

#include <QAction>

namespace tavro::TagHelp {

namespace {

struct Entry
{
    const char *prefix;
    const char *keyword; // nullptr: the prefix with ">" added unless it ends in one
};

// Tried in this order, the first match wins: longer prefixes stand before the shorter ones they
// start with ("<HEAD" before "<H", "<PRE" before "<P", "<SUB" before "<S>").
constexpr Entry kEntries[] = {
    {"&", "&"},
    {"<!--", "<!--  -->"},
    {"<!", nullptr},
    {"<ADDRE", "<ADDRESS>"},
    {"ALIGN=", "ALIGN="},
    {"<A HREF", nullptr},
    {"<A NAME", nullptr},
    {"<BASE", nullptr},
    {"<BIG>", nullptr},
    {"<B>", nullptr},
    {"<BLINK>", nullptr},
    {"<BLOCKQU", "<BLOCKQUOTE>"},
    {"<BODY", nullptr},
    {"<BR", nullptr},
    {"<CAPTION", "<TABLE>"},
    {"<CENTER", nullptr},
    {"<CODE", nullptr},
    {"<CITE>", nullptr},
    {"<DFN>", nullptr},
    {"<DIV", nullptr},
    {"<DIR", nullptr},
    {"<DL", nullptr},
    {"<DD", "<DL>"},
    {"<DT", "<DL>"},
    {"<EM>", nullptr},
    {"<FONT", nullptr},
    {"<FORM", nullptr},
    {"<FRAME", "<FRAMESET>"},
    {"<NOFRAME", "<FRAMESET>"},
    {"<HEAD", nullptr},
    {"<HR", nullptr},
    {"<HTML", nullptr},
    {"<H", "<H1>...<H6>"},
    {"<I>", nullptr},
    {"<IMG", nullptr},
    {"<INPUT", nullptr},
    {"<KBD", nullptr},
    {"<LI>", nullptr},
    {"<LISTING>", nullptr},
    {"<MARQUEE", nullptr},
    {"<MENU>", nullptr},
    {"<META", nullptr},
    {"<NOBR>", nullptr},
    {"<OL", nullptr},
    {"<OPTION", nullptr},
    {"<PRE", nullptr},
    {"<P", nullptr},
    {"<SAMP>", nullptr},
    {"<SELECT", nullptr},
    {"<SMALL", nullptr},
    {"<STRONG", nullptr},
    {"<SUB", nullptr},
    {"<SUP", nullptr},
    {"<S>", nullptr},
    {"<TABLE", nullptr},
    {"<TR", nullptr},
    {"<TD", nullptr},
    {"<TEXTAREA", nullptr},
    {"<TITLE", nullptr},
    {"<TT", nullptr},
    {"<UL", nullptr},
    {"<U>", nullptr},
    {"<VAR", nullptr},
    {"<WBR", nullptr},
};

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
    const QString upper = t.toUpper();
    for (const Entry &e : kEntries)
        if (upper.startsWith(QLatin1StringView(e.prefix)))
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

void registerMenuCommands(Application &app, MainWindow &main)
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
