/*
 * A modal file browser built from a place box, a folder tree, a file list filtered by a pattern
 * box, and a read-only preview. prepare starts it in the process's current folder. placeChosen and
 * openFolder move m_folder, and the current folder with it, then rebuild the tree and the list. A
 * change of selection runs previewFile, which sets m_previewed and enables Delete and Open.
 * openSelected hands the selected path on to be opened as a document. deleteSelected acts only
 * when the selection is the previewed file. The FileBrowser functions hold the pattern matching,
 * the non-text check and the bounded, non-blocking preview read.
 */
#include "FileBrowserDialog.h"

#include "workspace/Application.h"
#include "workspace/Workspace.h"
#include "documents/DocumentFiles.h"
#include "platform/MessageBoxes.h"
#include "platform/Places.h"
#include "platform/TextFile.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

// Restored as the window title whenever no file is previewed.
const QString kCaption = QStringLiteral("Browse Files");

/// A pattern box entry, compiled once for a whole folder.
class NameFilter
{
public:
    // Each ";"-separated part is trimmed and empty parts are skipped. "*" and "*.*" set m_all
    // instead of compiling, so names without a dot match as well. "*.html; *.htm" gives two
    // case-insensitive expressions.
    explicit NameFilter(const QString &pattern)
    {
        for (const QString &part : pattern.split(u';', Qt::SkipEmptyParts)) {
            const QString wildcard = part.trimmed();
            if (wildcard == u"*.*" || wildcard == u"*")
                m_all = true;
            else if (!wildcard.isEmpty())
                m_patterns << QRegularExpression::fromWildcard(wildcard, Qt::CaseInsensitive);
        }
    }

    // With m_all false and no patterns, an entry made only of blanks and semicolons matches
    // nothing.
    bool matches(const QString &name) const
    {
        return m_all || std::any_of(m_patterns.cbegin(), m_patterns.cend(),
                                    [&name](const QRegularExpression &re) { return re.match(name).hasMatch(); });
    }

private:
    bool m_all = false;
    QList<QRegularExpression> m_patterns;
};

// Keeps the root from doubling its slash: ("/", "etc") gives "/etc" and ("/home", "ann") gives
// "/home/ann".
QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

