// The list queries of the reports, read from a real database file: the edges
// of the period, the jar sizes grouped, the totals, prescriptions whose log or
// formula is gone, the prescription of a label.
#include "report_lists.h"

#include "record_fixture.h"

using namespace vlm;
using namespace vlm::app;

namespace {

// The whole of March; both end days are included, the last up to 23:59:59.
const ReportPeriod kMarch{{2024, 3, 1}, {2024, 3, 31}};

struct ReportLists : test::RecordFixture {
    // Inserts a log with a fixed description, NDC, form type 6, initials, verifier and units, and
    // returns its key. Cost is in raw money units, so 125000 is 12.50 and 12345000 is 1234.50.
    qint64 logOf(qint64 formula, const char* date, int jar, int quantity, qint64 cost, const char* lot = "L",
                 const char* name = "Zinc cream", const char* strength = "20%")
    {
        return insert(QStringLiteral(
                          "INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Desc, log_NDC, log_Lot, "
                          "log_Date, log_JarSize, log_Quantity, log_Cost, log_FormType, log_Initials, "
                          "log_Verified, log_Units) VALUES (?, ?, ?, 'Barrier', 'N-1', ?, ?, ?, ?, ?, 6, 'AB', 'CD', "
                          "'GMS')"),
                      {formula, QString::fromLatin1(name), QString::fromLatin1(strength), QString::fromLatin1(lot),
                       QString::fromLatin1(date), jar, quantity, cost});
    }
    // The price is a QVariant so that a test can store NULL; every prescription gets the same
    // doctor.
    qint64 rx(qint64 patient, qint64 log, const char* date, const QVariant& price, double quantity = 30)
    {
        return insert(QStringLiteral("INSERT INTO RXs (PatientID, LogID, rxs_Date, rxs_QTY, rxs_Price, rxs_Doctor) "
                                     "VALUES (?, ?, ?, ?, ?, 'Dr. Ames')"),
                      {patient, log, QString::fromLatin1(date), quantity, price});
    }
    QSqlDatabase db() { return ctx.openDB(); }
};

// Logs of formula A on both edges of March and inside it, one of formula B.
struct LogLists : ReportLists {
    void SetUp() override
    {
        a = formula(QStringLiteral("Zinc cream"));
        b = formula(QStringLiteral("Menthol gel"));
        // The February and April logs sit one second before March and at the first instant after
        // it, so each must be left out.
        logOf(a, "2024-02-29 23:59:59", 4, 30, 125000);
        logOf(a, "2024-03-01 00:00:00", 4, 30, 125000, "FIRST");
        // LAST is inserted before MIDDLE, so the ordered rows below show sorting by date rather
        // than by insertion.
        logOf(a, "2024-03-31 23:59:59", 4, 45, 500, "LAST");
        logOf(a, "2024-03-15 10:00:00", 6, 150, 12345000, "MIDDLE");
        logOf(a, "2024-04-01 00:00:00", 4, 30, 125000);
        logOf(b, "2024-03-10 12:00:00", 1, 15, 10000);
    }
    qint64 a = 0;
    qint64 b = 0;
};

}  // namespace

TEST_F(LogLists, JarUsageCountsEachJarSizeOfThePeriodWholeEndDayIncluded)
{
    // March holds B's jar 1, FIRST and LAST in jar 4, and MIDDLE in jar 6. Logs of both formulas
    // are counted, one row for each size, smallest first.
    EXPECT_EQ(jarUsageRows(db(), kMarch), (std::vector<JarUsageRow>{{1, 1}, {4, 2}, {6, 1}}));
    // A mix made on the end day in the afternoon is in the period.
    EXPECT_EQ(jarUsageRows(db(), {{2024, 3, 31}, {2024, 3, 31}}), (std::vector<JarUsageRow>{{4, 1}}));
    EXPECT_TRUE(jarUsageRows(db(), {{2023, 1, 1}, {2023, 12, 31}}).empty());
    // A period whose begin is after its end gives no rows rather than an error.
    EXPECT_TRUE(jarUsageRows(db(), {{2024, 3, 31}, {2024, 3, 1}}).empty()) << "begin after end";
    // The last day a date can hold ends the period with every date before it.
    EXPECT_EQ(jarUsageRows(db(), {{2024, 4, 1}, {9999, 12, 31}}), (std::vector<JarUsageRow>{{4, 1}}));
}

