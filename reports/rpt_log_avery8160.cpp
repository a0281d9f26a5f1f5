#include "rpt_log_avery8160.h"

#include "number_format.h"

namespace vlm::reports {

namespace {

constexpr double kPoints = 8.5;

}  // namespace

rptLogAvery8160::rptLogAvery8160(ReportContext context) : LabelSheet(std::move(context), 4085)
{
    caption = QStringLiteral("Avery 8160 Log Label");
    Section& dt = detail;
    dt.text(QStringLiteral("txtfrm_Name"), {360, 180, 2520, 180}, kPoints, true);
    dt.text(QStringLiteral("txtfrm_Strength"), {2880, 180, 900, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_QTY"), {360, 450, 1080, 180}, kPoints);
    dt.text(QStringLiteral("txtfrm_Form"), {1530, 450, 1260, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_Initials"), {2790, 450, 360, 180}, kPoints);
    dt.text(QStringLiteral("txtlog_Verified"), {3240, 450, 540, 180}, kPoints);
    dt.text(QStringLiteral("lbllog_Cost"), {360, 630, 540, 180}, kPoints).text = m_context.T(QStringLiteral("Cost"));
    dt.text(QStringLiteral("txtlog_Cost"), {900, 630, 1080, 180}, kPoints).whole = true;
    dt.text(QStringLiteral("lbllog_AWP"), {2160, 630, 540, 180}, kPoints).text = m_context.T(QStringLiteral("AWP"));
    dt.text(QStringLiteral("txtlog_AWP"), {2700, 630, 1080, 180}, kPoints).whole = true;
    dt.text(QStringLiteral("lbllog_Lot"), {360, 810, 540, 180}, kPoints).text = QStringLiteral("Lot #");
    dt.text(QStringLiteral("txtlog_Lot"), {1080, 810, 2700, 180}, kPoints);
    dt.barcode(QStringLiteral("lbllog_LotbarCode"), {360, 990, 3420, 180});
}

void rptLogAvery8160::setLog(LogSheetData curLog, const LabelPosition& position)
{
    m_log = std::move(curLog);
    setPosition(position);
}

void rptLogAvery8160::fillLabel()
{
    const QLocale& locale = m_context.locale;
    const QString& symbol = m_context.DefCurrency;
    Section& dt = detail;
    dt[QStringLiteral("txtfrm_Name")].setText(m_log.log_Name);
    dt[QStringLiteral("txtfrm_Strength")].setText(m_log.log_Strength);
    dt[QStringLiteral("txtlog_QTY")].setNumber(m_log.log_Quantity, 0, QString::number(m_log.log_Quantity));
    dt[QStringLiteral("txtfrm_Form")].setText(listEntry(m_context.formulaTypes, m_log.log_FormType));
    dt[QStringLiteral("txtlog_Initials")].setText(m_log.log_Initials);
    dt[QStringLiteral("txtlog_Verified")].setText(m_log.log_Verified);
    dt[QStringLiteral("txtlog_Cost")].setMoney(m_log.log_Cost, symbol, app::MoneyPattern::Grouped, locale);
    dt[QStringLiteral("txtlog_AWP")].setMoney(m_log.log_AWP, symbol, app::MoneyPattern::Grouped, locale);
    dt[QStringLiteral("txtlog_Lot")].setText(m_log.log_Lot);
    dt[QStringLiteral("lbllog_LotbarCode")].setText(m_log.log_Lot);
}

void rptLogAvery8160::terminate()
{
    m_log = {};
}

}  // namespace vlm::reports
