#include "support/AppFixture.h"

#include "documents/DocumentWindow.h"
#include "platform/TextEditor.h"
#include "tags/ToolSurfaces.h"
#include "workspace/DialogFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <cxxabi.h>
#include <functional>
#include <memory>

namespace tavro::test {
namespace {

/// The C++ class of an object, as written in the source ("tavro::TableGrid").
QString classOf(const QObject *object)
{
    const char *mangled = typeid(*object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 ? name.get() : mangled);
}

QString describe(QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    return o ? QStringLiteral("%1 \"%2\"").arg(classOf(o), o->objectName()) : QStringLiteral("(item)");
}

/// A name that says nothing when read aloud: neither a word nor a number in it ("...", "?", "%",
/// "X"; "H1" and "640 x 480" say what they are).
bool justASymbol(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i].isDigit() || (i > 0 && name[i - 1].isLetter() && name[i].isLetter()))
            return false;
    return true;
}

/// A combo box is named by its value on this desktop (its label is a relation of its own), and so
/// is the line edit inside an editable one.
bool namedByValue(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QComboBox *>(widget->parentWidget());
}

/// What a screen reader would miss under `root`: focusable controls without a name or named only
/// by a symbol, and the program's own widgets (classes of its own, which draw themselves or group
/// others) without a role of their own or a name.
QStringList unnamed(QAccessibleInterface *root, const QString &path = {})
{
    QStringList problems;
    if (!root || !root->isValid())
        return {path + ": no accessible interface"};
    const QAccessible::State state = root->state();
    if (state.invisible)
        return {};
    const QString here = path.isEmpty() ? describe(root) : path + " > " + describe(root);
    const QString name = root->text(QAccessible::Name).trimmed();
    const auto *widget = qobject_cast<const QWidget *>(root->object());
    // Reached with the keyboard: a widget that Tab stops at, or an item of a list.
    const bool keyed = widget ? (widget->focusPolicy() & Qt::TabFocus) != 0 : state.focusable;
    if (keyed && !state.disabled && name.isEmpty())
        problems << here + ": focusable, no name";
    else if (widget && keyed && !namedByValue(widget) && justASymbol(name))
        problems << here + ": named only \"" + name + "\"";
    if (widget && classOf(widget).startsWith(QLatin1String("tavro::"))) {
        const QAccessible::Role role = root->role();
        if (role == QAccessible::NoRole || role == QAccessible::Client)
            problems << here + ": the program's own widget, no role";
        if (name.isEmpty())
            problems << here + ": the program's own widget, no name";
    }
    for (int i = 0; i < root->childCount(); ++i)
        problems << unnamed(root->child(i), here);
    return problems;
}

QStringList unnamed(QWidget *window)
{
    return unnamed(QAccessible::queryAccessibleInterface(window));
}

/// Fails with the list of what is missing, on every page of the window's tabs.
void expectAllNamed(QWidget *window)
{
    QStringList problems = unnamed(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int was = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == was)
                continue;
            tabs->setCurrentIndex(page);
            for (const QString &p : unnamed(window))
                if (!problems.contains(p))
                    problems << p;
        }
        tabs->setCurrentIndex(was);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

class AccessibilityTest : public RunningAppFixture
{
protected:
    DialogFrame *dialog(const char *name) { return DialogFrame::findOpen(main(), QString::fromLatin1(name)); }
};

TEST_F(AccessibilityTest, TheMainWindowNamesEveryControl)
{
    openDocument("<P>x</P>");
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    // Each tool view in turn: the tool bar, the extended tool bar, the tool box.
    for (const char *view : {"mnufmtbar", "mnuxttb", "mnutbx"}) {
        SCOPED_TRACE(view);
        choose(view);
        expectAllNamed(&main());
    }
    ASSERT_NE(main().toolViews().toolBoxWindow(), nullptr);
    expectAllNamed(main().toolViews().toolBoxWindow());
}

