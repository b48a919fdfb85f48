/*
 * Describes the buttons of two tool bars and the floating tool box, and turns each press into a
 * command. Three tables of ToolButtonSpec, each built once, give every button its name, place and
 * size in twips, icon, hover text and Tool. ToolBarPanel and ToolBoxWindow create one ToolButton
 * per entry. A ToolButton writes its hover text to the workspace info line and hands presses to
 * runTool. runTool either runs a named workspace command or calls a TagCommands or insertion
 * function. While a dialog is open the tool box can be covered and disabled, and it saves its
 * position in the settings when closed.
 */
#include "ToolSurfaces.h"

#include "platform/AccessibleRoles.h"
#include "platform/ProgramIcons.h"

#include "workspace/Application.h"
#include "workspace/DialogFrame.h"
#include "workspace/SettingsKeys.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/NumberText.h"
#include "platform/PaletteColours.h"
#include "platform/PaletteIcons.h"
#include "platform/ProgramIcons.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"
#include "tags/Insertion.h"
#include "tags/TagCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace tavro {

namespace {

// These hover texts are shared by several tables; spokenName cuts the bracketed keys off again for
// screen readers.
constexpr auto kHeaderHover = "Create header from selected text.  (Shift + F<#> key)";
constexpr auto kCustomHover = "CUSTOM - Press Shift+Custom Button to change";
constexpr auto kCutHover = "Cut selected text to clipboard  (CTRL+X)";
constexpr auto kCopyHover = "Copy selected text to clipboard   (CTRL+C)";
constexpr auto kPasteHover = "Paste from clipboard   (CTRL+V)";
constexpr auto kDeleteHover = "Delete selected text   (DEL)";
constexpr auto kPreviewHover = "Preview in browser   (SHIFT+CTRL+F1)";
constexpr auto kBreakHover = "Insert line break   (Shift + Enter)";
constexpr auto kCommentHover = "Selected text as comment";

// The one-row tool bar, in twips. The standard buttons are s = 375 square at y = 60, with the
// larger preview button at the origin. Neighbours sit 360 apart, and larger steps such as 1320 to
// 1800 leave room between groups. A null hover, as on the centre button, makes
// ToolButton::hoverText ask TagCommands instead. Entries ending in 0, true set the needsDocument
// flag that runTool checks.
std::vector<ToolButtonSpec> basicButtons()
{
    const int y = 60, s = 375;
    return {
        {"Command3D16(1)", 0, 0, 555, 495, "preview", kPreviewHover, Tool::Preview},
        {"Command3D10(1)", 600, y, s, s, "new", "New file", Tool::New},
        {"Command3D9(1)", 960, y, s, s, "open", "Open File", Tool::Open},
        {"Command3D1(1)", 1320, y, s, s, "save", "Save code", Tool::Save},
        {"Command3D24(1)", 1800, y, s, s, "cut", kCutHover, Tool::Cut},
        {"Command3D23(1)", 2160, y, s, s, "copy", kCopyHover, Tool::Copy},
        {"Command3D22(1)", 2520, y, s, s, "paste", kPasteHover, Tool::Paste},
        {"Command3D21(1)", 2880, y, s, s, "delete", kDeleteHover, Tool::Delete},
        {"Command3D20(1)", 3360, y, s, s, "hrule", "Create horizontal line   (CTRL+H)", Tool::HRule, 0, true},
        {"Command3D4(1)", 3840, y, s, s, "bold", "Bold selected text (CTRL+B)", Tool::Bold},
        {"Command3D3(1)", 4200, y, s, s, "italic", "Italic selected text   (CTRL+I)", Tool::Italic},
        {"Command3D44(2)", 4560, y, s, s, "textattr", "Configure text attributes   (CTRL+A)", Tool::TextAttributes},
        {"Command3D29(1)", 5040, y, s, s, "image", "Insert image   (CTRL+M)", Tool::Image, 0, true},
        {"Command3D38(1)", 5400, y, s, s, "anchor", "Set internal Anchor", Tool::Anchor},
        {"Command3D30(1)", 5760, y, s, s, "link", "Create Link   (CTRL+K)", Tool::Link, 0, true},
        {"Command3D12(1)", 6240, y, s, s, "aligncenter", nullptr, Tool::Centre},
        {"Command3D7(1)", 6720, y, s, s, "linebreak", kBreakHover, Tool::LineBreak},
        {"Command3D8(1)", 7080, y, s, s, "paragraph", "Paragraph   (CTRL+P)", Tool::Paragraph},
        {"Command3D40(1)", 7560, y, s, s, "listdialog", "List dialog box   (CTRL+L)", Tool::ListDialog, 0, true},
        {"Command3D41(1)", 7920, y, s, s, "table", "Table dialog box   (CTRL+T)", Tool::TableDialog},
        {"Command3D37(1)", 8280, y, s, s, "form", "Create Form items", Tool::FormItems},
        {"Command3D42(1)", 8760, y, s, s, "custom", kCustomHover, Tool::Custom},
        {"Command3D28(1)", 9120, y, s, s, "comment", kCommentHover, Tool::Comment},
        {"Command3D5(1)", 9600, y, s, s, "print", "Print code", Tool::Print},
        {"Command3D39(1)", 10080, y, s, s, "pre", "Pre-formatted text", Tool::Pre},
        {"Command3D43(1)", 10440, y, s, s, "big", "BIG TEXT", Tool::Big},
        {"Command3D45(1)", 10800, y, s, s, "small", "small text", Tool::Small},
        {"Command3D34(1)", 11160, y, s, s, "wbr", "Word Break", Tool::WordBreak},
        {"Command3D35(1)", 11640, y, s, s, "removetags", "Remove HTML Tags", Tool::RemoveTags},
    };
}

// The extended bar has two rows, top = 0 and low = 300 twips, of buttons w = 375 wide and h = 315
// high. New, Open and Save are square and sit lower, at y = 120, beside the large preview button.
std::vector<ToolButtonSpec> extendedButtons()
{
    const int top = 0, low = 300, w = 375, h = 315;
    std::vector<ToolButtonSpec> b = {
        {"Command3D16(0)", 0, 0, 675, 615, "preview", kPreviewHover, Tool::Preview},
        {"Command3D10(0)", 840, 120, w, w, "new", "New file", Tool::New},
        {"Command3D9(0)", 1200, 120, w, w, "open", "Open File", Tool::Open},
        {"Command3D1(0)", 1560, 120, w, w, "save", "Save code", Tool::Save},
        {"Command3D24(0)", 2160, top, w, h, "cut", kCutHover, Tool::Cut},
        {"Command3D23(0)", 2520, top, w, h, "copy", kCopyHover, Tool::Copy},
        {"Command3D22(0)", 2880, top, w, h, "paste", kPasteHover, Tool::Paste},
        {"Command3D21(0)", 3240, top, w, h, "delete", kDeleteHover, Tool::Delete},
        {"Command3D11(0)", 3900, top, w, h, "alignleft", nullptr, Tool::AlignLeft},
        {"Command3D12(0)", 4260, top, w, h, "aligncenter", nullptr, Tool::Centre},
        {"Command3D13(0)", 4620, top, w, h, "alignright", nullptr, Tool::AlignRight},
        {"Command3D14(0)", 5280, top, w, h, "listitem", "Create list item", Tool::ListItem},
        {"Command3D25(0)", 5640, top, w, h, "ul", "add tags for Bulleted list", Tool::BulletList},
        {"Command3D27(0)", 6000, top, w, h, "ol", "Add tags for Numbered list", Tool::NumberedList},
        {"Command3D32(0)", 6360, top, w, h, "dl", "<DL> Tags for Definition list", Tool::DefinitionList},
        {"Command3D28(0)", 7020, top, w, h, "comment", kCommentHover, Tool::Comment},
        {"Command3D42(0)", 7380, top, w, h, "custom", kCustomHover, Tool::Custom},
        {"Command3D46(0)", 8040, top, w, h, "sup", "Superscript", Tool::Superscript},
        {"Command3D47(0)", 8400, top, w, h, "sub", "Subscript", Tool::Subscript},
        {"Command3D6(0)", 9000, top, w, h, "colors", "Select colors", Tool::Colours},
        {"Command3D35(0)", 9660, top, w, h, "removetags", "Remove HTML Tags", Tool::RemoveTags},
        {"Command3D34(0)", 10200, top, w, h, "wbr", "Word Break", Tool::WordBreak},
        {"Command3D33(0)", 10740, top, w, h, "tagref", "Quick reference table for tags   (F7)", Tool::TagReference},
        {"Command3D36(0)", 11100, top, w, h, "specialchars", "Quick reference table for Special Characters.  (F8)",
         Tool::SpecialChars},
        {"Command3D5(0)", 11580, top, w, h, "print", "Print code", Tool::Print},
        {"Command3D20(0)", 2160, low, w, h, "hrule", "Create horizontal line   (CTRL+H)", Tool::HRule, 0, true},
        {"Command3D4(0)", 2700, low, w, h, "bold", "Bold selected text (CTRL+B)", Tool::Bold},
        {"Command3D3(0)", 3060, low, w, h, "italic", "Italic selected text   (CTRL+I)", Tool::Italic},
        {"Command3D44(0)", 3420, low, w, h, "textattr", "Configure text attributes   (CTRL+A)", Tool::TextAttributes},
        {"Command3D29(0)", 4080, low, w, h, "image", "Insert image   (CTRL+M)", Tool::Image, 0, true},
        {"Command3D38(0)", 4440, low, w, h, "anchor", "Set internal Anchor", Tool::Anchor},
        {"Command3D30(0)", 4800, low, w, h, "link", "Create Link   (CTRL+K)", Tool::Link, 0, true},
        {"Command3D40(0)", 5460, low, w, h, "listdialog", "List dialog box   (CTRL+L)", Tool::ListDialog, 0, true},
        {"Command3D41(0)", 5820, low, w, h, "table", "Table dialog box   (CTRL+T)", Tool::TableDialog},
        {"Command3D37(0)", 6180, low, w, h, "form", "Create Form items", Tool::FormItems},
        {"Command3D7(0)", 6840, low, w, h, "linebreak", kBreakHover, Tool::LineBreak},
        {"Command3D8(0)", 7200, low, w, h, "paragraph", "Paragraph   (CTRL+P)", Tool::Paragraph},
        {"Command3D39(0)", 7860, low, w, h, "pre", "Pre-formatted text", Tool::Pre},
        {"Command3D43(0)", 8220, low, w, h, "big", "BIG TEXT", Tool::Big},
        {"Command3D45(0)", 8580, low, w, h, "small", "small text", Tool::Small},
        {"Command3D15(0)", 9120, low, w, h, "header", kHeaderHover, Tool::HeaderDialog, 0, true},
    };
    // The six header buttons continue the low row in 360-twip steps and carry their level in the
    // header field. For i = 2: x = 9840 + 720 = 10560, icon h3, name Command3D17(2), and runTool
    // wraps the selection in H3.
    static const char *const headerIcons[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    static const char *const headerNames[] = {"Command3D17(0)", "Command3D17(1)", "Command3D17(2)",
                                              "Command3D17(3)", "Command3D17(4)", "Command3D17(5)"};
    for (int i = 0; i < 6; ++i)
        b.push_back({headerNames[i], 9840 + 360 * i, low, w, h, headerIcons[i], nullptr, Tool::Header, i + 1});
    return b;
}

// The tool box has two columns at x = 0 and 300 and rows every 300 twips from 0 to 2700, each
// button 315 square. The preview button is 615 by 555 at 3000. ToolBoxWindow finds Command3D16 by
// name to give it the launch icon.
std::vector<ToolButtonSpec> boxButtons()
{
    const int s = 315, l = 0, r = 300;
    return {
        {"linebutt", l, 0, s, s, "hrule", "Create horizontal line.", Tool::HRule, 0, true},
        {"imagebutt", r, 0, s, s, "image", "Insert image", Tool::Image, 0, true},
        {"Command3D38", l, 300, s, s, "anchor", "Create Internal Anchor", Tool::Anchor, 0, true},
        {"Command3D30", r, 300, s, s, "link", "Create Link", Tool::Link, 0, true},
        {"Command3D13", l, 600, s, s, "alignright", nullptr, Tool::AlignRight},
        {"Command3D12", r, 600, s, s, "aligncenter", nullptr, Tool::Centre},
        {"Command3D4", l, 900, s, s, "bold", "Bold Selected Text", Tool::Bold},
        {"Command3D3", r, 900, s, s, "italic", "Italics for selected text.", Tool::Italic},
        {"Command3D8", l, 1200, s, s, "paragraph", "Create Paragraph spacing", Tool::Paragraph},
        {"Command3D7", r, 1200, s, s, "linebreak", kBreakHover, Tool::LineBreak},
        {"Command3D15(0)", l, 1500, s, s, "header", kHeaderHover, Tool::HeaderDialog, 0, true},
        {"Command3D44(1)", r, 1500, s, s, "textattr", "Configure Color/Size of selected text.", Tool::TextAttributes, 0,
         true},
        {"Command3D28", l, 1800, s, s, "comment", kCommentHover, Tool::Comment},
        {"Command3D42", r, 1800, s, s, "custom", kCustomHover, Tool::Custom},
        {"Command3D37", l, 2100, s, s, "form", "Configure Forms", Tool::FormItems, 0, true},
        {"Command3D41", r, 2100, s, s, "table", "Configure Table", Tool::TableDialog, 0, true},
        {"Command3D40", l, 2400, s, s, "listdialog", "Create List", Tool::ListDialog, 0, true},
        {"Command3D24", r, 2400, s, s, "cut", kCutHover, Tool::Cut},
        {"Command3D23", l, 2700, s, s, "copy", kCopyHover, Tool::Copy},
        {"Command3D22", r, 2700, s, s, "paste", kPasteHover, Tool::Paste},
        {"Command3D16", l, 3000, 615, 555, "preview", "Launch program to preview your page.", Tool::Preview, 0, true},
    };
}

/// Standard commands take the desktop's own pictures where the icon theme has them.
QIcon iconFor(const char *name)
{
    static const QHash<QString, QString> themed = {
        {"new", "document-new"}, {"open", "document-open"}, {"save", "document-save"}, {"print", "document-print"},
        {"cut", "edit-cut"},     {"copy", "edit-copy"},     {"paste", "edit-paste"},   {"delete", "edit-delete"}};
    // Only the eight names in the table have a theme name. For those, the drawn palette icon is
    // the fallback when the theme lacks the picture; every other name uses the drawn icon alone.
    // ProgramIcons::deferred receives this work as a callback rather than a finished icon.
    const QString own = QString::fromLatin1(name);
    const QString theme = themed.value(own);
    return ProgramIcons::deferred([own, theme] {
        const QIcon drawn = PaletteIcons::icon(own);
        return theme.isEmpty() ? drawn : QIcon::fromTheme(theme, drawn);
    });
}

/// What a screen reader calls a button: its hover text without the keys in brackets; the
/// buttons whose hover text changes with the moment say what they are.
QString spokenName(const ToolButtonSpec &spec)
{
    switch (spec.tool) {
    case Tool::AlignLeft: return QStringLiteral("Align to left");
    case Tool::Centre: return QStringLiteral("Center");
    case Tool::AlignRight: return QStringLiteral("Align to right");
    case Tool::Header: return QStringLiteral("Size %1 header").arg(spec.header);
    default: break;
    }
    // Every spec with a null hover is one of the four tools handled above, so the hover text
    // exists here. "Cut selected text to clipboard  (CTRL+X)" loses "(CTRL+X)" and then its
    // trailing spaces; "Create horizontal line." loses its period. A '(' at index 0 is kept,
    // because keys must be above 0.
    QString name = QString::fromUtf8(spec.hover);
    if (const qsizetype keys = name.lastIndexOf(u'('); keys > 0 && name.endsWith(u')'))
        name.truncate(keys);
    while (name.endsWith(u' ') || name.endsWith(u'.'))
        name.chop(1);
    return name;
}

bool hasDocument(Workspace &main)
{
    return main.ActiveDocument() != nullptr;
}

} // namespace

// Built on the first call; the returned reference stays valid for the rest of the program.
const std::vector<ToolButtonSpec> &basicToolBarButtons()
{
    static const std::vector<ToolButtonSpec> b = basicButtons();
    return b;
}

const std::vector<ToolButtonSpec> &extendedToolBarButtons()
{
    static const std::vector<ToolButtonSpec> b = extendedButtons();
    return b;
}

const std::vector<ToolButtonSpec> &toolBoxButtons()
{
    static const std::vector<ToolButtonSpec> b = boxButtons();
    return b;
}

// inToolBox selects tool-box behaviour: copy even with nothing selected, focus handed back to the
// editor, and no Shift form of the paragraph. modifiers are the keys held at the moment the button
// acted.
void runTool(Application &app, Workspace &main, const ToolButtonSpec &spec, bool inToolBox,
             Qt::KeyboardModifiers modifiers)
{
    if (spec.needsDocument && !hasDocument(main))
        return;
    // A few tool-box tools call this to give keys straight back to the editor after writing their
    // tag.
    const auto focusEditor = [&main] {
        if (DocumentWindow *doc = main.ActiveDocument())
            doc->editor()->setFocus();
    };
    switch (spec.tool) {
    case Tool::New: main.runCommand(QStringLiteral("mnunew")); break;
    case Tool::Open: main.runCommand(QStringLiteral("mnuopen")); break;
    case Tool::Save: main.runCommand(QStringLiteral("mnusave")); break;
    case Tool::Print: main.runCommand(QStringLiteral("mnuprint")); break;
    case Tool::Cut: TagCommands::Cut(app); break;
    case Tool::Copy: TagCommands::Copy(app, inToolBox); break;
    case Tool::Paste: TagCommands::Paste(app); break;
    case Tool::Delete: TagCommands::Delete(app); break;
    case Tool::HRule: main.runCommand(QStringLiteral("mnutline")); break;
    case Tool::Bold: TagCommands::Bold(app); break;
    case Tool::Italic: TagCommands::Italic(app); break;
    case Tool::TextAttributes: main.runCommand(QStringLiteral("mnutxax")); break;
    case Tool::Image: main.runCommand(QStringLiteral("mnutimage")); break;
    case Tool::Anchor: main.runCommand(QStringLiteral("anchor")); break;
    case Tool::Link: main.runCommand(QStringLiteral("mnulink")); break;
    case Tool::AlignLeft: TagCommands::AlignLeft(app); break;
    case Tool::Centre: TagCommands::Centre(app); if (inToolBox) focusEditor(); break;
    case Tool::AlignRight: TagCommands::AlignRight(app); if (inToolBox) focusEditor(); break;
    case Tool::LineBreak: InsertTag(app, QStringLiteral("BR")); break;
    case Tool::Paragraph:
        // The test compares for Shift alone, exactly, so Shift with Ctrl gives the plain
        // paragraph. The tool box never offers the centred form.
        if (!inToolBox && modifiers == Qt::ShiftModifier)
            TagCommands::ParagraphCentred(app);
        else
            TagCommands::Paragraph(app);
        break;
    case Tool::ListDialog: main.runCommand(QStringLiteral("mnuref")); break;
    case Tool::TableDialog: main.runCommand(QStringLiteral("mnutabxx")); break;
    case Tool::FormItems: main.runCommand(QStringLiteral("Formz")); break;
    // No table marks Custom as needsDocument, but it still needs a document. Any of Shift, Ctrl or
    // Alt runs mnuce, which TextDialogs binds to ShowCustomTool; a plain press runs mnuqi, bound
    // to QuickInsertCustom.
    case Tool::Custom:
        if (!hasDocument(main))
            return;
        main.runCommand(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) ? QStringLiteral("mnuce")
                                                                                               : QStringLiteral("mnuqi"));
        break;
    case Tool::Comment: TagCommands::Comment(app); if (inToolBox) focusEditor(); break;
    case Tool::Pre: WrapInTag(app, QStringLiteral("PRE")); break;
    case Tool::Big: WrapInTag(app, QStringLiteral("BIG")); break;
    case Tool::Small: WrapInTag(app, QStringLiteral("SMALL")); break;
    case Tool::WordBreak: WrapInTag(app, QStringLiteral("WBR")); break;
    case Tool::RemoveTags: main.runCommand(QStringLiteral("mnurt")); break;
    case Tool::Preview: main.runCommand(QStringLiteral("mnuprevvv")); break;
    case Tool::Header: WrapInTag(app, QStringLiteral("H%1").arg(spec.header)); break;
    case Tool::HeaderDialog: main.runCommand(QStringLiteral("mnuhdlg")); break;
    case Tool::ListItem: InsertTag(app, QStringLiteral("LI")); break;
    case Tool::BulletList: WrapInTag(app, QStringLiteral("UL")); break;
    case Tool::NumberedList: WrapInTag(app, QStringLiteral("OL")); break;
    case Tool::DefinitionList: WrapInTag(app, QStringLiteral("DL")); break;
    case Tool::Superscript: WrapInTag(app, QStringLiteral("SUP")); break;
    case Tool::Subscript: WrapInTag(app, QStringLiteral("SUB")); break;
    case Tool::Colours: main.runCommand(QStringLiteral("mnudocclx")); break;
    case Tool::TagReference: main.runCommand(QStringLiteral("mnutagqr")); break;
    // Runs the modal special-characters form, as TextDialogs binds Command3D36.
    case Tool::SpecialChars: main.runCommand(QStringLiteral("Command3D36")); break;
    }
    // Under a window manager the click made the tool box the active window: the keys go back to
    // the document unless the tool opened a window of its own.
    if (inToolBox && !DialogFrame::anyOpen(main) && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget())
        main.focusActiveDocument();
}

