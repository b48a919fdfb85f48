#pragma once

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace tavro {

/// The hourglass while a scope runs: over one widget, or over the whole program when none is given.
class WaitCursor
{
public:
    explicit WaitCursor(QWidget *widget = nullptr) : m_widget(widget), m_override(widget == nullptr)
    {
        if (m_widget) {
            // The text area has its own I-beam; it must come back, not the parent's arrow.
            m_hadCursor = m_widget->testAttribute(Qt::WA_SetCursor);
            m_previous = m_widget->cursor();
            m_widget->setCursor(Qt::WaitCursor);
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~WaitCursor()
    {
        if (m_override) {
            QApplication::restoreOverrideCursor();
        } else if (!m_widget) {
            return; // gone while we waited
        } else if (m_hadCursor) {
            m_widget->setCursor(m_previous);
        } else {
            m_widget->unsetCursor();
        }
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    QPointer<QWidget> m_widget;
    QCursor m_previous;
    bool m_override;
    bool m_hadCursor = false;
};

} // namespace tavro