TEST_F(AccessibilityTest, EveryDialogNamesEveryControl)
{
    // Each dialog as a user opens it: its menu item (or the button that opens it), with a document open.
    const struct
    {
        const char *item;
        const char *dialog;
        const char *thenButton = nullptr; // a button in the dialog that opens the next one
        const char *next = nullptr;
    } cases[] = {
        {"mnutxax", "colortxt"},  {"mnuhdlg", "Headerz"},   {"anchor", "anchor"},
        {"mnuspeci", "schar"},    {"mnuqc", "quikconv"},    {"mnuce", "custom"},
        {"mnutabxx", "tablex"},   {"mnuref", "listboxx"},   {"mnulink", "linkage"},
        {"Formz", "Formz"},       {"mnuframez", "framez"},  {"mnutimage", "lodeimage", "SSCommand4", "imagepref"},
        {"mnutline", "linebox"},  {"mnudocclx", "colorbox"}, {"mnufc", "changeform"},
        {"mnutug", "tips"},       {"mnutagqr", "form2"},    {"mnuaboot", "about"},
        {"mnubrw", "bbrowz"},     {"mnupref", "Prefbox"},   {"mnunew", "newdoc", "Command3D8", "tmplat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        openDocument("<HTML>\n<BODY>\n<P>words</P>\n</BODY>\n</HTML>\n", 0, 0);
        if (main().action(c.item))
            choose(c.item);
        else
            main().runCommand(c.item); // opened by a tool button, which runs the command by name
        DialogFrame *d = dialog(c.dialog);
        ASSERT_NE(d, nullptr);
        expectAllNamed(d);
        if (c.thenButton) {
            auto *button = d->findChild<QAbstractButton *>(c.thenButton);
            ASSERT_NE(button, nullptr);
            button->click();
            settle();
            auto *next = qobject_cast<DialogFrame *>(topLevel(c.next));
            EXPECT_NE(next, nullptr) << c.next;
            if (next) {
                expectAllNamed(next);
                next->reject();
            }
            settle();
        }
        if ((d = dialog(c.dialog)))
            d->reject();
        settle();
        ASSERT_FALSE(DialogFrame::anyOpen(main()));
    }
}

TEST_F(AccessibilityTest, ControlsShownAsSymbolsSayWhatTheyDo)
{
    const struct
    {
        const char *item;
        const char *dialog;
        const char *control;
        const char *name;
    } cases[] = {
        {"mnupref", "Prefbox", "Command3D1(0)", "Choose the program of browser 1"},
        {"mnupref", "Prefbox", "Command3D1(3)", "Choose the program of browser 4"},
        {"mnupref", "Prefbox", "Command3D3", "Help"},
        {"mnupref", "Prefbox", "xbold(0)", "Bold: <B> </B>"},
        {"mnutabxx", "tablex", "Option1(0)", "Width in percent"},
        {"mnutabxx", "tablex", "Option1(1)", "Width in pixels"},
        {"mnutline", "linebox", "Option1(0)", "Width in percent"},
        {"mnutline", "linebox", "Option1(1)", "Width in pixels"},
        {"mnuqc", "quikconv", "Command1", "Close"},
        {"mnuqc", "quikconv", "Command3D1", "Help"},
        {"mnuframez", "framez", "Command3D7(1)", "Help"},
    };
    openDocument("<P>words</P>\n", 0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        choose(c.item);
        DialogFrame *d = dialog(c.dialog);
        ASSERT_NE(d, nullptr) << c.dialog;
        auto *control = d->findChild<QWidget *>(c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), c.name);
        d->reject();
        settle();
    }
}

TEST_F(AccessibilityTest, TheFramesDesignersColumnsAndRowsAreARadioPair)
{
    openDocument("<HTML>\n<BODY>\n</BODY>\n</HTML>\n", 0, 0);
    choose("mnuframez");
    DialogFrame *d = dialog("framez");
    ASSERT_NE(d, nullptr);
    auto *columns = d->findChild<QAbstractButton *>("Panel3D2(1)");
    auto *rows = d->findChild<QAbstractButton *>("Panel3D2(0)");
    ASSERT_TRUE(columns && rows);
    QAccessibleInterface *c = QAccessible::queryAccessibleInterface(columns);
    QAccessibleInterface *r = QAccessible::queryAccessibleInterface(rows);
    EXPECT_EQ(c->role(), QAccessible::RadioButton);
    EXPECT_EQ(r->role(), QAccessible::RadioButton);
    EXPECT_EQ(c->text(QAccessible::Name), "Columns");
    EXPECT_EQ(r->text(QAccessible::Name), "Rows");
    EXPECT_TRUE(c->state().checkable);
    EXPECT_TRUE(c->state().checked);
    EXPECT_FALSE(r->state().checked);
    // A screen reader's press turns to the other, as a click does.
    ASSERT_NE(r->actionInterface(), nullptr);
    r->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(rows->isChecked());
    EXPECT_TRUE(r->state().checked);
    EXPECT_FALSE(c->state().checked);
    d->reject();
    settle();
}

using FirstStartAccessibilityTest = AppFixture;

TEST_F(FirstStartAccessibilityTest, TheDisclaimerAndTheSplashNameEveryControl)
{
    start();
    QWidget *agreement = topLevel("agreement");
    ASSERT_NE(agreement, nullptr);
    expectAllNamed(agreement);
    agreement->findChild<QAbstractButton *>("Command3D3")->click();
    QWidget *splash = topLevel("raknid");
    ASSERT_NE(splash, nullptr) << "the first start shows the splash";
    expectAllNamed(splash);
}

} // namespace
} // namespace tavro::test
