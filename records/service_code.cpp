/*
 * Reads the service access code from service.xml in the program folder with pugixml, and compares
 * an Admin setting with it.
 */
#include "service_code.h"

#include "program_folder.h"

#include <pugixml.hpp>

namespace vlm::app {

QString serviceCode()
{
    pugi::xml_document doc;
    const QByteArray path = ProgramFolder::filePath(QStringLiteral("service.xml")).toLocal8Bit();
    if (!doc.load_file(path.constData()))
        return {};
    // A missing Service element or AccessCode attribute gives pugixml's empty value, so the code
    // is empty.
    return QString::fromUtf8(doc.child("Service").attribute("AccessCode").value());
}

bool isServiceCode(const QString& admin, const QString& code)
{
    // The empty check comes first, so an empty Admin setting never matches an empty code.
    return !code.isEmpty() && admin == code;
}

}  // namespace vlm::app
