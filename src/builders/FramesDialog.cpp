/*
 * Builds the Frames Setup dialog. Dividers are drawn on a canvas that stands for the browser
 * window, then each frame they make is given a URL, a name and options before a frame set is
 * written into the active editor. FrameCanvas edits the dialog's FrameLayout directly, by mouse or
 * with a keyboard pen, and reports each drop through its released signal; on that signal the
 * dialog refreshes the size labels beside the canvas. The dialog runs in two stages on a stacked
 * widget: layoutDone freezes the canvas and fetches the frame corners, frameDone collects one
 * FrameChoice per corner in that order, and finish writes the text once every corner has an
 * answer.
 */
#include "FramesDialog.h"

#include "workspace/HelpKeywords.h"
#include "workspace/Application.h"
#include "builders/Builders.h"
#include "platform/AccessibleRoles.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/PaletteColours.h"
#include "platform/TextEditor.h"
#include "platform/Twips.h"
#include "tools/DocumentTools.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavro {

using Kind = FrameLayout::Kind;
using Drop = FrameLayout::Drop;

namespace {
// Divider thickness in pixels; paintEvent also uses it to keep the frame numbers clear of a
// divider.
constexpr int kLineWidth = 3;
// Room in pixels added to the right of the canvas for the row size labels; it is also the width of
// each column size label.
constexpr int kLabelWidth = 44;
// Room in pixels added below the canvas for the column size labels; it is also the height of each
// label.
constexpr int kLabelHeight = 18;
} // namespace

// ---- the drawing area ----

FrameCanvas::FrameCanvas(FrameLayout &layout, QWidget *parent) : QWidget(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("scx"));
    // The canvas is sized from the layout's whole extent in twips, so toPixels of any divider
    // position from 0 to the extent lands inside it.
    setFixedSize(toPixels(FrameLayout::kWidth), toPixels(FrameLayout::kHeight));
    setCursor(Qt::CrossCursor);
    // Tells Qt that the widget paints every pixel itself; paintEvent keeps to this by filling the
    // whole rect with the paper colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRoles::set(this, QAccessible::Canvas);
    setAccessibleDescription(QStringLiteral(
        "Arrow keys move the pen; Space picks up the line at the pen or takes a new one, and puts it down; "
        "Delete takes the line at the pen away"));
    // Sets the accessible name before any event arrives, so a screen reader has the column and row
    // counts from the start.
    showLayout();
}

// Each kind keeps its own pen, so switching kinds changes which pen the keys move and which one
// the name and the dashed line report.
void FrameCanvas::setKind(Kind kind)
{
    m_kind = kind;
    showLayout();
    update();
}

void FrameCanvas::showLayout()
{
    // Picks the singular or plural word by n: 1 gives "1 column" and 3 gives "3 columns".
    const auto counted = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
    };
    // n dividers of a kind cut the window into n + 1 parts, so an empty layout reads as 1 column,
    // 1 row.
    const int columns = m_layout.count(Kind::Columns) + 1;
    const int rows = m_layout.count(Kind::Rows) + 1;
    // The pen as a whole percentage of the current kind's extent; a pen at half the extent reads
    // 50.
    const int percent = qRound(100.0 * pen() / FrameLayout::extent(m_kind));
    QString name = QStringLiteral("Frame layout: ") + counted(columns, "column", "columns") + QStringLiteral(", ")
                   + counted(rows, "row", "rows");
    // The pen, or the line in hand, is added only while drawing, with the word for the direction
    // it moves in.
    if (m_drawing)
        name += QStringLiteral("; %1 at %2% %3")
                    .arg(m_drag ? QStringLiteral("line in hand") : QStringLiteral("pen"))
                    .arg(percent)
                    .arg(m_kind == Kind::Columns ? QStringLiteral("across") : QStringLiteral("down"));
    setAccessibleName(name);
}

int FrameCanvas::toPixels(int twips)
{
    return Twips::toPixels(twips);
}

// Leaving drawing clears the line in hand without calling release, so the layout gets no drop and
// no released signal is sent; without focus, the keyboard pen cannot be reached either.
void FrameCanvas::setDrawing(bool on)
{
    m_drawing = on;
    m_drag.reset();
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    showLayout();
    update();
}

