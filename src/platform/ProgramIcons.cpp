/*
 * Finds icons and launch commands for programs through freedesktop desktop entries.
 * desktopEntryIcon scans every .desktop file under the application folders. It splits each Exec
 * line into words, drops a leading env and its settings, and compares the resolved program path
 * with the one asked for. entryFile instead finds an entry by its id and turns dashes into
 * subfolders. The Icon value found goes through namedIcon, which takes an existing absolute file
 * or a theme name and otherwise gives the fallback; deferred wraps any icon so that it is built
 * only on first use.
 */
#include "ProgramIcons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>
#include <QTextStream>

namespace tavro::ProgramIcons {

namespace {

/// The words of an Exec line, with double quotes grouping.
QStringList execWords(const QString &line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a backslash takes the next character as it is; outside quotes the
        // backslash stays an ordinary character. So "My Prog" --x splits into [My Prog, --x].
        if (c == u'\\' && quoted && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            // any records that quotes were seen, so "" yields one empty word rather than none.
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    return words;
}

/// The program an Exec line starts ("env A=b prog" starts prog).
QString execProgram(const QString &line)
{
    QStringList words = execWords(line);
    if (!words.isEmpty() && QFileInfo(words.first()).fileName() == u"env") {
        words.removeFirst();
        // For env A=b -i prog %f, both A=b and -i are dropped, which leaves prog first.
        while (!words.isEmpty() && (words.first().contains(u'=') || words.first().startsWith(u'-')))
            words.removeFirst();
    }
    return words.value(0);
}

QString resolved(const QString &program)
{
    // A bare name is looked up on the PATH. canonicalFilePath follows links, so /usr/bin/x and the
    // file it links to compare equal. An empty result means the program was not found.
    const QString path = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

struct Entry
{
    QString exec;
    QString icon;
};

/// Exec and Icon of the [Desktop Entry] group.
Entry readEntry(const QString &path)
{
    Entry e;
    QFile f(path);
    // A file over 1 MiB is skipped unread, and so is one that fails to open; both give an empty
    // Entry.
    if (f.size() > 1024 * 1024 || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return e;
    QTextStream in(&f);
    bool inMain = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Reading stops at the first group header after [Desktop Entry], so Exec and Icon lines of
        // later action groups are never taken. A repeated key keeps its last value.
        if (line.startsWith(u'[')) {
            if (inMain)
                break;
            inMain = line == u"[Desktop Entry]";
        } else if (inMain && line.startsWith(QStringLiteral("Exec="))) {
            e.exec = line.mid(5);
        } else if (inMain && line.startsWith(QStringLiteral("Icon="))) {
            e.icon = line.mid(5).trimmed();
        }
    }
    return e;
}

} // namespace

QStringList applicationFolders()
{
    QStringList folders;
    // When the variables are empty the XDG defaults apply: ~/.local/share first, then
    // /usr/local/share and /usr/share.
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home + QStringLiteral("/applications");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &d : dirs.split(u':', Qt::SkipEmptyParts))
        folders << d + QStringLiteral("/applications");
    return folders;
}

QString desktopEntryIcon(const QString &program, const QStringList &folders)
{
    // The program asked for is resolved once. If it cannot be resolved, the search ends before any
    // file is read.
    const QString wanted = resolved(program);
    if (wanted.isEmpty())
        return {};
    for (const QString &folder : folders) {
        // Folders are visited in the order given and the first match returns, so an entry in the
        // user's folder wins over a system one.
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const Entry e = readEntry(it.next());
            if (e.icon.isEmpty() || e.exec.isEmpty())
                continue;
            const QString started = execProgram(e.exec);
            // Each Exec program is resolved the same way, so a PATH name and an absolute path to
            // the same file match.
            if (!started.isEmpty() && resolved(started) == wanted)
                return e.icon;
        }
    }
    return {};
}

namespace {
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The outer icon asks for the size in device pixels already (the default scaledPixmap comes
    // here with it); the inner icon must not scale it again.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // An icon not yet made reports not null, so asking whether it is null does not build it.
    bool isNull() override { return m_made ? m_icon.isNull() : false; }
    QString key() const override { return QStringLiteral("tavro-deferred"); }
    QIconEngine *clone() const override
    {
        // The copy shares the factory and any icon already made. A copy taken before the first use
        // builds its own icon.
        auto *copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }

private:
    // Every paint and measure call comes through here. The first call runs the factory once, even
    // when it returns a null icon, and each later call reuses that result.
    const QIcon &icon()
    {
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};
} // namespace

QIcon deferred(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

namespace {
QIcon namedIcon(const QString &name, const QIcon &fallback)
{
    if (name.isEmpty())
        return fallback;
    // An absolute name must exist as a file, and a relative one must be in the current icon theme;
    // otherwise the fallback is returned.
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name) ? QIcon(name) : fallback;
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : fallback;
}
} // namespace

QIcon iconFor(const QString &program, const QIcon &fallback, const QStringList &folders)
{
    return namedIcon(desktopEntryIcon(program, folders), fallback);
}

namespace {
/// The file of the desktop entry with this id, or empty.
QString entryFile(const QString &desktopId, const QStringList &folders)
{
    // An id with a slash or without the .desktop suffix is rejected before any path is built.
    if (desktopId.isEmpty() || desktopId.contains(u'/') || !desktopId.endsWith(QStringLiteral(".desktop")))
        return {};
    for (const QString &folder : folders) {
        // An entry in a subfolder has the subfolder's name and a "-" in front of its id.
        QString relative = desktopId;
        for (;;) {
            const QString path = folder + u'/' + relative;
            if (QFileInfo(path).isFile())
                return path;
            // Each pass turns the next dash into a slash. So kde-x-y.desktop is tried as
            // kde-x-y.desktop, then kde/x-y.desktop, then kde/x/y.desktop, all in one folder
            // before the next.
            const qsizetype dash = relative.indexOf(u'-');
            if (dash < 0)
                break;
            relative[dash] = u'/';
        }
    }
    return {};
}
} // namespace

QString entryIcon(const QString &desktopId, const QStringList &folders)
{
    const QString file = entryFile(desktopId, folders);
    return file.isEmpty() ? QString() : readEntry(file).icon;
}

QStringList entryCommand(const QString &desktopId, const QString &file, const QStringList &folders)
{
    const QString path = entryFile(desktopId, folders);
    if (path.isEmpty())
        return {};
    const QStringList words = execWords(readEntry(path).exec);
    // An empty Exec line, or a first word that is not found as an executable, gives an empty
    // command.
    if (words.isEmpty() || QStandardPaths::findExecutable(words.first()).isEmpty())
        return {};
    QStringList command;
    bool placed = false;
    for (const QString &word : words) {
        // A field code for the file or URL takes the file; the others give nothing.
        if (word == u"%f" || word == u"%F" || word == u"%u" || word == u"%U") {
            // Only the first file or URL field code gets the file; any later ones are dropped.
            if (!placed)
                command << file;
            placed = true;
            continue;
        }
        // Other two-character field codes such as %i or %c give nothing. %% passes on, so
        // Exec=prog --name=%%x %F gives [prog, --name=%x, file].
        if (word.size() == 2 && word[0] == u'%' && word[1] != u'%')
            continue;
        QString plain = word;
        plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
        command << plain;
    }
    // With no file field code the file goes last: Exec=viewer gives [viewer, file].
    if (!placed)
        command << file;
    return command;
}

QIcon iconForEntry(const QString &desktopId, const QIcon &fallback, const QStringList &folders)
{
    return namedIcon(entryIcon(desktopId, folders), fallback);
}

} // namespace tavro::ProgramIcons
