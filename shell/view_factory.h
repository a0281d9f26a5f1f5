#pragma once

#include "hosted_view.h"

#include <memory>

namespace vlm::app {

class AppContext;
class ViewHost;

// Makes and loads the record view of a number for the main window's start-up;
// null for a view the program does not have.
std::unique_ptr<HostedView> makeRecordView(AppContext& ctx, ViewNumber number, ViewHost& host);

}  // namespace vlm::app