void FrameCanvas::addNumber(int number, QPoint corner)
{
    // Numbers pile up until clearNumbers. Each keeps its corner in twips, which is turned into
    // pixels only when painted.
    m_numbers.append({number, corner});
    update();
}

void FrameCanvas::clearNumbers()
{
    m_numbers.clear();
    showLayout();
    update();
}

// Takes x for columns and y for rows, so a press anywhere along a column's height lands on the
// same divider position.
int FrameCanvas::along(QPoint pixel) const
{
    return static_cast<int>(Twips::fromPixels(m_kind == Kind::Columns ? pixel.x() : pixel.y()));
}

// The position goes to the layout first, so the line in hand is whichever one pickUp settles on.
// m_moved starts false, so paintEvent draws the line in ink until it moves.
void FrameCanvas::press(int at)
{
    m_layout.pickUp(m_kind, at);
    m_drag = at;
    m_moved = false;
    showLayout();
    update();
}

// m_drag is cleared before the drop so that the repaint and the accessible name show the stored
// layout. The signal goes out last, so the dialog's size labels read the layout after the drop.
void FrameCanvas::release(int at)
{
    m_drag.reset();
    const Drop result = m_layout.drop(m_kind, at);
    showLayout();
    update();
    emit released(m_kind, result);
}

void FrameCanvas::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a drag, and only while drawing.
    if (!m_drawing || event->button() != Qt::LeftButton)
        return;
    press(along(event->position().toPoint()));
}

void FrameCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a press do nothing. Positions outside the canvas are kept unclamped and are
    // handed to drop as they are.
    if (!m_drag)
        return;
    m_drag = along(event->position().toPoint());
    m_moved = true;
    update();
}

void FrameCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any other button leaves the drag going.
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    release(along(event->position().toPoint()));
}

void FrameCanvas::keyPressEvent(QKeyEvent *event)
{
    // In the frame stage, every key is left to QWidget's own handling.
    if (!m_drawing) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int extent = FrameLayout::extent(m_kind);
    const bool columns = m_kind == Kind::Columns;
    // Shift moves the pen 15 twips; otherwise it moves a fiftieth of the extent. With an extent of
    // 5000 twips, a plain arrow moves 100 and a Shifted one 15.
    const int step = event->modifiers() & Qt::ShiftModifier ? 15 : extent / 50;
    int to = pen();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Only the arrows along the current kind move the pen: Left and Right for columns, Up and
        // Down for rows. With columns, Up gives false != true, so it goes to QWidget instead.
        if ((event->key() == Qt::Key_Left) != columns) {
            QWidget::keyPressEvent(event);
            return;
        }
        to -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if ((event->key() == Qt::Key_Right) != columns) {
            QWidget::keyPressEvent(event);
            return;
        }
        to += step;
        break;
    // The Page keys move a tenth of the extent, whatever the kind.
    case Qt::Key_PageUp: to -= extent / 10; break;
    case Qt::Key_PageDown: to += extent / 10; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = extent; break;
    case Qt::Key_Space:
        // Space toggles. With a line in hand, it is released at the pen; otherwise press picks one
        // up there or takes a new one.
        if (m_drag)
            release(pen());
        else
            press(pen());
        event->accept();
        return;
    // With nothing in hand, release(0) is called only when pickUp at the pen returns true;
    // otherwise nothing is released and no signal is sent.
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // What is picked up and not put down is gone, as a line dropped at an edge.
        if (m_drag || m_layout.pickUp(m_kind, pen()))
            release(0);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Reached only by the movement keys; every other case has returned above.
    event->accept();
    // Clamped to the window: a pen at 30 moved left by 100 ends at 0, not at -70.
    pen() = qBound(0, to, extent);
    // The line in hand follows the pen and counts as moved, as with the mouse.
    if (m_drag) {
        m_drag = pen();
        m_moved = true;
    }
    showLayout();
    update();
}

