#pragma once

// The date-range dialog: the begin and end date of a report period, offered
// as one month back to today (on the context's clock).  OK hands the two
// dates on as they stand, unless the begin date is after the end date: that
// is told, and the dialog stays open for the user to mend the dates (or
// cancel).  Cancel and the window's close box cancel the report.  Enter
// presses OK; Escape does nothing.

#include "date_range_dialog.h"

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace vlm::app {
class AppContext;
}

namespace vlm::reports {

class frmReportDate : public QDialog, public DateRangeDialog {
    Q_OBJECT
public:
    // Loads the dialog: the default period and the translated captions.
    explicit frmReportDate(app::AppContext& ctx, QWidget* parent = nullptr);
    ~frmReportDate() override;

    // DateRangeDialog
    void showModal() override;
    bool cancelled() const override { return m_cancelled; }
    QDate beginDate() const override;
    QDate endDate() const override;

    void cmdOK_Click();
    void cmdCancel_Click();

    QFrame* Shape1;
    QLabel* lblBegin;
    QDateEdit* dtBegin;
    QLabel* lblEnd;
    QDateEdit* dtEnd;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close box and every other way of rejecting the dialog.
    void reject() override;

private:
    void Form_Load();
    void translateForm();

    app::AppContext& m_ctx;
    bool m_cancelled = false;
};

}  // namespace vlm::reports
