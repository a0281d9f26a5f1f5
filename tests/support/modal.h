#pragma once

// Driving modal dialogs from a test: the action runs on the first modal
// dialog of the given type once its event loop runs.  A dialog still open
// after the time-out (counted in the driver's 10 ms polls) is closed and
// fails the test.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vlm::test {

class ModalDriver {
public:
    ModalDriver(std::function<bool(QWidget*)> act, int timeoutMs)
        : m_act(std::move(act)), m_pollsLeft(timeoutMs / kPollMs)
    {
        m_timer.setInterval(kPollMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // Whether the action found its dialog.
    bool fired() const { return m_fired; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!m_fired && modal && m_act(modal)) {
            m_fired = true;
            return;
        }
        if (m_fired && !modal) {
            m_timer.stop();
        } else if (--m_pollsLeft < 0) {
            // Never leave a test hanging in a dialog that nobody (or nothing
            // more) answers.
            m_timer.stop();
            if (modal) {
                ADD_FAILURE() << "a modal dialog was left open: " << modal->metaObject()->className();
                modal->close();
            }
        }
    }

    static constexpr int kPollMs = 10;
    std::function<bool(QWidget*)> m_act;
    int m_pollsLeft;
    QTimer m_timer;
    bool m_fired = false;
};

// Runs act(dialog) on the first modal T shown while the returned driver lives.
template <class T, class F>
std::unique_ptr<ModalDriver> onModal(F act, int timeoutMs = 5000)
{
    return std::make_unique<ModalDriver>(
        [act](QWidget* widget) {
            if (auto* dialog = qobject_cast<T*>(widget)) {
                act(*dialog);
                return true;
            }
            return false;
        },
        timeoutMs);
}

}  // namespace vlm::test
