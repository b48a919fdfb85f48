#pragma once

#include <QWidget>

namespace tavro {

/// The table builder's preview `Grid1`: the table's shape, which the user can also drag out.
/// A press starts again at one cell; each move with a button held changes the shape by at most
/// one column and one row. With the keyboard focus on it, the arrow keys add (right, down) and
/// take away (left, up) a column or a row. Only the cells in view are drawn, so 200 by 200 costs
/// no more than 2 by 2. To a screen reader it is a table named after its shape.
class TableGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMax = 200;
    /// The size of one cell, in twips.
    /// A row at least 500 twips high keeps the "above 500 twips" rule of the drag from
    /// adding and taking away a row on alternate moves.
    static constexpr int kCellWidth = 450;
    static constexpr int kCellHeight = 500;

    explicit TableGrid(QWidget *parent = nullptr);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    void setShape(int columns, int rows);

    QSize sizeHint() const override;

signals:
    /// The user dragged or keyed a new shape.
    void shapeDragged(int columns, int rows);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showShape();

    int m_columns = 2;
    int m_rows = 2;
};

} // namespace tavro
