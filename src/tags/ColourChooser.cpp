/*
 * Lets the user pick an RGB colour from swatches, three 0-255 scroll bars with decimal boxes and
 * hexadecimal labels, lighter and darker steps, or the common colour dialog. The bars hold the
 * colour, and every other control moves them. Each bar move rebuilds m_colour from all three bars,
 * refreshes that component's box and label and the sample, and then emits colourChosen unless
 * m_quiet is set. setColour and chooseSwatchOrCustom raise m_quiet while they move the bars.
 * m_typing marks the box being typed into, so the bar's echo does not overwrite the user's partial
 * text.
 */
#include "ColourChooser.h"

#include "platform/AccessibleRoles.h"
#include "platform/CommonDialogs.h"
#include "platform/NumberText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tavro {

const ColourChooser::Swatches ColourChooser::kTextSwatches = {
    0xFFCCCC, 0xFFCCCC, 0xFFFFCC, 0xCCFFCC, 0xCCFFFF, 0xCCCCFF, 0xFFCCFF, 0xFFFFFF,
    0xFF9999, 0xFFCC99, 0xFFFF99, 0x99FF99, 0x99FFFF, 0x9999FF, 0xFF99FF, 0xCCCCCC,
    0xFF0000, 0xFF9900, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x999999,
    0xCC0000, 0xCC6600, 0xCCCC00, 0x00CC00, 0x00CCCC, 0x0000CC, 0xCC00CC, 0x666666,
    0x990000, 0x663300, 0x999900, 0x009900, 0x009999, 0x000099, 0x990099, 0x000000,
};

// Index 33 sits at row 33 / 8 = 4, column 33 % 8 = 1 of the grid: the second swatch of the fifth
// row.
const ColourChooser::Swatches ColourChooser::kTableSwatches = [] {
    Swatches s = kTextSwatches;
    s[33] = 0x996600;
    return s;
}();

// Starts from the table swatches, changes the last swatch of the fifth row (index 39) and appends
// a sixth row of eight, for 48 in all.
const ColourChooser::Swatches ColourChooser::kDocumentSwatches = [] {
    Swatches s = kTableSwatches;
    s[39] = 0x333333;
    s << 0x660000 << 0x663300 << 0x666600 << 0x006600 << 0x006666 << 0x000066 << 0x660066 << 0x000000;
    return s;
}();

namespace {
QString hex2(int value)
{
    // Gives two upper-case hexadecimal digits, padded with zero: 10 gives "0A" and 255 gives "FF".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString swatchStyle(const QColor &c)
{
    return QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }"
                          "QToolButton:focus { border: 2px solid palette(highlight); }")
        .arg(c.name());
}
} // namespace

