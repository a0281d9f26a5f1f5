#include "rpt_rx8160.h"

#include "number_format.h"

namespace vlm::reports {

namespace {

constexpr double kSmall = 6;
constexpr double kText = 7;
constexpr double kBold = 8.5;

// A quantity as plain number text (no grouping, no trailing zeros), with
// the decimals it shows.
void setPlainNumber(Field& field, double value, QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(locale.decimalPoint());
    field.setNumber(value, point < 0 ? 0 : int(text.size() - point - 1), text);
}

}  // namespace

rptRX8160::rptRX8160(ReportContext context) : LabelSheet(std::move(context), 4020)
{
    caption = QStringLiteral("Prescription Label");
    const Translate& T = m_context.T;
    Section& dt = detail;
    // A long name uses the room up to "Lot#" before it is drawn smaller.
    dt.text(QStringLiteral("txtPharmacy"), {360, 90, 1080, 180}, kSmall, false, Align::Center).roomBeside = true;
    dt.text(QStringLiteral("lblLot"), {2070, 90, 450, 180}, kText).text = T(QStringLiteral("Lot")) + QLatin1Char('#');
    dt.text(QStringLiteral("txtLot"), {2520, 90, 1260, 180}, kText);
    dt.text(QStringLiteral("txtContact"), {360, 270, 3420, 180}, kSmall, false, Align::Center);
    dt.text(QStringLiteral("txtRXNum"), {360, 540, 1080, 180}, kText).whole = true;
    dt.text(QStringLiteral("lblDR"), {1440, 540, 360, 180}, kText).text = T(QStringLiteral("DR"));
    dt.text(QStringLiteral("txtDoctor"), {1800, 540, 1980, 180}, kText);
    dt.text(QStringLiteral("txtName"), {360, 720, 2610, 180}, kText);
    dt.text(QStringLiteral("txtDate"), {2970, 720, 810, 180}, kText).whole = true;
    dt.text(QStringLiteral("txtConsult"), {360, 900, 3420, 180}, kText);
    dt.text(QStringLiteral("txtDrug"), {360, 1080, 2970, 270}, kBold, true);
    dt.text(QStringLiteral("txtQTY"), {3330, 1080, 450, 270}, kBold, true);
}

void rptRX8160::setRX(app::RXLabelRow rsRXs, const LabelPosition& position)
{
    m_rx = std::move(rsRXs);
    setPosition(position);
}

void rptRX8160::fillLabel()
{
    const PharmacyBlock& p = m_context.pharmacy;
    const QChar blank = QLatin1Char(' ');
    Section& dt = detail;
    dt[QStringLiteral("txtPharmacy")].setText(p.StoreName);
    dt[QStringLiteral("txtLot")].setText(m_rx.log_Lot);
    dt[QStringLiteral("txtContact")].setText(p.Address + blank + p.City + QStringLiteral(", ") + p.State + blank + p.Zip
                                             + blank + p.Phone);
    dt[QStringLiteral("txtRXNum")].setText(QStringLiteral("# ") + QString::number(m_rx.RXsID));
    dt[QStringLiteral("txtDoctor")].setText(m_rx.rxs_Doctor);
    dt[QStringLiteral("txtName")].setText(m_rx.pat_FName + blank + m_rx.pat_LName);
    dt[QStringLiteral("txtDate")].setText(app::formatShortDate(m_rx.rxs_Date, m_context.locale));
    dt[QStringLiteral("txtConsult")].setText(m_rx.rxs_Consult);
    dt[QStringLiteral("txtDrug")].setText(m_rx.log_Name + blank + m_rx.log_Strength);
    if (m_rx.rxs_QTY)
        setPlainNumber(dt[QStringLiteral("txtQTY")], *m_rx.rxs_QTY, m_context.locale);
    else
        dt[QStringLiteral("txtQTY")].setText({});
}

}  // namespace vlm::reports
