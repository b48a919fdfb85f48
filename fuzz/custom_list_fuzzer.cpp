// Fuzzes the reading of Custom.dat (Tag, Custom, Edit.., F11) and its writing back on Close.
// Besides memory errors it checks:
// - the list read at once agrees with reading each item's keys one by one by the file rules;
// - the list written back reads back the same, line breaks in a text become blanks.

#include "platform/NumberText.h"
#include "platform/ProfileFile.h"
#include "platform/TextCodec.h"
#include "tags/CustomList.h"
#include "workspace/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using tavro::CustomItem;
using tavro::CustomList;
using tavro::ProfileFile;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

const QString &folder()
{
    // In memory where there is such a place: every input is written and read back.
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/custom_list_fuzzer.") + QString::number(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

/// The list as the file rules give it, each key looked up on its own in the whole text.
CustomList literalList(const QString &text)
{
    const QString section = QStringLiteral("Custom");
    const auto read = [&](const QString &key) { return ProfileFile::valueAsRead(ProfileFile::lookup(text, section, key), -1); };
    CustomList list;
    for (int n = 0;; ++n) {
        const QString open = read(QString::number(n) + QStringLiteral(" open "));
        if (open == u"unknown")
            break;
        list.items.append(tavro::CustomItemFrom(open, read(QString::number(n) + QStringLiteral(" close "))));
    }
    const QString index = read(QStringLiteral("index"));
    if (index != u"unknown" && !index.trimmed().isEmpty()) {
        const long n = std::lround(tavro::NumberText::numericValue(index));
        list.current = n >= 0 && n < list.items.size() ? static_cast<int>(n) : -1;
    }
    return list;
}

bool same(const CustomList &a, const CustomList &b)
{
    if (a.current != b.current || a.items.size() != b.items.size())
        return false;
    for (qsizetype i = 0; i < a.items.size(); ++i)
        if (a.items[i].open != b.items[i].open || a.items[i].close != b.items[i].close)
            return false;
    return true;
}

QString asWritten(QString v)
{
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : v)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    tavro::Settings settings(folder(), folder() + QStringLiteral("/COLOR.DAT"));
    {
        QFile f(settings.customFilePath());
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    const CustomList list = tavro::ReadCustomList(settings);
    check(same(list, literalList(tavro::TextCodec::decodeUtf8Or1252(bytes))));

    check(tavro::WriteCustomList(settings, list));
    const CustomList back = tavro::ReadCustomList(settings);
    CustomList expected = list;
    for (CustomItem &item : expected.items) {
        item.open = asWritten(item.open);
        item.close = asWritten(item.close);
    }
    check(same(back, expected));
    return 0;
}
