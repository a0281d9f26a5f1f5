// The prescription report laid out from its rows: the patient at the top of
// every page, the prescriptions with their money forms, the totals and the
// pharmacy at the foot of every page.
#include "rpt_patient.h"

#include "report_engine.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using test::findText;
using test::pageTexts;

namespace {

// The fixture patient is id 42, with a one-line address, a birthdate, a phone and a fax; tests add
// a second address line or clear the birthdate.
app::PatientRow annLee()
{
    app::PatientRow p;
    p.PatientID = 42;
    p.pat_FName = QStringLiteral("Ann");
    p.pat_LName = QStringLiteral("Lee");
    p.pat_Address1 = QStringLiteral("1 Elm St");
    p.pat_City = QStringLiteral("Springfield");
    p.pat_State = QStringLiteral("IL");
    p.pat_Zip = QStringLiteral("62701");
    p.pat_Country = QStringLiteral("USA");
    p.pat_BDay = QDateTime(QDate(1950, 4, 3), QTime(0, 0));
    p.pat_Phone = QStringLiteral("555-0199");
    p.pat_Fax = QStringLiteral("555-0198");
    return p;
}

// Prescription i (from 1) costs 12.00; the second one's log is gone.
std::vector<app::RXReportRow> prescriptions(int count)
{
    // The day is i % 28 + 1, so dates start at 3/2/24; the first quantity is 12.5 to show a
    // fraction, and the rest are 30.
    std::vector<app::RXReportRow> rows;
    for (int i = 1; i <= count; ++i) {
        app::RXReportRow r;
        r.RXsID = 100 + i;
        r.rxs_Date = QDate(2024, 3, i % 28 + 1);
        r.log_Name = i == 2 ? QString() : QStringLiteral("Zinc cream %1").arg(i);
        r.log_Strength = i == 2 ? QString() : QStringLiteral("20%");
        r.rxs_QTY = i == 1 ? 12.5 : 30.0;
        r.rxs_Price = app::Money::fromDouble(12);
        r.rxs_Doctor = QStringLiteral("Dr. Ames");
        r.log_Lot = QStringLiteral("LOT-%1").arg(i);
        rows.push_back(r);
    }
    return rows;
}

// The totals are the count and 12.00 times the count, matching the rows' prices.
RenderedReport renderPatientReport(int count, std::optional<app::PatientRow> patient = annLee())
{
    rptPatient report(test::reportTestContext());
    report.setRows({{2024, 3, 1}, {2024, 3, 31}}, std::move(patient), prescriptions(count),
                   {count, app::Money::fromDouble(12.0 * count)});
    return ReportEngine::run(report);
}

}  // namespace

