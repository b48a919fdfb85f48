#pragma once

#include <QList>
#include <QString>

namespace tavro {

class Settings;

/// One custom tag pair: the text before the selection and the text after it.
struct CustomItem
{
    QString open;
    QString close;
};

/// The custom items kept in Custom.dat and the number of the current one (-1 for none).
struct CustomList
{
    QList<CustomItem> items;
    int current = -1;
};

/// An item as Custom.dat holds it: each text without the quotes that keep its blanks; a missing
/// closing text is empty.
CustomItem CustomItemFrom(const QString &open, const QString &close);
/// Reads Custom.dat; a missing or damaged file gives an empty list.
CustomList ReadCustomList(Settings &settings);
/// Rewrites Custom.dat with exactly this list, in one write.
bool WriteCustomList(Settings &settings, const CustomList &list);

} // namespace tavro
