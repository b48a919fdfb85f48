/*
 * Builds the Preferences dialog's three tabs (Preview, HTML, General), fills them from the
 * settings each time it is prepared, and writes them back when accepted. The Preview tab has four
 * browser rows, each a radio button, a path box and a "..." chooser, plus two more options;
 * choosing, typing into or focusing a row checks its option and redraws the icon through showIcon.
 * When no row holds a browser, load() lays a first-use panel over the Preview tab. The event
 * filter keeps that panel sized to the tab and puts it away on a click, Enter or Space, then opens
 * the chooser for the first row. accept() writes every setting, copies a few of them into the
 * application's own fields, and refreshes the open documents and the launch icon.
 */
#include "PreferencesDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "workspace/SettingsKeys.h"
#include "documents/DocumentWindow.h"
#include "platform/AccessibleRoles.h"
#include "platform/CommonDialogs.h"
#include "platform/TagMarks.h"
#include "platform/MessageBoxes.h"
#include "platform/NumberText.h"
#include "preview/Preview.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavro {

namespace K = SettingsKeys;

namespace {

// A bold copy of the label's own font makes the tab's title line.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Not auto-default, so focusing a "..." button does not make it the button that Enter presses.
QPushButton *browseButton(const QString &name, const QString &spoken, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    b->setAccessibleName(spoken);
    b->setFixedWidth(32);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The frame is built by a lambda called at once, because the base class takes it as one value in
// the initializer list: centred on the screen, with the caller's modality.
PreferencesDialog::PreferencesDialog(Application &app, Workspace &main, Modality modality)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Tavro-32  Preferences"),
                  [modality] {
                      Frame f;
                      f.placement = Placement::CentredOnScreen;
                      f.modality = modality;
                      return f;
                  }())
    , m_main(main)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setAccessibleName(QStringLiteral("Preferences"));
    layout->addWidget(m_tabs);

