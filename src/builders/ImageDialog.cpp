/*
 * Builds an IMG tag from the Configure Image dialog and inserts it into the active editor. Free
 * functions turn the dialog's raw texts into attributes, describe and measure an image file, and
 * place a chosen file relative to the document. Browsing for the main image fills the description
 * from the three alt settings, reads the image's size into the width and height boxes, and turns
 * the path into one below the document's folder, offering to copy the file there when it lies
 * outside. On OK, choice gathers the widgets into an ImageChoice, which ImageTag writes out.
 * ImagePrefsDialog edits the alt settings that the next browse reads.
 */
#include "ImageDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "workspace/SettingsKeys.h"
#include "builders/TypedNumber.h"
#include "documents/DocumentWindow.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tags/Insertion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tavro {

namespace K = SettingsKeys;

namespace {
// The last entry of every combo box; a box left at it adds no attribute.
const QString kDefault = QStringLiteral("Default");
// Pairs of a name and its patterns, separated by bars, turned into a Qt filter by qtFilter.
const QString kImageFilter = QStringLiteral(
    "All image files|*.gif;*.jpg;*.png;*.bmp|JPEG files (*.jpg)|*.jpg|GIF files  (*.gif)|*.gif|PNG files (*.png)|*.png|"
    "Windows Bitmap|*.bmp|All files (*.*)|*.*");

// Returns the number as typedNumber reads it within low to high, written back plainly. Default, or
// text for which typedNumber gives no value, leaves the attribute out.
std::optional<QString> number(const QString &text, int low, int high)
{
    if (isDefaultEntry(text, kDefault))
        return std::nullopt;
    if (const auto n = typedNumber(text, low, high))
        return QString::number(*n);
    return std::nullopt;
}

/// A width or height: a number of pixels, or a percentage.
std::optional<QString> extent(const QString &text)
{
    // The value typedWidth reads, with an upper bound of 99999; an empty value leaves the
    // attribute out.
    const QString value = typedWidth(text, kDefault, false, 99999).value;
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// A single word, or an empty string when the word is Default.
QString word(const QString &text)
{
    const QString out = typedWord(text, u"");
    return isDefaultEntry(out, kDefault) ? QString() : out;
}

QComboBox *comboBox(QWidget *parent, const char *name, QStringList items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Editable, so any value can be typed; NoInsert keeps typed values out of the list, and no
    // completer fills in text while typing.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    // Default is added last and selected, so every box starts at Default.
    items << kDefault;
    c->addItems(items);
    c->setCurrentIndex(c->count() - 1);
    return c;
}

// Inclusive at both ends: range(0, 12) gives 13 entries.
QStringList range(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}
} // namespace

// Attributes are gathered in capitals, and then the whole string a is lowered, values included,
// whatever tagCase says; only SRC, USEMAP, LOWSRC and ALT follow tagCase. With border 2, align
// LEFT and the rest at Default, capital tags give <IMG SRC="a.gif" border=2 align=left>.
QString ImageTag(const ImageChoice &c, int tagCase)
{
    const bool lower = tagCase == 1;
    QString a;
    if (const auto v = number(c.border, 0, 100))
        a += QStringLiteral(" BORDER=") + *v;
    if (const QString align = word(c.align); !align.isEmpty())
        a += QStringLiteral(" ALIGN=") + align;
    if (const auto v = number(c.vspace, 0, 9999))
        a += QStringLiteral(" VSPACE=") + *v;
    if (const auto v = number(c.hspace, 0, 9999))
        a += QStringLiteral(" HSPACE=") + *v;
    if (const auto v = extent(c.width))
        a += QStringLiteral(" WIDTH=\"") + *v + u'"';
    if (const auto v = extent(c.height))
        a += QStringLiteral(" HEIGHT=\"") + *v + u'"';
    if (c.isMap)
        a += QStringLiteral(" ISMAP");
    QString t = (lower ? QStringLiteral("<img src=\"") : QStringLiteral("<IMG SRC=\"")) + c.source + u'"' + a.toLower();
    // USEMAP goes in whenever it is ticked, whatever the map name holds.
    if (c.useMap)
        t += (lower ? QStringLiteral(" usemap=\"") : QStringLiteral(" USEMAP=\"")) + c.map + u'"';
    // Blank low-res and description entries are left out; others go in as typed, with surrounding
    // spaces kept.
    if (!c.lowSource.trimmed().isEmpty())
        t += (lower ? QStringLiteral(" lowsrc=\"") : QStringLiteral(" LOWSRC=\"")) + c.lowSource + u'"';
    if (!c.description.trimmed().isEmpty())
        t += (lower ? QStringLiteral(" alt=\"") : QStringLiteral(" ALT=\"")) + c.description + u'"';
    return t + u'>';
}

QString ImageDescription(const QString &path, bool imageWord, bool name, bool size)
{
    QString d;
    if (imageWord)
        d += QStringLiteral("image ");
    if (name)
        d += QFileInfo(path).fileName() + u' ';
    if (size)
        d += u'(' + QString::number(QFileInfo(path).size()) + QStringLiteral(" bytes) ");
    return d;
}

std::optional<QSize> ImageFileSize(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size(); // the header only
    // A missing size, or a zero width or height, counts as unreadable.
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

std::optional<QString> PathBelowDocument(const QString &file, const QString &documentPath)
{
    // A relative path that starts with .. or is still absolute lies outside the folder; otherwise
    // it is returned with forward slashes. For a document in /site, the file /site/img/a.gif gives
    // img/a.gif, while /other/a.gif gives ../other/a.gif and is refused.
    const auto below = [](const QString &folder, const QString &path) -> std::optional<QString> {
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("../")) || relative == u".." || QDir::isAbsolutePath(relative))
            return std::nullopt;
        return QDir::fromNativeSeparators(relative);
    };
    const QString folder = QFileInfo(documentPath).absolutePath();
    if (const auto path = below(folder, QFileInfo(file).absoluteFilePath()))
        return path;
    // Chosen through a link to the document's folder (or the other way round), the file is still
    // the folder's own.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing folder or file is
    // never counted as below.
    if (realFolder.isEmpty() || realFile.isEmpty())
        return std::nullopt;
    return below(realFolder, realFile);
}