void FrameCanvas::paintEvent(QPaintEvent *)
{
    // The browser window's paper, the lines in the text colour, the line on the move and the
    // frames' numbers in a red that reads on it.
    const QColor paper = palette().color(QPalette::Base);
    const QColor ink = palette().color(QPalette::Text);
    const QColor lineRed = PaletteColours::readable(Qt::red, paper, 3.0);
    const QColor numberRed = PaletteColours::readable(Qt::red, paper);
    QPainter p(this);
    p.fillRect(rect(), paper);
    const auto line = [&p, this](Kind kind, int twips) {
        const int at = toPixels(twips);
        if (kind == Kind::Columns)
            p.drawLine(at, 0, at, height());
        else
            p.drawLine(0, at, width(), at);
    };
    // The dashed pen line shows only while drawing, with nothing in hand and with keyboard focus,
    // so a mouse user does not see it.
    if (m_drawing && !m_drag && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        line(m_kind, m_pens[m_kind == Kind::Columns ? 0 : 1]);
    }
    p.setPen(QPen(ink, kLineWidth, Qt::SolidLine, Qt::FlatCap));
    // Every stored divider of both kinds is drawn, whatever the current kind; empty slots are
    // skipped.
    for (Kind kind : {Kind::Columns, Kind::Rows})
        for (const auto &d : m_layout.dividers(kind))
            if (d)
                line(kind, *d);
    if (m_drag) {
        // The line in hand: black where it was pressed, red while it moves.
        p.setPen(QPen(m_moved ? lineRed : ink, kLineWidth, Qt::SolidLine, Qt::FlatCap));
        line(m_kind, *m_drag);
    }
    p.setPen(numberRed);
    // Numbers stand just clear of the divider their frame begins at.
    const int clear = kLineWidth / 2 + 2;
    for (const auto &[number, corner] : m_numbers)
        p.drawText(QRect(QPoint(toPixels(corner.x()) + clear, toPixels(corner.y()) + clear), QSize(40, 20)),
                   Qt::AlignLeft | Qt::AlignTop, QString::number(number));
}

// ---- the dialog ----

