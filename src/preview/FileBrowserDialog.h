#pragma once

#include "workspace/DialogFrame.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavro {

class Workspace;

namespace FileBrowser {

/// The preview never reads more of a file than this.
inline constexpr qint64 kPreviewLimit = 1024 * 1024;

/// The patterns of the pattern box, in order; the first is the one applied on opening.
QStringList patterns();

/// Whether a file name matches a pattern box entry: ";"-separated wildcards, compared without
/// regard to letter case; "*.*" takes every name, with or without a dot.
bool matchesPattern(const QString &name, const QString &pattern);

/// Names whose ending marks a picture, program, archive or other file that is not text.
bool isNonTextName(const QString &name);

/// What the preview shows of a file.
struct PreviewText
{
    QString text;
    bool cut = false; // the file is longer than kPreviewLimit: only its start is in `text`
};

/// The start of a regular file as the editor would show it (a file with NUL bytes as binary),
/// at most kPreviewLimit bytes of it; nullopt for anything else (a folder, a pipe, a device) and
/// for a file that cannot be read. A pipe is never opened for reading, so it cannot block.
std::optional<PreviewText> previewText(const QString &path);

/// The note under the preview when only the start of a file is shown.
QString cutNote();

/// Opens the file browser, or brings it forward.
void show(Application &app, Workspace &main);

void registerMenuCommands(Application &app, Workspace &main);

} // namespace FileBrowser

/// The file browser `bbrowz`: walk places and folders, preview a file, open it as a document or
/// delete it.
class FileBrowserDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "bbrowz";

    FileBrowserDialog(Application &app, Workspace &main);

    /// The folder whose files the file list shows.
    QString folder() const { return m_folder; }

protected:
    bool prepare() override;
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The main window itself, for to open a file as a document, until the workspace offers it.
    Workspace &m_main;
    void placeChosen(int index);
    void showPlace(const QString &place);
    void openFolder(const QString &path);
    void fillFolders();
    void fillFiles();
    void selectionChanged();
    void previewFile(const QString &name);
    void openSelected();
    void deleteSelected();
    void clearPreview();
    void clearPreviewed();
    void forgetSelection();
    QString selectedName() const;
    QString pathOf(const QString &name) const;

    QComboBox *m_places = nullptr;
    QTreeWidget *m_folders = nullptr;
    QListView *m_files = nullptr;
    QStringListModel *m_fileNames = nullptr;
    QComboBox *m_patterns = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QLabel *m_cutNote = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_open = nullptr;

    QString m_folder;
    QString m_place;
    QStringList m_placeList;
    /// The selected file, shown in the caption, which Delete acts on; empty when no file is
    /// selected or the selected one is not text.
    QString m_previewed;
};

} // namespace tavro
