#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace tavro {

/// What an open or save dialog is asked to show.
struct FileDialogRequest
{
    QString title;
    QString filter;           // "HTML (*.htm *.html);;All files (*)"
    QString selectedFilter;   // one entry of `filter`, or empty for the first
    QString directory;
    QString fileName;
    QString defaultSuffix;    // added when the user types a name without one
    bool confirmOverwrite = true;
};

/// The common dialogs: open, save, font, colour, print and printer set-up. Production uses Qt's
/// dialogs; tests answer from a script. Each returns nothing when the user cancels.
class CommonDialogs
{
public:
    virtual ~CommonDialogs() = default;

    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
    /// `scalableOnly` lists only fonts that scale to any size.
    virtual std::optional<QFont> chooseFont(const QFont &initial, const QString &title = {}, bool scalableOnly = false) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial, const QString &title = {}) = 0;
    /// The print dialog for `printer`; false on Cancel.
    virtual bool print(QPrinter &printer) = 0;
    /// The page set-up dialog for `printer`; false on Cancel.
    virtual bool printerSetup(QPrinter &printer) = 0;
};

class QtCommonDialogs : public CommonDialogs
{
public:
    explicit QtCommonDialogs(QWidget *parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget *parentWindow) { m_parent = parentWindow; }

    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;
    std::optional<QFont> chooseFont(const QFont &initial, const QString &title = {}, bool scalableOnly = false) override;
    std::optional<QColor> chooseColor(const QColor &initial, const QString &title = {}) override;
    bool print(QPrinter &printer) override;
    bool printerSetup(QPrinter &printer) override;

private:
    QWidget *m_parent;
};

/// A dialog filter written as "Description|*.a;*.b|..." in Qt's form; "*.*" means every file.
QString qtFilter(const QString &pipeFilter);

} // namespace tavro
