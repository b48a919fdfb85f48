#pragma once

#include "workspace/DialogFrame.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace tavro {

class ColourChooser;
class TableGrid;

/// What the "New Table" page gathers; "Default" leaves an attribute out.
struct TableChoice
{
    QString border = QStringLiteral("Default");
    QString spacing = QStringLiteral("Default");
    QString padding = QStringLiteral("Default");
    QString width = QStringLiteral("Default");
    bool percent = true;
    bool headerRow = false;
    bool headerColumn = false;
    bool oneCellPerLine = true;
    bool rowMarkers = false;
    int columns = 2;
    int rows = 2;
};

/// What the "New Cell" page gathers; "default" leaves an attribute out.
struct CellChoice
{
    QString contents;
    QString align = QStringLiteral("default");
    QString valign = QStringLiteral("default");
    QString colspan = QStringLiteral("default");
    QString rowspan = QStringLiteral("default");
    QString background; // the colour text with its quotes, or empty for none
    bool insertRow = false;
    bool noWrap = false;
};

/// `selection` followed by an empty table of the chosen shape, "\n" between lines.
QString TableText(const TableChoice &choice, const QString &selection, int tagCase);
/// One cell (in a row of its own when asked), without any line break.
QString CellText(const CellChoice &choice, int tagCase);
/// The count a Columns or Rows text stands for: its leading number, held to 1 to 200.
int TableCount(const QString &text);

/// The Table dialog `tablex`, with the pages "New Table" and "New Cell".
class TableBuilderDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "tablex";

    TableBuilderDialog(Application &app, Workspace &main);

    TableChoice tableChoice() const;
    CellChoice cellChoice() const;

protected:
    bool prepare() override;
    void opened() override;

private:
    QWidget *tablePage();
    QWidget *cellPage();
    void countEdited(QComboBox *box, bool columns);
    void insertTable();
    void insertCell();

    QString m_selection;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_border = nullptr, *m_spacing = nullptr, *m_padding = nullptr, *m_width = nullptr;
    QRadioButton *m_percent = nullptr;
    QCheckBox *m_headerRow = nullptr, *m_headerColumn = nullptr, *m_oneCellPerLine = nullptr, *m_rowMarkers = nullptr;
    QComboBox *m_columns = nullptr, *m_rows = nullptr;
    TableGrid *m_grid = nullptr;
    QPlainTextEdit *m_contents = nullptr;
    QComboBox *m_align = nullptr, *m_valign = nullptr, *m_colspan = nullptr, *m_rowspan = nullptr;
    QCheckBox *m_background = nullptr, *m_insertRow = nullptr, *m_noWrap = nullptr;
    ColourChooser *m_chooser = nullptr;
};

} // namespace tavro
