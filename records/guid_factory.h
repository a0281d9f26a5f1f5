#pragma once

#include <QString>
#include <QUuid>

namespace vlm::app {

// The GUID text stamped on every new formula and chemical: 36 characters,
// 32 uppercase hexadecimal digits in groups 8-4-4-4-12 joined by "-", no
// braces.  Stateless: make one, call CreateGUID, drop it.
class GUIDFactory {
public:
    QString CreateGUID() const;

    // The text of a given GUID.  A null GUID (the generator failed) gives the
    // failure text: "00000000" right-aligned in the pattern, blanks before it.
    static QString textOf(const QUuid& guid);

private:
    static QString GetRawGUID(const QUuid& guid);
    static QString ZeroPad(int width, int length);
};

}  // namespace vlm::app
