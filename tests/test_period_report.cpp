// The question of the date-range reports over a real database: the period
// asked, the rows read for it, the answer that there is nothing to print,
// "No records" for an empty period.
#include "print_frame.h"

#include "fake_date_range.h"
#include "record_fixture.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "report_lists.h"
#include "rpt_jar_usage.h"
#include "rpt_log_report.h"
#include "rpt_patient.h"

using namespace vlm;
using namespace vlm::reports;
using test::DateRangeAnswer;

namespace {

enum class Kind { JarUsage, LogReport, Prescriptions };

const DateRangeAnswer kMarchAnswer = DateRangeAnswer::ok({2024, 3, 1}, {2024, 3, 31});
const DateRangeAnswer kYear2023 = DateRangeAnswer::ok({2023, 1, 1}, {2023, 12, 31});

struct PeriodEntry : test::RecordFixture {
    void SetUp() override
    {
        zinc = formula(QStringLiteral("Zinc cream"));
        const qint64 log =
            insert(QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Lot, log_Date, log_JarSize) "
                                  "VALUES (?, 'Zinc cream', 'LOT-A', '2024-03-31 16:45:00', 4)"),
                   {zinc});
        ann = insert(QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName) VALUES ('Ann', 'Lee')"));
        insert(QStringLiteral("INSERT INTO RXs (PatientID, LogID, rxs_Date, rxs_Price) "
                              "VALUES (?, ?, '2024-03-31 00:00:00', 120000)"),
               {ann, log});
    }

    // Asks the period and reads the rows of a report as its print procedure
    // does, keeping the answer in `go`; the pages when the answer lets the
    // procedure go on, else none.
    std::optional<RenderedReport> enter(Kind kind)
    {
        const QSqlDatabase db = ctx.openDB();
        ReportPeriod period;
        std::vector<app::JarUsageRow> jars;
        std::vector<app::LogRow> logs;
        app::LogTotals logTotals;
        std::optional<app::PatientRow> patient;
        std::vector<app::RXReportRow> rxs;
        app::RXTotals rxTotals;
        go = askPeriodRows(ctx, dateRanges.factory(), [&](const ReportPeriod& asked) {
            period = asked;
            switch (kind) {
            case Kind::JarUsage: jars = app::jarUsageRows(db, asked); return jars.size();
            case Kind::LogReport:
                logs = app::logReportRows(db, zinc, asked);
                logTotals = app::logTotals(db, zinc, asked);
                return logs.size();
            case Kind::Prescriptions:
                patient = app::patientRow(db, ann);
                rxs = app::rxReportRows(db, ann, asked);
                rxTotals = app::rxTotals(db, ann, asked);
                return rxs.size();
            }
            return std::size_t(0);
        });
        if (!go)
            return std::nullopt;
        switch (kind) {
        case Kind::JarUsage: {
            rptJarUsage r(test::reportTestContext());
            r.setRows(period, std::move(jars));
            return ReportEngine::run(r);
        }
        case Kind::LogReport: {
            rptLogReport r(test::reportTestContext());
            r.setRows(period, std::move(logs), logTotals);
            return ReportEngine::run(r);
        }
        case Kind::Prescriptions: {
            rptPatient r(test::reportTestContext());
            r.setRows(period, std::move(patient), std::move(rxs), rxTotals);
            return ReportEngine::run(r);
        }
        }
        return std::nullopt;
    }

    test::FakeDateRanges dateRanges;
    bool go = false;
    qint64 zinc = 0;
    qint64 ann = 0;
};

}  // namespace

// For each report: Cancel, a period without rows, a period with rows (also
// right after a question that was cancelled).  Each row also shows what did
// not happen: no message on Cancel, nothing bound without rows.
TEST_F(PeriodEntry, CancelEmptyPeriodAndRowsAsATable)
{
    const struct {
        const char* what;
        Kind kind;
        bool afterACancel;
        DateRangeAnswer answer;
        bool cancelled;
        QStringList messages;
        const char* printed;  // a text of the pages
    } cases[] = {
        {"jar usage", Kind::JarUsage, false, kMarchAnswer, false, {}, "50 ml"},
        {"log report", Kind::LogReport, true, kMarchAnswer, false, {}, "LOT-A"},
        {"prescriptions", Kind::Prescriptions, true, kMarchAnswer, false, {}, "Ann Lee"},
        {"jar usage cancelled", Kind::JarUsage, false, DateRangeAnswer::cancelled(), true, {}, nullptr},
        {"log report cancelled", Kind::LogReport, false, DateRangeAnswer::cancelled(), true, {}, nullptr},
        {"prescriptions cancelled", Kind::Prescriptions, false, DateRangeAnswer::cancelled(), true, {}, nullptr},
        {"jar usage, empty period", Kind::JarUsage, false, kYear2023, true, {QStringLiteral("No records")}, nullptr},
        {"log report, empty period", Kind::LogReport, false, kYear2023, true, {QStringLiteral("No records")}, nullptr},
        {"prescriptions, empty period",
         Kind::Prescriptions,
         false,
         kYear2023,
         true,
         {QStringLiteral("No records")},
         nullptr},
        {"begin after end",
         Kind::LogReport,
         false,
         DateRangeAnswer::ok({2024, 3, 31}, {2024, 3, 1}),
         true,
         {QStringLiteral("No records")},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.afterACancel) {
            dateRanges.answers = {DateRangeAnswer::cancelled()};
            EXPECT_FALSE(enter(c.kind).has_value());
            EXPECT_FALSE(go);
        }
        prompter.shown.clear();
        dateRanges.answers = {c.answer};
        dateRanges.shown = 0;

        const std::optional<RenderedReport> pages = enter(c.kind);
        EXPECT_EQ(dateRanges.shown, 1);
        EXPECT_EQ(go, !c.cancelled);
        EXPECT_EQ(prompter.texts(), c.messages);
        for (const auto& box : prompter.shown) {
            EXPECT_EQ(box.buttons, MsgButtons::OK);
            EXPECT_EQ(box.title, ctx.title);
        }
        EXPECT_EQ(pages.has_value(), c.printed != nullptr);
        if (pages && c.printed) {
            EXPECT_TRUE(test::reportTexts(*pages).contains(QLatin1String(c.printed)));
        }
    }
    EXPECT_TRUE(err.reports().empty());
}

// The log of the afternoon of the end day is in the report; the period line
// shows the dates asked.
TEST_F(PeriodEntry, TheEndDayIsInThePeriodWhole)
{
    dateRanges.answers = {DateRangeAnswer::ok({2024, 3, 31}, {2024, 3, 31})};
    const std::optional<RenderedReport> pages = enter(Kind::LogReport);
    ASSERT_TRUE(pages);
    const QStringList texts = test::reportTexts(*pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("LOT-A")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Report Dates: 3/31/24 -- 3/31/24")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1 Logs")));
}
