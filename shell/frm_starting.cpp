#include "frm_starting.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vlm::app {

frmStarting::frmStarting(const QString& program, const QString& port, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // An ordinary window, not one kept above the others: the messages of
    // start-up open over it.
    setObjectName(QStringLiteral("frmStarting"));
    setWindowTitle(program);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);

    lblProgram = new QLabel(program, frame);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    QFont big = lblProgram->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProgram->setFont(big);
    lblStep = new QLabel(frame);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    lblPort = new QLabel(port, frame);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    for (QLabel* label : {lblProgram, lblStep, lblPort})
        layout->addWidget(label);
    setMinimumWidth(360);
}

void frmStarting::setStep(const QString& step)
{
    lblStep->setText(step);
    if (!isVisible()) {
        adjustSize();
        // Above the middle of the screen, where the messages of start-up open.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center().x() - width() / 2, area.top() + area.height() / 5);
        }
        show();
    }
    // Painted now: the steps that follow hold the program for a while.  The
    // user's input waits until the main window is there.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    repaint();
}

}  // namespace vlm::app