/// A character cut in two at the read limit would make valid UTF-8 look like another encoding.
void dropCutCharacter(QByteArray &bytes)
{
    // Steps back over at most three trailing continuation bytes (10xxxxxx), then reads the lead
    // byte's length. If the sequence is longer than the bytes present, the lead and its
    // continuations go. A tail of E2 82 gives continuation 1 and length 3, and 3 > 2, so both
    // bytes are dropped. A tail of E2 82 AC is complete and kept.
    qsizetype i = bytes.size();
    int continuation = 0;
    while (i > 0 && continuation < 3 && (static_cast<uchar>(bytes[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    // Only continuation bytes are left, so there is no lead byte to look at.
    if (i == 0)
        return;
    const auto lead = static_cast<uchar>(bytes[i - 1]);
    // A byte below 0xC0 here counts as a one-byte character, and nothing is cut.
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > continuation + 1)
        bytes.truncate(i - 1);
}

} // namespace

namespace FileBrowser {

QStringList patterns()
{
    return {QStringLiteral("*.html;*.htm;*.shtml"), QStringLiteral("*.txt"), QStringLiteral("*.*"),
            QStringLiteral("*.ttm"), QStringLiteral("*.pl"), QStringLiteral("*.cgi"),
            QStringLiteral("*.c"), QStringLiteral("*.ini"), QStringLiteral("*.bat")};
}

// Compiles the pattern on each call; fillFiles builds one NameFilter per folder instead.
bool matchesPattern(const QString &name, const QString &pattern)
{
    return NameFilter(pattern).matches(name);
}

// The ending must follow a dot, and letter case is ignored: "Photo.JPG" and "pack.tar.gz" match,
// while a file named just "jpg" does not.
bool isNonTextName(const QString &name)
{
    static const char *const endings[] = {
        // long-standing ones
        "bmp", "jpg", "gif", "exe", "com", "dll", "wav", "tif", "hlp", "zip", "psd", "drv", "vbx",
        // pictures
        "png", "jpeg", "tiff", "webp", "ico", "avif", "heic", "xcf",
        // archives and packages
        "gz", "tgz", "bz2", "xz", "zst", "7z", "rar", "tar", "jar", "deb", "rpm", "iso",
        // documents
        "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods", "odp", "epub",
        // sound, video, fonts and compiled code
        "mp3", "ogg", "flac", "mp4", "mkv", "webm", "avi", "mov", "ttf", "otf", "woff", "woff2", "so", "o"};
    const QString lower = name.toLower();
    return std::any_of(std::begin(endings), std::end(endings), [&lower](const char *ending) {
        return lower.endsWith(QStringLiteral(".") + QLatin1String(ending));
    });
}

std::optional<PreviewText> previewText(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Only a regular file is opened: opening a device can have effects of its own, and reading
    // a pipe waits for a writer that may never come.
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is previewed and a link to a pipe
    // is not.
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // O_NONBLOCK keeps open and read from waiting if the path became a pipe after the stat.
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // It may have been swapped for something else since.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Sized for the whole limit up front and truncated to what was read.
    QByteArray bytes(static_cast<qsizetype>(kPreviewLimit), Qt::Uninitialized);
    qint64 got = 0;
    // read may return fewer bytes than asked, so it loops: an interruption retries, an error gives
    // nullopt, and 0 is end of file.
    while (got < kPreviewLimit) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(kPreviewLimit - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew while being read is cut too; one that shrank is whole.
    char more = 0;
    // Cut only when exactly the limit was read and a byte exists at that offset. A file of exactly
    // 1 MiB reads 0 there and counts as whole.
    const bool cut = got == kPreviewLimit && ::pread(fd, &more, 1, kPreviewLimit) == 1;
    ::close(fd);
    if (cut)
        dropCutCharacter(bytes);
    return PreviewText{TextFile::decode(bytes, false).text, cut};
}

QString cutNote()
{
    // kPreviewLimit / 1 MiB is 1, so the note reads "the first 1 MiB".
    return QStringLiteral("Only the first %1 MiB of this file is shown.").arg(kPreviewLimit / (1024 * 1024));
}

void show(Application &app, Workspace &main)
{
    DialogFrame::open<FileBrowserDialog>(app, main);
}

// The handler holds app and main by reference, so both must outlive the workspace's handler.
void registerMenuCommands(Application &app, Workspace &main)
{
    // A double-click on the empty document area runs this too.
    main.setMenuHandler(QStringLiteral("mnubrw"), [&app, &main] { show(app, main); });
}

} // namespace FileBrowser

namespace {
DialogFrame::Frame browserFrame()
{
    DialogFrame::Frame frame;
    frame.placement = DialogFrame::Placement::CentredOnScreen;
    frame.modality = DialogFrame::Modality::BlocksMain;
    return frame;
}
} // namespace

// Return and Enter on the folder tree and the file list are handled in eventFilter, through the
// filters installed at the end.
FileBrowserDialog::FileBrowserDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), kCaption, browserFrame())
    , m_main(main)
{
    m_places = new QComboBox(this);
    m_places->setObjectName(QStringLiteral("Drive1"));

    m_folders = new QTreeWidget(this);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setAccessibleName(QStringLiteral("Folders"));
    m_folders->setHeaderHidden(true);
    // No branch marks and no collapsing: fillFolders lays out one path, fully expanded.
    m_folders->setRootIsDecorated(false);
    m_folders->setItemsExpandable(false);
    m_folders->setIndentation(12);

    m_fileNames = new QStringListModel(this);
    m_files = new QListView(this);
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->setAccessibleName(QStringLiteral("Files"));
    m_files->setModel(m_fileNames);
    // With single selection, selectedName sees at most one index.
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    // Thousands of names: one height for all and laid out in batches keep a big folder quick.
    m_files->setUniformItemSizes(true);
    m_files->setLayoutMode(QListView::Batched);

    m_patterns = new QComboBox(this);
    m_patterns->setObjectName(QStringLiteral("Combo1"));

    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("Brow"));
    m_preview->setAccessibleName(QStringLiteral("File contents"));
    m_preview->setReadOnly(true);
    // Wrapping one long line (a minified page, a binary file) takes time that grows with the
    // square of its length: a megabyte on one line would hold the dialog for a minute.
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setMinimumSize(420, 360);
    // Made hidden; previewFile shows it only for a cut preview.
    m_cutNote = new QLabel(FileBrowser::cutNote(), this);
    m_cutNote->setObjectName(QStringLiteral("cutNote"));
    m_cutNote->hide();

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_delete = button("Command3d1", QStringLiteral("&Delete"));
    m_open = button("Command3d2", QStringLiteral("&Open"));
    QPushButton *cancel = button("Command1", QStringLiteral("&Cancel"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_places);
    left->addWidget(m_folders, 1);
    left->addWidget(m_files, 1);
    left->addWidget(m_patterns);
    auto *right = new QVBoxLayout;
    right->addWidget(m_preview, 1);
    right->addWidget(m_cutNote);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // A folder item keeps its full path in Qt::UserRole, so a double-click opens it without
    // rebuilding the path from the tree.
    connect(m_places, &QComboBox::currentIndexChanged, this, &FileBrowserDialog::placeChosen);
    connect(m_folders, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openFolder(item->data(0, Qt::UserRole).toString()); });
    connect(m_files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileBrowserDialog::selectionChanged);
    connect(m_files, &QListView::doubleClicked, this, [this] { openSelected(); });
    connect(m_patterns, &QComboBox::currentIndexChanged, this, [this] { fillFiles(); });
    connect(m_delete, &QPushButton::clicked, this, &FileBrowserDialog::deleteSelected);
    connect(m_open, &QPushButton::clicked, this, &FileBrowserDialog::openSelected);
    connect(cancel, &QPushButton::clicked, this, &FileBrowserDialog::reject);
    m_folders->installEventFilter(this);
    m_files->installEventFilter(this);
}