// The button places itself on its parent, in pixels converted from the spec's twips, rather than
// joining a layout.
ToolButton::ToolButton(const ToolButtonSpec &spec, bool inToolBox, Application &app, Workspace &main, QWidget *parent)
    : QToolButton(parent), m_spec(spec), m_inToolBox(inToolBox), m_app(app), m_main(main)
{
    setObjectName(QString::fromLatin1(spec.name));
    setAutoRaise(true);
    setIcon(iconFor(spec.icon));
    setGeometry(Twips::toPixels(spec.x), Twips::toPixels(spec.y), Twips::toPixels(spec.w), Twips::toPixels(spec.h));
    // The icon is the button's smaller side less 6 pixels, held between 12 and 32. A 25-pixel
    // square button gets a 19-pixel icon, a 50-pixel one 32, and a 14-pixel one is raised to 12.
    const int side = qMin(width(), height()) - 6;
    setIconSize(QSize(qMax(12, qMin(side, 32)), qMax(12, qMin(side, 32))));
    // Mouse tracking lets plain moves reach event, which keeps the info line in step with the
    // pointer.
    setMouseTracking(true);
    // The press-acting paragraph button takes focus on a click as well as by Tab; the others only
    // by Tab.
    setFocusPolicy(actsOnPress() ? Qt::StrongFocus : Qt::TabFocus);
    setAccessibleName(spokenName(spec));
    if (spec.hover)
        setAccessibleDescription(QString::fromUtf8(spec.hover));
    // Buttons that act on press or on release are run from the mouse handlers below. Only the rest
    // use clicked, with the modifiers held when the click completes.
    if (!actsOnPress() && !actsOnRelease())
        connect(this, &QToolButton::clicked, this, [this] { run(QGuiApplication::keyboardModifiers()); });
}