// error must point somewhere, as every failure writes to it; the file at target is replaced only
// by the final rename.
bool CopyImageFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    // Written beside the target under another name and renamed over it at the end, so that a
    // failure on the way leaves the file that was there. The rename replaces a link of that name
    // in the folder instead of writing into whatever file it points to elsewhere.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.tavro32-XXXXXX"));
    if (!out.open()) {
        *error = out.errorString();
        return false;
    }
    // Copies in chunks of 1 << 16 bytes, that is 64 KiB.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        // A negative count is a read error; zero marks the end of the file.
        if (got < 0) {
            *error = in.errorString();
            return false;
        }
        if (got == 0)
            break;
        // A short write counts as a failure; returning drops the temporary file, which still
        // removes itself.
        if (out.write(buffer.constData(), got) != got) {
            *error = out.errorString();
            return false;
        }
    }
    out.setPermissions(in.permissions()); // as a plain copy would have them
    // The data is flushed and synced to disk before the rename, so the file already holds all its
    // data when it takes the target's name.
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        *error = out.errorString();
        return false;
    }
    out.close();
    // rename replaces target in one step; its error text comes from errno, as it is not a Qt call.
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Auto-removal is turned off only after the rename, once the file lives under the target name;
    // every earlier return leaves it on, so the temporary file is deleted.
    out.setAutoRemove(false);
    return true;
}

