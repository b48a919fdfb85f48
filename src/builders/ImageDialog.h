#pragma once

#include "workspace/DialogFrame.h"

#include <QSize>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tavro {

/// What the image dialog gathers; "Default" leaves an attribute out.
struct ImageChoice
{
    QString source;
    QString border = QStringLiteral("Default");
    QString align = QStringLiteral("Default");
    QString hspace = QStringLiteral("Default");
    QString vspace = QStringLiteral("Default");
    QString width = QStringLiteral("Default");
    QString height = QStringLiteral("Default");
    bool isMap = false;
    bool useMap = false;
    QString map;
    QString lowSource;
    QString description;
};

/// The IMG element. The attributes between SRC and USEMAP are always written in lower case;
/// typed numbers are read as numbers (a width or height may end in "%").
QString ImageTag(const ImageChoice &choice, int tagCase);

/// The description put in automatically for a chosen file: "image ", its name, its size.
QString ImageDescription(const QString &path, bool word, bool name, bool size);

/// The pixel size of an image file from its header, for every format Qt can read; nothing when
/// it cannot tell.
std::optional<QSize> ImageFileSize(const QString &path);

/// How the document refers to a chosen file: its name when it lies in the document's folder,
/// the relative path (forward slashes) when it lies below it, nothing when it lies elsewhere.
/// A file reached through a link to the folder counts as lying in it.
std::optional<QString> PathBelowDocument(const QString &file, const QString &documentPath);

/// Copies an image file over `target` (made or replaced); a failure leaves the target as it was.
/// On failure `error` says why.
bool CopyImageFile(const QString &source, const QString &target, QString *error);

/// The Configure Image dialog `lodeimage`.
class ImageDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "lodeimage";

    /// `lastFolder` is where the last image for a saved document was chosen, kept for the run:
    /// browsing starts there and a choice updates it.
    ImageDialog(Application &app, Workspace &main, QString &lastFolder);

    ImageChoice choice() const;
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    void browse(bool lowResolution);
    std::optional<QString> chooseImageFile(bool lowResolution);
    /// Puts the chosen file where the document can refer to it; gives the text for the box.
    QString placeForDocument(const QString &file);
    void readSize(const QString &file);

    QLineEdit *m_source = nullptr;
    QLineEdit *m_description = nullptr;
    QComboBox *m_border = nullptr, *m_align = nullptr, *m_hspace = nullptr, *m_vspace = nullptr;
    QComboBox *m_width = nullptr, *m_height = nullptr;
    QLineEdit *m_lowSource = nullptr;
    QCheckBox *m_isMap = nullptr, *m_useMap = nullptr;
    QLineEdit *m_map = nullptr;
    QString &m_lastFolder;
};

/// The Alt Prefs. window `imagepref`: which facts go into an image's description.
class ImagePrefsDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "imagepref";

    ImagePrefsDialog(Application &app, Workspace &main, QWidget *owner = nullptr);

protected:
    void closing(int result) override;

private:
    QCheckBox *m_word = nullptr, *m_name = nullptr, *m_size = nullptr;
};

} // namespace tavro
