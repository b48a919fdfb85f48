#pragma once

#include "workspace/DialogFrame.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tavro {

/// The 40 lines of the special characters list: symbol, code and description in columns.
const QStringList &SpecialCharacterEntries();
/// The code of a list line: "&trade;" from the trademark line, "&nbsp;" from the blank one.
QString SpecialCharacterCode(const QString &entry);
/// A list line split into the symbol, the code and the description, for the list's columns.
QStringList SpecialCharacterColumns(const QString &entry);

/// The special characters window `schar`: double-clicking a line puts its code in the document.
/// The lines are shown in three columns under a header, so the headings stay over their columns
/// in any font; each row keeps its whole line (Qt::UserRole), from which the code is taken.
class SpecialCharactersDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "schar";

    /// `blocksMain`: opened from the toolbar the window is modal; from the menu it is not.
    SpecialCharactersDialog(Application &app, Workspace &main, bool blocksMain);

protected:
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void insert(QTreeWidgetItem *item);
    /// Wide enough for every column and for the caption, high enough for a dozen lines.
    QSize openingSize() const;

    QTreeWidget *m_list = nullptr;
    QString m_code; // Text1: the code of the line last clicked
};

} // namespace tavro