TEST_F(LogLists, LogReportRowsAndTotalsOfOneFormulaOldestFirst)
{
    // Only formula A's logs are read; B's March log is left out.
    const std::vector<LogRow> rows = logReportRows(db(), a, kMarch);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].log_Lot, QStringLiteral("FIRST"));
    EXPECT_EQ(rows[1].log_Lot, QStringLiteral("MIDDLE"));
    EXPECT_EQ(rows[2].log_Lot, QStringLiteral("LAST"));
    EXPECT_EQ(rows[2].log_Date, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    const LogRow& r = rows[1];
    EXPECT_EQ(r.log_JarSize, 6);
    EXPECT_EQ(r.log_Quantity, 150);
    EXPECT_EQ(r.log_Cost, Money::fromDouble(1234.5));
    EXPECT_EQ(r.log_Name, QStringLiteral("Zinc cream"));
    EXPECT_EQ(r.log_Strength, QStringLiteral("20%"));
    EXPECT_EQ(r.log_Desc, QStringLiteral("Barrier"));
    EXPECT_EQ(r.log_NDC, QStringLiteral("N-1"));
    EXPECT_EQ(r.log_FormType, 6);
    EXPECT_EQ(r.log_Initials, QStringLiteral("AB"));
    EXPECT_EQ(r.log_Verified, QStringLiteral("CD"));
    EXPECT_EQ(r.log_Units, QStringLiteral("GMS"));

    const LogTotals t = logTotals(db(), a, kMarch);
    EXPECT_EQ(t.TotalLogs, 3);
    EXPECT_EQ(t.TotalQTY, 225);
    // Totals over the three rows: quantity 30 + 150 + 45 = 225, and cost 12.50 + 1234.50 + 0.05 =
    // 1247.05.
    EXPECT_EQ(t.TotalCost, Money::fromDouble(1247.05));

    const LogTotals none = logTotals(db(), a, {{2023, 1, 1}, {2023, 12, 31}});
    // A period with no logs gives a count of 0 and totals that test false.
    EXPECT_EQ(none.TotalLogs, 0);
    EXPECT_FALSE(none.TotalQTY);
    EXPECT_FALSE(none.TotalCost);
    EXPECT_TRUE(logReportRows(db(), 999, kMarch).empty());
}

