#pragma once

#include "frm_main.h"

namespace vlm::app {

// Makes and loads the record view of a number for the main window's
// start-up; null for a view the program does not have.
std::unique_ptr<HostedView> makeRecordView(AppContext& ctx, ViewNumber number, frmMain& main);

} // namespace vlm::app