// True only for the paragraph button on a tool bar, which runs on any mouse press or fresh key
// press instead of on a click.
bool ToolButton::actsOnPress() const
{
    return m_spec.tool == Tool::Paragraph && !m_inToolBox;
}

// True only for Custom, which runs on a left release inside the button. The modifiers of that
// release choose between mnuce and mnuqi in runTool.
bool ToolButton::actsOnRelease() const
{
    return m_spec.tool == Tool::Custom;
}

// A fixed hover text always wins. The alignment buttons compute theirs from the current selection
// and style each time they are hovered.
QString ToolButton::hoverText() const
{
    if (m_spec.hover)
        return QString::fromUtf8(m_spec.hover);
    switch (m_spec.tool) {
    case Tool::AlignLeft: return TagCommands::alignHoverText(m_app, TagCommands::Align::Left);
    case Tool::Centre: return TagCommands::alignHoverText(m_app, TagCommands::Align::Centre);
    case Tool::AlignRight: return TagCommands::alignHoverText(m_app, TagCommands::Align::Right);
    case Tool::Header: return QStringLiteral("Size %1 header").arg(m_spec.header);
    default: return {};
    }
}

void ToolButton::run(Qt::KeyboardModifiers modifiers)
{
    runTool(m_app, m_main, m_spec, m_inToolBox, modifiers);
}

