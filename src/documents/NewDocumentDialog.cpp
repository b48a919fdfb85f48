/*
 * Collects a title, optional comments and a skeleton kind, then on OK opens a new document window
 * filled with the text that SkeletonText builds from them. The constructor connects the stamp
 * buttons to append text at the end of the comments, the kind radios to swap between the fields
 * page and a notice, and Templates to hand over to the template dialog. accept builds the text
 * with the application's tag case and line break, empties the new editor's undo history, and for
 * any skeleton but No Tags runs the colours command once the dialog has closed.
 */
#include "NewDocumentDialog.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
// Text-only tool button owned by `parent`, with the given object name, so each button can be
// looked up by that name.
QToolButton *commentButton(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

NewDocumentDialog::NewDocumentDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("  New HTML Document"), {}),
      m_app(app), m_main(main)
{
    auto *layout = new QVBoxLayout(this);

    // Two pages: the fields at index 0, then the cover. onKindChosen picks the fields by
    // widget(0), so they must stay the first page added.
    m_area = new QStackedWidget(this);
    auto *fields = new QWidget(m_area);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new QLabel(QStringLiteral("&Title:"), fields);
    m_title = new QLineEdit(QStringLiteral("New Document"), fields);
    m_title->setObjectName(QStringLiteral("title"));
    titleLabel->setBuddy(m_title);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_title, 0, 1);
    auto *commentLabel = new QLabel(QStringLiteral("Co&mments:"), fields);
    m_comments = new QPlainTextEdit(fields);
    m_comments->setObjectName(QStringLiteral("comments"));
    // Tab moves on to the next control instead of typing a tab into the comments.
    m_comments->setTabChangesFocus(true);
    m_comments->setFixedHeight(80);
    commentLabel->setBuddy(m_comments);
    grid->addWidget(commentLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_comments, 1, 1);
    auto *commentRow = new QHBoxLayout;
    QToolButton *date = commentButton(QStringLiteral("Command3D2"), QStringLiteral("Date"),
                                      QStringLiteral("Add the date of creation to the comments"), fields);
    QToolButton *time = commentButton(QStringLiteral("Command3D4"), QStringLiteral("Time"),
                                      QStringLiteral("Add the current time to the comments"), fields);
    QToolButton *copyright = commentButton(QStringLiteral("Command3D7"), QStringLiteral("\u00A9 Year"),
                                           QStringLiteral("Add a copyright notice to the comments"), fields);
    QToolButton *name = commentButton(QStringLiteral("Command3D6"), QStringLiteral("Name"),
                                      QStringLiteral("Add your name to the comments"), fields);
    for (QToolButton *b : {date, time, copyright, name})
        commentRow->addWidget(b);
    commentRow->addStretch(1);
    grid->addLayout(commentRow, 2, 1);
    m_area->addWidget(fields);

    // Shown instead of the fields for No Tags: SkeletonText gives empty text for that kind, so the
    // title and comments would go unused.
    m_cover = new QLabel(QStringLiteral("The new document starts empty."), m_area);
    m_cover->setObjectName(QStringLiteral("cover"));
    static_cast<QLabel *>(m_cover)->setAlignment(Qt::AlignCenter);
    m_area->addWidget(m_cover);
    layout->addWidget(m_area);

    auto *kinds = new QGroupBox(QStringLiteral("Skeleton"), this);
    auto *kindRow = new QHBoxLayout(kinds);
    const char *captions[] = {"No Tags", "DTD", "No DTD"};
    // toggled fires for both the radio turned off and the one turned on, so onKindChosen can run
    // twice per change; it only reads the current state, so the second call changes nothing.
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(QString::fromLatin1(captions[i]), kinds);
        m_options[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        kindRow->addWidget(m_options[i]);
        connect(m_options[i], &QRadioButton::toggled, this, &NewDocumentDialog::onKindChosen);
    }
    // No DTD is the default; checking it fires toggled, which runs onKindChosen and leaves the
    // fields page showing.
    m_options[2]->setChecked(true);
    layout->addWidget(kinds);

    auto *buttons = new QHBoxLayout;
    auto *templates = new QPushButton(QStringLiteral("T&emplates..."), this);
    templates->setObjectName(QStringLiteral("Command3D8"));
    // Not auto-default, so Enter goes to OK, the default button.
    templates->setAutoDefault(false);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    cancel->setAutoDefault(false);
    buttons->addWidget(templates);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Each stamp starts with two spaces to set it apart from text already in the comments.
    connect(date, &QToolButton::clicked, this, [this] {
        appendComment(QStringLiteral("  (Created ") + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)
                      + QStringLiteral(".)"));
    });
    connect(time, &QToolButton::clicked, this, [this] {
        appendComment(QStringLiteral("  ") + QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    });
    connect(copyright, &QToolButton::clicked, this, [this] {
        appendComment(QStringLiteral("  (C) Copyright ") + QString::number(QDate::currentDate().year()));
    });
    connect(name, &QToolButton::clicked, this, [this] { appendComment(QStringLiteral("  ") + currentUserName()); });
    connect(templates, &QPushButton::clicked, this, [this] {
        // The references are copied to locals before reject(), so the template dialog is opened
        // without reading this dialog's members after it has closed.
        Application &app = m_app;
        Workspace &main = m_main;
        reject();
        ShowTemplateDialog(app, main);
    });
    connect(ok, &QPushButton::clicked, this, &NewDocumentDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &NewDocumentDialog::reject);
    connect(m_title, &QLineEdit::returnPressed, this, &NewDocumentDialog::accept);

    // Fixed size: at least 420 wide, with the height from the layout's size hint.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

void NewDocumentDialog::opened()
{
    // The default title is selected, so typing replaces it.
    m_title->selectAll();
    m_title->setFocus();
}

// Checked in order: a dialog where neither No Tags nor DTD is checked counts as No DTD.
SkeletonKind NewDocumentDialog::kind() const
{
    if (m_options[0]->isChecked())
        return SkeletonKind::NoTags;
    return m_options[1]->isChecked() ? SkeletonKind::Dtd : SkeletonKind::NoDtd;
}

void NewDocumentDialog::onKindChosen()
{
    m_area->setCurrentWidget(kind() == SkeletonKind::NoTags ? m_cover : m_area->widget(0));
}

void NewDocumentDialog::appendComment(const QString &text)
{
    // Moves to the end first, so a stamp goes after the existing text wherever the user left the
    // cursor; the cursor then stays after the stamp.
    m_comments->moveCursor(QTextCursor::End);
    m_comments->insertPlainText(text);
}

void NewDocumentDialog::accept()
{
    if (isFinished())
        return; // Enter in the title reaches OK as well: one document only
    const SkeletonKind k = kind();
    // The comments are converted to the editor's line breaks before SkeletonText adds the chosen
    // newline between tags.
    const QString text = SkeletonText(m_title->text(), TextEditor::withEditorLineBreaks(m_comments->toPlainText()), k,
                                      m_app.TagCase, m_app.NewLine);
    DocumentWindow *doc = m_main.NewDocumentWindow();
    doc->editor()->setText(text);
    // Without this, the first Undo would take the new document back to empty.
    doc->editor()->document()->clearUndoRedoStacks();
    // Copied before QDialog::accept(), so the command below runs through the local reference
    // rather than this dialog's member.
    Workspace &workspace = m_main;
    QDialog::accept();
    // A skeleton gets its colours next: the document colours command, by its menu item's name.
    if (k != SkeletonKind::NoTags)
        workspace.runCommand(QStringLiteral("mnudocclx"));
}

} // namespace tavro
