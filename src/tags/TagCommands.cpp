/*
 * Implements the tag menu and toolbar commands on the active editor. Most build markup from
 * TagCase and the stored tag settings, then pass it to InsertText, InsertTag or WrapInTag, which
 * mark the document. Copy, Cut, Paste and Delete work on the editor and the clipboard directly.
 * registerMenuCommands() binds the kMenuTags items and three setting-driven commands on the
 * workspace.
 */
#include "TagCommands.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavro::TagCommands {

namespace K = SettingsKeys;

namespace {
/// The upper-case form, or the lower-case one when tags are written in lower case.
QString cased(Application &app, const QString &upper)
{
    // Only TagCase 1 lower-cases; any other value keeps the upper-case form.
    return app.TagCase == 1 ? upper.toLower() : upper;
}

void alignedParagraph(Application &app, const QString &align)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    const QString selection = ed->selText();
    // With nothing selected, only the attribute, such as " ALIGN=LEFT", is written, to sit inside
    // a tag being typed. With a selection, the text is wrapped, e.g. "<p align=left>x</p>" when
    // TagCase is 1; cased() touches only the tag pieces, never the selection.
    if (selection.isEmpty())
        InsertText(app, cased(app, QStringLiteral(" ALIGN=") + align));
    else
        InsertText(app, cased(app, QStringLiteral("<P ALIGN=") + align + u'>') + selection + cased(app, QStringLiteral("</P>")));
}

struct MenuTag
{
    const char *item;
    // Wrap entries go to WrapInTag; Single ones, such as BR and LI, go to InsertTag and get no
    // closing tag.
    enum { Wrap, Single } kind;
    const char *tag;
};

const MenuTag kMenuTags[] = {
    {"mnuth(1)", MenuTag::Wrap, "H1"},       {"mnuth(2)", MenuTag::Wrap, "H2"},
    {"mnuth(3)", MenuTag::Wrap, "H3"},       {"mnuth(4)", MenuTag::Wrap, "H4"},
    {"mnuth(5)", MenuTag::Wrap, "H5"},       {"mnuth(6)", MenuTag::Wrap, "H6"},
    {"mnutu", MenuTag::Wrap, "U"},           {"mnubig", MenuTag::Wrap, "BIG"},
    {"mnusmall", MenuTag::Wrap, "SMALL"},    {"mnusup", MenuTag::Wrap, "SUP"},
    {"mnusub", MenuTag::Wrap, "SUB"},        {"mnutblink", MenuTag::Wrap, "CODE"},
    {"mnutbr", MenuTag::Single, "BR"},       {"mnuwbrr", MenuTag::Single, "WBR"},
    {"mnunobr", MenuTag::Wrap, "NOBR"},      {"mnublok", MenuTag::Wrap, "BLOCKQUOTE"},
    {"mnutpre", MenuTag::Wrap, "PRE"},       {"mnutli", MenuTag::Single, "LI"},
    {"mnutul", MenuTag::Wrap, "UL"},         {"mnutol", MenuTag::Wrap, "OL"},
    {"mnudl", MenuTag::Wrap, "DL"},          {"mnudt", MenuTag::Single, "DT"},
    {"mnudd", MenuTag::Single, "DD"},        {"mnutable", MenuTag::Wrap, "TABLE"},
    {"mnutr", MenuTag::Wrap, "TR"},          {"mnutd", MenuTag::Wrap, "TD"},
    {"mnuthx", MenuTag::Wrap, "TH"},         {"mnucaptio", MenuTag::Wrap, "CAPTION"},
};
} // namespace

void Bold(Application &app)
{
    // The setting must be exactly "Strong" to give STRONG; any other value, including "strong",
    // gives B.
    WrapInTag(app, app.settings().ReadSetting(K::TagBold) == u"Strong" ? QStringLiteral("STRONG") : QStringLiteral("B"));
}

void Italic(Application &app)
{
    // Unlike Bold, this comparison ignores case: "em" or "Em" both give EM.
    WrapInTag(app, app.settings().ReadSetting(K::TagItalics).toUpper() == u"EM" ? QStringLiteral("EM") : QStringLiteral("I"));
}

void Paragraph(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    const bool empty = ed->selLength() == 0;
    // Only a "Closed" setting wraps an empty selection, giving "<P></P>" with the caret between
    // the tags. Otherwise an empty selection gets a lone "<P>", and a selection is always wrapped.
    if (app.settings().ReadSetting(K::TagP) != u"Closed" && empty)
        InsertTag(app, QStringLiteral("P"));
    else
        WrapInTag(app, QStringLiteral("P"));
}