// The list, the count, the total and the empty test agree: a prescription
// whose formula or log is gone is listed with an empty drug (and lot).
TEST_F(ReportLists, PrescriptionsOfThePeriodAllListedAsTheTotalsCountThem)
{
    const qint64 zinc = formula(QStringLiteral("Zinc cream"));
    const qint64 gone = formula(QStringLiteral("Old salve"));
    // Every address field but pat_Address2 is filled, so the patient row below can show how a
    // missing column reads.
    const qint64 p = insert(QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName, pat_Address1, pat_City, "
                                           "pat_State, pat_Zip, pat_Country, pat_BDay, pat_Phone, pat_Fax) VALUES "
                                           "('Ann', 'Lee', '1 Elm St', 'Springfield', 'IL', '62701', 'USA', "
                                           "'1950-04-03 00:00:00', '555-0199', '555-0198')"));
    const qint64 other = patient(QStringLiteral("Other"));
    // Prices are raw money units: 100000 is 10.00 and 50000 is 5.00.
    const qint64 r1 = rx(p, logOf(zinc, "2024-03-01 09:00:00", 4, 30, 125000, "Z-1"), "2024-03-01 00:00:00", 100000);
    const qint64 r2 = rx(p, logOf(gone, "2024-03-02 09:00:00", 4, 30, 125000, "O-1", "Old salve", "5%"),
                         "2024-03-31 00:00:00", 50000, 12.5);
    const qint64 lostLog = logOf(zinc, "2024-03-03 09:00:00", 4, 30, 125000, "X-1");
    // r3 has no price, so it counts among the prescriptions but adds nothing to the total price.
    const qint64 r3 = rx(p, lostLog, "2024-03-20 00:00:00", QVariant());
    // Left out are an April prescription of the same patient and a March one of another patient.
    rx(p, logOf(zinc, "2024-04-01 09:00:00", 4, 30, 125000), "2024-04-01 00:00:00", 70000);
    rx(other, logOf(zinc, "2024-03-05 09:00:00", 4, 30, 125000), "2024-03-05 00:00:00", 70000);
    // The formula deleted since; the log gone from a database that did not
    // enforce its references.
    run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {gone});
    // The check of references is turned off only for this delete, so the prescription keeps a
    // LogID that matches no log.
    run(QStringLiteral("PRAGMA foreign_keys = OFF"));
    run(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {lostLog});
    run(QStringLiteral("PRAGMA foreign_keys = ON"));

    // Rows come in prescription date order, whatever the order of insertion: r1 on the 1st, r3 on
    // the 20th, r2 on the 31st.
    const std::vector<RXReportRow> rows = rxReportRows(db(), p, kMarch);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].RXsID, r1);
    EXPECT_EQ(rows[0].log_Name, QStringLiteral("Zinc cream"));
    EXPECT_EQ(rows[0].log_Strength, QStringLiteral("20%"));
    EXPECT_EQ(rows[0].log_Lot, QStringLiteral("Z-1"));
    EXPECT_EQ(rows[0].rxs_Price, Money::fromDouble(10));
    EXPECT_EQ(rows[0].rxs_QTY, 30.0);
    EXPECT_EQ(rows[0].rxs_Doctor, QStringLiteral("Dr. Ames"));
    EXPECT_EQ(rows[0].rxs_Date, QDate(2024, 3, 1));
    EXPECT_EQ(rows[1].RXsID, r3);
    EXPECT_EQ(rows[1].log_Name, QString());
    EXPECT_EQ(rows[1].log_Lot, QString());
    EXPECT_FALSE(rows[1].rxs_Price);
    EXPECT_EQ(rows[2].RXsID, r2);
    // What was dispensed, though its formula is deleted since.
    EXPECT_EQ(rows[2].log_Name, QStringLiteral("Old salve"));
    EXPECT_EQ(rows[2].log_Strength, QStringLiteral("5%"));
    EXPECT_EQ(rows[2].log_Lot, QStringLiteral("O-1"));
    EXPECT_EQ(rows[2].rxs_QTY, 12.5);

    const RXTotals t = rxTotals(db(), p, kMarch);
    EXPECT_EQ(t.TotalRXs, qint64(rows.size()));
    // 10.00 from r1 plus 5.00 from r2; the NULL price of r3 adds nothing.
    EXPECT_EQ(t.TotalPrice, Money::fromDouble(15));
    EXPECT_TRUE(rxReportRows(db(), p, {{2024, 5, 1}, {2024, 5, 31}}).empty());
    // A month with no prescriptions gives no rows and a total price that tests false.
    EXPECT_FALSE(rxTotals(db(), p, {{2024, 5, 1}, {2024, 5, 31}}).TotalPrice);

    const std::optional<PatientRow> pr = patientRow(db(), p);
    ASSERT_TRUE(pr);
    EXPECT_EQ(pr->PatientID, p);
    EXPECT_EQ(pr->pat_FName, QStringLiteral("Ann"));
    // The NULL pat_Address2 reads as an empty string.
    EXPECT_EQ(pr->pat_Address2, QString());
    EXPECT_EQ(pr->pat_Country, QStringLiteral("USA"));
    EXPECT_EQ(pr->pat_BDay.date(), QDate(1950, 4, 3));
    EXPECT_EQ(pr->pat_Fax, QStringLiteral("555-0198"));
    // An unknown patient key gives no value instead of an error.
    EXPECT_FALSE(patientRow(db(), 999));
}

