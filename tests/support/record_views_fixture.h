#pragma once

// A fixture for the four record views (Formulas, Chemicals, Patients, Logs)
// on the test host, over the real SQLite file of a RecordFixture: the formula
// types and jar sizes that the main window's start-up reads from the mixer
// panel, the views loaded as the main window loads them, and its view switch,
// under which one view at a time listens.

#include "frm_chemical.h"
#include "frm_formula.h"
#include "frm_log.h"
#include "frm_patient.h"
#include "record_fixture.h"
#include "report_samples.h"
#include "view_test_host.h"

#include <memory>
#include <stdexcept>

namespace vlm::test {

struct RecordViewsFixture : RecordFixture {
    RecordViewsFixture()
    {
        const reports::ReportContext lists = reportTestContext();
        ctx.gFormulaTypes = lists.formulaTypes;
        ctx.gJarSizes = lists.jarSizes;
    }

    // The FormBar tool that selects the view of that number.
    static const char* switchOf(app::ViewNumber number)
    {
        static const char* const switches[] = {"cmdCurrent", "cmdFormulas", "cmdChemicals", "cmdPatients", "cmdLogs"};
        return switches[number];
    }

    // Makes and loads the record view of that number (not the Current
    // Formula view, which is none).
    app::RecordView& load(app::ViewNumber number)
    {
        std::unique_ptr<app::RecordView>& v = views[number];
        switch (number) {
        case app::ViewFormulas: v = std::make_unique<app::frmFormula>(ctx, host); break;
        case app::ViewChemicals: v = std::make_unique<app::frmChemical>(ctx, host); break;
        case app::ViewPatients: v = std::make_unique<app::frmPatient>(ctx, host); break;
        case app::ViewLogs: v = std::make_unique<app::frmLog>(ctx, host); break;
        case app::ViewCurrent: throw std::invalid_argument("the Current Formula view is no record view");
        }
        v->Form_Load();
        return *v;
    }
    // Selects the loaded view of that number as the main window's switch
    // does: the other views stop listening, the view listens and hears the
    // switch's tool.
    void select(app::ViewNumber number)
    {
        for (const auto& v : views) {
            if (v)
                v->setListener(false);
        }
        host.select(*views[number], QLatin1String(switchOf(number)));
    }
    // The loaded view of that number, when it is a V.
    template <class V>
    V* view(app::ViewNumber number)
    {
        return dynamic_cast<V*>(views[number].get());
    }

    ViewTestHost host;
    // By view number; the views go before the host.
    std::unique_ptr<app::RecordView> views[5];
};

}  // namespace vlm::test
