#pragma once

#include <QWidget>

class QLabel;

namespace vlm::app {

// The small window that shows, while the main window is not yet there, that
// the program is starting: its name, what start-up is doing, and the port on
// which it tries the mixer.  The main window closes it when it shows itself.
class frmStarting : public QWidget {
    Q_OBJECT
public:
    // `program` is the program's name, `port` the mixer's port as the user
    // knows it, with the device it names.
    frmStarting(const QString& program, const QString& port, QWidget* parent = nullptr);

    // Shows what start-up does now and puts the window on screen at once.
    void setStep(const QString& step);

    QLabel* lblProgram;
    QLabel* lblStep;
    QLabel* lblPort;
};

}  // namespace vlm::app