// Hovering, by entering or moving, writes the hover text to the workspace info line; hovering the
// tag reference button also moves focus to the editor.
bool ToolButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
        m_main.setInfo(hoverText());
        if (m_spec.tool == Tool::TagReference)
            if (DocumentWindow *doc = m_main.ActiveDocument())
                doc->editor()->setFocus();
        if (event->type() == QEvent::MouseMove) {
            // Handled here: the bar behind must not clear the text again.
            QToolButton::event(event);
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::ToolTip:
        setToolTip(hoverText()); // the same words, for where the status bar is hidden
        break;
    default:
        break;
    }
    // Enter, tool tips and all other events still reach the base class, so the tool tip shows the
    // text just set.
    return QToolButton::event(event);
}

// The press-acting button runs for any mouse button, after the base class has drawn it pressed.
void ToolButton::mousePressEvent(QMouseEvent *event)
{
    if (actsOnPress()) {
        // Any mouse button presses this one.
        QToolButton::mousePressEvent(event);
        event->accept();
        run(event->modifiers());
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept(); // a right click on a button does not open the tool view menu
        return;
    }
    QToolButton::mousePressEvent(event);
}

// The base class handles the release first. Custom then runs only for a left release that ends
// inside the button, so dragging off cancels it.
void ToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    QToolButton::mouseReleaseEvent(event);
    if (actsOnRelease() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        run(event->modifiers());
}