FramesDialog::FramesDialog(Application &app, Workspace &main)
    : DialogFrame(app, main, QString::fromLatin1(kObjectName), QStringLiteral("Frames Setup"), {})
{
    // The canvas area and the stacked stages sit side by side.
    auto *outer = new QHBoxLayout(this);

    // The drawing area with the sizes of the parts below it (columns) and beside it (rows).
    auto *area = new QWidget(this);
    m_canvas = new FrameCanvas(m_layout, area);
    m_canvas->move(0, 0);
    // The area has no layout. The canvas sits at its top left, and placeSizeLabels places the
    // labels by hand in the strip kLabelWidth wide to its right and the strip kLabelHeight high
    // below it.
    area->setFixedSize(m_canvas->width() + kLabelWidth, m_canvas->height() + kLabelHeight);
    // Each kind gets one hidden label per slot; showSizes shows only those whose slot holds a
    // divider.
    for (int i = 0; i < FrameLayout::kSlots; ++i) {
        const auto n = static_cast<std::size_t>(i);
        m_columnSizes[n] = new QLabel(area);
        m_columnSizes[n]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        m_columnSizes[n]->setAlignment(Qt::AlignCenter);
        m_columnSizes[n]->hide();
        m_rowSizes[n] = new QLabel(area);
        m_rowSizes[n]->setObjectName(QStringLiteral("Label3(%1)").arg(i));
        m_rowSizes[n]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_rowSizes[n]->hide();
    }
    outer->addWidget(area, 0, Qt::AlignTop);

    // Index 0 is the layout stage and index 1 the frame stage, in the order they are added below.
    m_stages = new QStackedWidget(this);
    outer->addWidget(m_stages);

    // Layout stage
    auto *layoutStage = new QWidget(m_stages);
    layoutStage->setObjectName(QStringLiteral("Panel3D4"));
    auto *ls = new QVBoxLayout(layoutStage);
    ls->setContentsMargins(0, 0, 0, 0);
    auto *modes = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so checking one mode unchecks the other.
    auto *modeGroup = new QButtonGroup(this);
    const auto modeButton = [&](const char *name, const char *caption, Kind kind) {
        auto *b = new QPushButton(QString::fromLatin1(caption), layoutStage);
        b->setObjectName(QString::fromLatin1(name));
        // One of the two is always down: a radio pair. Told before the button's state changes,
        // which is when a screen reader's view of it is made.
        AccessibleRoles::set(b, QAccessible::RadioButton);
        b->setCheckable(true);
        b->setAutoDefault(false);
        modeGroup->addButton(b);
        modes->addWidget(b);
        // Only the button that turns on acts, so each change of mode calls setKind once.
        connect(b, &QPushButton::toggled, this, [this, kind](bool on) {
            if (on)
                m_canvas->setKind(kind);
        });
        return b;
    };
    m_columnsMode = modeButton("Panel3D2(1)", "Columns", Kind::Columns);
    modeButton("Panel3D2(0)", "Rows", Kind::Rows);
    // Checked after the connection is made, so the toggled handler runs and sets the canvas to
    // columns, matching its own default.
    m_columnsMode->setChecked(true);
    ls->addLayout(modes);

    auto *referenceLabel = new QLabel(QStringLiteral("Reference:"), layoutStage);
    ls->addWidget(referenceLabel);
    // The order matches reference(): indexes 1 and 2 are the screen sizes, and anything else is
    // percent.
    const char *const references[] = {"percent", "640 x 480", "800 x 600"};
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromLatin1(references[i]), layoutStage);
        r->setObjectName(QStringLiteral("whatmode(%1)").arg(i));
        m_references[static_cast<std::size_t>(i)] = r;
        ls->addWidget(r);
        // The size text depends on the reference, so the labels are rewritten when it changes.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                showSizes();
        });
    }
    // Checking the first button also runs showSizes once, so the labels match the layout from the
    // start.
    m_references[0]->setChecked(true);
    referenceLabel->setBuddy(m_references[0]);

    m_borderless = new QCheckBox(QStringLiteral("Borderless Frameset"), layoutStage);
    m_borderless->setObjectName(QStringLiteral("bf1"));
    ls->addWidget(m_borderless);
    auto *clear = new QPushButton(QStringLiteral("Clear &All"), layoutStage);
    clear->setObjectName(QStringLiteral("Command3D3"));
    clear->setAutoDefault(false);
    ls->addWidget(clear);
    ls->addStretch(1);
    auto *layoutButtons = new QHBoxLayout;
    auto *help1 = new QPushButton(QStringLiteral("?"), layoutStage);
    help1->setObjectName(QStringLiteral("Command3D7(1)"));
    help1->setFixedWidth(28);
    help1->setAutoDefault(false);
    m_layoutOk = new QPushButton(QStringLiteral("&OK"), layoutStage);
    m_layoutOk->setObjectName(QStringLiteral("Command3d4"));
    // OK is the default button of the layout stage; layoutDone moves the default to the frame
    // stage's OK.
    m_layoutOk->setDefault(true);
    auto *layoutCancel = new QPushButton(QStringLiteral("&Cancel"), layoutStage);
    layoutCancel->setObjectName(QStringLiteral("Command1(1)"));
    layoutCancel->setAutoDefault(false);
    layoutButtons->addWidget(help1);
    layoutButtons->addStretch(1);
    layoutButtons->addWidget(m_layoutOk);
    layoutButtons->addWidget(layoutCancel);
    ls->addLayout(layoutButtons);
    m_stages->addWidget(layoutStage);

    // Frame stage
    m_frameStage = new QGroupBox(m_stages);
    m_frameStage->setObjectName(QStringLiteral("nameframe"));
    auto *fs = new QGridLayout(m_frameStage);
    m_name = new QLineEdit(m_frameStage);
    m_name->setObjectName(QStringLiteral("Text2"));
    auto *nameLabel = new QLabel(QStringLiteral("&Name"), m_frameStage);
    nameLabel->setBuddy(m_name);
    m_url = new QLineEdit(m_frameStage);
    m_url->setObjectName(QStringLiteral("Text1"));
    auto *urlLabel = new QLabel(QStringLiteral("&URL"), m_frameStage);
    urlLabel->setBuddy(m_url);
    auto *browse = new QPushButton(QStringLiteral("..."), m_frameStage);
    browse->setObjectName(QStringLiteral("Command3D5"));
    browse->setFixedWidth(32);
    browse->setAutoDefault(false);
    m_scrolling = new QCheckBox(QStringLiteral("&Scrolling"), m_frameStage);
    m_scrolling->setObjectName(QStringLiteral("check3d1"));
    // Scrolling and Resizable start checked, and frameDone sets them back to checked for each new
    // frame.
    m_scrolling->setChecked(true);
    m_resizable = new QCheckBox(QStringLiteral("&Resizable"), m_frameStage);
    m_resizable->setObjectName(QStringLiteral("check3d2"));
    m_resizable->setChecked(true);
    fs->addWidget(nameLabel, 0, 0);
    fs->addWidget(m_name, 0, 1, 1, 2);
    fs->addWidget(urlLabel, 1, 0);
    fs->addWidget(m_url, 1, 1);
    fs->addWidget(browse, 1, 2);
    fs->addWidget(m_scrolling, 2, 1, 1, 2);
    fs->addWidget(m_resizable, 3, 1, 1, 2);
    fs->setRowStretch(4, 1);
    auto *frameButtons = new QHBoxLayout;
    auto *help0 = new QPushButton(QStringLiteral("?"), m_frameStage);
    help0->setObjectName(QStringLiteral("Command3D7(0)"));
    help0->setFixedWidth(28);
    help0->setAutoDefault(false);
    m_frameOk = new QPushButton(QStringLiteral("&OK"), m_frameStage);
    m_frameOk->setObjectName(QStringLiteral("Command3d6"));
    auto *frameCancel = new QPushButton(QStringLiteral("&Cancel"), m_frameStage);
    frameCancel->setObjectName(QStringLiteral("Command2"));
    frameCancel->setAutoDefault(false);
    frameButtons->addWidget(help0);
    frameButtons->addStretch(1);
    frameButtons->addWidget(m_frameOk);
    frameButtons->addWidget(frameCancel);
    fs->addLayout(frameButtons, 5, 0, 1, 3);
    m_stages->addWidget(m_frameStage);

    setHelp(help1, QString::fromLatin1(HelpKeywords::Frames));
    setHelp(help0, QString::fromLatin1(HelpKeywords::Frames));
    // Tab follows the frame stage as it reads, so Shift+Tab from the URL (where each frame
    // starts) goes up to the name rather than round to the buttons.
    const QList<QWidget *> frameOrder = {m_name, m_url, browse, m_scrolling, m_resizable, help0, m_frameOk, frameCancel};
    // Sets the tab order of each widget to the next one, chaining the whole list.
    for (qsizetype i = 1; i < frameOrder.size(); ++i)
        setTabOrder(frameOrder[i - 1], frameOrder[i]);

    // Wired last, once every widget these slots touch exists.
    connect(m_canvas, &FrameCanvas::released, this, &FramesDialog::released);
    connect(clear, &QPushButton::clicked, this, &FramesDialog::clearAll);
    connect(m_layoutOk, &QPushButton::clicked, this, &FramesDialog::layoutDone);
    connect(layoutCancel, &QPushButton::clicked, this, &FramesDialog::reject);
    connect(m_frameOk, &QPushButton::clicked, this, &FramesDialog::frameDone);
    connect(frameCancel, &QPushButton::clicked, this, &FramesDialog::reject);
    connect(browse, &QPushButton::clicked, this, &FramesDialog::chooseFile);
}

