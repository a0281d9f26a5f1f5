#pragma once

// The date-range dialog as the user answers it: the test scripts each
// answer in order (OK with two dates, or Cancel).  A dialog that no answer
// was scripted for fails the test and counts as cancelled.

#include "date_range_dialog.h"
#include "fakes.h"

#include <deque>

namespace vlm::test {

struct DateRangeAnswer {
    bool cancel = false;
    QDate begin;
    QDate end;

    static DateRangeAnswer ok(QDate begin, QDate end) { return {false, begin, end}; }
    static DateRangeAnswer cancelled() { return {true, {}, {}}; }
};

class FakeDateRanges {
public:
    FakeDateRanges() = default;
    FakeDateRanges(const FakeDateRanges&) = delete;
    FakeDateRanges& operator=(const FakeDateRanges&) = delete;
    ~FakeDateRanges()
    {
        if (!answers.empty())
            failTest(std::to_string(answers.size()) + " scripted date range(s) that no dialog took");
    }

    // Makes the fake dialogs.
    reports::NewDateRangeDialog factory()
    {
        return [this]() -> std::unique_ptr<reports::DateRangeDialog> { return std::make_unique<Dialog>(*this); };
    }

    std::deque<DateRangeAnswer> answers;
    int shown = 0;

private:
    class Dialog : public reports::DateRangeDialog {
    public:
        explicit Dialog(FakeDateRanges& script) : m_script(script) {}
        void showModal() override
        {
            ++m_script.shown;
            if (m_script.answers.empty()) {
                failTest("a date-range dialog that the test did not answer");
                return;
            }
            m_answer = m_script.answers.front();
            m_script.answers.pop_front();
        }
        bool cancelled() const override { return m_answer.cancel; }
        QDate beginDate() const override { return m_answer.begin; }
        QDate endDate() const override { return m_answer.end; }

    private:
        FakeDateRanges& m_script;
        DateRangeAnswer m_answer{true, {}, {}};
    };
};

}  // namespace vlm::test
