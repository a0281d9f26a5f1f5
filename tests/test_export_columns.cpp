// The columns of the spreadsheet exports as the independent reader finds
// them: each heading of a report shares its column with its values (so a
// sheet can be sorted and filtered by heading), and each label of a label
// sheet has a block of its own in the place of its label on the sheet.
#include "label_fixture.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_chemicals.h"
#include "rpt_formula.h"
#include "rpt_jar_usage.h"
#include "rpt_log_formula.h"
#include "rpt_log_report.h"
#include "rpt_patient.h"
#include "xls_export.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace vlm;
using namespace vlm::reports;

namespace {

const ReportPeriod kExportedPeriod{{2024, 3, 1}, {2024, 3, 31}};

// A cell as the reader gives it: row, column, its value as text (numbers in
// their shortest form), its kind ("text", "number"; a number in a format the
// reader takes for a date would be a "date") and its number format.
struct Cell {
    int row = 0;
    int column = 0;
    QString text;
    QString kind;
    QString format;
    QVariant value;
};

std::vector<Cell> exported(const RenderedReport& report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xls"));
    QString error;
    EXPECT_TRUE(exportXlsFile(report, path, &error)) << error.toStdString();
    const QJsonObject book = test::readXls(path);
    EXPECT_EQ(book[QStringLiteral("log")].toString(), QString());
    std::vector<Cell> cells;
    for (const QJsonValue& v : book[QStringLiteral("cells")].toArray()) {
        const QJsonArray c = v.toArray();
        cells.push_back({c[0].toInt(), c[1].toInt(), c[3].toVariant().toString(), c[2].toString(), c[4].toString(),
                         c[3].toVariant()});
    }
    return cells;
}

// The columns of the cells holding `text`.
std::set<int> columnsOf(const std::vector<Cell>& cells, const QString& text)
{
    std::set<int> out;
    for (const Cell& c : cells) {
        if (c.text == text)
            out.insert(c.column);
    }
    return out;
}

RenderedReport jarUsage()
{
    rptJarUsage r(test::reportTestContext());
    r.setRows(kExportedPeriod, {{4, 12}, {6, 3}});
    return ReportEngine::run(r);
}

// The reports with a change to their stored values or settings.
template <typename Row>
using Change = std::function<void(Row&)>;

RenderedReport logReport(const Change<app::LogRow>& change = {},
                         const ReportContext& context = test::reportTestContext())
{
    std::vector<app::LogRow> rows(2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        app::LogRow& r = rows[i];
        r.log_Date = QDateTime(QDate(2024, 3, 1 + int(i)), QTime(10, 15, 30));
        r.log_Lot = QStringLiteral("LOT-%1").arg(i);
        r.log_JarSize = 4;
        r.log_Quantity = 50;
        r.log_Cost = app::Money::fromDouble(1234.5);
        r.log_Initials = QStringLiteral("AB");
        r.log_Verified = QStringLiteral("CD");
        r.log_Name = QStringLiteral("Zinc cream");
        r.log_Units = QStringLiteral("GMS");
        r.log_NDC = QStringLiteral("12345-6789-01");
        r.log_FormType = 3;
        if (change)
            change(r);
    }
    rptLogReport r(context);
    r.setRows(kExportedPeriod, std::move(rows), {2, 100, app::Money::fromDouble(2469)});
    return ReportEngine::run(r);
}

RenderedReport prescriptionReport(const Change<app::RXReportRow>& change = {},
                                  const ReportContext& context = test::reportTestContext())
{
    std::vector<app::RXReportRow> rows(2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        app::RXReportRow& r = rows[i];
        r.RXsID = 101 + qint64(i);
        r.rxs_Date = QDate(2024, 3, 2 + int(i));
        r.log_Name = QStringLiteral("Zinc cream");
        r.log_Strength = QStringLiteral("20%");
        r.rxs_QTY = 30;
        r.rxs_Price = app::Money::fromDouble(12);
        r.rxs_Doctor = QStringLiteral("Dr. Ames");
        r.log_Lot = QStringLiteral("LOT-%1").arg(i);
        if (change)
            change(r);
    }
    app::PatientRow ann;
    ann.PatientID = 42;
    ann.pat_FName = QStringLiteral("Ann");
    ann.pat_LName = QStringLiteral("Lee");
    rptPatient r(context);
    r.setRows(kExportedPeriod, ann, std::move(rows), {2, app::Money::fromDouble(24)});
    return ReportEngine::run(r);
}

RenderedReport chemicalList(const Change<app::ChemicalRow>& change = {},
                            const ReportContext& context = test::reportTestContext())
{
    app::ChemicalRow zinc;
    zinc.chm_Name = QStringLiteral("Zinc oxide");
    zinc.chm_Form = QStringLiteral("PWD");
    zinc.chm_Units = QStringLiteral("GMS");
    zinc.chm_Cost = app::Money::fromDouble(1234.5);
    zinc.chm_AWP = app::Money::fromDouble(2);
    zinc.chm_Supplier = QStringLiteral("Acme");
    zinc.chm_Lot = QStringLiteral("Z-7");
    if (change)
        change(zinc);
    rptChemicals r(context);
    r.setChemicals({zinc, zinc});
    return ReportEngine::run(r);
}

RenderedReport logSheet()
{
    rptLogFormula r(test::reportTestContext());
    r.setLog(test::sampleLogSheet(2));
    r.setFormula(QStringLiteral("Levigate."));
    return ReportEngine::run(r);
}

}  // namespace

