#pragma once

#include "workspace/DialogFrame.h"

class QCheckBox;
class QComboBox;

namespace tavro {

class ColourChooser;

/// What the text attributes dialog gathers.
struct TextAttributes
{
    bool bold = false, italic = false, big = false, superscript = false, strong = false;
    bool emphasis = false, small = false, subscript = false, underline = false, strike = false;
    QString size = QStringLiteral("No Change");
    QString face;
    /// The colour's text with its quotes ("\"#FF0000\""), or empty for no colour.
    QString colour;
};

/// `text` wrapped in the ticked phrase tags (the first applied innermost) and a FONT element with
/// SIZE, FACE and COLOR when any of them is set.
QString TextAttributesText(const QString &text, const TextAttributes &attributes, int tagCase);

/// The Text Attributes dialog `colortxt`.
class TextAttributesDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "colortxt";

    TextAttributesDialog(Application &app, Workspace &main);

    TextAttributes attributes() const;
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    QCheckBox *box(const char *name, const QString &caption);
    void exclusive(QCheckBox *a, QCheckBox *b);

    QString m_text; // Text1: the selection when the dialog opened
    QComboBox *m_face = nullptr;
    QComboBox *m_size = nullptr;
    QCheckBox *m_changeColour = nullptr;
    QCheckBox *m_bold = nullptr, *m_strong = nullptr, *m_italic = nullptr, *m_emphasis = nullptr;
    QCheckBox *m_big = nullptr, *m_small = nullptr, *m_sup = nullptr, *m_sub = nullptr;
    QCheckBox *m_underline = nullptr, *m_strike = nullptr;
    ColourChooser *m_chooser = nullptr;
};

} // namespace tavro
