/*
 * Builds the Create Header dialog and the heading markup it writes. The constructor lays out a
 * text box above a row holding a help button, an alignment box, six level buttons and Cancel.
 * prepare() copies the active editor's selection into the text box. Each level button calls
 * insert(), which builds the heading with HeaderText(), puts it in place of the selection and
 * closes the dialog.
 */
#include "HeaderDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace tavro {

QString HeaderText(int level, const QString &align, const QString &text, int tagCase)
{
    // Only tagCase 1 lower-cases, and it affects the tag names and the alignment but never the
    // heading text: level 2, "ALIGN=CENTER" and "Hi" give "<h2 align=center>Hi</h2>" with tagCase
    // 1 and "<H2 ALIGN=CENTER>Hi</H2>" otherwise.
    const bool lower = tagCase == 1;
    QString h = (lower ? QStringLiteral("<h") : QStringLiteral("<H")) + QString::number(level);
    // The "(default)" entry adds no attribute at all, so level 3 with "Hi" gives "<H3>Hi</H3>".
    if (align != u"(default)")
        h += u' ' + (lower ? align.toLower() : align);
    return h + u'>' + text + (lower ? QStringLiteral("</h") : QStringLiteral("</H")) + QString::number(level) + u'>';
}

HeaderDialog::HeaderDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Create Header"), {})
{
    auto *layout = new QVBoxLayout(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFrame(false);
    m_text->setMaxLength(std::numeric_limits<int>::max()); // a long selection must come back whole
    m_text->setAccessibleName(QStringLiteral("Header text"));
    layout->addWidget(m_text);

    auto *row = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D1"));
    help->setToolTip(QStringLiteral("Help"));
    help->setFixedWidth(28);
    help->setAutoDefault(false);
    setHelp(help, QString::fromLatin1(HelpKeywords::Header));
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("Combo1"));
    m_align->setEditable(true); // any attribute text may be typed here
    m_align->setInsertPolicy(QComboBox::NoInsert);
    // With no completer, a typed prefix such as "ALIGN=L" is not completed to a list entry, so the
    // typed text is used exactly as it stands.
    m_align->setCompleter(nullptr);
    m_align->addItems({QStringLiteral("ALIGN=CENTER"), QStringLiteral("ALIGN=LEFT"), QStringLiteral("ALIGN=RIGHT"),
                       QStringLiteral("(default)")});
    m_align->setCurrentIndex(m_align->findText(QStringLiteral("(default)")));
    m_align->setAccessibleName(QStringLiteral("Alignment"));
    row->addWidget(help);
    row->addWidget(m_align, 1);
    for (int i = 0; i < 6; ++i) {
        auto *level = new QPushButton(QStringLiteral("H%1").arg(i + 1), this);
        level->setObjectName(QStringLiteral("Command3D3(%1)").arg(i));
        level->setAutoDefault(false);
        level->setFixedWidth(36);
        // Button i, from 0 to 5, inserts level i + 1, so the six buttons give H1 to H6.
        connect(level, &QPushButton::clicked, this, [this, i] { insert(i + 1); });
        row->addWidget(level);
    }
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &HeaderDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
}

bool HeaderDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    // Returns false and leaves the box alone when no editor is active; otherwise the box starts
    // with the selection, which insert() then replaces.
    m_text->setText(ed->selText());
    return true;
}

void HeaderDialog::opened()
{
    m_text->setFocus();
}

void HeaderDialog::insert(int level)
{
    InsertText(app(), HeaderText(level, m_align->currentText(), m_text->text(), app().TagCase));
    accept();
}

} // namespace tavro
