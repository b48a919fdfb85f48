#include "DocumentColoursDialog.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "documents/DocumentFiles.h"
#include "platform/CommonDialogs.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tags/ColourChooser.h"
#include "tags/Insertion.h"
#include "tools/TextSearch.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
const char *const kCaptions[] = {"Text", "Link", "Alink", "Vlink", "Back"};

/// Where `name` occurs from the third character on, letter case ignored; -1 when it does not.
qsizetype findFrom3(const QString &text, const QString &name)
{
    return text.indexOf(name, 2, Qt::CaseInsensitive);
}

/// The value after `name` and its "=": up to the next blank, or to ">" when no blank follows.
QString valueAfter(const QString &text, qsizetype at, const QString &name)
{
    const qsizetype start = at + name.size() + 1;
    if (start > text.size())
        return {};
    qsizetype end = text.indexOf(u' ', start);
    if (end < 0)
        end = text.indexOf(u'>', start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

int hexPair(QStringView pair)
{
    bool ok = false;
    const int v = pair.toString().toInt(&ok, 16);
    return ok && pair.size() == 2 ? v : 0;
}
} // namespace

QString ColourValue(const QColor &c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

BodyColours ReadBodyTag(const QString &tag, const std::function<QString(const QString &)> &colourName)
{
    BodyColours b;
    // Quotes go, and blanks beside "=" go, so that every value reads the same way.
    QString t = tag.left(2) + QString(tag.mid(2)).remove(u'"');
    const qsizetype scanEnd = t.size();
    for (qsizetype i = 2; i < qMin(scanEnd, t.size());) {
        const bool besideEquals = t[i] == u' ' && ((i > 0 && t[i - 1] == u'=') || (i + 1 < t.size() && t[i + 1] == u'='));
        if (besideEquals)
            t.remove(i, 1);
        else
            ++i;
    }
    if (const qsizetype at = findFrom3(t, QStringLiteral(" BACKGROUND")); at >= 0)
        b.image = valueAfter(t, at, QStringLiteral(" BACKGROUND"));
    b.watermark = b.image && findFrom3(t, QStringLiteral("BGPROPERTIES=FIXED")) >= 0;
    const std::pair<const char *, int> attributes[] = {
        {" VLINK", 3}, {" ALINK", 2}, {" LINK", 1}, {" TEXT", 0}, {" BGCOLOR", 4}};
    for (const auto &[name, index] : attributes) {
        const QString n = QString::fromLatin1(name);
        const qsizetype at = findFrom3(t, n);
        if (at < 0)
            continue;
        b.used[static_cast<std::size_t>(index)] = true;
        QString value = valueAfter(t, at, n).trimmed().toUpper();
        const QString named = colourName(value);
        if (!named.isEmpty() && named != u"unknown")
            value = named;
        const QString six = value.right(6);
        const QStringView v(six);
        const int blue = v.size() >= 6 ? hexPair(v.mid(4, 2)) : 0;
        const int green = v.size() >= 4 ? hexPair(v.mid(2, 2)) : 0;
        const int red = v.size() >= 2 ? hexPair(v.mid(0, 2)) : 0;
        b.colour[static_cast<std::size_t>(index)] = QColor(red, green, blue);
    }
    return b;
}

QString BodyTag(const BodyColours &b, int tagCase)
{
    QString t = QStringLiteral("<BODY");
    const std::pair<int, const char *> order[] = {{4, "BGCOLOR"}, {0, "TEXT"}, {1, "LINK"}, {2, "ALINK"}, {3, "VLINK"}};
    for (const auto &[index, name] : order)
        if (b.used[static_cast<std::size_t>(index)])
            t += u' ' + QString::fromLatin1(name) + QStringLiteral("=\"") + ColourValue(b.colour[static_cast<std::size_t>(index)]) + u'"';
    if (b.image && b.watermark)
        t += QStringLiteral(" BGPROPERTIES=\"FIXED\"");
    if (tagCase == 1)
        t = t.toLower();
    if (b.image)
        t += (tagCase == 1 ? QStringLiteral(" background=\"") : QStringLiteral(" BACKGROUND=\"")) + *b.image + u'"';
    return t + u'>';
}

DocumentColoursDialog::DocumentColoursDialog(Application &app, MainWindow &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("  Choose Document Colors"), {})
{
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *targets = new QGridLayout;
    for (int i = 0; i < BodyColours::kTargets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        m_ticks[n] = new QCheckBox(QString::fromLatin1(kCaptions[i]), this);
        m_ticks[n]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        m_samples[n] = new QLabel(QString::fromLatin1(kCaptions[i]), this);
        m_samples[n]->setObjectName(QStringLiteral("colcfg(%1)").arg(i));
        m_samples[n]->setAutoFillBackground(true);
        m_samples[n]->setAlignment(Qt::AlignCenter);
        m_samples[n]->setMinimumSize(70, 22);
        m_samples[n]->setLineWidth(2);
        m_samples[n]->installEventFilter(this);
        m_values[n] = new QLabel(this);
        m_values[n]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        targets->addWidget(m_ticks[n], i, 0);
        targets->addWidget(m_samples[n], i, 1);
        targets->addWidget(m_values[n], i, 2);
        connect(m_ticks[n], &QCheckBox::toggled, this, [this, i](bool on) {
            if (on && !m_loading)
                chooseTarget(i);
            m_colours.used[static_cast<std::size_t>(i)] = on;
        });
    }
    left->addLayout(targets);

    auto *imageBox = new QGroupBox(QStringLiteral("Background image"), this);
    auto *imageGrid = new QGridLayout(imageBox);
    m_image = new QCheckBox(QStringLiteral("Image"), imageBox);
    m_image->setObjectName(QStringLiteral("Check2"));
    m_imageName = new QLineEdit(QStringLiteral("(None)"), imageBox);
    m_imageName->setObjectName(QStringLiteral("Text1"));
    m_imageName->setAccessibleName(QStringLiteral("Background image"));
    auto *browse = new QPushButton(QStringLiteral("..."), imageBox);
    browse->setObjectName(QStringLiteral("Command3D2"));
    browse->setToolTip(QStringLiteral("Select background image"));
    browse->setFixedWidth(32);
    browse->setAutoDefault(false);
    m_watermark = new QCheckBox(QStringLiteral("Watermark"), imageBox);
    m_watermark->setObjectName(QStringLiteral("Check3d3"));
    imageGrid->addWidget(m_image, 0, 0);
    imageGrid->addWidget(m_imageName, 0, 1);
    imageGrid->addWidget(browse, 0, 2);
    imageGrid->addWidget(m_watermark, 1, 1);
    left->addWidget(imageBox);
    left->addStretch(1);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    m_chooser = new ColourChooser(ColourChooser::kDocumentSwatches, app.dialogs(), this);
    right->addWidget(m_chooser);
    right->addLayout(okCancelRow("Command1", "Command2"));
    outer->addLayout(right);
    setImagePart(false);

    connect(m_chooser, &ColourChooser::colourChosen, this, &DocumentColoursDialog::colourEdited);
    connect(m_image, &QCheckBox::clicked, this, &DocumentColoursDialog::setImagePart);
    connect(browse, &QPushButton::clicked, this, &DocumentColoursDialog::browseImage);
}

bool DocumentColoursDialog::prepare()
{
    if (!app().activeEditor())
        return false;
    WaitCursor wait;
    TextSearch::SelectTagInDocument(app(), QStringLiteral("BODY"), 1);
    Settings &s = app().settings();
    m_colours = ReadBodyTag(app().activeEditor()->selText(),
                            [&s](const QString &name) { return s.ReadColorItem(QStringLiteral("Colors"), name); });
    m_loading = true;
    for (int i = 0; i < BodyColours::kTargets; ++i)
        m_ticks[static_cast<std::size_t>(i)]->setChecked(m_colours.used[static_cast<std::size_t>(i)]);
    m_loading = false;
    if (m_colours.image) {
        m_imageName->setText(*m_colours.image);
        m_image->setChecked(true);
        m_watermark->setChecked(m_colours.watermark);
        setImagePart(true);
    }
    chooseTarget(0);
    return true;
}

void DocumentColoursDialog::opened()
{
    m_ticks[0]->setFocus();
}

bool DocumentColoursDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a sample chooses its target, as its tick box does.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < BodyColours::kTargets; ++i)
            if (watched == m_samples[static_cast<std::size_t>(i)]) {
                m_ticks[static_cast<std::size_t>(i)]->setChecked(true);
                chooseTarget(i);
                return true;
            }
    }
    return DialogFrame::eventFilter(watched, event);
}

