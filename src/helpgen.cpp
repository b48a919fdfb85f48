// Build-time helper for the help collection:
//   tavro32_helpgen --shortcuts OUT.html   writes the short-cut keys topic from the menu table
//   tavro32_helpgen --check PROJECT.qhp    fails when a keyword the program asks for has no entry
//                                          in the help project's index
#include "app/MenuTable.h"
#include "help/TagHelp.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>
#include <cstdio>

using namespace tavro;

namespace {

// Turns a menu caption into HTML text. "&&" stands for a literal ampersand and a lone "&" marks
// the mnemonic, so "&&" is parked as \x01 while the marks are removed, then put back. For example,
// "Find && &Replace" becomes "Find \x01 Replace", then "Find &amp; Replace" after escaping.
QString plainCaption(const char *caption)
{
    QString c = QString::fromLatin1(caption);
    c.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    c.remove(u'&');
    c.replace(u'\x01', u'&');
    return c.toHtmlEscaped();
}

int writeShortcuts(const QString &out)
{
    // Captions of the menu rows keyed by their names, so an item's parent name, and a submenu's
    // own parent, can be turned into a heading.
    QHash<QString, QString> menuCaption;
    for (int i = 0; i < kMenuTableSize; ++i)
        if (kMenuTable[i].kind == MenuRow::Menu)
            menuCaption.insert(QString::fromLatin1(kMenuTable[i].name), plainCaption(kMenuTable[i].caption));

    QString html;
    QTextStream s(&html);
    s << "<html><head><title>Short-cut Keys</title></head><body>\n"
      << "<h1>Short-cut Keys</h1>\n"
      << "<p>Every key below runs the menu item beside it, in any document window. "
         "The list is made from the program's own menus, so it always matches them.</p>\n";
    // The parent whose table is open. A heading and a new table start whenever the parent changes
    // from one listed row to the next, so items of one menu that are not next to each other in the
    // table get a second heading.
    QString openMenu;
    for (int i = 0; i < kMenuTableSize; ++i) {
        const MenuRow &row = kMenuTable[i];
        // Only items that have a shortcut and are not flagged Hidden are listed; rows of any other
        // kind are skipped.
        if (row.kind != MenuRow::Item || !row.shortcut || (row.flags & Hidden))
            continue;
        const QString menu = QString::fromLatin1(row.parent);
        if (menu != openMenu) {
            if (!openMenu.isEmpty())
                s << "</table>\n";
            // The caption of the menu's own parent is put in front, one level only: a submenu
            // "Recent" inside "File" is headed "File &gt; Recent". A parent name with no Menu row
            // gives an empty caption.
            QString path = menuCaption.value(menu);
            // A submenu is named with the menu it sits in.
            for (int j = 0; j < kMenuTableSize; ++j)
                if (kMenuTable[j].kind == MenuRow::Menu && menu == QLatin1StringView(kMenuTable[j].name)
                    && kMenuTable[j].parent)
                    path = menuCaption.value(QString::fromLatin1(kMenuTable[j].parent)) + " &gt; " + path;
            s << "<h2>" << path << "</h2>\n<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
              << "<tr><th align=\"left\">Key</th><th align=\"left\">Command</th></tr>\n";
            openMenu = menu;
        }
        // One row may give several keys separated by "|": "Ctrl+S|F2" is shown as "Ctrl+S or F2".
        const QString keys = QString::fromLatin1(row.shortcut).split(u'|').join(QStringLiteral(" or "));
        s << "<tr><td><b>" << keys.toHtmlEscaped() << "</b></td><td>" << plainCaption(row.caption) << "</td></tr>\n";
    }
    // Closes the last menu's table; when no item had a shortcut no table was opened, so none is
    // closed.
    if (!openMenu.isEmpty())
        s << "</table>\n";
    // Keys handled by the editor itself and not listed in the menu table, written as fixed rows.
    s << "<h2>In the document</h2>\n<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
      << "<tr><td><b>Shift+Enter</b></td><td>Inserts a line break tag (&lt;BR&gt;) and starts a new line</td></tr>\n"
      << "<tr><td><b>F1</b> on a selected tag</td><td>Opens the help topic of that tag</td></tr>\n"
      << "</table>\n</body></html>\n";
    s.flush();

    QFile f(out);
    // The whole page is built in memory before the file is opened; Truncate replaces an older
    // topic. A file that cannot be opened ends the run with 1.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "tavro32_helpgen: cannot write %s\n", qPrintable(out));
        return 1;
    }
    f.write(html.toUtf8());
    return 0;
}

// Collects the name attribute of every "keyword" element at any depth of the project XML, then
// reports each keyword from TagHelp::allKeywords() that is not among them. Returns 1 when the file
// cannot be read, is not well-formed, or lacks any keyword, and 0 otherwise.
int checkIndex(const QString &project)
{
    QFile f(project);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tavro32_helpgen: cannot read %s\n", qPrintable(project));
        return 1;
    }
    QSet<QString> indexed;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"keyword")
            indexed.insert(xml.attributes().value(QStringLiteral("name")).toString());
    }
    // A parse error stops before the comparison, since an index read only in part would report
    // keywords as missing that are not.
    if (xml.hasError()) {
        std::fprintf(stderr, "%s:%lld: %s\n", qPrintable(project), static_cast<long long>(xml.lineNumber()),
                     qPrintable(xml.errorString()));
        return 1;
    }
    int missing = 0;
    // Every missing keyword is printed, not only the first, so one run shows all the gaps.
    for (const QString &k : TagHelp::allKeywords()) {
        if (!indexed.contains(k)) {
            std::fprintf(stderr, "%s: no help topic for the keyword \"%s\"\n", qPrintable(project), qPrintable(k));
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}

} // namespace

// Exit codes: 0 on success, 1 when the chosen mode fails, 2 for any other command line. args[0] is
// the program, so exactly two arguments are needed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--shortcuts")
        return writeShortcuts(args[2]);
    if (args.size() == 3 && args[1] == u"--check")
        return checkIndex(args[2]);
    std::fprintf(stderr, "usage: tavro32_helpgen --shortcuts OUT.html | --check PROJECT.qhp\n");
    return 2;
}
