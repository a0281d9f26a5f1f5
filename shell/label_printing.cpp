#include "label_printing.h"

#include "frm_main.h"
#include "label_data.h"
#include "printing.h"
#include "rpt_rx8160.h"

namespace vlm::app {

reports::PrintOutcome printRXLabels(AppContext& ctx, frmMain& main, qint64 RXsID, bool bExport)
{
    using namespace reports;
    const PrintOutcome outcome = runPrintProcedure(
        ctx, main.presenter(), main.printFlags(), printProcedure("frmPatient", "printRX"), bExport,
        [&ctx, &main] {
            return std::make_unique<rptRX8160>(app::reportContext(ctx), main.labelDialog(), main.printFlags());
        },
        feed<rptRX8160>([&ctx, RXsID](rptRX8160& r) { r.setRX(rxLabelData(ctx, RXsID)); }));
    main.printFlags().g_LabelPrintCancelled = true;
    return outcome;
}

}  // namespace vlm::app
