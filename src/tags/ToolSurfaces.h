#pragma once

#include <QToolButton>
#include <QWidget>

namespace tavro {

class Application;
class Workspace;

/// What a toolbar or tool box button does.
enum class Tool {
    New, Open, Save, Print, Cut, Copy, Paste, Delete, HRule, Bold, Italic, TextAttributes, Image, Anchor, Link,
    AlignLeft, Centre, AlignRight, LineBreak, Paragraph, ListDialog, TableDialog, FormItems, Custom, Comment, Pre,
    Big, Small, WordBreak, RemoveTags, Preview, Header, HeaderDialog, ListItem, BulletList, NumberedList,
    DefinitionList, Superscript, Subscript, Colours, TagReference, SpecialChars
};

/// One button: its place in twips, its picture and hover text, and its command.
struct ToolButtonSpec
{
    const char *name;   // object name, with its index: "Command3D4(1)"
    int x, y, w, h;     // twips
    const char *icon;   // picture name under :/icons/tb/
    const char *hover;  // nullptr where the text depends on the moment (alignment, headers)
    Tool tool;
    int header = 0;     // 1..6 for the header buttons
    bool needsDocument = false;
};

/// A toolbar or tool box button. Hovering writes its text to the status bar; pressing runs its command.
class ToolButton : public QToolButton
{
    Q_OBJECT

public:
    ToolButton(const ToolButtonSpec &spec, bool inToolBox, Application &app, Workspace &main, QWidget *parent);
    const ToolButtonSpec &spec() const { return m_spec; }
    /// The text hovering shows now.
    QString hoverText() const;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void run(Qt::KeyboardModifiers modifiers);
    /// The toolbar paragraph button acts on press (and keys), the custom button on release.
    bool actsOnPress() const;
    bool actsOnRelease() const;

    ToolButtonSpec m_spec;
    bool m_inToolBox;
    Application &m_app;
    Workspace &m_main;
};

/// Runs a button's command the way the button does.
void runTool(Application &app, Workspace &main, const ToolButtonSpec &spec, bool inToolBox,
             Qt::KeyboardModifiers modifiers);

/// A toolbar panel: `toolba(1)` (one row) or `toolba(0)` (two rows).
class ToolBarPanel : public QWidget
{
    Q_OBJECT

public:
    ToolBarPanel(int index, Application &app, Workspace &main, QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Workspace &m_main;
    int m_width = 0;
};

/// The floating tool box `tools`, with its black cover `Picture2` for while a dialog is open.
class ToolBoxWindow : public QWidget
{
    Q_OBJECT

public:
    ToolBoxWindow(Application &app, Workspace &main);
    void setCovered(bool covered);
    bool isCovered() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Application &m_app;
    Workspace &m_main;
    QWidget *m_cover = nullptr;
};

const std::vector<ToolButtonSpec> &basicToolBarButtons();
const std::vector<ToolButtonSpec> &extendedToolBarButtons();
const std::vector<ToolButtonSpec> &toolBoxButtons();

} // namespace tavro