// Percent when the first button is checked, or when none is.
FrameLayout::Reference FramesDialog::reference() const
{
    if (m_references[1]->isChecked())
        return FrameLayout::Reference::Screen640;
    if (m_references[2]->isChecked())
        return FrameLayout::Reference::Screen800;
    return FrameLayout::Reference::Percent;
}

// Returns false, so nothing opens, when there is no editor or the user keeps the existing frames.
// The caret is moved to the start before the FRAMESET search and remembered, so it can be put back
// when none is found.
bool FramesDialog::prepare()
{
    TextEditor *ed = app().activeEditor();
    if (!ed)
        return false;
    const int caret = ed->selStart();
    ed->setSelStart(0);
    if (Builders::selectTagNamed(app(), QStringLiteral("FRAMESET"), 0)) {
        if (app().messages().ask(QStringLiteral("There are already frames in this document.") + app().NewLine
                                     + QStringLiteral("Do you want to delete them?"),
                                 MessageBoxes::Buttons::OkCancel, MessageBoxes::Icon::Question)
            != MessageBoxes::Answer::Ok)
            return false;
        // The new frame set goes where the old one was when the document has no BODY tag.
        DocumentTools::RemoveFrames(app());
    } else {
        // Without a BODY tag the frame set goes in at the user's caret.
        ed->setSelStart(caret);
    }
    return true;
}