TEST_F(ReportLists, ChemicalsByName)
{
    EXPECT_TRUE(chemicalRows(db()).empty());
    // Cost 12345000 raw is 1234.50 and AWP 20000 is 2.00. Units, form, supplier and notes are left
    // to the helper, whose values are checked below.
    chemical(QStringLiteral("zinc oxide"), QStringLiteral("N-3"), QStringLiteral("L-3"), 12345000, 20000);
    chemical(QStringLiteral("Aloe"));
    chemical(QStringLiteral("menthol"));
    const std::vector<ChemicalRow> rows = chemicalRows(db());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].chm_Name, QStringLiteral("Aloe"));
    EXPECT_EQ(rows[1].chm_Name, QStringLiteral("menthol"));
    const ChemicalRow& z = rows[2];
    EXPECT_EQ(z.chm_Name, QStringLiteral("zinc oxide"));
    EXPECT_EQ(z.chm_NDC, QStringLiteral("N-3"));
    EXPECT_EQ(z.chm_Lot, QStringLiteral("L-3"));
    EXPECT_EQ(z.chm_Cost, Money::fromDouble(1234.5));
    EXPECT_EQ(z.chm_AWP, Money::fromDouble(2));
    EXPECT_EQ(z.chm_Units, QStringLiteral("g"));
    EXPECT_EQ(z.chm_Form, QStringLiteral("powder"));
    EXPECT_EQ(z.chm_Supplier, QStringLiteral("Acme"));
    EXPECT_EQ(z.chm_Notes, QStringLiteral("keep dry"));
}

// The chemical list (the Chemicals report and Chemicals.xls) lists an accented
// name among its letters, whatever the case.
TEST_F(ReportLists, ChemicalsAccentedAmongTheirLetters)
{
    for (const char* name : {"Zinc oxide", "Éther éthylique", "ethanol", "Ærosil", "Acide", "Ölsäure", "Paraffin"})
        chemical(QString::fromUtf8(name));
    QStringList names;
    for (const ChemicalRow& row : chemicalRows(db()))
        names << row.chm_Name;
    // A plain code-point order would put ethanol and the accented names after Zinc oxide. Here
    // Ærosil sorts after Acide, and ethanol, in lower case, comes before Éther.
    EXPECT_EQ(names.join(QLatin1Char('|')), QString::fromUtf8("Acide|Ærosil|ethanol|Éther éthylique|Ölsäure|Paraffin|"
                                                              "Zinc oxide"));
}

// The prescription of a label with its log and patient; NULL values read as
// empty, a prescription that is not there as "No current record".
TEST_F(ReportLists, ThePrescriptionOfALabel)
{
    const qint64 p = insert(QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName) VALUES ('Ann', 'Lee')"));
    const qint64 log = logOf(formula(QStringLiteral("Zinc cream")), "2024-03-01 09:00:00", 4, 30, 125000, "Z-1");
    // Quantity and consultation are stored as NULL to check how the row reads them.
    const qint64 key =
        insert(QStringLiteral("INSERT INTO RXs (PatientID, LogID, rxs_Date, rxs_QTY, rxs_Consult, "
                              "rxs_Doctor) VALUES (?, ?, '2024-03-04 00:00:00', NULL, NULL, 'Dr. Ames')"),
               {p, log});
    const RXLabelRow rx = rxLabelRow(db(), key);
    EXPECT_EQ(rx.RXsID, key);
    EXPECT_EQ(rx.log_Name, QStringLiteral("Zinc cream"));
    EXPECT_EQ(rx.log_Strength, QStringLiteral("20%"));
    EXPECT_EQ(rx.log_Lot, QStringLiteral("Z-1"));
    // A NULL quantity reads as a value that tests false.
    EXPECT_FALSE(rx.rxs_QTY);
    EXPECT_EQ(rx.rxs_Consult, QString());
    EXPECT_EQ(rx.rxs_Date, QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    EXPECT_EQ(rx.rxs_Doctor, QStringLiteral("Dr. Ames"));
    EXPECT_EQ(rx.pat_FName + QLatin1Char(' ') + rx.pat_LName, QStringLiteral("Ann Lee"));
    // Only a NumberedError is caught; any other exception escapes and fails the test, and if
    // nothing is thrown, ADD_FAILURE is reached.
    try {
        rxLabelRow(db(), key + 1);
        ADD_FAILURE() << "no error for a prescription that is not there";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), err::NoCurrentRecord);
    }
}
