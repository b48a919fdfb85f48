#pragma once

#include <QColor>
#include <QWidget>
#include <QList>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace tavro {

class CommonDialogs;

/// The colour chooser of the text attributes, table and document colour dialogs: 40 swatches,
/// red, green and blue scroll bars with decimal boxes and hexadecimal labels, a sample with the
/// colour's text, "+" and "-", and "Custom Colors" through the common colour dialog.
class ColourChooser : public QWidget
{
    Q_OBJECT

public:
    /// Swatch colours, rows of eight.
    using Swatches = QList<QRgb>;
    /// The swatches of the text attributes dialog, five rows of eight.
    static const Swatches kTextSwatches;
    /// The table builder's: the same but for the second swatch of the fifth row.
    static const Swatches kTableSwatches;
    /// The document colours dialog's: six rows.
    static const Swatches kDocumentSwatches;

    /// `customCaption` is the caption of the button that opens the common colour dialog.
    ColourChooser(const Swatches &swatches, CommonDialogs &dialogs, QWidget *parent = nullptr,
                  const QString &customCaption = QStringLiteral("C&ustom Colors"));

    QColor colour() const { return m_colour; }
    /// The colour's text as the sample shows it: "\"#RRGGBB\"", upper-case digits, in quotes.
    QString colourText() const;
    static QString colourText(const QColor &colour);
    /// Sets the colour without counting as the user's choice (no colourChosen).
    void setColour(const QColor &colour);

signals:
    /// The user moved a bar, typed a component, clicked a swatch or chose a custom colour.
    void colourChosen();

private:
    void onBarMoved(int index);
    void onComponentTyped(int index);
    void step(int delta);
    void chooseSwatchOrCustom(const QColor &colour);
    void showSample();

    CommonDialogs &m_dialogs;
    QColor m_colour = Qt::black;
    QFrame *m_sample = nullptr;
    QLabel *m_text = nullptr;
    std::array<QScrollBar *, 3> m_bars{};
    std::array<QLineEdit *, 3> m_boxes{};
    std::array<QLabel *, 3> m_hex{};
    bool m_quiet = false;
    int m_typing = -1; // the box whose typing moves its bar
};

} // namespace tavro