ColourChooser::ColourChooser(const Swatches &swatches, CommonDialogs &dialogs, QWidget *parent,
                             const QString &customCaption)
    : QWidget(parent), m_dialogs(dialogs)
{
    AccessibleRoles::set(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("Colour"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // Swatch n goes to row n / 8 and column n % 8, so 40 swatches make five rows and 48 make six.
    for (int n = 0; n < swatches.size(); ++n) {
        const QColor c = QColor::fromRgb(swatches[n]);
        auto *swatch = new QToolButton(this);
        swatch->setObjectName(QStringLiteral("colorsel(%1)").arg(n));
        swatch->setFixedSize(18, 18);
        swatch->setStyleSheet(swatchStyle(c));
        swatch->setToolTip(colourText(c));
        swatch->setAccessibleName(QStringLiteral("Colour ") + c.name().toUpper());
        // A click goes through chooseSwatchOrCustom, which reports a choice even when the swatch
        // matches the current colour.
        connect(swatch, &QToolButton::clicked, this, [this, c] { chooseSwatchOrCustom(c); });
        grid->addWidget(swatch, n / 8, n % 8);
    }
    layout->addLayout(grid);

    // The sample with the colour's text and the lighter and darker buttons on it.
    m_sample = new QFrame(this);
    m_sample->setObjectName(QStringLiteral("samplex"));
    m_sample->setFrameShape(QFrame::Panel);
    m_sample->setFrameShadow(QFrame::Sunken);
    m_sample->setAutoFillBackground(true);
    auto *sampleRow = new QHBoxLayout(m_sample);
    sampleRow->setContentsMargins(4, 2, 4, 2);
    auto *darker = new QPushButton(QStringLiteral("-"), m_sample);
    darker->setObjectName(QStringLiteral("Command3(0)"));
    darker->setToolTip(QStringLiteral("Darker"));
    darker->setAccessibleName(darker->toolTip());
    auto *lighter = new QPushButton(QStringLiteral("+"), m_sample);
    lighter->setObjectName(QStringLiteral("Command3(1)"));
    lighter->setToolTip(QStringLiteral("Lighter"));
    lighter->setAccessibleName(lighter->toolTip());
    for (QPushButton *b : {darker, lighter}) {
        b->setFixedSize(22, 22);
        b->setAutoDefault(false);
    }
    m_text = new QLabel(m_sample);
    m_text->setObjectName(QStringLiteral("curcolor"));
    m_text->setAlignment(Qt::AlignCenter);
    sampleRow->addWidget(darker);
    sampleRow->addWidget(m_text, 1);
    sampleRow->addWidget(lighter);
    layout->addWidget(m_sample);
    connect(lighter, &QPushButton::clicked, this, [this] { step(16); });
    connect(darker, &QPushButton::clicked, this, [this] { step(-16); });

    auto *components = new QGridLayout;
    const char *names[] = {"R", "G", "B"};
    const char *spoken[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        auto *bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("HScroll1(%1)").arg(i));
        bar->setRange(0, 255);
        bar->setPageStep(16);
        bar->setMinimumWidth(120);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(QString::fromLatin1(spoken[i]));
        auto *box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(QStringLiteral("Text3(%1)").arg(i));
        box->setFixedWidth(40);
        box->setAccessibleName(QString::fromLatin1(spoken[i]));
        auto *hex = new QLabel(QStringLiteral("00"), this);
        hex->setObjectName(QStringLiteral("Label3(%1)").arg(i));
        auto *label = new QLabel(QString::fromLatin1(names[i]), this);
        components->addWidget(label, i, 0);
        components->addWidget(bar, i, 1);
        components->addWidget(box, i, 2);
        components->addWidget(hex, i, 3);
        m_bars[static_cast<std::size_t>(i)] = bar;
        m_boxes[static_cast<std::size_t>(i)] = box;
        m_hex[static_cast<std::size_t>(i)] = hex;
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { onBarMoved(i); });
        connect(box, &QLineEdit::textEdited, this, [this, i] { onComponentTyped(i); });
    }
    layout->addLayout(components);

    auto *custom = new QPushButton(customCaption, this);
    custom->setObjectName(QStringLiteral("Command3D1"));
    custom->setAutoDefault(false);
    // chooseColor gives no value when the user cancels, and the colour then stays as it was.
    connect(custom, &QPushButton::clicked, this, [this] {
        if (const auto chosen = m_dialogs.chooseColor(m_colour))
            chooseSwatchOrCustom(*chosen);
    });
    layout->addWidget(custom, 0, Qt::AlignLeft);

    showSample();
}

QString ColourChooser::colourText(const QColor &c)
{
    // Red 255, green 128 and blue 0 give "\"#FF8000\"", with the quotes included.
    return u'"' + (u'#' + hex2(c.red()) + hex2(c.green()) + hex2(c.blue())) + u'"';
}

QString ColourChooser::colourText() const
{
    return m_text->text();
}

