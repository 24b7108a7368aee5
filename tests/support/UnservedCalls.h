#pragma once

#include <QEvent>
#include <QObject>

namespace vestrel::testing {

// Catches the queued calls posted to an object and never lets them run, as a user-interface
// thread that never comes back to its event loop would; counts them, so a test waits until a
// worker is blocked in its hand-over instead of sleeping.
class UnservedCalls : public QObject {
public:
    explicit UnservedCalls(QObject* target) { target->installEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall)
            return false;
        ++m_count;
        return true;
    }

private:
    int m_count = 0;
};

} // namespace vestrel::testing
