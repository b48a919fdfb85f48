#pragma once

#include <QApplication>
#include <QWidget>

namespace tavro {

/// The hourglass while a scope runs: over one widget, or over the whole program when none is given.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *widget = nullptr) : m_widget(widget)
    {
        if (m_widget)
            m_widget->setCursor(Qt::WaitCursor);
        else
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_widget)
            m_widget->unsetCursor();
        else
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QWidget *m_widget;
};

} // namespace tavro