void ColourChooser::setColour(const QColor &colour)
{
    // m_quiet keeps the onBarMoved calls from emitting colourChosen. m_colour is then set from the
    // argument itself, which drops any alpha, and the sample is refreshed even when no bar
    // changed, because a scroll bar sends valueChanged only on a change.
    m_quiet = true;
    for (int i = 0; i < 3; ++i)
        m_bars[static_cast<std::size_t>(i)]->setValue(i == 0 ? colour.red() : i == 1 ? colour.green() : colour.blue());
    m_quiet = false;
    m_colour = QColor(colour.red(), colour.green(), colour.blue());
    showSample();
}

void ColourChooser::onBarMoved(int index)
{
    const int value = m_bars[static_cast<std::size_t>(index)]->value();
    m_colour = QColor(m_bars[0]->value(), m_bars[1]->value(), m_bars[2]->value());
    m_hex[static_cast<std::size_t>(index)]->setText(hex2(value));
    QLineEdit *box = m_boxes[static_cast<std::size_t>(index)];
    // A box the user has just emptied or begun with a minus sign is left to the user.
    const bool typing = index == m_typing && (box->text().isEmpty() || box->text() == u"-");
    // The box is rewritten only when its text differs from the value, so typing "007" turns it
    // into "7", while typing "7" leaves the box and its cursor alone.
    if (!typing && box->text() != QString::number(value))
        box->setText(QString::number(value));
    showSample();
    if (!m_quiet)
        emit colourChosen();
}

void ColourChooser::onComponentTyped(int index)
{
    QLineEdit *box = m_boxes[static_cast<std::size_t>(index)];
    QScrollBar *bar = m_bars[static_cast<std::size_t>(index)];
    const double typed = NumberText::numericValue(box->text());
    // m_typing tells onBarMoved which box is being typed into while its bar moves. It goes back to
    // -1 afterwards, so later bar moves rewrite the box as usual.
    m_typing = index;
    if (typed < 0) {
        // The bar stops at 0, and the box says so.
        box->setText(QStringLiteral("0"));
        bar->setValue(0);
    } else if (typed < 255) {
        // Fractions are rounded, so 12.6 moves the bar to 13. Values of 255 and up take the else
        // branch, so typing 300 shows "255".
        bar->setValue(static_cast<int>(std::lround(typed)));
    } else {
        box->setText(QStringLiteral("255"));
        bar->setValue(255);
    }
    m_typing = -1;
    box->setCursorPosition(static_cast<int>(box->text().size()));
}

void ColourChooser::step(int delta)
{
    for (QScrollBar *bar : m_bars) {
        const int v = bar->value();
        // Each step is clamped to 0-255: 245 + 16 gives 255, 10 - 16 gives 0, and 100 + 16 gives
        // 116. Every bar that changes reports through onBarMoved, so one step can emit
        // colourChosen up to three times.
        bar->setValue(delta > 0 ? (v >= 240 ? 255 : v + 16) : (v < 16 ? 0 : v - 16));
    }
}

void ColourChooser::chooseSwatchOrCustom(const QColor &colour)
{
    // Holding back the per-bar signals leaves the single emit at the end to report the whole
    // choice.
    m_quiet = true;
    m_bars[0]->setValue(colour.red());
    m_bars[1]->setValue(colour.green());
    m_bars[2]->setValue(colour.blue());
    m_quiet = false;
    m_colour = QColor(colour.red(), colour.green(), colour.blue());
    showSample();
    emit colourChosen(); // even when the colour was already the current one
}

void ColourChooser::showSample()
{
    QPalette p = m_sample->palette();
    p.setColor(QPalette::Window, m_colour);
    m_sample->setPalette(p);
    m_text->setText(colourText(m_colour));
    // The text is black when red or green is over 200 and white otherwise: "#00FF00" gets black
    // text and "#0000FF" gets white.
    const bool light = m_colour.red() > 200 || m_colour.green() > 200;
    QPalette tp = m_text->palette();
    tp.setColor(QPalette::WindowText, light ? Qt::black : Qt::white);
    m_text->setPalette(tp);
}

} // namespace tavro
