/*
 * Lays out the prescription report: the constructor places each section's fields, setRows stores
 * the patient, the period's prescriptions and their totals, and the format hooks fill the sections
 * from them. The page header shows the patient on every page, each detail row shows the
 * prescription at current(), the page footer carries the pharmacy block from the context, and the
 * report footer shows the totals as passed in. Without a patient the header is still built, from
 * an empty PatientRow, with no ID shown.
 */
#include "rpt_patient.h"

#include "number_format.h"
#include "pharmacy_block.h"

namespace vlm::reports {

namespace {
// Point size of the patient's particulars and of the detail texts.
constexpr double kPatientRow = 9;
// Point size of the pharmacy block in the page footer.
constexpr double kStore = 9.75;
}  // namespace

rptPatient::rptPatient(ReportContext context) : PeriodReport(std::move(context))
{
    caption = QStringLiteral("Prescription Report");

    Section& rh = reportHeader;
    rh.use(1515);
    addTitleBox(rh, 5130);
    rh.text(QStringLiteral("lblDate"), {8370, 180, 1980, 270}, 10, false, Align::Center).whole = true;
    rh.text(QStringLiteral("txtReportDate"), {90, 1080, 5310, 270}).whole = true;

    Section& ph = pageHeader;
    ph.use(1755);
    // The ID sits right-aligned in a 450-wide box ending at 540, where the name begins.
    ph.text(QStringLiteral("txtPatientID"), {90, 0, 450, 360}, kPatientRow, false, Align::Right).whole = true;
    ph.text(QStringLiteral("txtName"), {540, 0, 5220, 360}, 12, true);
    ph.text(QStringLiteral("txtpat_BDay"), {7200, 0, 2880, 270}, kPatientRow);
    // The address box is 810 high, three rows of 270.
    ph.text(QStringLiteral("txtAddress"), {90, 360, 3240, 810}, kPatientRow);
    ph.text(QStringLiteral("txtpat_Phone"), {3330, 360, 2430, 270}, kPatientRow);
    ph.text(QStringLiteral("txtpat_Fax"), {3330, 630, 2430, 270}, kPatientRow);
    ph.text(QStringLiteral("lblRXsID"), {0, 1440, 540, 270}, 10, true);
    ph.text(QStringLiteral("lblrxs_Date"), {540, 1440, 1080, 270}, 10, true);
    ph.text(QStringLiteral("lblfrm_Name"), {1800, 1440, 2700, 270}, 10, true);
    ph.text(QStringLiteral("lblfrm_Strength"), {4500, 1440, 1530, 270}, 10, true);
    ph.text(QStringLiteral("lblrxs_QTY"), {6030, 1440, 630, 270}, 10, true);
    ph.text(QStringLiteral("lbllog_Lot"), {6660, 1440, 1350, 270}, 10, true);
    ph.text(QStringLiteral("lblrxs_Doctor"), {8010, 1440, 1800, 270}, 10, true);
    ph.text(QStringLiteral("lblrxs_Price"), {9810, 1440, 990, 270}, 10, true);
    ph.line(QStringLiteral("Line1"), 0, 1710, 10800, 1710, 4);

    Section& dt = detail;
    dt.use(795);
    dt.text(QStringLiteral("txtRXsID"), {0, 90, 540, 270}, kPatientRow, false, Align::Right);
    dt.text(QStringLiteral("txtrxs_Date"), {540, 90, 1080, 270}, kPatientRow, false, Align::Right).whole = true;
    dt.text(QStringLiteral("txtfrm_Name"), {1800, 90, 2700, 270}, kPatientRow);
    dt.text(QStringLiteral("txtfrm_Strength"), {4500, 90, 1260, 270}, kPatientRow);
    dt.text(QStringLiteral("txtrxs_QTY"), {6030, 90, 540, 270}, kPatientRow, false, Align::Right);
    dt.text(QStringLiteral("txtlog_Lot"), {6660, 90, 1350, 270}, kPatientRow);
    dt.text(QStringLiteral("txtrxs_Doctor"), {8010, 90, 1800, 270}, kPatientRow);
    // The price ends at 9900 + 900 = 10800, the right edge of its header column (9810 + 990), and
    // is tied to it by inColumnOf.
    dt.text(QStringLiteral("txtrxs_Price"), {9900, 90, 900, 270}, kPatientRow, false, Align::Right)
        .inColumnOf(ph[QStringLiteral("lblrxs_Price")])
        .whole = true;
    dt.line(QStringLiteral("Line2"), 90, 450, 10890, 450);

    Section& pf = pageFooter;
    pf.use(2475);
    // The pharmacy box spans 4770 to 10530; its texts start at 5040, inside it.
    pf.box(QStringLiteral("boxStore"), {4770, 720, 5760, 1710});
    pf.text(QStringLiteral("txtStore"), {5040, 900, 5310, 270}, kStore);
    pf.text(QStringLiteral("txtAdd1"), {5040, 1170, 5310, 270}, kStore);
    pf.text(QStringLiteral("txtCity"), {5040, 1440, 5310, 270}, kStore);
    // The captions get fixed text here; the txt fields beside them are filled per page.
    pf.text(QStringLiteral("lblPhone"), {5040, 1710, 720, 270}, kStore).text = QStringLiteral("Phone");
    pf.text(QStringLiteral("txtPhone"), {5670, 1710, 1710, 270}, kStore);
    pf.text(QStringLiteral("lblFax"), {7560, 1710, 450, 270}, kStore).text = QStringLiteral("Fax");
    pf.text(QStringLiteral("txtFax"), {8010, 1710, 2250, 270}, kStore);
    pf.text(QStringLiteral("lblDEA"), {5040, 2070, 1260, 270}, kStore).text = QStringLiteral("Pharmacy #");
    pf.text(QStringLiteral("txtDEA"), {6300, 2070, 2160, 270});

    Section& rf = reportFooter;
    rf.use(675);
    rf.line(QStringLiteral("Line3"), 0, 0, 10800, 0, 4);
    rf.text(QStringLiteral("txtTotalRXs"), {270, 90, 2340, 270});
    // The total price ends at 9360 + 1440 = 10800, under the price column.
    rf.text(QStringLiteral("txtTotalPrice"), {9360, 90, 1440, 270}, 10, false, Align::Right)
        .inColumnOf(ph[QStringLiteral("lblrxs_Price")])
        .whole = true;
}

void rptPatient::setRows(const ReportPeriod& period, std::optional<app::PatientRow> patient,
                         std::vector<app::RXReportRow> rows, app::RXTotals totals)
{
    m_patient = std::move(patient);
    m_rows = std::move(rows);
    m_totals = totals;
    // The row count given to bindPeriod is the number of detail rows the engine formats.
    bindPeriod(period, m_rows.size());
}

void rptPatient::translateForm()
{
    // The title is translated in the report header before the column captions.
    translateTitle(reportHeader, QStringLiteral("Prescription Report"),
                   QStringLiteral("Prescription Report - Velmoran"));
    const struct {
        const char* field;
        const char* key;
    } heads[] = {
        {"lblRXsID", "#"},     {"lblrxs_Date", "Date"}, {"lblfrm_Name", "Drug Name"}, {"lblfrm_Strength", "Strength"},
        {"lblrxs_QTY", "QTY"}, {"lbllog_Lot", "Lot"},   {"lblrxs_Doctor", "Doctor"},  {"lblrxs_Price", "Price"},
    };
    // Each header label gets the translation of its key, in the order of the table.
    for (const auto& h : heads)
        pageHeader[QLatin1String(h.field)].setText(T(QLatin1String(h.key)));
}

void rptPatient::pageHeaderFormat()
{
    // A copy, with an empty row standing in when there is no patient, so the fields below always
    // have something to read.
    const app::PatientRow p = m_patient.value_or(app::PatientRow{});
    Section& ph = pageHeader;
    // Without a patient the ID stays empty rather than showing the empty row's number.
    ph[QStringLiteral("txtPatientID")].setText(m_patient ? QString::number(p.PatientID) : QString());
    ph[QStringLiteral("txtName")].setText(p.pat_FName + QLatin1Char(' ') + p.pat_LName);
    // Address1, then Address2 only when set, then city, state and zip on one line, then the
    // country, joined by line breaks.
    QStringList address{p.pat_Address1};
    if (!p.pat_Address2.isEmpty())
        address << p.pat_Address2;
    address << p.pat_City + QStringLiteral(", ") + p.pat_State + QLatin1Char(' ') + p.pat_Zip << p.pat_Country;
    ph[QStringLiteral("txtAddress")].setText(address.join(QLatin1Char('\n')));
    // The birthdate in the locale's short date form after its translated caption.
    ph[QStringLiteral("txtpat_BDay")].setText(T(QStringLiteral("Birthdate")) + QStringLiteral(": ")
                                              + app::formatShortDate(p.pat_BDay, m_context.locale));
    ph[QStringLiteral("txtpat_Phone")].setText(T(QStringLiteral("Phone")) + QStringLiteral(": ") + p.pat_Phone);
    ph[QStringLiteral("txtpat_Fax")].setText(T(QStringLiteral("Fax")) + QStringLiteral(": ") + p.pat_Fax);
}

void rptPatient::detailFormat()
{
    const app::RXReportRow& row = m_rows.at(current());
    const QLocale& locale = m_context.locale;
    Section& dt = detail;
    // The prescription number with no decimals.
    dt[QStringLiteral("txtRXsID")].setNumber(double(row.RXsID), 0, QString::number(row.RXsID));
    dt[QStringLiteral("txtrxs_Date")].setText(app::formatShortDate(row.rxs_Date, locale));
    // What was dispensed, also when the formula is gone since.
    dt[QStringLiteral("txtfrm_Name")].setText(row.log_Name);
    dt[QStringLiteral("txtfrm_Strength")].setText(row.log_Strength);
    // An absent quantity leaves the field empty instead of showing 0.
    if (row.rxs_QTY) {
        // The quantity as it is, with the decimals it has.
        const QString shown = locale.toString(*row.rxs_QTY, 'f', QLocale::FloatingPointShortest);
        // Decimals are counted after the locale's decimal point: 2.5 gives "2.5" and 1 decimal, 30
        // gives "30" with no point and 0 decimals.
        const qsizetype point = shown.indexOf(locale.decimalPoint());
        dt[QStringLiteral("txtrxs_QTY")].setNumber(*row.rxs_QTY, point < 0 ? 0 : int(shown.size() - point - 1), shown);
    } else {
        dt[QStringLiteral("txtrxs_QTY")].setText({});
    }
    dt[QStringLiteral("txtlog_Lot")].setText(row.log_Lot);
    dt[QStringLiteral("txtrxs_Doctor")].setText(row.rxs_Doctor);
    // An absent price leaves the field empty; a present one uses the Views money pattern.
    if (row.rxs_Price)
        dt[QStringLiteral("txtrxs_Price")].setMoney(*row.rxs_Price, m_context.DefCurrency, app::MoneyPattern::Views,
                                                    locale);
    else
        dt[QStringLiteral("txtrxs_Price")].setText({});
}

void rptPatient::pageFooterFormat()
{
    // Filled on every page from the context's pharmacy block.
    fillPharmacyBlock(pageFooter, m_context.pharmacy);
}

void rptPatient::reportFooterFormat()
{
    Section& rf = reportFooter;
    // The count followed by the translated word, for example "3 Prescriptions".
    rf[QStringLiteral("txtTotalRXs")].setText(QString::number(m_totals.TotalRXs) + QLatin1Char(' ')
                                              + T(QStringLiteral("Prescriptions")));
    // With the currency symbol also when no prescription has a price.
    rf[QStringLiteral("txtTotalPrice")].setMoney(m_totals.TotalPrice.value_or(app::Money()), m_context.DefCurrency,
                                                 app::MoneyPattern::Plain, m_context.locale);
}

}  // namespace vlm::reports
