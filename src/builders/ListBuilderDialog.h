#pragma once

#include "workspace/DialogFrame.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace tavro {

/// What the list builder gathers.
struct ListChoice
{
    enum class Kind { Unordered, Ordered, Definition };
    Kind kind = Kind::Unordered;
    int bullet = 0;    // Default, Circle, Disk, Square
    int numbering = 0; // 1,2,3 (default), a,b,c,d, A,B,C,D, i,ii,iii, I,II,III
    QString start;     // "Starting #" as typed
    QString items;     // one item a line, "\n" between lines
};

/// The whole list: each line an item (unordered and ordered), the closing tag right after the
/// last item. A "Starting #" that is not a number is left out.
QString ListText(const ListChoice &choice, int tagCase);

/// The Create List dialog `listboxx`. It can be resized, and it closes by itself when the user
/// turns to another window.
class ListBuilderDialog : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "listboxx";

    ListBuilderDialog(Application &app, Workspace &main);

    ListChoice choice() const;
    void accept() override;

protected:
    bool prepare() override;
    void opened() override;

private:
    void showFrames();

    QRadioButton *m_kinds[3] = {};
    QRadioButton *m_bullets[4] = {};
    QRadioButton *m_numbering[5] = {};
    QWidget *m_bulletFrame = nullptr;
    QWidget *m_numberFrame = nullptr;
    QWidget *m_definitionFrame = nullptr;
    QLineEdit *m_start = nullptr;
    QPlainTextEdit *m_items = nullptr;
};

} // namespace tavro