// Each fresh key press runs the press-acting button once, ignoring repeats, and always with no
// modifiers, so the keyboard gives the plain paragraph.
void ToolButton::keyPressEvent(QKeyEvent *event)
{
    if (actsOnPress() && !event->isAutoRepeat()) {
        run(Qt::NoModifier);
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// In the tool box, Custom passes focus to the active document's editor, if any, as soon as it
// receives it.
void ToolButton::focusInEvent(QFocusEvent *event)
{
    QToolButton::focusInEvent(event);
    if (m_inToolBox && m_spec.tool == Tool::Custom)
        if (DocumentWindow *doc = m_main.ActiveDocument())
            doc->editor()->setFocus();
}

// An index of 1 builds the basic bar; any other value builds the extended one. The buttons place
// themselves, so the preferred width is the furthest right edge plus 4 pixels.
ToolBarPanel::ToolBarPanel(int index, Application &app, Workspace &main, QWidget *parent)
    : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("toolba(%1)").arg(index));
    setMouseTracking(true);
    const auto &buttons = index == 1 ? basicToolBarButtons() : extendedToolBarButtons();
    int right = 0;
    for (const ToolButtonSpec &spec : buttons) {
        auto *b = new ToolButton(spec, false, app, main, this);
        right = qMax(right, b->geometry().right());
    }
    // The height must be fixed before the separator below, which reads it.
    setFixedHeight(Twips::toPixels(index == 1 ? 495 : 660));
    AccessibleRoles::set(this, QAccessible::ToolBar);
    setAccessibleName(index == 1 ? QStringLiteral("Tool bar") : QStringLiteral("Extended tool bar"));
    m_width = right + 4;
    setAutoFillBackground(true);
    // Only the basic bar has a separator, at 540 twips, near the right edge of the preview button
    // and before New at 600.
    if (index == 1) {
        auto *separator = new QFrame(this);
        separator->setFrameShape(QFrame::VLine);
        // The light edge of the theme's 3-D shades: white on a light theme.
        PaletteColours::follow(this, [this, separator] {
            separator->setStyleSheet(QStringLiteral("color: %1;").arg(palette().color(QPalette::Light).name()));
        });
        separator->setGeometry(Twips::toPixels(540), 2, 2, height() - 4);
    }
}

