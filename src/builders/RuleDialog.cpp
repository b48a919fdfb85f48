/*
 * Builds an HR tag from the Horizontal Rule dialog. Three editable combo boxes (alignment, weight,
 * width), a percent/pixels choice and a 3D/solid choice are read by choice into a RuleChoice, and
 * RuleTag turns that into tag text for InsertTag. accept first passes the width to
 * acceptTypedWidth and inserts nothing when that call returns false. A small preview stacks a
 * shaded frame over a solid line and hides the shaded frame while Solid is checked.
 */
#include "RuleDialog.h"

#include "workspace/Application.h"
#include "builders/TypedNumber.h"
#include "platform/PaletteColours.h"
#include "platform/TextEditor.h"
#include "tags/Insertion.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
bool isDefault(const QString &value)
{
    // The comparison itself is done by isDefaultEntry against the word "Default".
    return isDefaultEntry(value, QStringLiteral("Default"));
}

} // namespace

QString RuleTag(const RuleChoice &c)
{
    // Each attribute is prepended, so the output order is the reverse of the code order: ALIGN,
    // SIZE, WIDTH, then NOSHADE last.
    QString a;
    if (c.solid)
        a = QStringLiteral(" NOSHADE") + a;
    // typedWidth receives the unit choice and an upper bound of 9999; an empty value means no
    // WIDTH attribute.
    if (const QString w = typedWidth(c.width, QStringLiteral("Default"), c.percent, 9999).value; !w.isEmpty())
        a = QStringLiteral(" WIDTH=") + w + a;
    if (!isDefault(c.weight)) {
        // SIZE is written only when typedNumber yields a value for the bounds 1..999.
        if (const auto s = typedNumber(c.weight, 1, 999))
            a = QStringLiteral(" SIZE=") + QString::number(*s) + a;
    }
    if (!isDefault(c.align)) {
        const QString align = typedWord(c.align);
        // An alignment that typedWord reduces to nothing is left out.
        if (!align.isEmpty())
            a = QStringLiteral(" ALIGN=") + align + a;
    }
    return QStringLiteral("HR") + a;
}

RuleDialog::RuleDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Horizontal Rule"), {})
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const auto combo = [this](const char *name, const QStringList &items) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr); // what is typed stays as typed ("5" must not become "50")
        c->addItems(items);
        // Each of the three lists contains "Default", so every box starts on that item.
        c->setCurrentIndex(c->findText(QStringLiteral("Default")));
        return c;
    };
    m_align = combo("Combo2", {"Default", "LEFT", "RIGHT", "CENTER"});
    m_weight = combo("Combo1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Default"});
    m_width = combo("Combo3", {"Default", "10", "25", "35", "45", "50", "60", "75", "80", "85", "90", "100"});
    const std::pair<const char *, QComboBox *> rows[] = {{"&Align", m_align}, {"&Weight", m_weight}, {"W&idth", m_width}};
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        ++r;
    }
    m_percent = new QRadioButton(QStringLiteral("%"), this);
    m_percent->setObjectName(QStringLiteral("Option1(0)"));
    m_percent->setChecked(true);
    auto *pixels = new QRadioButton(QStringLiteral("Pixels"), this);
    pixels->setObjectName(QStringLiteral("Option1(1)"));
    // Read aloud on their own, "%" and "Pixels" would not say what they measure.
    m_percent->setAccessibleName(QStringLiteral("Width in percent"));
    pixels->setAccessibleName(QStringLiteral("Width in pixels"));
    auto *units = new QButtonGroup(this);
    units->addButton(m_percent);
    units->addButton(pixels);
    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(m_percent);
    unitRow->addWidget(pixels);
    // The unit buttons sit in column 2 of row 2, beside the Width box they qualify.
    grid->addLayout(unitRow, 2, 2);

    auto *appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    appearance->setObjectName(QStringLiteral("Frame3D1"));
    auto *look = new QGridLayout(appearance);
    auto *shadedOption = new QRadioButton(QStringLiteral("3D (default)"), appearance);
    shadedOption->setObjectName(QStringLiteral("Option2(0)"));
    shadedOption->setChecked(true);
    m_solid = new QRadioButton(QStringLiteral("Solid"), appearance);
    m_solid->setObjectName(QStringLiteral("Option2(1)"));
    // The preview: a shaded rule (the theme's light edge under its dark one) or a solid one in the
    // text colour.
    auto *preview = new QWidget(appearance);
    preview->setFixedSize(90, 8);
    auto *solidLine = new QFrame(preview);
    solidLine->setObjectName(QStringLiteral("Line2(0)"));
    solidLine->setGeometry(0, 2, 90, 4);
    // m_shaded is created after solidLine, so it is stacked above it and covers it fully (8 px
    // tall against the line's 4 px at y=2). The solid line shows only while m_shaded is hidden.
    m_shaded = new QFrame(preview);
    m_shaded->setObjectName(QStringLiteral("shaded"));
    m_shaded->setGeometry(0, 0, 90, 8);
    PaletteColours::follow(this, [this, solidLine] {
        const QPalette &p = palette();
        solidLine->setStyleSheet(QStringLiteral("background: %1;").arg(p.color(QPalette::WindowText).name()));
        // Each run takes its colours from the dialog's current palette instead of fixed values.
        m_shaded->setStyleSheet(QStringLiteral("background: %1; border-top: 2px solid %2; border-bottom: 2px solid %3;")
                                    .arg(p.color(QPalette::Window).name(), p.color(QPalette::Dark).name(),
                                         p.color(QPalette::Light).name()));
    });
    look->addWidget(shadedOption, 0, 0);
    look->addWidget(m_solid, 1, 0);
    look->addWidget(preview, 0, 1, 2, 1, Qt::AlignCenter);
    grid->addWidget(appearance, 0, 2, 2, 1);
    layout->addLayout(grid);
    // The two appearance buttons share a parent and no button group, so Qt's auto-exclusivity
    // keeps one checked. Checking the 3D option unchecks m_solid, and this handler then shows the
    // shaded frame again.
    connect(m_solid, &QRadioButton::toggled, this, [this](bool solid) { m_shaded->setVisible(!solid); });

    layout->addLayout(okCancelRow("Command2", "Command1"));
}

bool RuleDialog::prepare()
{
    // A rule needs no selection, only an editor to insert into.
    return app().activeEditor() != nullptr;
}

void RuleDialog::opened()
{
    m_align->setFocus();
}

RuleChoice RuleDialog::choice() const
{
    // The values follow RuleChoice's field order: align, weight, width, percent, solid.
    return {m_align->currentText(), m_weight->currentText(), m_width->currentText(), m_percent->isChecked(),
            m_solid->isChecked()};
}

void RuleDialog::accept()
{
    // If acceptTypedWidth returns false, nothing is inserted and the base accept is not reached.
    if (isFinished() || !acceptTypedWidth(app(), m_width, QStringLiteral("Width"), QStringLiteral("Default")))
        return;
    InsertTag(app(), RuleTag(choice()));
    DialogFrame::accept();
}

} // namespace tavro
