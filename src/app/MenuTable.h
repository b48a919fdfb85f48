#pragma once

namespace tavro {

/// One row of the main window's menu tree.
struct MenuRow
{
    enum Kind { Menu, Item, Separator };
    Kind kind;
    const char *parent;    // object name of the menu it belongs to; nullptr for the menu bar
    const char *name;      // object name
    const char *caption;
    const char *shortcut;  // QKeySequence text ("|" between several), or nullptr
    unsigned flags;
};

enum MenuFlag : unsigned { Hidden = 1, Disabled = 2, Checkable = 4 };

/// The whole menu tree, in order.
extern const MenuRow kMenuTable[];
extern const int kMenuTableSize;

} // namespace tavro