// The blockers matter. Without them, adding the first place would emit currentIndexChanged, and
// placeChosen would move the current folder to that place before the start folder is shown. If
// start's place is not in the list, findData gives -1 and the box shows nothing chosen.
bool FileBrowserDialog::prepare()
{
    const QStringList places = Places::list();
    const QString start = QDir::cleanPath(QDir::currentPath());
    m_place = Places::placeOf(places, start);
    m_folder = start;
    {
        const QSignalBlocker quiet(m_places);
        for (const QString &p : places)
            m_places->addItem(p, p);
        m_places->setCurrentIndex(m_places->findData(m_place));
    }
    {
        const QSignalBlocker quiet(m_patterns);
        m_patterns->addItems(FileBrowser::patterns());
        m_patterns->setCurrentIndex(0);
    }
    fillFolders();
    fillFiles();
    // Leaves Delete and Open disabled and the caption plain until a file is previewed.
    clearPreviewed();
    return true;
}

void FileBrowserDialog::opened()
{
    m_files->setFocus();
}

// Return or Enter is consumed on both views even when there is no item, so the key goes no further
// than the view.
bool FileBrowserDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_folders) {
                if (QTreeWidgetItem *item = m_folders->currentItem()) {
                    openFolder(item->data(0, Qt::UserRole).toString());
                    // The list now shows another folder, so the old selection and its preview are
                    // dropped.
                    forgetSelection();
                }
                return true;
            }
            if (watched == m_files) {
                openSelected();
                return true;
            }
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

// For an unreadable place, the box goes back to m_place under a blocker, so the revert does not
// call this again.
void FileBrowserDialog::placeChosen(int index)
{
    const QString place = m_places->itemData(index).toString();
    if (!Places::isReadableFolder(place)) {
        // Back to the place the folder list is in.
        const QSignalBlocker quiet(m_places);
        m_places->setCurrentIndex(m_places->findData(m_place));
        return;
    }
    // Set before openFolder, so fillFolders roots the tree at the new place.
    m_place = place;
    openFolder(place);
    forgetSelection();
}

// cleanPath drops "." and ".." and any trailing slash: "/home/a/../b/" gives "/home/b". If the
// folder is unreadable or cannot become current, nothing changes.
void FileBrowserDialog::openFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(path);
    if (!Places::isReadableFolder(folder) || !QDir::setCurrent(folder))
        return;
    // The program's current folder follows: later file dialogs start from it.
    m_folder = folder;
    fillFolders();
    fillFiles();
}

// The tree is rebuilt each time. For place "/home" and folder "/home/ann/docs" it holds "/home",
// "ann" and "docs" with open icons, then the folders under docs with closed ones.
void FileBrowserDialog::fillFolders()
{
    m_folders->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [](QTreeWidgetItem *item, const QString &path, const QIcon &icon) {
        item->setData(0, Qt::UserRole, path);
        item->setIcon(0, icon);
        return item;
    };
    // The open folders from the place down to the current one, then the current one's folders.
    QTreeWidgetItem *current = add(new QTreeWidgetItem(m_folders, {m_place}), m_place, open);
    QString path = m_place;
    const QString below = m_folder.startsWith(m_place) ? m_folder.mid(m_place.size()) : QString();
    for (const QString &part : below.split(u'/', Qt::SkipEmptyParts)) {
        path = joinPath(path, part);
        current = add(new QTreeWidgetItem(current, {part}), path, open);
    }
    const QStringList subfolders =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders)
        add(new QTreeWidgetItem(current, {name}), joinPath(m_folder, name), closed);
    m_folders->expandAll();
    m_folders->setCurrentItem(current);
    m_folders->scrollToItem(current);
}

