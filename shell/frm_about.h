#pragma once

#include <QDialog>

class QLabel;

namespace vlm::app {

class AppContext;

// The About box: the program's version and the database's; a click anywhere
// closes it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(AppContext& ctx, QWidget* parent = nullptr);

    QLabel* lblVersion;
    QLabel* lblDBVersion;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();

    AppContext& m_ctx;
};

}  // namespace vlm::app