// Every heading of a table in a report, and the values under it (its total
// too): one column each.
TEST(ExportColumns, HeadingsAndTheirValuesShareAColumn)
{
    const struct {
        const char* report;
        std::function<RenderedReport()> render;
        const char* heading;
        QStringList values;
    } cases[] = {
        {"jar usage", jarUsage, "Jar Size", {"50 ml", "200 ml"}},
        {"jar usage", jarUsage, "Usage", {"12", "3"}},
        {"log report", [] { return logReport(); }, "Lot", {"LOT-0", "LOT-1"}},
        {"log report", [] { return logReport(); }, "QTY", {"50", "100 GMS"}},
        {"log report", [] { return logReport(); }, "Initials", {"AB"}},
        {"log report", [] { return logReport(); }, "Verified", {"CD"}},
        {"log report", [] { return logReport(); }, "Cost", {"1234.5", "2469"}},
        {"prescriptions", [] { return prescriptionReport(); }, "#", {"101", "102"}},
        {"prescriptions", [] { return prescriptionReport(); }, "Drug Name", {"Zinc cream"}},
        {"prescriptions", [] { return prescriptionReport(); }, "QTY", {"30"}},
        {"prescriptions", [] { return prescriptionReport(); }, "Doctor", {"Dr. Ames"}},
        {"prescriptions", [] { return prescriptionReport(); }, "Price", {"12", "24"}},
        {"chemicals", [] { return chemicalList(); }, "Name", {"Zinc oxide"}},
        {"chemicals", [] { return chemicalList(); }, "Cost", {"1234.5"}},
        {"chemicals", [] { return chemicalList(); }, "AWP", {"2"}},
        {"chemicals", [] { return chemicalList(); }, "Supplier", {"Acme"}},
        {"worksheet", [] { return test::renderedWorksheet(2); }, "Chemical", {"Chemical 1", "Chemical 2"}},
        {"worksheet", [] { return test::renderedWorksheet(2); }, "Quantity", {"12.5"}},
        {"worksheet", [] { return test::renderedWorksheet(2); }, "Notes", {"keep dry"}},
        {"log sheet", logSheet, "Supplier", {"Acme"}},
        {"log sheet", logSheet, "Chemical", {"Chemical 1", "Chemical 2"}},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.report) + ": " + c.heading;
        const std::vector<Cell> cells = exported(c.render());
        const std::set<int> heading = columnsOf(cells, QString::fromUtf8(c.heading));
        ASSERT_EQ(heading.size(), 1u) << name;
        for (const QString& value : c.values)
            EXPECT_EQ(columnsOf(cells, value), heading) << name << " / " << value.toStdString();
    }
}

ReportContext withCurrency(const char* symbol)
{
    ReportContext c = test::reportTestContext();
    c.DefCurrency = QString::fromUtf8(symbol);
    return c;
}