void ParagraphCentred(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    // Always wraps, even an empty selection, giving "<P ALIGN=CENTER></P>" with the caret after
    // it.
    InsertText(app, cased(app, QStringLiteral("<P ALIGN=CENTER>")) + ed->selText() + cased(app, QStringLiteral("</P>")));
}

void Centre(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    if (ed->selLength() == 0) {
        InsertText(app, cased(app, QStringLiteral(" ALIGN=CENTER")));
        return;
    }
    // With a selection, a "P" setting gives an aligned paragraph; any other value gives a CENTER
    // element.
    if (app.settings().ReadSetting(K::TagCenter) == u"P")
        alignedParagraph(app, QStringLiteral("CENTER"));
    else
        WrapInTag(app, QStringLiteral("CENTER"));
}

void AlignLeft(Application &app) { alignedParagraph(app, QStringLiteral("LEFT")); }
void AlignRight(Application &app) { alignedParagraph(app, QStringLiteral("RIGHT")); }

void Comment(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    InsertText(app, QStringLiteral("<!-- ") + ed->selText() + QStringLiteral(" -->"));
}

void Copy(Application &app, bool evenWhenEmpty)
{
    TextEditor *ed = app.activeEditor();
    // evenWhenEmpty lets an empty selection still replace the clipboard contents.
    if (!ed || (!evenWhenEmpty && ed->selLength() == 0))
        return;
    QGuiApplication::clipboard()->setMimeData(ed->selectionMimeData());
    ed->setFocus();
}

void Cut(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    QGuiApplication::clipboard()->setMimeData(ed->selectionMimeData());
    // The selection is deleted only after its data is on the clipboard; these edits bypass the
    // insertion functions, so they don't set the saved state themselves.
    ed->replaceSelection(QString());
    ed->setFocus();
}

void Paste(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    // When the clipboard holds no text, pasting still clears the selection.
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(); data && data->hasText())
        ed->pasteFrom(data);
    else
        ed->replaceSelection(QString());
    ed->setFocus();
}

void Delete(Application &app)
{
    TextEditor *ed = app.activeEditor();
    if (!ed)
        return;
    ed->replaceSelection(QString());
    ed->setFocus();
}

QString alignHoverText(Application &app, Align align)
{
    TextEditor *ed = app.activeEditor();
    if (!ed) {
        switch (align) {
        case Align::Left: return QStringLiteral("Align to left");
        case Align::Centre: return QStringLiteral("Center");
        case Align::Right: return QStringLiteral("Align to right");
        }
    }
    // With a document open, the text previews what the button would write. That depends on whether
    // anything is selected and, for centring, on the TagCenter setting.
    const bool empty = ed->selLength() == 0;
    switch (align) {
    case Align::Left:
        return empty ? QStringLiteral(" ALIGN=LEFT") : QStringLiteral("<P ALIGN=LEFT></P> - text is selected");
    case Align::Right:
        return empty ? QStringLiteral(" ALIGN=RIGHT") : QStringLiteral("<P ALIGN=RIGHT></P> - text is selected");
    case Align::Centre:
        if (empty)
            return QStringLiteral("ALIGN=CENTER -- No text is selected");
        return app.settings().ReadSetting(K::TagCenter) == u"P"
                   ? QStringLiteral("<P ALIGN=CENTER></P> -- text is selected")
                   : QStringLiteral("<CENTER> </CENTER> -- Text is selected");
    }
    return {};
}

void registerMenuCommands(Application &app, Workspace &main)
{
    for (const MenuTag &t : kMenuTags) {
        const QString tag = QString::fromLatin1(t.tag);
        if (t.kind == MenuTag::Wrap)
            main.setMenuHandler(QString::fromLatin1(t.item), [&app, tag] { WrapInTag(app, tag); });
        else
            main.setMenuHandler(QString::fromLatin1(t.item), [&app, tag] { InsertTag(app, tag); });
    }
    // These three read their settings each time they run, so a changed setting takes effect at the
    // next use.
    main.setMenuHandler(QStringLiteral("mnutb"), [&app] { Bold(app); });
    main.setMenuHandler(QStringLiteral("mnuti"), [&app] { Italic(app); });
    main.setMenuHandler(QStringLiteral("mnutp"), [&app] { Paragraph(app); });
}

} // namespace tavro::TagCommands
