/*
 * Builds a named anchor around the active editor's selection and inserts it. The dialog asks for
 * the name. On OK it reads the selected text, wraps it with AnchorText in the case that the
 * application's TagCase picks, and hands the result to InsertText. prepare reports false when
 * there is no active editor.
 */
#include "AnchorDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavro {

QString AnchorText(const QString &name, const QString &selection, int tagCase)
{
    // Only a tagCase of 1 gives lower-case tags; any other value gives upper case. So "top" around
    // "Intro" is <a name="top">Intro</a> with 1 and <A NAME="top">Intro</A> with 0.
    if (tagCase == 1)
        return QStringLiteral("<a name=\"") + name + QStringLiteral("\">") + selection + QStringLiteral("</a>");
    return QStringLiteral("<A NAME=\"") + name + QStringLiteral("\">") + selection + QStringLiteral("</A>");
}

AnchorDialog::AnchorDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Insert Anchor"), {.closesWhenLeft = true})
{
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Anchor &name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setMinimumWidth(160);
    label->setBuddy(m_name);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setAutoDefault(false);
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D3"));
    help->setToolTip(QStringLiteral("Help"));
    help->setAutoDefault(false);
    help->setFixedWidth(28);
    setHelp(help, QString::fromLatin1(HelpKeywords::Anchor));
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(help, 1, 0, Qt::AlignLeft);
    grid->addWidget(ok, 1, 2);
    grid->addWidget(cancel, 1, 3);
    connect(ok, &QPushButton::clicked, this, &AnchorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &AnchorDialog::reject);
}

bool AnchorDialog::prepare()
{
    return app().activeEditor() != nullptr;
}

void AnchorDialog::opened()
{
    m_name->setFocus();
}

void AnchorDialog::accept()
{
    // The editor is looked up again because it may have gone while the dialog was open. With none,
    // nothing is inserted, but the dialog still closes as accepted.
    if (TextEditor *ed = app().activeEditor())
        InsertText(app(), AnchorText(m_name->text(), ed->selText(), app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
