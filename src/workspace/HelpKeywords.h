#pragma once

#include <array>

namespace tavro::HelpKeywords {

// The keywords the program's dialogs and the Help menu ask the help for. The help's index must
// hold each of these and each tag keyword of TagHelp (a build step checks it).
inline constexpr const char *Contents = "Contents";
inline constexpr const char *UsingHelp = "Using Help";
inline constexpr const char *ShortcutKeys = "short-cut keystrokes";
inline constexpr const char *GettingStarted = "Getting Started";
inline constexpr const char *Preferences = "Preferences";
inline constexpr const char *Link = "<A HREF>";
inline constexpr const char *Image = "<IMG>";
inline constexpr const char *Rule = "<HR>";
inline constexpr const char *Form = "<FORM>";
inline constexpr const char *Anchor = "<A NAME>";
inline constexpr const char *Header = "Header";
inline constexpr const char *Templates = "Templates";
inline constexpr const char *CustomTool = "Custom Tool";
inline constexpr const char *QuickConvert = "Quick Convert";
inline constexpr const char *Frames = "Frame Dialog";
inline constexpr const char *List = "Create List";

inline constexpr std::array kGeneral = {Contents, UsingHelp, ShortcutKeys, GettingStarted, Preferences, Link,
                                        Image,    Rule,      Form,         Anchor,         Header,      Templates,
                                        CustomTool, QuickConvert, Frames, List};

/// The help context numbers some dialogs ask for, as keywords: 6 is the list dialog's.
inline const char *forContext(int context)
{
    return context == 6 ? List : Contents;
}

} // namespace tavro::HelpKeywords
