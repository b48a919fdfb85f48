/*
 * Reads and writes the custom tag pairs of the "Custom" section. Each item has numbered "open" and
 * "close" keys, and an "index" key holds the current item.
 */
#include "CustomList.h"

#include "platform/NumberText.h"
#include "platform/ProfileFile.h"
#include "workspace/Settings.h"

#include <cmath>

namespace tavro {

namespace {
const QString kSection = QStringLiteral("Custom");
const QString kUnknown = QStringLiteral("unknown");

QString openKey(int n) { return QString::number(n) + QStringLiteral(" open "); }
QString closeKey(int n) { return QString::number(n) + QStringLiteral(" close "); }
} // namespace

CustomItem CustomItemFrom(const QString &open, const QString &close)
{
    return {ProfileFile::unquotedValue(open), close == kUnknown ? QString() : ProfileFile::unquotedValue(close)};
}

CustomList ReadCustomList(Settings &s)
{
    Settings::Batch batch(s); // the file is read once, not once for each item
    CustomList list;
    // Items are read from 0 up to the first missing opening key, so a gap in the numbering ends
    // the list there.
    for (int n = 0;; ++n) {
        const QString open = s.ReadCustomItem(kSection, openKey(n));
        if (open == kUnknown)
            break;
        list.items.append(CustomItemFrom(open, s.ReadCustomItem(kSection, closeKey(n))));
    }
    const QString index = s.ReadCustomItem(kSection, QStringLiteral("index"));
    if (index != kUnknown && !index.trimmed().isEmpty()) {
        const long n = std::lround(NumberText::numericValue(index));
        // An index outside the items, such as 5 with three items, gives no current item. A missing
        // or blank index also leaves -1.
        list.current = n >= 0 && n < list.items.size() ? static_cast<int>(n) : -1;
    }
    return list;
}

bool WriteCustomList(Settings &s, const CustomList &list)
{
    QList<std::pair<QString, QString>> keys;
    keys.append({QStringLiteral("index"), list.current < 0 ? QStringLiteral("-1") : NumberText::withSignPlace(list.current)});
    for (int i = 0; i < list.items.size(); ++i) {
        keys.append({openKey(i), ProfileFile::quotedValue(list.items[i].open)});
        keys.append({closeKey(i), ProfileFile::quotedValue(list.items[i].close)});
    }
    // Only the answer "1" counts as success.
    return s.ReplaceCustomItems(kSection, keys) == u"1";
}

} // namespace tavro
