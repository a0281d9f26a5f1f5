/*
 * Builds GUID text from a QUuid: GetRawGUID writes the fields as uppercase hex, each zero-padded
 * to its width, and textOf pours those digits from the right into the dashed pattern.
 */
#include "guid_factory.h"

namespace vlm::app {

QString GUIDFactory::CreateGUID() const
{
    return textOf(QUuid::createUuid());
}

QString GUIDFactory::textOf(const QUuid& guid)
{
    static const QString pattern = QStringLiteral("@@@@@@@@-@@@@-@@@@-@@@@-@@@@@@@@@@@@");
    const QString raw = GetRawGUID(guid);
    // Fill the places of the pattern from the right; places left over are blanks.
    QString out = pattern;
    // Filling from the right, 32 raw digits fill every place, while the eight-zero failure text
    // fills the last group and leaves blanks before it.
    qsizetype next = raw.size() - 1;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (out[i] != QLatin1Char('@'))
            continue;
        out[i] = next >= 0 ? raw[next--] : QLatin1Char(' ');
    }
    return out;
}

QString GUIDFactory::GetRawGUID(const QUuid& guid)
{
    if (guid.isNull())
        return QStringLiteral("00000000");
    auto hex = [](quint64 value, int width) {
        const QString digits = QString::number(value, 16).toUpper();
        // data2 of 0xAB gives "AB", padded to "00AB"; ZeroPad never goes below zero.
        return ZeroPad(width, int(digits.size())) + digits;
    };
    QString raw = hex(guid.data1, 8) + hex(guid.data2, 4) + hex(guid.data3, 4);
    for (uchar byte : guid.data4)
        raw += hex(byte, 2);
    return raw;
}

QString GUIDFactory::ZeroPad(int width, int length)
{
    return QString(qMax(0, width - length), QLatin1Char('0'));
}

}  // namespace vlm::app
