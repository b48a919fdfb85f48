#include "DocumentColoursDialog.h"

#include "workspace/Application.h"
#include "builders/Builders.h"
#include "platform/CommonDialogs.h"
#include "platform/TextEditor.h"
#include "platform/WaitCursor.h"
#include "tags/ColourChooser.h"
#include "tags/Insertion.h"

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
// The attribute of each target, by index.
const char *const kAttributes[] = {"TEXT", "LINK", "ALINK", "VLINK", "BGCOLOR"};

using Builders::isMarkupBlank;

struct ParsedTag
{
    QList<BodyColours::Written> attributes;
    qsizetype end = -1; // just after the closing ">", -1 when none closes the tag
};

/// The attributes of a start tag from `from` on: a name, optionally white space, "=", white
/// space and a value in double, single or no quotes; a quoted value may hold ">" and line breaks.
ParsedTag parseAttributes(QStringView text, qsizetype from)
{
    ParsedTag tag;
    const qsizetype n = text.size();
    qsizetype i = from;
    const auto skipBlanks = [&text, n](qsizetype at) {
        while (at < n && isMarkupBlank(text[at]))
            ++at;
        return at;
    };
    while (true) {
        i = skipBlanks(i);
        if (i >= n)
            return tag;
        if (text[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const qsizetype begin = i;
        BodyColours::Written a;
        if (text[i] == u'/') {
            ++i;
        } else {
            ++i; // a name has at least one character, whatever it is
            while (i < n && !isMarkupBlank(text[i]) && text[i] != u'/' && text[i] != u'>' && text[i] != u'=')
                ++i;
            a.name = text.mid(begin, i - begin).toString();
            qsizetype j = skipBlanks(i);
            if (j < n && text[j] == u'=') {
                j = skipBlanks(j + 1);
                if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
                    const qsizetype close = text.indexOf(text[j], j + 1);
                    const qsizetype valueEnd = close < 0 ? n : close;
                    a.value = text.mid(j + 1, valueEnd - j - 1).toString();
                    i = close < 0 ? n : close + 1;
                } else {
                    qsizetype k = j;
                    while (k < n && !isMarkupBlank(text[k]) && text[k] != u'>')
                        ++k;
                    a.value = text.mid(j, k - j).toString();
                    i = k;
                }
            }
        }
        a.text = text.mid(begin, i - begin).toString();
        tag.attributes << a;
    }
}

bool isBodyStart(QStringView text)
{
    return Builders::startsWithTagName(text, u"body");
}

/// The length of the BODY start tag at the beginning of `text`: through the ">" that closes it,
/// or through the first ">" when a quote in it never closes; -1 when `text` starts with no BODY
/// tag or nothing ends it.
qsizetype bodyTagLength(QStringView text)
{
    if (!isBodyStart(text))
        return -1;
    const qsizetype length = StartTagLength(text);
    if (length >= 0)
        return length;
    // Taking the rest of the document into the tag would lose it: the tag ends where the
    // search ended it.
    const qsizetype close = text.indexOf(u'>');
    return close < 0 ? -1 : close + 1;
}

bool isFixed(const BodyColours::Written &a)
{
    return a.value.trimmed().compare(u"fixed", Qt::CaseInsensitive) == 0;
}

bool isUpperHex(QStringView digits)
{
    for (QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

/// A colour value as browsers read it: a name from COLOR.DAT, "#RRGGBB" (the "#" may be left
/// out) or "#RGB"; nothing for anything else.
std::optional<QColor> readColour(const QString &written, const std::function<QString(const QString &)> &colourName)
{
    QString value = written.trimmed().toUpper();
    if (value.isEmpty())
        return std::nullopt;
    const QString named = colourName(value);
    if (!named.isEmpty() && named != u"unknown") {
        // COLOR.DAT ends each value with the six digits.
        value = named.trimmed().right(6).toUpper(); // digits may be written by hand
        if (value.size() != 6)
            return std::nullopt;
    } else if (value.size() == 4 && value.startsWith(u'#')) {
        value = QString(value[1]) + value[1] + value[2] + value[2] + value[3] + value[3];
    } else if (value.size() == 7 && value.startsWith(u'#')) {
        value.remove(0, 1);
    } else if (value.size() != 6) {
        return std::nullopt;
    }
    if (!isUpperHex(value))
        return std::nullopt;
    const uint rgb = value.toUInt(nullptr, 16);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int targetOf(const QString &name)
{
    for (int i = 0; i < BodyColours::kTargets; ++i)
        if (name.compare(QLatin1String(kAttributes[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isNamed(const BodyColours::Written &a, const char *name)
{
    return a.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

/// `name="value"`; a value holding double quotes but no single one goes in single quotes, one
/// holding both has its double quotes written as "&quot;".
QString quoted(const QString &name, QString value)
{
    if (value.contains(u'"') && !value.contains(u'\''))
        return u' ' + name + QStringLiteral("='") + value + u'\'';
    value.replace(u'"', QStringLiteral("&quot;"));
    return u' ' + name + QStringLiteral("=\"") + value + u'"';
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

qsizetype StartTagLength(QStringView text)
{
    qsizetype nameEnd = text.startsWith(u'<') ? 1 : 0;
    while (nameEnd < text.size() && !isMarkupBlank(text[nameEnd]) && text[nameEnd] != u'>' && text[nameEnd] != u'/')
        ++nameEnd;
    return parseAttributes(text, nameEnd).end;
}

BodyColours ReadBodyTag(const QString &tag, const std::function<QString(const QString &)> &colourName)
{
    BodyColours b;
    if (!isBodyStart(tag))
        return b;
    // A quote that never closes ends with the tag, so the tag's ">" is not taken into its value.
    const qsizetype length = bodyTagLength(tag);
    const QStringView inside = length > 0 ? QStringView(tag).left(length - 1) : QStringView(tag);
    const QList<BodyColours::Written> attributes = parseAttributes(inside, 5).attributes;
    // Browsers take the first of two same attributes, so a later one never counted: it goes.
    const BodyColours::Written *image = nullptr;
    for (const auto &a : attributes)
        if (!image && isNamed(a, "BACKGROUND"))
            image = &a;
    if (image)
        b.image = image->value;
    bool watermarkSeen = false;
    for (const auto &a : attributes) {
        if (isNamed(a, "BACKGROUND"))
            continue;
        // BGPROPERTIES="FIXED" belongs to the background image; any other stays as written.
        if (image && !watermarkSeen && isNamed(a, "BGPROPERTIES") && isFixed(a)) {
            b.watermark = watermarkSeen = true;
            continue;
        }
        const int target = targetOf(a.name);
        if (target < 0) {
            b.kept << a;
            continue;
        }
        const auto n = static_cast<std::size_t>(target);
        if (b.used[n])
            continue;
        b.used[n] = true;
        if (const auto colour = readColour(a.value, colourName))
            b.colour[n] = *colour;
        else
            b.unread[n] = a;
    }
    // Each attribute read makes its target the current one, in this order.
    for (const int target : {3, 2, 1, 0, 4})
        if (b.used[static_cast<std::size_t>(target)])
            b.lastRead = target;
    return b;
}

QString BodyTag(const BodyColours &b, int tagCase)
{
    const auto inCase = [tagCase](QString text) { return tagCase == 1 ? text.toLower() : text; };
    QString t = inCase(QStringLiteral("<BODY"));
    for (const int index : {4, 0, 1, 2, 3}) {
        const auto n = static_cast<std::size_t>(index);
        if (!b.used[n])
            continue;
        if (b.unread[n])
            t += u' ' + b.unread[n]->text;
        else
            t += inCase(u' ' + QString::fromLatin1(kAttributes[index]) + QStringLiteral("=\"") + ColourValue(b.colour[n])
                        + u'"');
    }
    const bool watermark = b.image && b.watermark;
    if (watermark)
        t += inCase(QStringLiteral(" BGPROPERTIES=\"FIXED\""));
    if (b.image)
        t += quoted(inCase(QStringLiteral("BACKGROUND")), *b.image);
    // With an image, the Watermark box alone says whether the background stays put.
    for (const auto &a : b.kept)
        if (!(b.image && isNamed(a, "BGPROPERTIES") && (watermark || isFixed(a))))
            t += u' ' + a.text;
    return t + u'>';
}

DocumentColoursDialog::DocumentColoursDialog(Application &app, Workspace &main)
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
    selectBodyTag();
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
    chooseTarget(m_colours.lastRead);
    return true;
}

bool DocumentColoursDialog::selectBodyTag()
{
    TextEditor *ed = app().activeEditor();
    const int userStart = ed->selStart();
    const int userLength = ed->selLength();
    if (Builders::selectTagNamed(app(), QStringLiteral("BODY"), 1)) {
        // The search stops at the first ">", which may stand inside a quoted value
        // (onload="if (a>b) go()"): the tag goes on to the ">" that closes it.
        const int at = ed->selStart();
        const qsizetype length = bodyTagLength(QStringView(ed->text()).mid(at));
        if (length > 0) {
            ed->select(at, static_cast<int>(length));
            return true;
        }
    }
    ed->select(userStart, userLength);
    return false;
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
    const auto n = static_cast<std::size_t>(m_current);
    m_colours.colour[n] = m_chooser->colour();
    m_colours.unread[n].reset();
    // A colour given to a target is meant to be written: its box is ticked, as in Text Attributes.
    m_loading = true;
    m_ticks[n]->setChecked(true);
    m_loading = false;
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
        // A value we cannot read is shown, and given back, as written.
        m_values[n]->setText(m_colours.unread[n] ? m_colours.unread[n]->value : ColourValue(m_colours.colour[n]));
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
    if (!selectBodyTag()) {
        // Selected text that is no BODY tag stays: the new tag goes in before it.
        TextEditor *ed = app().activeEditor();
        const QString selected = ed->selText();
        if (bodyTagLength(selected) != selected.size())
            ed->select(ed->selStart(), 0);
    }
    InsertText(app(), BodyTag(result, app().TagCase));
    DialogFrame::accept();
}

} // namespace tavro
