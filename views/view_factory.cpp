/*
 * Builds the record view for a view number: Chemicals is built and loaded before it is returned,
 * and any other number gives null.
 */
#include "view_factory.h"

#include "frm_chemical.h"

namespace vlm::app {

std::unique_ptr<HostedView> makeRecordView(AppContext& ctx, ViewNumber number, frmMain& main)
{
    switch (number) {
    case ViewChemicals: {
        auto view = std::make_unique<frmChemical>(ctx, main);
        view->Form_Load();
        return view;
    }
    default: return nullptr;
    }
}

} // namespace vlm::app
