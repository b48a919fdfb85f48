#include "AboutBox.h"

#include "workspace/Application.h"
#include "help/HelpWindows.h"
#include "platform/PaletteColours.h"
#include "platform/ProductPicture.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavro {

namespace {
constexpr int kMargin = 10;
const QSize kPictureSize(300, 170);
} // namespace

AboutBox::AboutBox(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QString(),
                  {.modality = Modality::Modeless, .closesWhenLeft = true})
{
    // No title bar at all: neither caption nor window menu.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAccessibleName(QStringLiteral("About")); // no caption to name it

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *border = new QFrame(this);
    border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    border->setLineWidth(2);
    outer->addWidget(border);

    // The picture and the labels are placed by hand: the two labels lie on top of each other.
    auto *canvas = new QWidget(border);
    auto *picture = new QLabel(canvas);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(productPicture(kPictureSize, devicePixelRatioF(), Qt::transparent));
    picture->setGeometry(QRect(QPoint(kMargin, kMargin), kPictureSize));

    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPointSize(24);
    versionFont.setBold(true);
    const int shadow = Twips::toPixels(60);
    const int labelTop = kMargin + kPictureSize.height() + 6;
    const int labelHeight = QFontMetrics(versionFont).height() + 2;
    QLabel *copies[2] = {};
    for (const char *name : {"Label1(1)", "Label1(0)"}) {
        auto *label = new QLabel(app.VersionText, canvas); // the shadow first, so the green copy lies on top
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(versionFont);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        copies[label->objectName() == u"Label1(1)" ? 1 : 0] = label;
        const int offset = label->objectName() == u"Label1(1)" ? shadow : 0;
        label->setGeometry(kMargin + offset, labelTop + offset, kPictureSize.width(), labelHeight);
    }
    canvas->setFixedSize(kPictureSize.width() + 2 * kMargin, labelTop + labelHeight + shadow + 4);
    // Green over a light grey shadow; on a dark theme a green light enough to read and a shadow
    // darker than the window.
    PaletteColours::follow(this, [this, copies] {
        const QColor window = palette().color(QPalette::Window);
        const bool dark = PaletteColours::isDark(window);
        const QColor colours[2] = {PaletteColours::readable(QColor(0, 160, 0), window, 3.0),
                                   dark ? window.darker(200) : QColor(192, 192, 192)};
        for (int i : {0, 1}) {
            QPalette pal;
            pal.setColor(QPalette::WindowText, colours[i]);
            copies[i]->setPalette(pal);
        }
    });

    auto *ok = new QPushButton(QStringLiteral("&OK"), border);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutBox::accept);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addStretch(1);

    auto *inner = new QVBoxLayout(border);
    inner->addWidget(canvas);
    inner->addLayout(row);

    HelpWindows::closeWhenOtherWindowTakesOver(*this);
}

void AboutBox::opened()
{
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("Command1")))
        ok->setFocus();
}

} // namespace tavro