TEST(PatientReport, FieldsAndMoneyForms)
{
    const RenderedReport r = renderPatientReport(2);
    ASSERT_EQ(r.pages.size(), 1u);
    const RenderedPage& page = r.pages[0];
    // The patient band starts 1515 below the 720 top margin, the rows start 1755 below that, and
    // the pharmacy footer starts 2475 above the bottom margin.
    const int ph = 720 + 1515;
    const int rows = ph + 1755;
    const int pf = 15840 - 720 - 2475;
    const struct {
        const char* text;
        TwipsRect rect;
    } fields[] = {
        {"Prescription Report - Velmoran", {720 + 90, 720 + 180, 4950, 360}},
        {"3/7/24", {720 + 8370, 720 + 180, 1980, 270}},
        {"Report Dates: 3/1/24 -- 3/31/24", {720 + 90, 720 + 1080, 5310, 270}},
        {"42", {720 + 90, ph, 450, 360}},
        {"Ann Lee", {720 + 540, ph, 5220, 360}},
        {"Birthdate: 4/3/50", {720 + 7200, ph, 2880, 270}},
        {"1 Elm St\nSpringfield, IL 62701\nUSA", {720 + 90, ph + 360, 3240, 810}},
        {"Phone: 555-0199", {720 + 3330, ph + 360, 2430, 270}},
        {"Fax: 555-0198", {720 + 3330, ph + 630, 2430, 270}},
        {"Drug Name", {720 + 1800, ph + 1440, 2700, 270}},
        {"101", {720, rows + 90, 540, 270}},
        {"3/2/24", {720 + 540, rows + 90, 1080, 270}},
        {"Zinc cream 1", {720 + 1800, rows + 90, 2700, 270}},
        {"12.5", {720 + 6030, rows + 90, 540, 270}},
        {"LOT-1", {720 + 6660, rows + 90, 1350, 270}},
        {"LOT-2", {720 + 6660, rows + 795 + 90, 1350, 270}},
        {"2 Prescriptions", {720 + 270, rows + 2 * 795 + 90, 2340, 270}},
        {"$24.00", {720 + 9360, rows + 2 * 795 + 90, 1440, 270}},
        {"Corner Pharmacy", {720 + 5040, pf + 900, 5310, 270}},
        {"Springfield, IL     62701", {720 + 5040, pf + 1440, 5310, 270}},
        {"Pharmacy #", {720 + 5040, pf + 2070, 1260, 270}},
        {"AB1234567", {720 + 6300, pf + 2070, 2160, 270}},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text << "\n" << pageTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t->rect, f.rect) << f.text;
    }
    // A price has a blank after the symbol; the total has none.
    EXPECT_EQ(pageTexts(page).count(QStringLiteral("$ 12.00")), 2);
    // The quantity text keeps its numeric value.
    EXPECT_EQ(findText(page, QStringLiteral("12.5"))->number, 12.5);
    // The prescription whose log is gone: its line without a drug.
    const QStringList texts = pageTexts(page);
    // Prescription 102 keeps its number but shows no drug name.
    EXPECT_FALSE(texts.contains(QStringLiteral("Zinc cream 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("102")));
    // No page number appears anywhere on the page.
    EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Page")));
}

// The price total shows the currency symbol also when no prescription has a
// price.
TEST(PatientReport, ATotalOverNoPriceShowsTheSymbol)
{
    rptPatient report(test::reportTestContext());
    std::vector<app::RXReportRow> rows = prescriptions(1);
    // The only row loses its price and the price total is empty, yet the total still reads $0.00.
    rows[0].rxs_Price.reset();
    report.setRows({{2024, 3, 1}, {2024, 3, 31}}, annLee(), std::move(rows), {1, std::nullopt});
    const RenderedPage page = ReportEngine::run(report).pages[0];
    EXPECT_NE(findText(page, QStringLiteral("1 Prescriptions")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("$0.00")), nullptr);
}

TEST(PatientReport, AddressAndBirthDateLines)
{
    app::PatientRow p = annLee();
    p.pat_Address2 = QStringLiteral("Apt 3");
    // A zero birthdate leaves the caption with nothing after it, and Apt 3 becomes its own line
    // between the street and the city.
    p.pat_BDay = app::zeroDate();
    const RenderedPage page = renderPatientReport(1, p).pages[0];
    EXPECT_NE(findText(page, QStringLiteral("1 Elm St\nApt 3\nSpringfield, IL 62701\nUSA")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Birthdate: ")), nullptr);
}

TEST(PatientReport, EveryPageHasThePatientAndThePharmacy)
{
    // The body between header and footer holds (15840 - 720 - 2475 - 720 -
    // 1755 - 1515) / 795 lines on page 1.
    const RenderedReport r = renderPatientReport(14);
    // (15840 - 720 - 2475 - 720 - 1755 - 1515) / 795 = 8655 / 795 gives 10 rows, so 14
    // prescriptions put 4 rows on page 2.
    ASSERT_EQ(r.pages.size(), 2u);
    for (const RenderedPage& page : r.pages) {
        EXPECT_NE(findText(page, QStringLiteral("Ann Lee")), nullptr);
        EXPECT_NE(findText(page, QStringLiteral("Corner Pharmacy")), nullptr);
        EXPECT_NE(findText(page, QStringLiteral("Phone")), nullptr);
    }
    // The totals follow the last rows on page 2.
    EXPECT_NE(findText(r.pages[1], QStringLiteral("14 Prescriptions")), nullptr);
}

// build/report-prescriptions.png
TEST(PatientReport, PictureOfTheFirstPage)
{
    app::PatientRow p = annLee();
    p.pat_Address2 = QStringLiteral("Apt 3");
    // Writes five prescriptions with a two-line street address as a picture for viewing, and
    // asserts nothing.
    test::savePicture(renderPatientReport(5, p), QStringLiteral(REPORT_PICTURE_DIR "/report-prescriptions"));
}