// Without QDir::Hidden in the filter, hidden files are left out of the list.
void FileBrowserDialog::fillFiles()
{
    const NameFilter filter(m_patterns->currentText());
    QStringList names;
    // System entries (pipes, sockets, devices, broken links) are listed too; the preview and
    // Open leave them alone.
    QDirIterator it(m_folder, QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (filter.matches(name))
            names << name;
    }
    // Ignores case first, then breaks ties by code point, so "A.txt" sorts just before "a.txt" and
    // the order is the same on every fill.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // The file shown stays selected while it is still listed; any other selection is gone, and
    // with it what Delete and Open would act on.
    const QString shown = m_previewed;
    m_fileNames->setStringList(names);
    // setStringList resets the model and loses the selection. The previewed file is picked again
    // only if its name is listed and the folder is the same. setCurrentIndex selects it, which
    // runs selectionChanged and reads the preview anew.
    const qsizetype row = shown.isEmpty() ? -1 : names.indexOf(QFileInfo(shown).fileName());
    if (row >= 0 && pathOf(names[row]) == shown)
        m_files->setCurrentIndex(m_fileNames->index(static_cast<int>(row)));
    else
        forgetSelection();
}

void FileBrowserDialog::selectionChanged()
{
    const QString name = selectedName();
    if (name.isEmpty())
        forgetSelection();
    else
        previewFile(name);
}

// Holds the wait cursor over the dialog while the file is read. Delete is enabled for any
// text-named file, even one that cannot be read. Open is enabled only when previewText returned
// something, which needs a readable regular file. On nullopt the preview stays empty from
// clearPreview.
void FileBrowserDialog::previewFile(const QString &name)
{
    WaitCursor wait(this);
    clearPreview();
    if (FileBrowser::isNonTextName(name)) {
        // Nothing is shown, so nothing is named for Delete: it never acts on a file left behind.
        clearPreviewed();
        return;
    }
    m_previewed = pathOf(name);
    setWindowTitle(m_previewed);
    m_delete->setEnabled(true);
    const auto shown = FileBrowser::previewText(m_previewed);
    if (shown) {
        m_preview->setPlainText(shown->text);
        m_cutNote->setVisible(shown->cut);
    }
    m_open->setEnabled(shown.has_value());
}

void FileBrowserDialog::clearPreview()
{
    m_preview->clear();
    m_cutNote->hide();
}

void FileBrowserDialog::forgetSelection()
{
    m_files->clearSelection();
    clearPreview();
    clearPreviewed();
}

QString FileBrowserDialog::selectedName() const
{
    const QModelIndexList selected = m_files->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.constFirst().data().toString();
}

QString FileBrowserDialog::pathOf(const QString &name) const
{
    return joinPath(m_folder, name);
}

// isFinished stops a second open once the dialog is done. isFile follows links and is false for
// folders, pipes and devices.
void FileBrowserDialog::openSelected()
{
    const QString name = selectedName();
    if (name.isEmpty() || isFinished())
        return;
    const QString path = pathOf(name);
    // Reading a pipe or a device would never end.
    if (!QFileInfo(path).isFile())
        return;
    m_preview->clear();
    setWindowTitle(QStringLiteral("Open file"));
    // The recent-file entry is added before the document opens, and the dialog closes with accept.
    AddRecentFile(m_main, path);
    OpenDocumentFile(app(), m_main, path);
    accept();
}

// Runs only when the selection is the previewed file. A non-text name is never previewed, so it
// can never be deleted from here.
void FileBrowserDialog::deleteSelected()
{
    const QString name = selectedName();
    if (name.isEmpty() || pathOf(name) != m_previewed)
        return;
    const QString path = m_previewed;
    MessageBoxes &messages = app().messages();
    if (messages.ask(QStringLiteral("Delete ") + path + QStringLiteral(" from disk? "), MessageBoxes::Buttons::OkCancel,
                     MessageBoxes::Icon::Question)
        != MessageBoxes::Answer::Ok)
        return;
    // The preview is cleared before removal so the removed file's text is not left showing.
    clearPreview();
    QString error;
    switch (Places::removeFile(path, &error)) {
    case Places::Removal::Trashed:
        messages.ask(path + QStringLiteral(" was moved to the trash."), MessageBoxes::Buttons::Ok,
                     MessageBoxes::Icon::Information);
        break;
    case Places::Removal::Deleted:
        messages.ask(path + QStringLiteral(" was deleted; there is no trash to move it to."),
                     MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Information);
        break;
    case Places::Removal::NotFound:
        messages.ask(QStringLiteral("not found"), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        break;
    case Places::Removal::Failed:
        messages.ask(QStringLiteral("Cannot delete ") + path + u'\n' + error, MessageBoxes::Buttons::Ok,
                     MessageBoxes::Icon::Critical);
        break;
    }
    // The file is gone or failed, either way the buttons are disabled and the list is refilled
    // from disk.
    clearPreviewed();
    fillFiles();
}

void FileBrowserDialog::clearPreviewed()
{
    // Empties m_previewed, restores the plain caption and disables both buttons.
    m_previewed.clear();
    setWindowTitle(kCaption);
    m_delete->setEnabled(false);
    m_open->setEnabled(false);
}

} // namespace tavro
