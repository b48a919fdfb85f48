#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tavro::test {

/// Counts how often a window of the given object name is shown, however the program opens it.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QString objectName) : m_name(std::move(objectName)) { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && watched->objectName() == m_name)
            ++m_count;
        return false;
    }

private:
    QString m_name;
    int m_count = 0;
};

} // namespace tavro::test