// A value as the user stored it, tab, line break and all, is one cell under
// its heading, and the values beside it stay under theirs (a lot "L<tab>3"
// once put the jar size under QTY and the quantity under Initials).  Only
// the log report's name line, which the report composes of parts, gives a
// cell for each part; a tab stored in a part shows there as a blank.
// Money is a number as stored (all four decimals), in a currency format
// with the symbol of the settings that shows two decimals, so that a
// spreadsheet can sum it.
TEST(ExportColumns, StoredValuesStayWholeInTheirColumns)
{
    const QString tabbed = QStringLiteral("L\t3");
    const QString broken = QStringLiteral("L\n3");
    const QString long300 = QStringLiteral("Lot9 ").repeated(60);
    const app::Money cents = app::Money::fromRaw(1234);  // 0.1234
    // A text cell with `value`, or a number cell with `value` in `format`
    // (under `heading`, or anywhere for a heading that is not one).
    struct Expect {
        Expect(const char* h, QVariant v, QString f = {}) : heading(h), value(std::move(v)), format(std::move(f)) {}
        const char* heading;
        QVariant value;
        QString format;
    };
    const struct {
        const char* name;
        std::function<RenderedReport()> render;
        std::vector<Expect> cells;
    } cases[] = {
        {"log report, a lot with a tab",
         [&] { return logReport([&](app::LogRow& r) { r.log_Lot = tabbed; }); },
         {{"Lot", tabbed}, {"Jar Size", "50 ml"}, {"QTY", "50"}, {"Initials", "AB"}, {"Verified", "CD"}}},
        {"log report, a lot with a line break",
         [&] { return logReport([&](app::LogRow& r) { r.log_Lot = broken; }); },
         {{"Lot", broken}, {"Jar Size", "50 ml"}, {"QTY", "50"}}},
        {"log report, initials of 300 characters",
         [&] { return logReport([&](app::LogRow& r) { r.log_Initials = long300; }); },
         {{"Initials", long300}, {"Verified", "CD"}}},
        {"prescriptions, a doctor with a tab",
         [&] { return prescriptionReport([](app::RXReportRow& r) { r.rxs_Doctor = QStringLiteral("Dr.\tAmes"); }); },
         {{"Doctor", "Dr.\tAmes"}, {"Lot", "LOT-0"}, {"QTY", "30"}}},
        {"prescriptions, a drug name with a tab",
         [&] { return prescriptionReport([](app::RXReportRow& r) { r.log_Name = QStringLiteral("Zinc\tcream"); }); },
         {{"Drug Name", "Zinc\tcream"}, {"Strength", "20%"}, {"QTY", "30"}, {"Doctor", "Dr. Ames"}}},
        {"chemicals, a lot with a tab",
         [&] { return chemicalList([&](app::ChemicalRow& r) { r.chm_Lot = tabbed; }); },
         {{"Lot", tabbed}, {"Unit", "GMS"}, {"Supplier", "Acme"}}},
        {"chemicals, a name of 300 characters",
         [&] { return chemicalList([&](app::ChemicalRow& r) { r.chm_Name = long300; }); },
         {{"Name", long300}, {"Form", "PWD"}}},
        {"chemicals, a supplier with a line break",
         [&] { return chemicalList([&](app::ChemicalRow& r) { r.chm_Supplier = broken; }); },
         {{"Supplier", broken}, {"Lot", "Z-7"}}},
        {"log report, costs in CHF",
         [&] { return logReport([&](app::LogRow& r) { r.log_Cost = cents; }, withCurrency("CHF")); },
         {{"Cost", 0.1234, "\"CHF\"#,##0.00"}, {"Cost", 2469.0, "\"CHF\"0.00"}}},
        {"prescriptions, prices in euros",
         [&] {
             return prescriptionReport([](app::RXReportRow& r) { r.rxs_Price = app::Money::fromRaw(123456); },
                                       withCurrency("€"));
         },
         {{"Price", 12.3456, "\"€ \"#,##0.00"}, {"Price", 24.0, "\"€\"0.00"}, {"Doctor", "Dr. Ames"}}},
        {"chemicals, cost and AWP in CHF",
         [&] { return chemicalList([&](app::ChemicalRow& r) { r.chm_Cost = cents; }, withCurrency("CHF")); },
         {{"Cost", 0.1234, "\"CHF \"#,##0.00"}, {"AWP", 2.0, "\"CHF \"#,##0.00"}, {"Supplier", "Acme"}}},
        {"chemicals, a symbol that is a digit or a quote",
         [&] { return chemicalList({}, withCurrency("0\"")); },
         {{"Cost", 1234.5, "\"0\"\\\"\" \"#,##0.00"}}},
        {"log sheet, dollars",
         [] { return logSheet(); },
         {{nullptr, 1.5, "\"$\"#,##0.00"}, {nullptr, 1234.5, "\"$\"#,##0.00"}, {nullptr, 2469.0, "\"$\"#,##0.00"}}},
        {"worksheet, euros",
         [] {
             rptFormula r(withCurrency("\u20ac"));
             r.setFormula(test::sampleWorksheet(2));
             return ReportEngine::run(r);
         },
         {{nullptr, 3.125, "\"\u20ac\"#,##0.00"},
          {nullptr, 1234.5, "\"\u20ac\"#,##0.00"},
          {nullptr, 2000.0, "\"\u20ac\"#,##0.00"}}},
    };
    for (const auto& c : cases) {
        const std::vector<Cell> cells = exported(c.render());
        for (const Expect& e : c.cells) {
            const std::string name = std::string(c.name) + " / " + (e.heading ? e.heading : "anywhere");
            std::set<int> found;
            for (const Cell& cell : cells) {
                const bool same = e.format.isEmpty()
                                      ? cell.text == e.value.toString()
                                      : cell.kind == QStringLiteral("number")
                                            && cell.value.toDouble() == e.value.toDouble() && cell.format == e.format;
                if (same)
                    found.insert(cell.column);
            }
            if (found.empty()) {
                ADD_FAILURE() << name << ": no cell " << e.value.toString().toStdString() << " "
                              << e.format.toStdString();
                continue;
            }
            if (e.heading) {
                EXPECT_EQ(found, columnsOf(cells, QString::fromUtf8(e.heading))) << name;
            }
        }
    }

    // The name line: name and strength, formula type and NDC side by side.
    const std::vector<Cell> cells = exported(logReport([](app::LogRow& r) {
        r.log_Name = QStringLiteral("Zinc\tcream");
        r.log_Strength = QStringLiteral("20%");
    }));
    const auto at = [&cells](const QString& text) {
        const auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.text == text; });
        return it == cells.end() ? std::pair(-1, -1) : std::pair(it->row, it->column);
    };
    const auto [row, column] = at(QStringLiteral("Zinc cream 20%"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(at(QStringLiteral("Normal")), std::pair(row, column + 1));
    EXPECT_EQ(at(QStringLiteral("12345-6789-01")), std::pair(row, column + 2));
}

// Label exports from positions 5 and 30 with 1, 2 and 3 labels: each label
// fills a block of the sheet (a row for each line of a label, a column for
// each field's left edge) in the place of its label on the sheets, the label
// columns 0, 1 and 2 side by side and the label rows one under the other,
// the empty ones included; a second sheet goes on below the first.
TEST(ExportColumns, LabelsKeepTheirPlaceOnTheSheet)
{
    struct Design {
        const char* name;
        std::function<RenderedReport(LabelPosition)> render;
        int rowsPerLabel;     // distinct tops of the text fields of a label
        int columnsPerLabel;  // distinct lefts
        int fields;           // texts of one label
        // Two texts of a label and where each stands in its block.
        QString first;
        int firstRow, firstColumn;
        QString second;
        int secondRow, secondColumn;
    };
    const Design designs[] = {
        // Lefts 360 900 1080 1530 2160 2700 2790 2880 3240; tops 180 450 630 810.
        {"log labels", [](LabelPosition p) { return test::renderedLogLabels(p); }, 4, 9, 12,
         QStringLiteral("Zinc Oxide Cream "), 0, 0, QStringLiteral("V1-00042"), 3, 2},
        // Lefts 360 1440 1800 2070 2520 2970 3330; tops 90 270 540 720 900 1080.
        {"prescription labels", [](LabelPosition p) { return test::renderedRXLabels(p); }, 6, 7, 12,
         QStringLiteral("Ann Lee"), 3, 0, QStringLiteral("V1-00042"), 0, 4},
    };
    for (const Design& d : designs) {
        for (int position : {5, 30}) {
            for (qint16 count : {1, 2, 3}) {
                const std::string name =
                    std::string(d.name) + " from " + std::to_string(position) + ", " + std::to_string(count);
                const std::vector<Cell> cells = exported(d.render(test::labelsAt(position, count)));
                EXPECT_EQ(cells.size(), std::size_t(d.fields * count)) << name;
                std::set<std::pair<int, int>> firsts;
                std::set<std::pair<int, int>> seconds;
                std::set<std::pair<int, int>> expectedFirsts;
                std::set<std::pair<int, int>> expectedSeconds;
                for (const Cell& c : cells) {
                    if (c.text == d.first)
                        firsts.insert({c.row, c.column});
                    if (c.text == d.second)
                        seconds.insert({c.row, c.column});
                }
                for (int k = 0; k < count; ++k) {
                    const int cell = position - 1 + k;  // from 0, across then down, sheet after sheet
                    const int labelRow = cell / kLabelColumns;
                    const int labelColumn = cell % kLabelColumns;
                    const int top = labelRow * d.rowsPerLabel;
                    const int left = labelColumn * d.columnsPerLabel;
                    expectedFirsts.insert({top + d.firstRow, left + d.firstColumn});
                    expectedSeconds.insert({top + d.secondRow, left + d.secondColumn});
                }
                EXPECT_EQ(firsts, expectedFirsts) << name;
                EXPECT_EQ(seconds, expectedSeconds) << name;
            }
        }
    }
}
