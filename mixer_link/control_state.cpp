/*
 * Copies the screen and status name tables into the shared state.
 */
#include "control_state.h"

namespace vlm::ctl {

void ControlState::fillNameTables()
{
    g_ScreenNames = screenNames();
    g_StatusNames = statusNames();
}

}  // namespace vlm::ctl