// Focus starts on the layout stage's OK button rather than on the canvas.
void FramesDialog::opened()
{
    m_layoutOk->setFocus();
}

void FramesDialog::released(Kind kind, Drop result)
{
    // Only TooMany gets a message; whatever the result, the labels are refreshed.
    if (result == Drop::TooMany)
        app().messages().ask(kind == Kind::Columns ? QStringLiteral("That's too many columns.  Sorry.")
                                                   : QStringLiteral("That's too many rows.  Sorry."),
                             MessageBoxes::Buttons::Ok, MessageBoxes::Icon::None);
    showSizes();
}

void FramesDialog::showSizes()
{
    // For each slot, the label shows the layout's size text in the current reference when the slot
    // holds a divider, and is emptied and hidden when it does not.
    const auto show = [this](Kind kind, std::array<QLabel *, FrameLayout::kSlots> &labels) {
        const auto &d = m_layout.dividers(kind);
        for (int i = 0; i < FrameLayout::kSlots; ++i) {
            QLabel *label = labels[static_cast<std::size_t>(i)];
            const bool on = d[static_cast<std::size_t>(i)].has_value();
            label->setText(on ? m_layout.sizeText(kind, i, reference()) : QString());
            label->setVisible(on);
        }
    };
    show(Kind::Columns, m_columnSizes);
    show(Kind::Rows, m_rowSizes);
    // Positions are set after the text, since a divider that moved changes where its label
    // belongs.
    placeSizeLabels();
}

void FramesDialog::placeSizeLabels()
{
    const int width = m_canvas->width();
    const int height = m_canvas->height();
    for (Kind kind : {Kind::Columns, Kind::Rows}) {
        const auto &d = m_layout.dividers(kind);
        int begin = 0;
        // Walks the slots up to the first empty one, centring each label between the previous
        // divider (0 for the first) and its own. With dividers at pixels 100 and 300, the labels
        // are centred at 50 and 200.
        for (int i = 0; i < FrameLayout::kSlots && d[static_cast<std::size_t>(i)]; ++i) {
            const int end = FrameCanvas::toPixels(*d[static_cast<std::size_t>(i)]);
            const int middle = (begin + end) / 2;
            // Column labels go in the strip below the canvas; row labels go in the strip to its
            // right, 4 pixels clear of it.
            if (kind == Kind::Columns)
                m_columnSizes[static_cast<std::size_t>(i)]->setGeometry(middle - kLabelWidth / 2, height, kLabelWidth,
                                                                        kLabelHeight);
            else
                m_rowSizes[static_cast<std::size_t>(i)]->setGeometry(width + 4, middle - kLabelHeight / 2,
                                                                     kLabelWidth - 4, kLabelHeight);
            begin = end;
        }
    }
}

// Resets the layout, the numbers and the frame answers together, so the canvas, the labels and
// frameNumber agree.
void FramesDialog::clearAll()
{
    m_layout.clear();
    m_canvas->clearNumbers();
    m_frames.clear();
    showSizes();
}

void FramesDialog::layoutDone()
{
    // Guards against a click after the dialog has already finished.
    if (isFinished())
        return;
    // An empty layout has nothing to configure, so the dialog closes without inserting anything.
    if (m_layout.empty()) {
        reject();
        return;
    }
    m_inFrameStage = true;
    m_frames.clear();
    // The corners fix both how many frames will be asked about and their order; frameDone counts
    // against this list.
    m_corners = m_layout.frameCorners();
    // A line still in hand (Enter before the mouse is released) is dropped, not stored: the
    // labels show the dividers the frame set is built from.
    m_canvas->setDrawing(false);
    showSizes();
    m_stages->setCurrentWidget(m_frameStage);
    // Moving the default keeps Enter on the stage that is showing.
    m_layoutOk->setDefault(false);
    m_frameOk->setDefault(true);
    m_frameStage->setTitle(QStringLiteral("Configure Frame #1"));
    // The first frame's number appears as soon as its questions do, at the first corner.
    m_canvas->addNumber(1, m_corners.first());
    m_url->setFocus();
}