ImageDialog::ImageDialog(Application &app, Workspace &main, QString &lastFolder)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Configure Image"), {}),
      m_lastFolder(lastFolder)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *sourceLabel = new QLabel(QStringLiteral("Image &File:"), this);
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("Text1"));
    m_source->setMinimumWidth(300);
    sourceLabel->setBuddy(m_source);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("SSCommand2"));
    browse->setToolTip(QStringLiteral("Select image file"));
    browse->setAccessibleName(QStringLiteral("Choose the image file"));
    browse->setFixedWidth(32);
    auto *descriptionLabel = new QLabel(QStringLiteral("&Description of image (optional)"), this);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("Text2"));
    descriptionLabel->setBuddy(m_description);
    auto *prefs = new QPushButton(QStringLiteral("..."), this);
    prefs->setObjectName(QStringLiteral("SSCommand4"));
    prefs->setToolTip(QStringLiteral("What goes into the description by itself"));
    prefs->setAccessibleName(QStringLiteral("Choose what goes into the description by itself"));
    prefs->setFixedWidth(32);
    top->addWidget(sourceLabel, 0, 0);
    top->addWidget(m_source, 0, 1);
    top->addWidget(browse, 0, 2);
    top->addWidget(descriptionLabel, 1, 0);
    top->addWidget(m_description, 1, 1);
    top->addWidget(prefs, 1, 2);
    layout->addLayout(top);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setAccessibleName(QStringLiteral("Image settings"));
    auto *general = new QWidget(tabs);
    auto *grid = new QGridLayout(general);
    m_border = comboBox(general, "Borderw", range(0, 12));
    m_align = comboBox(general, "alignn",
                       {"TOP", "MIDDLE", "BOTTOM", "LEFT", "RIGHT", "ABSMIDDLE", "ABSBOTTOM", "BASELINE", "TEXTTOP"});
    m_hspace = comboBox(general, "hspace", range(0, 12));
    m_vspace = comboBox(general, "vspace", range(0, 12));
    m_width = comboBox(general, "iwidth", {"25", "50", "75", "100", "125", "150", "200", "250", "300", "350"});
    m_height = comboBox(general, "iheight", {"25", "50", "75", "100", "125", "150", "200", "250", "300", "350"});
    const std::pair<const char *, QComboBox *> boxes[] = {{"&Border:", m_border}, {"&Alignment:", m_align},
                                                          {"&Hspace:", m_hspace}, {"&Vspace:", m_vspace},
                                                          {"&Width:", m_width},   {"Hei&ght:", m_height}};
    // i % 3 gives the row and (i / 3) * 2 the label column. Border, Alignment and Hspace fill
    // columns 0 and 1; Vspace, Width and Height fill columns 2 and 3. Width (i = 4) lands in row
    // 1, column 2.
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(QString::fromLatin1(boxes[i].first), general);
        label->setBuddy(boxes[i].second);
        grid->addWidget(label, i % 3, (i / 3) * 2);
        grid->addWidget(boxes[i].second, i % 3, (i / 3) * 2 + 1);
    }
    tabs->addTab(general, QStringLiteral("General"));

    auto *lowRes = new QWidget(tabs);
    auto *lowGrid = new QGridLayout(lowRes);
    auto *lowLabel = new QLabel(QStringLiteral("&Low Res:"), lowRes);
    m_lowSource = new QLineEdit(lowRes);
    m_lowSource->setObjectName(QStringLiteral("Text3"));
    lowLabel->setBuddy(m_lowSource);
    auto *lowBrowse = new QPushButton(QStringLiteral("..."), lowRes);
    lowBrowse->setObjectName(QStringLiteral("SSCommand3"));
    lowBrowse->setFixedWidth(32);
    lowBrowse->setAccessibleName(QStringLiteral("Choose the low-resolution image file"));
    auto *lowNote = new QLabel(QStringLiteral("Optional low-resolution file for fast loading image preview."), lowRes);
    lowNote->setObjectName(QStringLiteral("Label3"));
    lowGrid->addWidget(lowLabel, 0, 0);
    lowGrid->addWidget(m_lowSource, 0, 1);
    lowGrid->addWidget(lowBrowse, 0, 2);
    lowGrid->addWidget(lowNote, 1, 0, 1, 3);
    lowGrid->setRowStretch(2, 1);
    tabs->addTab(lowRes, QStringLiteral("Low Res"));

    auto *map = new QWidget(tabs);
    auto *mapGrid = new QGridLayout(map);
    m_isMap = new QCheckBox(QStringLiteral("ISMAP"), map);
    m_isMap->setObjectName(QStringLiteral("ismap"));
    m_useMap = new QCheckBox(QStringLiteral("USEMAP"), map);
    m_useMap->setObjectName(QStringLiteral("usemap"));
    m_map = new QLineEdit(map);
    m_map->setObjectName(QStringLiteral("Text4"));
    m_map->setAccessibleName(QStringLiteral("Map name"));
    // The map name shows only while USEMAP is ticked, through the toggled connection below.
    m_map->hide();
    mapGrid->addWidget(m_isMap, 0, 0);
    mapGrid->addWidget(m_useMap, 1, 0);
    mapGrid->addWidget(m_map, 1, 1);
    mapGrid->setRowStretch(2, 1);
    tabs->addTab(map, QStringLiteral("Map"));
    tabs->setCurrentWidget(general);
    layout->addWidget(tabs);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("Command3D3"));
    help->setToolTip(QStringLiteral("Help"));
    help->setFixedWidth(28);
    setHelp(help, QString::fromLatin1(HelpKeywords::Image));
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    // Only OK is the default button; with autoDefault off, focus on another button does not take
    // Enter.
    for (QPushButton *b : {help, cancel, browse, prefs, lowBrowse})
        b->setAutoDefault(false);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_useMap, &QCheckBox::toggled, m_map, &QWidget::setVisible);
    connect(browse, &QPushButton::clicked, this, [this] { this->browse(false); });
    connect(lowBrowse, &QPushButton::clicked, this, [this] { this->browse(true); });
    // The prefs dialog gets this dialog as its owner, as its constructor explains.
    connect(prefs, &QPushButton::clicked, this,
            [this] { DialogFrame::open<ImagePrefsDialog>(this->app(), this->workspace(), this); });
    connect(ok, &QPushButton::clicked, this, &ImageDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ImageDialog::reject);
}

