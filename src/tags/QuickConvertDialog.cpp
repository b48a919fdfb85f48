/*
 * Writes the character reference for one character into the active editor. QuickConvert() converts
 * a single selected character at once. For any other selection it opens the small quikconv window,
 * whose text box converts the first character typed and then closes. Both paths end in
 * writeReference(), which replaces the selection with QuickConvertText() of that character.
 */
#include "QuickConvertDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tavro {

namespace {
/// The one character `text` holds, or nothing when it holds none or several. A selected line
/// break is not a character to convert: "&#10;" would join the lines.
std::optional<char32_t> singleCharacter(const QString &text)
{
    // Counted in code points, so a character held as two UTF-16 units still counts as one; "ab" or
    // an empty selection gives nothing and the window opens instead.
    const QList<uint> points = text.toUcs4();
    if (points.size() != 1)
        return std::nullopt;
    const auto c = static_cast<char32_t>(points.first());
    if (c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029')
        return std::nullopt;
    return c;
}

void writeReference(Application &app, char32_t character)
{
    // Straight into the text: the editor's own change handling marks the document.
    if (TextEditor *ed = app.activeEditor())
        ed->replaceSelection(QuickConvertText(character));
}
} // namespace

QString QuickConvertText(char32_t k)
{
    // Named references cover the blank, the four markup characters and the letters c, t and r in
    // either case; any other code point becomes its decimal number, so "A" (65) gives "&#65;".
    switch (k) {
    case U' ': return QStringLiteral("&nbsp;");
    case U'<': return QStringLiteral("&lt;");
    case U'>': return QStringLiteral("&gt;");
    case U'"': return QStringLiteral("&quot;");
    case U'&': return QStringLiteral("&amp;");
    case U'c': case U'C': return QStringLiteral("&copy;");
    case U't': case U'T': return QStringLiteral("&trade;");
    case U'r': case U'R': return QStringLiteral("&reg;");
    default: return QStringLiteral("&#") + QString::number(static_cast<quint32>(k)) + u';';
    }
}

void QuickConvert(Application &app, Workspace &main)
{
    TextEditor *ed = app.activeEditor();
    // With no active editor nothing is written and no window opens.
    if (!ed)
        return;
    if (const auto one = singleCharacter(ed->selText())) {
        writeReference(app, *one);
        return;
    }
    DialogFrame::open<QuickConvertDialog>(app, main);
}

QuickConvertDialog::QuickConvertDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("convert"),
                  {.placement = Placement::Stored,
                   .coversToolBox = false, // a small window beside the document, like the special characters
                   .topKey = SettingsKeys::QuickConvertTop,
                   .leftKey = SettingsKeys::QuickConvertLeft})
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D1"));
    help->setToolTip(QStringLiteral("Help"));
    help->setAutoDefault(false);
    help->setFixedWidth(24);
    setHelp(help, QString::fromLatin1(HelpKeywords::QuickConvert));
    m_char = new QLineEdit(this);
    m_char->setObjectName(QStringLiteral("Text1"));
    m_char->setAccessibleName(QStringLiteral("Character to convert"));
    m_char->setToolTip(QStringLiteral("Type the character to convert"));
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("Command1"));
    close->setAutoDefault(false);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFixedWidth(24);
    row->addWidget(help);
    row->addWidget(m_char, 1);
    row->addWidget(close);
    // The width is fixed, given in twips and converted to pixels, so the window keeps the same
    // small size.
    setFixedWidth(Twips::toPixels(1500));
    connect(close, &QPushButton::clicked, this, &QuickConvertDialog::reject);
    // textEdited fires for the user's typing and pasting but not for setText(), so the first
    // keystroke in the box converts at once.
    connect(m_char, &QLineEdit::textEdited, this, &QuickConvertDialog::convert);
}

bool QuickConvertDialog::prepare()
{
    // Only checks that there is an active editor to write into.
    return app().activeEditor() != nullptr;
}

void QuickConvertDialog::opened()
{
    m_char->setFocus();
}

void QuickConvertDialog::convert()
{
    // Only the first code point is used: pasting "abc" writes the reference for "a", and the rest
    // is dropped when the window closes.
    const QList<uint> points = m_char->text().toUcs4();
    if (points.isEmpty())
        return;
    const auto character = static_cast<char32_t>(points.first());
    writeReference(app(), character);
    accept();
}

} // namespace tavro