    // Preview
    auto *preview = new QWidget(m_tabs);
    auto *pv = new QGridLayout(preview);
    pv->addWidget(heading(QStringLiteral("Document Preview Options"), preview), 0, 0, 1, 4);
    // Button ids 0 to 5 are the indices of m_options and the stored preview option numbers: 0 to 3
    // are the browser rows, 4 is Save only and 5 is the default browser.
    auto *options = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(QStringLiteral("Browser &%1").arg(i + 1), preview);
        option->setObjectName(QStringLiteral("Option3d4(%1)").arg(i));
        auto *path = new QLineEdit(preview);
        path->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        path->setMinimumWidth(280);
        path->setAccessibleName(QStringLiteral("Browser %1 program").arg(i + 1));
        // Focus arriving in a path box checks that row's option (see eventFilter).
        path->installEventFilter(this);
        auto *browse = browseButton(QStringLiteral("Command3D1(%1)").arg(i),
                                    QStringLiteral("Choose the program of browser %1").arg(i + 1), preview);
        options->addButton(option, i);
        m_options[static_cast<std::size_t>(i)] = option;
        m_browsers[static_cast<std::size_t>(i)] = path;
        pv->addWidget(option, i + 1, 0);
        pv->addWidget(path, i + 1, 1);
        pv->addWidget(browse, i + 1, 2);
        // Each lambda captures its own row number by value, so every button and box acts on its
        // own row.
        connect(browse, &QPushButton::clicked, this, [this, i] { chooseBrowser(i); });
        // textEdited fires only for the user's typing, not for setText, so load() filling the
        // boxes does not check a row's option.
        connect(path, &QLineEdit::textEdited, this, [this, i] { browserEdited(i); });
    }
    m_options[4] = new QRadioButton(QStringLiteral("Save only  -  Reload Manually in browser"), preview);
    m_options[4]->setObjectName(QStringLiteral("Option3d4(4)"));
    options->addButton(m_options[4], 4);
    m_options[5] = new QRadioButton(QStringLiteral("Default browser  -  the one the desktop opens web pages with"), preview);
    m_options[5]->setObjectName(QStringLiteral("Option3d4(5)"));
    options->addButton(m_options[5], 5);
    // The default browser sits on grid row 5, above Save only on row 6, while their ids stay 5 and
    // 4.
    pv->addWidget(m_options[5], 5, 0, 1, 3);
    pv->addWidget(m_options[4], 6, 0, 1, 3);
    // idClicked hands the clicked button's id to showIcon, so the picture follows the option.
    connect(options, &QButtonGroup::idClicked, this, &PreferencesDialog::showIcon);
    m_icon = new QLabel(preview);
    m_icon->setObjectName(QStringLiteral("Picture1"));
    m_icon->setFixedSize(40, 40);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pv->addWidget(m_icon, 1, 3, 2, 1, Qt::AlignCenter);
    auto *mode = new QGroupBox(preview);
    auto *modeLayout = new QHBoxLayout(mode);
    m_saveFile = new QRadioButton(QStringLiteral("Save Current File"), mode);
    m_saveFile->setObjectName(QStringLiteral("Option3d1(0)"));
    // Checked here; load() switches to the temporary file unless the Preview setting is "File".
    m_saveFile->setChecked(true);
    m_tempFile = new QRadioButton(QStringLiteral("Use Temporary File"), mode);
    m_tempFile->setObjectName(QStringLiteral("Option3d1(1)"));
    modeLayout->addWidget(m_saveFile);
    modeLayout->addWidget(m_tempFile);
    pv->addWidget(mode, 7, 0, 1, 4);
    pv->setRowStretch(8, 1);
    m_tabs->addTab(preview, QStringLiteral("Preview"));

    // The first-use panel covers the Preview tab until it is clicked.
    m_panelBack = new QFrame(preview);
    m_panelBack->setObjectName(QStringLiteral("SSPanel1(0)"));
    m_panelBack->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panelBack->setAutoFillBackground(true);
    m_panel = new QFrame(m_panelBack);
    m_panel->setObjectName(QStringLiteral("SSPanel1(1)"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // StrongFocus lets opened() give the panel the focus, so Enter and Space reach the event
    // filter.
    m_panel->setFocusPolicy(Qt::StrongFocus);
    // Enter, Space or a click put the panel away: a button to a screen reader.
    AccessibleRoles::set(m_panel, QAccessible::Button);
    m_panel->setAccessibleName(QStringLiteral("Continue"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    const char *const panelTexts[] = {
        "Please enter the Web Browser program you preview your web pages with, such as firefox or "
        "/usr/bin/chromium.  Press the ... button to find the program file.",
        "The icon above will change to the icon of your browser if you have chosen correctly.", "Click to Continue"};
    for (const char *text : panelTexts) {
        auto *label = new QLabel(QString::fromLatin1(text), m_panel);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // A click on a label goes to the label, not the panel, so each label is filtered too;
        // eventFilter counts labels whose parent is m_panel as part of the panel.
        label->installEventFilter(this);
        panelLayout->addWidget(label);
    }
    m_panel->installEventFilter(this);
    m_panelBack->installEventFilter(this);
    auto *backLayout = new QVBoxLayout(m_panelBack);
    backLayout->setContentsMargins(24, 24, 24, 24);
    backLayout->addWidget(m_panel);
    preview->installEventFilter(this); // keeps the panel the size of the tab
    m_panelBack->hide();

    // HTML
    auto *html = new QWidget(m_tabs);
    auto *hv = new QVBoxLayout(html);
    hv->addWidget(heading(QStringLiteral("General HTML Options"), html));
    // Makes a titled group of two radio buttons, the first checked, and returns the second, which
    // stands for the other form (STRONG, EM, P ALIGN); load() checks it when the setting names
    // that form and accept() reads only it.
    const auto pair = [html, hv](const char *title, const char *name, const char *first, const char *second,
                                 const char *sample) {
        auto *box = new QGroupBox(QString::fromLatin1(title), html);
        auto *row = new QHBoxLayout(box);
        auto *a = new QRadioButton(QString::fromLatin1(first), box);
        a->setObjectName(QStringLiteral("%1(0)").arg(QString::fromLatin1(name)));
        a->setChecked(true);
        auto *b = new QRadioButton(QString::fromLatin1(second), box);
        b->setObjectName(QStringLiteral("%1(1)").arg(QString::fromLatin1(name)));
        // "<B> </B>" alone reads as punctuation: the group's title says what the tags are for.
        for (QRadioButton *r : {a, b})
            r->setAccessibleName(QStringLiteral("%1: %2").arg(QString::fromLatin1(title), r->text()));
        auto *picture = new QLabel(QString::fromLatin1(sample), box);
        row->addWidget(picture);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch(1);
        hv->addWidget(box);
        return b;
    };
    m_strong = pair("Bold", "xbold", "<B> </B>", "<STRONG></STRONG>", "<b>Bold</b>");
    m_em = pair("Italics", "xital", "<I> </I>", "<EM> </EM>", "<i>Italics</i>");
    m_centerP = pair("Center", "Option3d2", "<CENTER></CENTER>", "<P ALIGN=CENTER>", "<center>Center</center>");
    m_lowerCase = new QCheckBox(QStringLiteral("Lowercase Tags"), html);
    m_lowerCase->setObjectName(QStringLiteral("Check3d2"));
    m_closedP = new QCheckBox(QStringLiteral("<P> always closed"), html);
    m_closedP->setObjectName(QStringLiteral("P"));
    m_autoSize = new QCheckBox(QStringLiteral(" Autosize Images"), html);
    m_autoSize->setObjectName(QStringLiteral("asi"));
    // Autosize, tag marks and indentation start checked; load() only clears them when the setting
    // says so.
    m_autoSize->setChecked(true);
    m_tagMarks = new QCheckBox(QStringLiteral("Mark tags without a partner"), html);
    m_tagMarks->setObjectName(QStringLiteral("tagmarks"));
    m_tagMarks->setChecked(true);
    hv->addWidget(m_lowerCase);
    hv->addWidget(m_closedP);
    hv->addWidget(m_autoSize);
    hv->addWidget(m_tagMarks);
    m_keepIndent = new QCheckBox(QStringLiteral("Start a new line with the indentation of the line before"), html);
    m_keepIndent->setObjectName(QStringLiteral("keepindent"));
    m_keepIndent->setChecked(true);
    hv->addWidget(m_keepIndent);
    hv->addStretch(1);
    m_tabs->addTab(html, QStringLiteral("HTML"));

    // General
    auto *general = new QWidget(m_tabs);
    auto *gv = new QGridLayout(general);
    gv->addWidget(heading(QStringLiteral("General Information"), general), 0, 0, 1, 3);
    m_email = new QLineEdit(general);
    m_email->setObjectName(QStringLiteral("Text1(0)"));
    auto *emailLabel = new QLabel(QStringLiteral("E-&mail"), general);
    emailLabel->setBuddy(m_email);
    gv->addWidget(emailLabel, 1, 0);
    gv->addWidget(m_email, 1, 1, 1, 2);
    m_template = new QLineEdit(general);
    m_template->setObjectName(QStringLiteral("Text1(2)"));
    auto *templateLabel = new QLabel(QStringLiteral("Default &Template"), general);
    templateLabel->setBuddy(m_template);
    auto *templateBrowse = browseButton(QStringLiteral("Command3D5"), QStringLiteral("Choose the default template"), general);
    gv->addWidget(templateLabel, 2, 0);
    gv->addWidget(m_template, 2, 1);
    gv->addWidget(templateBrowse, 2, 2);
    m_useTemplate = new QCheckBox(QStringLiteral("Start all new files from this template"), general);
    m_useTemplate->setObjectName(QStringLiteral("Check3d1"));
    gv->addWidget(m_useTemplate, 3, 1, 1, 2);
    m_startupScreen = new QCheckBox(QStringLiteral("Show Startup Screen"), general);
    m_startupScreen->setObjectName(QStringLiteral("Check3d3"));
    m_startupScreen->setChecked(true);
    gv->addWidget(m_startupScreen, 4, 0, 1, 3);
    m_lastSession = new QCheckBox(QStringLiteral("Open the documents of the last session at start"), general);
    m_lastSession->setObjectName(QStringLiteral("lastsession"));
    gv->addWidget(m_lastSession, 5, 0, 1, 3);
    gv->setRowStretch(6, 1);
    m_tabs->addTab(general, QStringLiteral("General"));
    connect(templateBrowse, &QPushButton::clicked, this, &PreferencesDialog::chooseTemplate);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D3"));
    help->setFixedWidth(28);
    help->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addLayout(okCancelRow("Command2", "Command1"), 1);
    layout->addLayout(buttons);
    setHelp(help, QString::fromLatin1(HelpKeywords::Preferences));
}

// Refills every widget from the settings on each preparation and always lets the dialog go on.
bool PreferencesDialog::prepare()
{
    load();
    return true;
}

void PreferencesDialog::load()
{
    // Several choices are set in one direction only: m_strong, m_em and m_centerP are checked when
    // their setting matches, otherwise the first button stays checked as it was built.
    Settings &s = app().settings();
    m_closedP->setChecked(s.ReadSetting(K::TagP) == u"Closed");
    if (s.ReadSetting(K::TagBold) == u"Strong")
        m_strong->setChecked(true);
    if (s.ReadSetting(K::TagItalics) == u"Em")
        m_em->setChecked(true);
    if (s.ReadSetting(K::TagCenter) == u"P")
        m_centerP->setChecked(true);
    // Lowercase comes from the application's TagCase field, not from the TagCase setting that
    // accept() also writes.
    m_lowerCase->setChecked(app().TagCase == 1);
    if (s.ReadSetting(K::ImageAutoSize) == u"no")
        m_autoSize->setChecked(false);
    // Anything but "Hidden", a missing setting too, shows the tag marks.
    m_tagMarks->setChecked(s.ReadSetting(K::TagMarks) != u"Hidden");
    m_keepIndent->setChecked(s.ReadSetting(K::KeepIndent) != u"No");
    // "unknown" marks an unset browser; the box keeps its text then, and any box with text
    // afterwards counts as a browser.
    bool anyBrowser = false;
    for (int i = 0; i < 4; ++i) {
        const QString path = Preview::readBrowser(app(), i + 1);
        if (path != u"unknown")
            m_browsers[static_cast<std::size_t>(i)]->setText(path);
        anyBrowser = anyBrowser || !m_browsers[static_cast<std::size_t>(i)]->text().isEmpty();
    }
    const int option = Preview::previewOption(app());
    // A stored option outside 0..kDefaultBrowserOption checks nothing, and selectedOption() then
    // answers 0.
    if (option >= 0 && option <= Preview::kDefaultBrowserOption)
        m_options[static_cast<std::size_t>(option)]->setChecked(true);
    // Preview saves the file itself only for "File"; anything else, a missing key too, means the
    // temporary file, and that is the mode shown.
    if (s.ReadSetting(K::Preview) != u"File")
        m_tempFile->setChecked(true);
    if (const QString email = s.ReadSetting(K::Email); email != u"unknown")
        m_email->setText(email);
    if (const QString file = s.ReadSetting(K::TemplateFile); file != u"unknown")
        m_template->setText(file);
    m_useTemplate->setChecked(s.ReadSetting(K::UseTemplate) == u"Yes");
    m_lastSession->setChecked(s.ReadSetting(K::LastSession) == u"Yes");
    if (s.ReadSetting(K::ShowScreen) == u"nope")
        m_startupScreen->setChecked(false);
    showIcon(selectedOption());
    // With no browser in any box, the panel is sized to the Preview tab, shown and raised above
    // its widgets.
    if (!anyBrowser) {
        m_tabs->setCurrentIndex(0);
        m_panelBack->setGeometry(m_tabs->widget(0)->rect());
        m_panelBack->show();
        m_panelBack->raise();
    }
}

void PreferencesDialog::opened()
{
    if (firstUsePanelShown())
        m_panel->setFocus();
    else
        m_tabs->setFocus();
}

bool PreferencesDialog::firstUsePanelShown() const
{
    // isVisibleTo(this) answers from the panel's own hidden state, so it also works while the
    // dialog itself is not yet shown.
    return m_panelBack->isVisibleTo(this);
}

bool PreferencesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the panel covering the whole Preview tab as the tab is resized.
    if (watched == m_tabs->widget(0) && event->type() == QEvent::Resize)
        m_panelBack->setGeometry(m_tabs->widget(0)->rect());
    const bool onPanel = watched == m_panel || watched == m_panelBack
                         || (watched->parent() == m_panel && qobject_cast<QLabel *>(watched));
    if (onPanel && firstUsePanelShown()) {
        const bool key = event->type() == QEvent::KeyPress
                         && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                             || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter
                             || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
        // The press is swallowed so that it reaches neither the child nor the form; the release
        // does the work.
        if (event->type() == QEvent::MouseButtonPress)
            return true; // not the bare form's: the release acts
        // A release or one of the three keys puts the panel away and opens the chooser for the
        // first browser.
        if (event->type() == QEvent::MouseButtonRelease || key) {
            hideFirstUsePanel(true);
            return true;
        }
    }
    // Not consumed: the path box still gets its focus, and only its row's option and icon change.
    for (int i = 0; i < 4; ++i)
        if (watched == m_browsers[static_cast<std::size_t>(i)] && event->type() == QEvent::FocusIn) {
            m_options[static_cast<std::size_t>(i)]->setChecked(true);
            showIcon(i);
        }
    return DialogFrame::eventFilter(watched, event);
}

// Reached only by presses that no child widget took, which put the panel away without opening the
// chooser.
void PreferencesDialog::mousePressEvent(QMouseEvent *event)
{
    // A click on the bare form puts the panel away without asking for a browser.
    if (firstUsePanelShown())
        hideFirstUsePanel(false);
    DialogFrame::mousePressEvent(event);
}

void PreferencesDialog::hideFirstUsePanel(bool thenChooseBrowser)
{
    m_panelBack->hide();
    // The focus goes to the tabs: a path box taking it would choose its browser.
    m_tabs->setFocus();
    if (thenChooseBrowser)
        chooseBrowser(0);
}

// Starts in /usr/bin; a cancelled dialog changes nothing, and a path that is not an executable
// file is refused with a message.
void PreferencesDialog::chooseBrowser(int row)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Web Browser");
    request.filter = QStringLiteral("All files (*)");
    request.directory = QStringLiteral("/usr/bin");
    const auto chosen = app().dialogs().openFile(request);
    if (!chosen)
        return;
    const QFileInfo info(*chosen);
    if (!info.isFile() || !info.isExecutable()) {
        app().messages().ask(*chosen + app().NewLine + QStringLiteral("is not a program that can be run."),
                             MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        return;
    }
    m_browsers[static_cast<std::size_t>(row)]->setText(*chosen);
    // setText does not emit textEdited, so the row's option, the menu items and the icon are
    // updated here.
    browserEdited(row);
}

void PreferencesDialog::chooseTemplate()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Startup Template");
    request.filter = qtFilter(QStringLiteral("Tavro Templates|*.ttm"));
    if (const auto chosen = app().dialogs().openFile(request))
        m_template->setText(*chosen);
}

// The main window's four browser menu items follow the boxes' current text, not the saved
// settings; an item the window lacks is skipped.
void PreferencesDialog::browserEdited(int row)
{
    m_options[static_cast<std::size_t>(row)]->setChecked(true);
    for (int j = 0; j < 4; ++j)
        if (QAction *item = m_main.action(QStringLiteral("ppref(%1)").arg(j)))
            item->setVisible(!m_browsers[static_cast<std::size_t>(j)]->text().isEmpty());
    showIcon(row);
}

// Rows 0 to 3 with a path draw that program's icon; an empty row or option 5 shows the desktop's
// default browser; row 4 gives an empty path, which DrawBrowserIcon turns into the program's own
// preview icon.
void PreferencesDialog::showIcon(int row)
{
    const QString path = row >= 0 && row < 4 ? m_browsers[static_cast<std::size_t>(row)]->text() : QString();
    // A row without a browser previews in the desktop's default browser, as that option does.
    const bool desktops = row == Preview::kDefaultBrowserOption || (row >= 0 && row < 4 && path.trimmed().isEmpty());
    const QIcon icon = desktops ? Preview::defaultBrowserIcon(m_main, Preview::defaultLaunchIcon())
                                : Preview::DrawBrowserIcon(path);
    // A 32 by 32 picture inside the 40 by 40 sunken label.
    m_icon->setPixmap(icon.pixmap(32, 32));
}

// The first checked option among 0 to 5; 0 when none is checked.
int PreferencesDialog::selectedOption() const
{
    for (int i = 0; i <= Preview::kDefaultBrowserOption; ++i)
        if (m_options[static_cast<std::size_t>(i)]->isChecked())
            return i;
    return 0;
}

void PreferencesDialog::accept()
{
    // A second accept after the dialog has finished writes nothing.
    if (isFinished())
        return;
    Settings &s = app().settings();
    s.WriteSetting(K::TagP, m_closedP->isChecked() ? QStringLiteral("Closed") : QStringLiteral("Conditional"));
    s.WriteSetting(K::TagBold, m_strong->isChecked() ? QStringLiteral("Strong") : QStringLiteral("B"));
    s.WriteSetting(K::TagItalics, m_em->isChecked() ? QStringLiteral("Em") : QStringLiteral("I"));
    s.WriteSetting(K::TagCenter, m_centerP->isChecked() ? QStringLiteral("P") : QStringLiteral("Center"));
    // TagCase, ShowTagMarks and KeepIndent are set in the application as well as in the settings,
    // so they take effect without rereading the file.
    app().TagCase = m_lowerCase->isChecked() ? 1 : 0;
    s.WriteSetting(K::TagCase, m_lowerCase->isChecked() ? QStringLiteral("Lower") : QStringLiteral("Normal"));
    s.WriteSetting(K::ImageAutoSize, m_autoSize->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
    app().ShowTagMarks = m_tagMarks->isChecked();
    s.WriteSetting(K::TagMarks, m_tagMarks->isChecked() ? QStringLiteral("Visible") : QStringLiteral("Hidden"));
    app().KeepIndent = m_keepIndent->isChecked();
    s.WriteSetting(K::KeepIndent, m_keepIndent->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    // Every open document shows or hides its tag marks at once.
    for (DocumentWindow *doc : m_main.openDocuments())
        doc->tagMarks()->setMarksShown(app().ShowTagMarks);
    // All four browsers are written, empty boxes too.
    for (int i = 0; i < 4; ++i)
        Preview::writeBrowser(app(), i + 1, m_browsers[static_cast<std::size_t>(i)]->text());
    const int option = selectedOption();
    s.WriteSetting(K::PreviewOption, NumberText::withSignPlace(option));
    // showLaunchChoice reads the preview option back from the settings, so it must follow the
    // write above.
    Preview::showLaunchChoice(app(), m_main);
    s.WriteSetting(K::Preview, m_saveFile->isChecked() ? QStringLiteral("File") : QStringLiteral("Temp"));
    s.WriteSetting(K::TemplateFile, m_template->text());
    // Unchecked is written as "0"; load() only tests for "Yes".
    s.WriteSetting(K::UseTemplate, m_useTemplate->isChecked() ? QStringLiteral("Yes") : QStringLiteral("0"));
    s.WriteSetting(K::Email, m_email->text());
    s.WriteSetting(K::ShowScreen, m_startupScreen->isChecked() ? QStringLiteral("Yes") : QStringLiteral("nope"));
    s.WriteSetting(K::LastSession, m_lastSession->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    DialogFrame::accept();
}

} // namespace tavro
