/*
 * Builds the date-range dialog: two calendar pickers in a framed grid, with OK and Cancel under
 * them. The constructor ends with Form_Load, which fills the default period from the context's
 * clock and the captions. As a DateRangeDialog, showModal runs exec, and the getters read the
 * pickers directly. The dialog's result code is never read: cancelled() depends only on
 * m_cancelled, which OK clears and every reject path sets.
 */
#include "frm_report_date.h"

#include "app_context.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlm::reports {

namespace {

// The system's short date form with the year in four digits, so that a
// typed year never lands in the wrong century.
QString pickerFormat()
{
    // For example, a short form of "M/d/yy" becomes "M/d/yyyy"; a form that already has "yyyy" is
    // left alone.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QDateEdit* picker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(pickerFormat());
    return d;
}

}  // namespace

frmReportDate::frmReportDate(app::AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReportDate"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    // With no margins, the Shape1 frame fills the whole dialog.
    outer->setContentsMargins(0, 0, 0, 0);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    outer->addWidget(Shape1);

    lblBegin = new QLabel(Shape1);
    lblBegin->setObjectName(QStringLiteral("lblBegin"));
    dtBegin = picker(Shape1, "dtBegin");
    lblBegin->setBuddy(dtBegin);
    lblEnd = new QLabel(Shape1);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    dtEnd = picker(Shape1, "dtEnd");
    lblEnd->setBuddy(dtEnd);
    cmdOK = new QPushButton(Shape1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // The default button takes Enter. Cancel is not auto-default, so Enter still goes to OK even
    // while Cancel has focus.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(Shape1);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(Shape1);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(18);
    grid->addWidget(lblBegin, 0, 0);
    grid->addWidget(lblEnd, 0, 1);
    grid->addWidget(dtBegin, 1, 0);
    grid->addWidget(dtEnd, 1, 1);
    grid->setRowMinimumHeight(2, 12);
    grid->addWidget(cmdOK, 3, 0, Qt::AlignCenter);
    grid->addWidget(cmdCancel, 3, 1, Qt::AlignCenter);
    setTabOrder(dtBegin, dtEnd);
    setTabOrder(dtEnd, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmReportDate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReportDate::cmdCancel_Click);
    // Called last, once the pickers and buttons exist, because Form_Load writes into them.
    Form_Load();
}

frmReportDate::~frmReportDate() = default;

void frmReportDate::Form_Load()
{
    const ReportPeriod period = defaultPeriod(m_ctx.now().date());
    dtBegin->setDate(period.beginDate);
    dtEnd->setDate(period.endDate);
    translateForm();
}

void frmReportDate::translateForm()
{
    lblBegin->setText(m_ctx.T(QStringLiteral("Begin Date")));
    lblEnd->setText(m_ctx.T(QStringLiteral("End Date")));
    cmdOK->setText(m_ctx.T(QStringLiteral("OK")));
    cmdCancel->setText(QStringLiteral("Cancel"));
    // The window has no caption; screen readers name it by the period.
    setAccessibleName(m_ctx.T(QStringLiteral("Report Dates")));
}

void frmReportDate::showModal()
{
    // The return value of exec is ignored; the outcome is read from cancelled().
    exec();
}

QDate frmReportDate::beginDate() const
{
    return dtBegin->date();
}

QDate frmReportDate::endDate() const
{
    return dtEnd->date();
}

void frmReportDate::cmdOK_Click()
{
    // A date being typed counts as it stands.
    dtBegin->interpretText();
    // Without interpretText, text still being edited would not be in date(), and the comparison
    // below would use the old dates.
    dtEnd->interpretText();
    // A reversed period holds no day: said as such (not as a period without
    // records), and the dialog stays open with the begin date to mend.
    if (dtBegin->date() > dtEnd->date()) {
        m_ctx.message(m_ctx.T(QStringLiteral("The begin date is after the end date.")), MsgButtons::OK,
                      MsgIcon::Warning, m_ctx.title);
        dtBegin->setFocus();
        return;
    }
    // Cleared here so the flag reflects this run, even if the same dialog was cancelled before.
    m_cancelled = false;
    accept();
}

void frmReportDate::cmdCancel_Click()
{
    reject();
}

void frmReportDate::reject()
{
    // Set before QDialog::reject, so the flag is already true by the time exec returns.
    m_cancelled = true;
    QDialog::reject();
}

void frmReportDate::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound to Cancel.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject on Escape; accepting the event here stops it from
        // reaching that handler.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vlm::reports