void DocumentColoursDialog::chooseTarget(int index)
{
    m_current = index;
    m_chooser->setColour(m_colours.colour[static_cast<std::size_t>(index)]);
    showColours();
}

void DocumentColoursDialog::colourEdited()
{
    m_colours.colour[static_cast<std::size_t>(m_current)] = m_chooser->colour();
    showColours();
}

void DocumentColoursDialog::showColours()
{
    const QColor back = m_colours.colour[4];
    for (int i = 0; i < BodyColours::kTargets; ++i) {
        const auto n = static_cast<std::size_t>(i);
        QLabel *sample = m_samples[n];
        QPalette p = sample->palette();
        p.setColor(QPalette::Window, back);
        // The background sample shows the text colour on the background.
        p.setColor(QPalette::WindowText, i == 4 ? m_colours.colour[0] : m_colours.colour[n]);
        sample->setPalette(p);
        sample->setFrameStyle(QFrame::Panel | (i == m_current ? QFrame::Sunken : QFrame::Raised));
        m_values[n]->setText(ColourValue(m_colours.colour[n]));
    }
}

void DocumentColoursDialog::setImagePart(bool on)
{
    m_imageName->setEnabled(on);
    m_watermark->setVisible(on);
    m_colours.image = on ? std::optional<QString>(m_imageName->text()) : std::nullopt;
}

void DocumentColoursDialog::browseImage()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select background image");
    request.filter = qtFilter(QStringLiteral("Image files|*.gif;*.jpg|Gif files|*.gif|JPEG files|*.jpg|All files (*.*)|*.*"));
    const auto chosen = app().dialogs().openFile(request);
    if (!chosen)
        return;
    m_imageName->setText(QFileInfo(*chosen).fileName());
    m_image->setChecked(true);
    setImagePart(true);
}

void DocumentColoursDialog::accept()
{
    if (isFinished())
        return;
    BodyColours result = m_colours;
    for (int i = 0; i < BodyColours::kTargets; ++i)
        result.used[static_cast<std::size_t>(i)] = m_ticks[static_cast<std::size_t>(i)]->isChecked();
    result.image = m_image->isChecked() ? std::optional<QString>(m_imageName->text()) : std::nullopt;
    result.watermark = m_watermark->isChecked();
    TextSearch::SelectTagInDocument(app(), QStringLiteral("BODY"), 1);
    InsertText(app(), BodyTag(result, app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
