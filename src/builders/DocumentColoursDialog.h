/*
 * Declares the document colours dialog: a DialogFrame that keeps a BodyColours value, handed out
 * by colours(). For each of the BodyColours::kTargets targets it holds a tick box, a sample label
 * and a value label in three arrays that share one index per target. One colour chooser and the
 * background image fields sit beside those arrays.
 */
#pragma once

#include "builders/BodyColours.h"
#include "workspace/DialogFrame.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavro {

class ColourChooser;

/// The Choose Document Colors dialog `colorbox`.
class DocumentColoursDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "colorbox";

    DocumentColoursDialog(Application &app, Workspace &main);

    BodyColours colours() const { return m_colours; }
    int currentTarget() const { return m_current; }
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseTarget(int index);
    void colourEdited();
    void showColours();
    void setImagePart(bool on);
    void browseImage();
    /// Selects the document's BODY start tag; false, with the user's selection kept, when there is none.
    bool selectBodyTag();

    BodyColours m_colours;
    // Index of the target being edited, starting at the first target; currentTarget() returns it.
    int m_current = 0;
    // Value-initialised, so every entry is null until widgets are stored in it.
    std::array<QCheckBox *, BodyColours::kTargets> m_ticks{};
    std::array<QLabel *, BodyColours::kTargets> m_samples{};
    std::array<QLabel *, BodyColours::kTargets> m_values{};
    ColourChooser *m_chooser = nullptr;
    QCheckBox *m_image = nullptr;
    QLineEdit *m_imageName = nullptr;
    QCheckBox *m_watermark = nullptr;
    bool m_loading = false;
};

} // namespace tavro
