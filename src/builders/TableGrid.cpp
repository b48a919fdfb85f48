/*
 * Draws a table's shape as a grid of fixed-size cells measured in twips, and lets the user change
 * it. setShape is where the shape changes: it clamps to 1..kMax, refreshes the accessible name and
 * repaints. The key and mouse handlers work out a new shape, call setShape, and only then emit
 * shapeDragged, so a setShape call from outside never emits the signal.
 */
#include "TableGrid.h"

#include "platform/AccessibleRoles.h"
#include "platform/PaletteColours.h"
#include "platform/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavro {

TableGrid::TableGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Grid1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("Drag to set the number of columns and rows"));
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRoles::set(this, QAccessible::Table);
    setAccessibleDescription(
        QStringLiteral("Right and Down arrows add a column or a row; Left and Up take one away"));
    showShape();
}

// The accessible name carries the shape, so each change made through setShape is announced; 1
// column and 3 rows reads "Table shape: 1 column, 3 rows".
void TableGrid::showShape()
{
    setAccessibleName(QStringLiteral("Table shape: %1 %2, %3 %4")
                          .arg(m_columns)
                          .arg(m_columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"))
                          .arg(m_rows)
                          .arg(m_rows == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
}

QSize TableGrid::sizeHint() const
{
    return {Twips::toPixels(3900), Twips::toPixels(2900)};
}

void TableGrid::setShape(int columns, int rows)
{
    columns = qBound(1, columns, kMax);
    rows = qBound(1, rows, kMax);
    if (columns == m_columns && rows == m_rows)
        return;
    m_columns = columns;
    m_rows = rows;
    showShape();
    update();
}

void TableGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int w = Twips::toPixels(kCellWidth);
    const int h = Twips::toPixels(kCellHeight);
    // Only the cells that fit, plus one partly shown, are drawn. With 30-pixel cells in a
    // 100-pixel-wide widget, at most 4 columns are drawn, however large m_columns is.
    const int shownColumns = qMin(m_columns, width() / w + 1);
    const int shownRows = qMin(m_rows, height() / h + 1);
    const QColor paper = palette().color(QPalette::Base);
    p.fillRect(QRect(0, 0, shownColumns * w, shownRows * h), paper);
    // The theme's mid tone can be as dark as the paper of a dark palette: the lines must show.
    p.setPen(PaletteColours::readable(palette().color(QPalette::Mid), paper, 3.0));
    // The bound is <= so both outer edges get a line: 3 columns need 4 vertical lines.
    for (int c = 0; c <= shownColumns; ++c)
        p.drawLine(c * w, 0, c * w, shownRows * h);
    for (int r = 0; r <= shownRows; ++r)
        p.drawLine(0, r * h, shownColumns * w, r * h);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void TableGrid::keyPressEvent(QKeyEvent *event)
{
    int columns = m_columns;
    int rows = m_rows;
    switch (event->key()) {
    case Qt::Key_Right: ++columns; break;
    case Qt::Key_Left: --columns; break;
    case Qt::Key_Down: ++rows; break;
    case Qt::Key_Up: --rows; break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    columns = qBound(1, columns, kMax);
    rows = qBound(1, rows, kMax);
    if (columns != m_columns || rows != m_rows) {
        setShape(columns, rows);
        emit shapeDragged(columns, rows);
    }
}

void TableGrid::mousePressEvent(QMouseEvent *event)
{
    // A press always resets the shape to one cell and reports it, so every drag grows from 1 by 1.
    setShape(1, 1);
    emit shapeDragged(1, 1);
    event->accept();
}

void TableGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const double x = Twips::fromPixels(qRound(event->position().x()));
    const double y = Twips::fromPixels(qRound(event->position().y()));
    const double w = kCellWidth;
    const double h = kCellHeight;
    int columns = m_columns;
    int rows = m_rows;
    // Each move adds or removes at most one column. A column is added past the last column's right
    // edge, or anywhere past x 3700 twips, and removed when the pointer is left of the last
    // column. With 3 columns (right edge 1350 twips), x 1400 gives 4.
    if (x > columns * w || x > 3700)
        ++columns;
    else if (columns > 1 && x < columns * w - w)
        --columns;
    if (y > rows * h || y > 2700)
        ++rows;
    else if (rows >= 2 && (y < 500 || y < rows * h - h))
        --rows;
    columns = qBound(1, columns, kMax);
    rows = qBound(1, rows, kMax);
    if (columns != m_columns || rows != m_rows) {
        setShape(columns, rows);
        emit shapeDragged(columns, rows);
    }
}

} // namespace tavro
