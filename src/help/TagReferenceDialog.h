#pragma once

#include "workspace/DialogFrame.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace tavro {

/// The eight reference lists, in the order of their option buttons' indexes: each line the
/// opening form, the closing form where there is one, and a short description, in columns for a
/// fixed-pitch font.
const QList<QStringList> &TagReferenceLists();
/// The option buttons' captions, by list index.
const QStringList &TagReferenceCategories();
/// The help key of a reference line: leading blanks dropped, cut after the first ">", blank or
/// "=" ("<P ALIGN= >  ..." gives "<P ", "  ALIGN=TOP  ..." gives "ALIGN=").
QString TagReferenceKey(const QString &line);

/// The tag quick reference `form2`: eight lists of tags, one shown at a time; double-clicking a
/// line opens its tag's help topic. Modeless; it closes as soon as another window takes over.
class TagReferenceDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "form2";
    static constexpr int kListCount = 8;

    TagReferenceDialog(Application &app, Workspace &main);

protected:
    void opened() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList(int index);
    void remember(const QListWidgetItem *item);
    void openHelp(const QListWidgetItem *item);

    QStackedWidget *m_stack = nullptr;
    QListWidget *m_lists[kListCount + 1] = {};
    QLabel *m_key = nullptr; // Label1: the help key of the line last clicked
};

} // namespace tavro