void FramesDialog::frameDone()
{
    // Ignored in the layout stage and after finishing.
    if (isFinished() || !m_inFrameStage)
        return;
    // An empty URL keeps the dialog on the same frame, and nothing is stored.
    if (m_url->text().isEmpty()) {
        // Yellow marks the box to fill in; on a dark theme a dark yellow, under the theme's text.
        QPalette marked = m_url->palette();
        const QColor base = palette().color(QPalette::Base);
        marked.setColor(QPalette::Base, PaletteColours::isDark(base) ? QColor(0x5C, 0x50, 0x00) : QColor(Qt::yellow));
        m_url->setPalette(marked);
        app().messages().ask(QStringLiteral("Please name a file to be") + app().NewLine
                                 + QStringLiteral("viewed in this frame."),
                             MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Exclamation);
        m_url->setFocus();
        return;
    }
    // A default QPalette drops the yellow mark once a URL is given.
    m_url->setPalette(QPalette());
    // Answers are stored in corner order, so m_frames.size() is also the index of the frame being
    // asked about.
    m_frames.append({m_url->text(), m_name->text(), m_scrolling->isChecked(), m_resizable->isChecked()});
    m_url->clear();
    m_name->clear();
    m_scrolling->setChecked(true);
    m_resizable->setChecked(true);
    // After the last corner's answer, the frame set is written: with 3 corners, the third answer
    // makes 3 >= 3.
    if (m_frames.size() >= m_corners.size()) {
        finish();
        return;
    }
    // The next frame is one past those answered: after 1 answer, it is frame 2, at m_corners[1].
    const int n = static_cast<int>(m_frames.size()) + 1;
    m_canvas->addNumber(n, m_corners[n - 1]);
    m_frameStage->setTitle(QStringLiteral("Configure Frame #%1").arg(n));
    m_url->setFocus();
}

// Only the chosen file's name goes into the URL, without its folder.
void FramesDialog::chooseFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select file to link");
    // qtFilter turns the bar-separated pairs of name and patterns into a Qt file dialog filter.
    request.filter = qtFilter(
        QStringLiteral("HTML files|*.html;*.htm;*.shtml|Image files|*.gif;*.jpg;*.png|All files (*.*)|*.*"));
    if (const auto chosen = app().dialogs().openFile(request))
        m_url->setText(QFileInfo(*chosen).fileName());
    // A cancelled choice leaves the URL as it was.
}

void FramesDialog::finish()
{
    // If there is no active editor by now, the dialog closes without writing.
    TextEditor *ed = app().activeEditor();
    if (!ed) {
        reject();
        return;
    }
    const int tagCase = app().TagCase;
    // A TagCase of 1 means lower-case tags here; any other value writes the NOFRAMES tags in
    // capitals.
    const bool lower = tagCase == 1;
    const QString frameSet = FrameSetText(m_layout, reference(), m_borderless->isChecked(), tagCase, m_frames);

    // The frame set and the opening NOFRAMES tag go in front of whatever the BODY search leaves
    // selected, and that selected text is kept after them.
    Builders::selectTagNamed(app(), QStringLiteral("BODY"), 1);
    ed->replaceSelection(frameSet + u'\n' + (lower ? QStringLiteral("<noframes>") : QStringLiteral("<NOFRAMES>"))
                         + u'\n' + ed->selText());
    // The closing NOFRAMES tag goes after the text selected by the /BODY search, closing the one
    // opened above.
    Builders::selectTagNamed(app(), QStringLiteral("/BODY"), 1);
    ed->replaceSelection(ed->selText() + u'\n' + (lower ? QStringLiteral("</noframes>") : QStringLiteral("</NOFRAMES>")));
    accept();
}

} // namespace tavro
