#pragma once

// Every section and key of Tavro32.ini, in one place. Values the program writes or compares
// are listed beside the key they belong to.

namespace tavro::SettingsKeys {

struct Key
{
    const char *section;
    const char *key;
};

// Main window
inline constexpr Key WindowState{"Window Options", "Windowstate"};     // "Maximized" | "Normal"
inline constexpr Key WindowTop{"Window Options", "Window Top"};        // twips
inline constexpr Key WindowLeft{"Window Options", "Window Left"};      // twips
inline constexpr Key WindowHeight{"Window Options", "Window Height"};  // twips; < 100 = default placement
inline constexpr Key WindowWidth{"Window Options", "Window Width"};    // twips
inline constexpr Key Tools{"Window Options", "Tools"};                 // "NONE" | "EXTENDED" | "TOOL BOX" | "BASIC"
inline constexpr Key ToolboxTop{"Window Options", "Toolboxtop"};       // twips
inline constexpr Key ToolboxLeft{"Window Options", "Toolboxleft"};     // twips
inline constexpr Key TextWrap{"Window Options", "Textwrap"};           // "True" | "false"
inline constexpr Key StatusBar{"Window Options", "Status Bar"};        // "Visible" | "Hidden"
inline constexpr Key TagMarks{"Window Options", "Tag Marks"};          // "Visible" | "Hidden"; missing: visible
inline constexpr Key KeepIndent{"Window Options", "Keep Indent"};      // "Yes" | "No"; missing: yes
inline constexpr Key DocumentView{"Window Options", "Documents"};     // "Windows" | "Tabs"; missing: windows

// Window font
inline constexpr Key FontName{"Window Font", "Name"};
inline constexpr Key FontSize{"Window Font", "Size"};
inline constexpr Key FontBold{"Window Font", "Bold"};      // "True" | "False"
inline constexpr Key FontItalic{"Window Font", "Italic"};  // "True" | "False"

inline constexpr Key CurrentDirectory{"Directory", "Current"};

// Recent files: "file0" .. "file3"
inline constexpr const char *RecentFilesSection = "LAST OPENED FILES";
inline constexpr const char *RecentFilePrefix = "file";

// Tag style
inline constexpr Key TagCase{"Tags", "Case"};              // "Lower" | "Normal"
inline constexpr Key TagP{"Tags", "P"};                    // "Closed" | "Conditional"
inline constexpr Key TagBold{"Tags", "Bold"};              // "Strong" | "B"
inline constexpr Key TagItalics{"Tags", "Italics"};        // "Em" | "I"
inline constexpr Key TagCenter{"Tags", "Center"};          // "P" | "Center"
inline constexpr Key ImageAutoSize{"Tags", "imageautosize"}; // "yes" | "no"
inline constexpr Key AltImage{"Tags", "altimage"};         // "0" | "1"
inline constexpr Key AltName{"Tags", "altname"};           // "0" | "1"
inline constexpr Key AltSize{"Tags", "altsize"};           // "0" | "1"

// Tool window positions (twips)
inline constexpr Key SpecialCharsTop{"Forms", "sc top"};
inline constexpr Key SpecialCharsLeft{"Forms", "sc left"};
inline constexpr Key QuickConvertTop{"Forms", "qc top"};
inline constexpr Key QuickConvertLeft{"Forms", "qc left"};
inline constexpr Key TagReferenceTop{"Forms", "tag top"};
inline constexpr Key TagReferenceLeft{"Forms", "tag left"};
inline constexpr Key SearchReplaceTop{"Forms", "sr top"};
inline constexpr Key SearchReplaceLeft{"Forms", "sr left"};
inline constexpr Key CustomToolTop{"Forms", "cu top "};    // the trailing blank is part of the name
inline constexpr Key CustomToolLeft{"Forms", "cu left "};

// Templates: "name N" and "file N" from 0 upward, the list ends at the first missing number
inline constexpr const char *TemplateSection = "template";
inline constexpr Key TemplateTop{"template", "Top "};
inline constexpr Key TemplateLeft{"template", "Left "};
inline constexpr const char *TemplateNamePrefix = "name ";
inline constexpr const char *TemplateFilePrefix = "file ";

inline constexpr Key UseTemplate{"GENERAL", "Use Template"};   // "Yes" | "0" | "NO"
inline constexpr Key TemplateFile{"GENERAL", "Template File"};

// Preview
inline constexpr const char *PreviewSection = "PREVIEW PREFS";
inline constexpr const char *BrowserKeyPrefix = "Browser";  // "Browser1" .. "Browser4"
inline constexpr Key PreviewOption{"PREVIEW PREFS", "Preview option"};
inline constexpr Key Preview{"PREVIEW PREFS", "Preview"};   // "File" | "Temp"
inline constexpr Key LivePort{"PREVIEW PREFS", "Live port"}; // live preview's port; missing or 0: any free one

inline constexpr Key Email{"User info", "E-mail"};

// Links: "link 0" (most recent) upward
inline constexpr const char *LinksSection = "Links";
inline constexpr const char *LinkKeyPrefix = "link ";

inline constexpr Key ShowScreen{"Startup", "Showscreen"};  // "Yes" | "nope"
inline constexpr Key LastSession{"Startup", "Last Session"}; // "Yes" | "No"; missing: no
inline constexpr Key ShowHints{"Help", "Showhints"};       // "0" | "1"
inline constexpr Key ToolTips{"Help", "Tool Tips"};        // "ON" | "OFF"
inline constexpr Key Accepted{"Agreement", "accepted"};    // the accepted version label

} // namespace tavro::SettingsKeys
