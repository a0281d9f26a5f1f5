#pragma once

// The program's names, each spelled here once: the product's name in the
// captions of its windows and the titles of its messages, and the short name
// of the program (its application name, the title of the record store's
// messages, the maker of the files it writes).

#include <QString>

namespace vlm {

inline QString productName()
{
    return QStringLiteral("Velmoran Control Panel");
}

inline QString programName()
{
    return QStringLiteral("Velmoran");
}

}  // namespace vlm
