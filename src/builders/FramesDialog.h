#pragma once

#include "workspace/DialogFrame.h"
#include "builders/FrameLayout.h"

#include <QList>
#include <QWidget>
#include <array>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tavro {

/// The area the dividers are drawn on (`scx`). It stands for the browser window: a pixel is 15
/// twips of the layout. Pressing near a divider picks it up; releasing stores it, or drops it
/// when released at an edge.
///
/// The keyboard does the same with a pen, a dotted line of the current kind: the arrow keys move
/// it (Page Up and Page Down further, Home and End to the edges, Shift by a pixel), Space picks
/// up the divider at the pen or takes a new one, the arrows then carry it, and Space puts it
/// down where the pen is; Delete takes away the divider at the pen (or the one in hand). To a
/// screen reader it is a canvas named after the layout and the pen's place.
class FrameCanvas : public QWidget
{
    Q_OBJECT

public:
    FrameCanvas(FrameLayout &layout, QWidget *parent);

    FrameLayout::Kind kind() const { return m_kind; }
    void setKind(FrameLayout::Kind kind);
    /// While false (the frame stage) the mouse does nothing here.
    void setDrawing(bool on);
    /// Writes a frame's number in red with its top-left corner at `corner` (twips).
    void addNumber(int number, QPoint corner);
    void clearNumbers();

    static int toPixels(int twips);

signals:
    void released(tavro::FrameLayout::Kind kind, tavro::FrameLayout::Drop result);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int along(QPoint pixel) const;
    /// The pen of the current kind, in twips.
    int &pen() { return m_pens[m_kind == FrameLayout::Kind::Columns ? 0 : 1]; }
    void press(int at);
    void release(int at);
    void showLayout();

    FrameLayout &m_layout;
    FrameLayout::Kind m_kind = FrameLayout::Kind::Columns;
    bool m_drawing = true;
    std::optional<int> m_drag; // twips, while a line is being dragged
    bool m_moved = false;
    QList<std::pair<int, QPoint>> m_numbers;
    int m_pens[2] = {FrameLayout::kWidth / 2, FrameLayout::kHeight / 2};
};

/// The Frames Setup dialog `framez`: draw the layout, then say what each frame shows.
class FramesDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "framez";

    FramesDialog(Application &app, Workspace &main);

    const FrameLayout &layout() const { return m_layout; }
    FrameLayout::Reference reference() const;
    /// The frame the frame stage asks about (1-based); 0 in the layout stage.
    int frameNumber() const { return m_inFrameStage ? static_cast<int>(m_frames.size()) + 1 : 0; }

protected:
    bool prepare() override;
    void opened() override;

private:
    void released(FrameLayout::Kind kind, FrameLayout::Drop result);
    void showSizes();
    void clearAll();
    void layoutDone();
    void frameDone();
    void chooseFile();
    void finish();
    void placeSizeLabels();

    FrameLayout m_layout;
    FrameCanvas *m_canvas = nullptr;
    std::array<QLabel *, FrameLayout::kSlots> m_columnSizes{};
    std::array<QLabel *, FrameLayout::kSlots> m_rowSizes{};
    std::array<QRadioButton *, 3> m_references{};
    QAbstractButton *m_columnsMode = nullptr;
    QCheckBox *m_borderless = nullptr;
    QStackedWidget *m_stages = nullptr;
    QPushButton *m_layoutOk = nullptr;
    QGroupBox *m_frameStage = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_url = nullptr;
    QCheckBox *m_scrolling = nullptr;
    QCheckBox *m_resizable = nullptr;
    QPushButton *m_frameOk = nullptr;
    QList<FrameChoice> m_frames; // the frames answered so far, in walk order
    QList<QPoint> m_corners;
    bool m_inFrameStage = false;
};

} // namespace tavro