// The dialog opens only when there is an active editor for InsertText to write into.
bool ImageDialog::prepare()
{
    return app().activeEditor() != nullptr;
}

void ImageDialog::opened()
{
    m_source->setFocus();
}

// Raw texts only; ImageTag does all the checking and leaves out Default values.
ImageChoice ImageDialog::choice() const
{
    ImageChoice c;
    c.source = m_source->text();
    c.border = m_border->currentText();
    c.align = m_align->currentText();
    c.hspace = m_hspace->currentText();
    c.vspace = m_vspace->currentText();
    c.width = m_width->currentText();
    c.height = m_height->currentText();
    c.isMap = m_isMap->isChecked();
    c.useMap = m_useMap->isChecked();
    c.map = m_map->text();
    c.lowSource = m_lowSource->text();
    c.description = m_description->text();
    return c;
}

std::optional<QString> ImageDialog::chooseImageFile(bool lowResolution)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select image file");
    request.filter = qtFilter(kImageFilter);
    // Only the main image starts in the last folder; the low-res browse opens wherever the file
    // dialog chooses.
    if (!lowResolution)
        request.directory = m_lastFolder;
    return app().dialogs().openFile(request);
}

void ImageDialog::browse(bool lowResolution)
{
    const auto chosen = chooseImageFile(lowResolution);
    if (!chosen)
        return; // nothing changes, the description the user typed included
    // Choosing a main image replaces the description with the parts the alt settings ask for; each
    // setting counts as on only when it reads "1".
    if (!lowResolution) {
        Settings &s = app().settings();
        m_description->setText(ImageDescription(*chosen, s.ReadSetting(K::AltImage) == u"1",
                                                s.ReadSetting(K::AltName) == u"1", s.ReadSetting(K::AltSize) == u"1"));
        // Any ImageAutoSize other than "no", an unset one included, reads the size.
        if (s.ReadSetting(K::ImageAutoSize) != u"no")
            readSize(*chosen);
    }
    QLineEdit *box = lowResolution ? m_lowSource : m_source;
    DocumentWindow *doc = app().activeDocument();
    // Without a saved document there is no folder to be relative to, so the bare file name goes in
    // after the warning.
    if (!doc || doc->caption() == DocumentWindow::kUntitled) {
        app().messages().ask(QStringLiteral("This HTML file has not yet been saved.") + app().NewLine
                                 + QStringLiteral("Images should be copied to same directory as the file."),
                             MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
        box->setText(QFileInfo(*chosen).fileName());
        return;
    }
    // The last folder is updated only for a main image chosen while a saved document is active.
    if (!lowResolution)
        m_lastFolder = QFileInfo(*chosen).absolutePath();
    box->setText(placeForDocument(*chosen));
}

// Returns a path below the document when there is one. Otherwise it returns the bare file name,
// whether the file was copied, the user declined or the copy failed.
QString ImageDialog::placeForDocument(const QString &file)
{
    // The document window's caption serves as the document's path here.
    const QString documentPath = app().activeDocument()->caption();
    if (const auto below = PathBelowDocument(file, documentPath))
        return *below;
    const QString name = QFileInfo(file).fileName();
    const QString target = QFileInfo(documentPath).absoluteDir().filePath(name);
    // The folder's file of that name may be the chosen file itself, through a link.
    const QString realTarget = QFileInfo(target).canonicalFilePath();
    // When the folder's file is the chosen file itself, no copy is offered.
    if (!realTarget.isEmpty() && realTarget == QFileInfo(file).canonicalFilePath())
        return name;
    MessageBoxes &boxes = app().messages();
    if (boxes.ask(QStringLiteral("Copy image to Current directory?") + app().NewLine
                      + QStringLiteral("(Choose \"Yes\" if not sure)"),
                  MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question)
        != MessageBoxes::Answer::Yes)
        return name;
    // A different file of that name in the document's folder is only replaced when the user says so.
    if (QFileInfo::exists(target)
        && boxes.ask(name + QStringLiteral(" is already in the document's folder.") + app().NewLine
                         + QStringLiteral("Replace it with the chosen image?"),
                     MessageBoxes::Buttons::YesNo, MessageBoxes::Icon::Question)
               != MessageBoxes::Answer::Yes)
        return name;
    // A failed copy is reported, but the name still goes in.
    QString error;
    if (!CopyImageFile(file, target, &error))
        boxes.ask(QStringLiteral("Could not copy ") + file + QStringLiteral(" to ") + target + QStringLiteral(": ")
                      + error,
                  MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
    return name;
}

void ImageDialog::readSize(const QString &file)
{
    // The wait cursor lasts while the header is read, until the function returns.
    WaitCursor wait(this);
    if (const auto size = ImageFileSize(file)) {
        // Both boxes get the pixel size from the header: a 640 by 480 image fills in 640 and 480.
        m_width->setCurrentText(u' ' + QString::number(size->width()));
        m_height->setCurrentText(u' ' + QString::number(size->height()));
        return;
    }
    // Nothing to read: a JPEG says "Default", anything else keeps what the boxes had.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg") {
        // findText finds Default as the last item that comboBox added.
        m_width->setCurrentIndex(m_width->findText(kDefault));
        m_height->setCurrentIndex(m_height->findText(kDefault));
    }
}

void ImageDialog::accept()
{
    // Ignored once the dialog has finished.
    if (isFinished())
        return;
    // Width is checked before height; when either fails, the dialog stays open and nothing is
    // inserted.
    if (!acceptTypedWidth(app(), m_width, QStringLiteral("Width"), kDefault)
        || !acceptTypedWidth(app(), m_height, QStringLiteral("Height"), kDefault))
        return;
    // The tag is inserted before the dialog closes.
    InsertText(app(), ImageTag(choice(), app().TagCase));
    DialogFrame::accept();
}

ImagePrefsDialog::ImagePrefsDialog(Application &app, Workspace &main, QWidget *owner)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Alt Prefs."),
                  {.closesWhenLeft = true, .coversToolBox = false})
{
    // The window belongs to the dialog it is opened from. Owned by the main window, which the
    // image dialog holds back, it lost the activation to the main window the moment it opened,
    // and as a window that closes when left it closed again at once.
    if (owner)
        setParent(owner, windowFlags());
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("The program can be configured to automatically enter image information.  "
                                           "This can give viewers a better idea what to expect before the file is "
                                           "loaded.  Changes will not take place until the next file is selected."),
                            this);
    note->setWordWrap(true);
    note->setMaximumWidth(200);
    layout->addWidget(note);
    Settings &s = app.settings();
    // Each box starts from its setting and is checked only when the setting reads "1".
    const auto check = [this](const char *name, const QString &caption, bool on) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    m_word = check("Check1", QStringLiteral("Image"), s.ReadSetting(K::AltImage) == u"1");
    m_name = check("Check2", QStringLiteral("File Name"), s.ReadSetting(K::AltName) == u"1");
    m_size = check("Check3", QStringLiteral("File Size"), s.ReadSetting(K::AltSize) == u"1");
    for (QCheckBox *c : {m_word, m_name, m_size})
        layout->addWidget(c);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &ImagePrefsDialog::accept);
}

// All three settings are written each time, whatever int is passed; browse reads them the next
// time a main image is chosen.
void ImagePrefsDialog::closing(int)
{
    Settings &s = app().settings();
    s.WriteSetting(K::AltImage, m_word->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    s.WriteSetting(K::AltName, m_name->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    s.WriteSetting(K::AltSize, m_size->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace tavro
