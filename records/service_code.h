#pragma once

#include <QString>

namespace vlm::app {

// The service-mode access code, a setting of its own: the AccessCode of
// service.xml in the program folder (shipped with the program).  Empty when
// the file is missing or unreadable, and then service mode stays off.
QString serviceCode();

// Service mode is on when the Admin setting equals the code exactly (case
// and blanks count); an empty code or setting never turns it on.
bool isServiceCode(const QString& admin, const QString& code);

}  // namespace vlm::app
