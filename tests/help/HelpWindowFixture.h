/*
 * Helpers for the help-window tests: a fixture on RunningAppFixture that finds named children of
 * top-level windows, waits for activation or closing, and clicks list lines with real mouse
 * events, plus a function that reads a label's visible text.
 */
#pragma once

#include "support/AppFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextDocument>
#include <functional>

namespace tavro::test {


/// What a label shows, rich text or not.
inline QString shown(const QLabel *label)
{
    if (!label)
        return "<no label>";
    // Any format other than PlainText, AutoText included, is parsed as HTML and flattened, so
    // markup and entities read as a user sees them.
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

class HelpWindowFixture : public RunningAppFixture
{
protected:
    template <typename T = QAbstractButton> T *child(const char *window, const QString &name)
    {
        QWidget *w = topLevel(window);
        T *c = w ? w->findChild<T *>(name) : nullptr;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a
        // pointer; the caller gets nullptr and the test goes on.
        EXPECT_NE(c, nullptr) << window << " has no " << name.toStdString();
        return c;
    }
    static bool waitUntil(const std::function<bool()> &done)
    {
        // Polls up to 200 times at 10 ms, about two seconds, then asks once more so a late success
        // still counts.
        for (int i = 0; i < 200 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    static bool waitActive(QWidget *w)
    {
        return waitUntil([w] { return QApplication::activeWindow() == w; });
    }
    bool waitClosed(const char *window)
    {
        return waitUntil([this, window] { return topLevel(window) == nullptr; });
    }
    /// Clicks a list line as a user does, twice for a double-click.
    static void clickLine(QListWidget *list, int row, bool twice = false)
    {
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr);
        // Scrolled into view first, or the rect's centre could lie outside the viewport.
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace tavro::test