// Wide enough for every button, while a minimum width of 0 lets a narrow window clip the bar
// instead of growing.
QSize ToolBarPanel::sizeHint() const
{
    return {m_width, height()};
}

QSize ToolBarPanel::minimumSizeHint() const
{
    return {0, height()};
}

// Moving over the bar's empty area blanks the info line to two spaces, written only when it
// differs. ToolButton::event accepts moves over buttons, so those do not arrive here.
void ToolBarPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_main.info() != u"  ")
        m_main.setInfo(QStringLiteral("  "));
    QWidget::mouseMoveEvent(event);
}

// A right click pops up the menu of the mnuutolsx action at the cursor. ToolButton swallows right
// presses, so this happens only off the buttons, except on the press-acting paragraph button,
// which runs its tool instead.
void ToolBarPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (QAction *views = m_main.action(QStringLiteral("mnuutolsx")); views && views->menu<QMenu *>())
            views->menu<QMenu *>()->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// A tool window parented to the workspace's dialog parent, with a title bar and close box but an
// empty title, deleted when closed.
ToolBoxWindow::ToolBoxWindow(Application &app, Workspace &main)
    : QWidget(main.dialogParent(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("tools"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    AccessibleRoles::set(this, QAccessible::Window);
    setAccessibleName(QStringLiteral("Tool box"));
    for (const ToolButtonSpec &spec : toolBoxButtons())
        new ToolButton(spec, true, app, main, this);
    // The launch button shows the browser chosen for preview.
    if (auto *launch = findChild<QToolButton *>(QStringLiteral("Command3D16")))
        launch->setIcon(main.launchIcon());
    // The black cover spans the 615-twip button column of the 710 by 3555 twip window and stays
    // hidden until setCovered shows it.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("Picture2"));
    m_cover->setStyleSheet(QStringLiteral("background: black;"));
    m_cover->setGeometry(0, 0, Twips::toPixels(615), Twips::toPixels(3555));
    m_cover->hide();
    setFixedSize(Twips::toPixels(710), Twips::toPixels(3555));

    // The saved position is text holding twips; it becomes a number through
    // NumberText::numericValue and then pixels.
    Settings &s = app.settings();
    const int top = Twips::toPixels(NumberText::numericValue(s.ReadSetting(SettingsKeys::ToolboxTop)));
    const int left = Twips::toPixels(NumberText::numericValue(s.ReadSetting(SettingsKeys::ToolboxLeft)));
    move(left, top);
}

// Covering shows the black panel above the buttons and disables the whole window; repaint draws
// the change at once instead of waiting for an update.
void ToolBoxWindow::setCovered(bool covered)
{
    m_cover->setVisible(covered);
    m_cover->raise();
    setEnabled(!covered);
    repaint();
}

bool ToolBoxWindow::isCovered() const
{
    return !m_cover->isHidden();
}

void ToolBoxWindow::closeEvent(QCloseEvent *event)
{
    // While a dialog covers it the close box does nothing, as with any disabled window.
    if (isCovered() && event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close requested by code, not spontaneous, gets here even while covered. The position is
    // taken before mnutolnun runs, and both settings are then written in twips through
    // withSignPlace.
    Settings &s = m_app.settings();
    const QPoint p = pos();
    m_main.runCommand(QStringLiteral("mnutolnun"));
    s.WriteSetting(SettingsKeys::ToolboxTop, NumberText::withSignPlace(Twips::fromPixels(p.y())));
    s.WriteSetting(SettingsKeys::ToolboxLeft, NumberText::withSignPlace(Twips::fromPixels(p.x())));
    event->accept();
}

} // namespace tavro
