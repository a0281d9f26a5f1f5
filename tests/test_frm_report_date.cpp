// The date-range dialog: its default period on the context's clock, and its
// ways of closing, driven through its controls.
#include "frm_report_date.h"

#include "app_fakes.h"
#include "modal.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

struct ReportDate : ::testing::Test, test::AppFixture {
    // The period asked through the real dialog, with `act` as the user.
    std::optional<ReportPeriod> ask(const std::function<void(frmReportDate&)>& act)
    {
        auto driver = test::onModal<frmReportDate>([&](frmReportDate& d) { act(d); });
        const std::optional<ReportPeriod> period = askPeriod([this] { return std::make_unique<frmReportDate>(ctx); });
        EXPECT_TRUE(driver->fired());
        return period;
    }
};

}  // namespace

TEST(ReportPeriod, TheDefaultIsOneCalendarMonthBackToToday)
{
    const struct {
        QDate today;
        QDate begin;
    } cases[] = {
        {{2025, 5, 31}, {2025, 4, 30}},  // a month end the month before lacks
        {{2024, 2, 29}, {2024, 1, 29}},  // a leap day
        {{2024, 3, 31}, {2024, 2, 29}},  // back to a leap day
        {{2023, 3, 31}, {2023, 2, 28}},  {{2023, 3, 28}, {2023, 2, 28}},
        {{2025, 1, 15}, {2024, 12, 15}},  // across the year
        {{2025, 6, 2}, {2025, 5, 2}},
    };
    for (const auto& c : cases) {
        const ReportPeriod p = defaultPeriod(c.today);
        EXPECT_EQ(p.beginDate, c.begin) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.endDate, c.today) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(ReportDate, OpensOnTheDefaultsOfTheContextsToday)
{
    ManualClock monthEnd(15 * 3600, QDate(2024, 3, 31));
    ctx.clock = &monthEnd;
    frmReportDate d(ctx);
    EXPECT_EQ(d.dtBegin->date(), QDate(2024, 2, 29));
    EXPECT_EQ(d.dtEnd->date(), QDate(2024, 3, 31));
    EXPECT_FALSE(d.cancelled());
    EXPECT_EQ(d.lblBegin->text(), QStringLiteral("Begin Date"));
    EXPECT_EQ(d.lblEnd->text(), QStringLiteral("End Date"));
    EXPECT_EQ(d.cmdOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d.lblBegin->buddy(), d.dtBegin);
    EXPECT_TRUE(d.cmdOK->isDefault());
    EXPECT_TRUE(d.dtBegin->calendarPopup());
    // The year is shown whole, so a typed year cannot fall into another century.
    EXPECT_TRUE(d.dtBegin->displayFormat().contains(QStringLiteral("yyyy")));
    // A picture for a look: build/report-date.png.
    d.show();
    EXPECT_TRUE(d.grab().save(QStringLiteral(REPORT_PICTURE_DIR "/report-date.png")));
}

// Every way the dialog closes; the fixture's today is 2 June 2025.
TEST_F(ReportDate, ClosingWaysAsATable)
{
    const QDate may2(2025, 5, 2);
    const QDate june2(2025, 6, 2);
    const struct {
        const char* what;
        std::function<void(frmReportDate&)> act;
        std::optional<ReportPeriod> period;
    } cases[] = {
        {"OK untouched: one month back to today", [](frmReportDate& d) { d.cmdOK->click(); },
         ReportPeriod{may2, june2}},
        {"Enter presses OK",
         [](frmReportDate& d) {
             d.dtEnd->setFocus();
             QTest::keyClick(d.dtEnd, Qt::Key_Return);
         },
         ReportPeriod{may2, june2}},
        {"the month stepped back with the arrow key",
         [](frmReportDate& d) {
             d.dtBegin->setFocus();
             d.dtBegin->setCurrentSection(QDateTimeEdit::MonthSection);
             QTest::keyClick(d.dtBegin, Qt::Key_Down);
             d.cmdOK->click();
         },
         ReportPeriod{{2025, 4, 2}, june2}},
        {"a begin date after the end date, mended",
         [](frmReportDate& d) {
             d.dtBegin->setDate(QDate(2025, 7, 1));
             d.cmdOK->click();
             EXPECT_TRUE(d.isVisible());
             d.dtBegin->setDate(QDate(2025, 6, 1));
             d.cmdOK->click();
         },
         ReportPeriod{{2025, 6, 1}, june2}},
        {"one day: the begin date on the end date",
         [june2](frmReportDate& d) {
             d.dtBegin->setDate(june2);
             d.cmdOK->click();
         },
         ReportPeriod{june2, june2}},
        {"Cancel after changing the dates",
         [](frmReportDate& d) {
             d.dtBegin->setDate(QDate(2024, 1, 1));
             d.cmdCancel->click();
         },
         std::nullopt},
        {"the close box counts as Cancel", [](frmReportDate& d) { d.close(); }, std::nullopt},
        {"Escape does nothing",
         [](frmReportDate& d) {
             QTest::keyClick(&d, Qt::Key_Escape);
             EXPECT_TRUE(d.isVisible());
             EXPECT_FALSE(d.cancelled());
             d.cmdOK->click();
         },
         ReportPeriod{may2, june2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ask(c.act), c.period);
    }
}

// A begin date after the end date holds no day: OK (or Enter) says so once
// per press and keeps the dialog open with the begin date to mend; nothing
// is handed on until the period is mended, or the user cancels.  Typed into
// the pickers as the user types; the fixture's today is 2 June 2025.
TEST_F(ReportDate, AReversedPeriodIsToldAndTheDialogStaysOpenToMendIt)
{
    const QString told = QStringLiteral("The begin date is after the end date.");
    // Steps the month of a picker back by `months` with the arrow key.
    auto monthsBack = [](QDateEdit* picker, int months) {
        picker->setFocus();
        picker->setCurrentSection(QDateTimeEdit::MonthSection);
        for (int i = 0; i < months; ++i)
            QTest::keyClick(picker, Qt::Key_Down);
    };
    const struct {
        const char* what;
        std::function<void(frmReportDate&)> mend;
        std::optional<ReportPeriod> period;
    } cases[] = {
        {"the begin date mended",
         [&](frmReportDate& d) {
             monthsBack(d.dtBegin, 2);
             QTest::keyClick(d.dtBegin, Qt::Key_Return);
         },
         ReportPeriod{{2025, 3, 2}, {2025, 4, 2}}},
        {"the end date mended",
         [&](frmReportDate& d) {
             d.dtEnd->setDate(QDate(2025, 5, 2));
             d.cmdOK->click();
         },
         ReportPeriod{{2025, 5, 2}, {2025, 5, 2}}},
        {"cancelled instead", [](frmReportDate& d) { d.cmdCancel->click(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.shown.clear();
        EXPECT_EQ(ask([&](frmReportDate& d) {
                      // The end two months back, before the begin one month back.
                      monthsBack(d.dtEnd, 2);
                      QTest::keyClick(d.dtEnd, Qt::Key_Return);
                      EXPECT_TRUE(d.isVisible());
                      ASSERT_EQ(prompter.shown.size(), 1u);
                      d.cmdOK->click();
                      EXPECT_TRUE(d.isVisible());
                      ASSERT_EQ(prompter.shown.size(), 2u);
                      for (const auto& box : prompter.shown) {
                          EXPECT_EQ(box.text, told);
                          EXPECT_EQ(box.icon, MsgIcon::Warning);
                      }
                      EXPECT_EQ(d.focusWidget(), d.dtBegin);  // its focus, active or not
                      EXPECT_EQ(d.dtEnd->date(), QDate(2025, 4, 2));
                      c.mend(d);
                  }),
                  c.period);
        EXPECT_EQ(prompter.shown.size(), 2u);
    }
}
