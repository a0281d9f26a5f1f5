// The columns of the spreadsheet exports as the independent reader finds
// them: each heading of a report shares its column with its values (so a
// sheet can be sorted and filtered by heading), and each label of a label
// sheet has a block of its own in the place of its label on the sheet.
#include "label_fixture.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_chemicals.h"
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

const ReportPeriod kMarch{{2024, 3, 1}, {2024, 3, 31}};

// A cell as the reader gives it: row, column and its value as text (numbers
// in their shortest form).
struct Cell {
    int row = 0;
    int column = 0;
    QString text;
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
        cells.push_back({c[0].toInt(), c[1].toInt(), c[3].toVariant().toString()});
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
    r.setRows(kMarch, {{4, 12}, {6, 3}});
    return ReportEngine::run(r);
}

RenderedReport logReport()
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
    }
    rptLogReport r(test::reportTestContext());
    r.setRows(kMarch, std::move(rows), {2, 100, app::Money::fromDouble(2469)});
    return ReportEngine::run(r);
}

RenderedReport prescriptionReport()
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
    }
    app::PatientRow ann;
    ann.PatientID = 42;
    ann.pat_FName = QStringLiteral("Ann");
    ann.pat_LName = QStringLiteral("Lee");
    rptPatient r(test::reportTestContext());
    r.setRows(kMarch, ann, std::move(rows), {2, app::Money::fromDouble(24)});
    return ReportEngine::run(r);
}

RenderedReport chemicalList()
{
    app::ChemicalRow zinc;
    zinc.chm_Name = QStringLiteral("Zinc oxide");
    zinc.chm_Form = QStringLiteral("PWD");
    zinc.chm_Units = QStringLiteral("GMS");
    zinc.chm_Cost = app::Money::fromDouble(1234.5);
    zinc.chm_AWP = app::Money::fromDouble(2);
    zinc.chm_Supplier = QStringLiteral("Acme");
    rptChemicals r(test::reportTestContext());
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
        {"log report", logReport, "Lot", {"LOT-0", "LOT-1"}},
        {"log report", logReport, "QTY", {"50", "100 GMS"}},
        {"log report", logReport, "Initials", {"AB"}},
        {"log report", logReport, "Verified", {"CD"}},
        {"log report", logReport, "Cost", {"$1,234.50", "$2469.00"}},
        {"prescriptions", prescriptionReport, "#", {"101", "102"}},
        {"prescriptions", prescriptionReport, "Drug Name", {"Zinc cream"}},
        {"prescriptions", prescriptionReport, "QTY", {"30"}},
        {"prescriptions", prescriptionReport, "Doctor", {"Dr. Ames"}},
        {"prescriptions", prescriptionReport, "Price", {"$ 12.00", "$24.00"}},
        {"chemicals", chemicalList, "Name", {"Zinc oxide"}},
        {"chemicals", chemicalList, "Cost", {"$ 1,234.50"}},
        {"chemicals", chemicalList, "AWP", {"$ 2.00"}},
        {"chemicals", chemicalList, "Supplier", {"Acme"}},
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
