#pragma once

#include "app/DialogFrame.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavro {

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

/// The start of a regular file as the editor would show it (a file with NUL bytes as binary),
/// at most kPreviewLimit bytes of it; nullopt for anything else (a folder, a pipe, a device) and
/// for a file that cannot be read. A pipe is never opened for reading, so it cannot block.
std::optional<QString> previewText(const QString &path);

/// Opens the file browser, or brings it forward.
void show(Application &app, MainWindow &main);

void registerMenuCommands(Application &app, MainWindow &main);

} // namespace FileBrowser

/// The file browser `bbrowz`: walk places and folders, preview a file, open it as a document or
/// delete it.
class FileBrowserDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "bbrowz";

    FileBrowserDialog(Application &app, MainWindow &main);

    /// The folder whose files the file list shows.
    QString folder() const { return m_folder; }

protected:
    bool prepare() override;
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeChosen(int index);
    void showPlace(const QString &place);
    void openFolder(const QString &path);
    void fillFolders();
    void fillFiles();
    void previewFile(const QModelIndex &index);
    void openSelected();
    void deletePreviewed();
    void clearPreviewed();
    QString selectedName() const;
    QString pathOf(const QString &name) const;

    QComboBox *m_places = nullptr;
    QTreeWidget *m_folders = nullptr;
    QListView *m_files = nullptr;
    QStringListModel *m_fileNames = nullptr;
    QComboBox *m_patterns = nullptr;
    QPlainTextEdit *m_preview = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_open = nullptr;

    QString m_folder;
    QString m_place;
    QStringList m_placeList;
    /// The file last previewed, which Delete acts on; empty when none.
    QString m_previewed;
};

} // namespace tavro
