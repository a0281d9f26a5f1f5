#include "biff_workbook.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <map>

namespace vlm::reports {

namespace {

// Record types.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kWindow2 = 0x023E;

// The most data one record carries.
constexpr int kMaxRecordData = 8224;

// Cell formats (XF records): 0 to 14 are style formats, 15 the default cell
// format; ours follow.
constexpr int kStyleXfs = 15;
constexpr int kGeneralXf = 15;
constexpr int kWrapXf = 16;
constexpr int kFirstNumberXf = 17;
// Custom number formats are numbered from 164.
constexpr int kFirstCustomFormat = 164;

// The number format of a numeric cell: its own (money), else its count of
// decimals.
QString formatOf(const SheetCell& c)
{
    if (!c.numberFormat.isEmpty())
        return c.numberFormat;
    const int decimals = std::clamp(c.decimals, 0, 15);
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

class Bytes {
public:
    explicit Bytes(QByteArray& out) : m_out(out) {}
    void u8(int v) { m_out.append(char(v & 0xFF)); }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    void f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    // Characters of a BIFF8 string: one byte each when all fit, else UTF-16.
    static bool compressible(const QString& s)
    {
        for (const QChar c : s) {
            if (c.unicode() > 0xFF)
                return false;
        }
        return true;
    }
    void chars(const QString& s, bool compressed)
    {
        for (const QChar c : s) {
            if (compressed)
                u8(c.unicode());
            else
                u16(c.unicode());
        }
    }
    // A string with a 16-bit (long) or 8-bit (short) count and its flags.
    void string16(const QString& s)
    {
        const bool c = compressible(s);
        u16(int(s.size()));
        u8(c ? 0 : 1);
        chars(s, c);
    }
    void string8(const QString& s)
    {
        const bool c = compressible(s);
        u8(int(s.size()));
        u8(c ? 0 : 1);
        chars(s, c);
    }

private:
    QByteArray& m_out;
};

void record(QByteArray& out, quint16 type, const QByteArray& data)
{
    Bytes b(out);
    b.u16(type);
    b.u16(int(data.size()));
    out.append(data);
}

QByteArray bof(int kind)
{
    QByteArray d;
    Bytes b(d);
    b.u16(0x0600);  // BIFF8
    b.u16(kind);    // 5 workbook globals, 0x10 worksheet
    b.u16(0x0DBB);  // build
    b.u16(0x07CC);  // year
    b.u32(0);       // history flags
    b.u32(0x0006);  // lowest version that reads the file: BIFF8
    return d;
}

QByteArray font()
{
    QByteArray d;
    Bytes b(d);
    b.u16(200);     // 10 pt in twips
    b.u16(0);       // not italic, not struck out
    b.u16(0x7FFF);  // the window text colour
    b.u16(400);     // normal weight
    b.u16(0);       // no super- or subscript
    b.u8(0);        // not underlined
    b.u8(2);        // family: swiss
    b.u8(0);        // character set
    b.u8(0);
    b.string8(QStringLiteral("Arial"));
    return d;
}

// `style`: a style format (no parent); else a cell format over style 0.
QByteArray xf(int format, bool style, bool wrap)
{
    QByteArray d;
    Bytes b(d);
    b.u16(0);                        // font 0
    b.u16(format);                   // number format
    b.u16(style ? 0xFFF5 : 0x0001);  // locked; style with no parent, or cell format of style 0
    b.u8(0x20 | (wrap ? 0x08 : 0));  // general alignment, bottom, wrapped when asked
    b.u8(0);                         // no rotation
    b.u8(0);                         // no indent
    b.u8(style ? 0 : 0xFC);          // a cell format sets every attribute itself
    b.u32(0);                        // no borders
    b.u32(0);
    b.u16(0x20C0);  // pattern colours: the defaults
    return d;
}

QByteArray numberFormat(int index, const QString& pattern)
{
    QByteArray d;
    Bytes b(d);
    b.u16(index);
    b.string16(pattern);
    return d;
}

// The shared string table, split into CONTINUE records where it exceeds a
// record, and its index for quick lookup (EXTSST).
void sharedStrings(QByteArray& stream, const QStringList& strings, quint32 references)
{
    struct Bucket {
        quint32 position;
        int offset;
    };
    const int perBucket = std::max(8, int((strings.size() + 127) / 128));
    std::vector<Bucket> buckets;

    QByteArray data;
    Bytes b(data);
    b.u32(references);
    b.u32(quint32(strings.size()));
    qsizetype recordStart = stream.size();  // where the record being filled begins
    quint16 type = kSst;
    auto flush = [&] {
        record(stream, type, data);
        data.clear();
        type = kContinue;
        recordStart = stream.size();
    };

    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        const bool compressed = Bytes::compressible(s);
        const int charSize = compressed ? 1 : 2;
        // The count and flags, with at least one character, stay in one record.
        if (data.size() + 3 + std::min<qsizetype>(charSize, s.size() * charSize) > kMaxRecordData)
            flush();
        if (i % perBucket == 0)
            buckets.push_back({quint32(recordStart + 4 + data.size()), int(4 + data.size())});
        b.u16(int(s.size()));
        b.u8(compressed ? 0 : 1);
        for (qsizetype c = 0; c < s.size(); ++c) {
            if (data.size() + charSize > kMaxRecordData) {
                // The rest continues in the next record, after its own flags.
                flush();
                b.u8(compressed ? 0 : 1);
            }
            if (compressed)
                b.u8(s[c].unicode());
            else
                b.u16(s[c].unicode());
        }
    }
    flush();

    QByteArray index;
    Bytes x(index);
    x.u16(perBucket);
    for (const Bucket& bucket : buckets) {
        x.u32(bucket.position);
        x.u16(bucket.offset);
        x.u16(0);
    }
    record(stream, kExtSst, index);
}

}  // namespace

QString BiffWorkbook::sheetNameFrom(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.isPrint())
            out += c;
    }
    out = out.trimmed().left(31);
    if (out.startsWith(QLatin1Char('\'')) || out.endsWith(QLatin1Char('\'')))
        out.remove(QLatin1Char('\''));
    return out.isEmpty() ? QStringLiteral("Sheet1") : out;
}

QByteArray BiffWorkbook::build(const std::vector<SheetCell>& cells, const QString& sheetName, QString* error)
{
    int lastRow = -1;
    int lastColumn = -1;
    for (const SheetCell& c : cells) {
        lastRow = std::max(lastRow, c.row);
        lastColumn = std::max(lastColumn, c.column);
    }
    if (lastRow >= kMaxRows || lastColumn >= kMaxColumns) {
        if (error)
            *error = QStringLiteral("The report has more rows (%1) or columns (%2) than a spreadsheet of this "
                                    "format holds (%3 rows, %4 columns).")
                         .arg(lastRow + 1)
                         .arg(lastColumn + 1)
                         .arg(kMaxRows)
                         .arg(kMaxColumns);
        return {};
    }

    // The strings, each once, and the number formats.
    QStringList strings;
    QHash<QString, quint32> stringIndex;
    std::map<QString, int> xfByFormat;
    for (const SheetCell& c : cells) {
        if (c.number) {
            xfByFormat.emplace(formatOf(c), 0);
        } else if (!stringIndex.contains(c.text)) {
            stringIndex.insert(c.text, quint32(strings.size()));
            strings << c.text;
        }
    }

    QByteArray stream;
    record(stream, kBof, bof(0x0005));
    {
        QByteArray d;
        Bytes(d).u16(1200);  // UTF-16
        record(stream, kCodepage, d);
    }
    {
        QByteArray d;
        Bytes b(d);
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);  // width and height in twips
        b.u16(0x2000);
        b.u16(0x0038);  // scroll bars and sheet tabs shown
        b.u16(0);       // the first sheet is active
        b.u16(0);
        b.u16(1);    // one sheet selected
        b.u16(600);  // width of the tab bar
        record(stream, kWindow1, d);
    }
    {
        QByteArray d;
        Bytes(d).u16(0);  // dates count from 1900
        record(stream, kDateMode, d);
    }
    for (int i = 0; i < 5; ++i)  // font 4 does not exist in BIFF: these are 0, 1, 2, 3 and 5
        record(stream, kFont, font());

    int nextFormat = kFirstCustomFormat;
    int nextXf = kFirstNumberXf;
    std::vector<int> formats;
    for (auto& [code, xfIndex] : xfByFormat) {
        int format = 0;
        if (code == QStringLiteral("0")) {
            format = 1;  // built in
        } else if (code == QStringLiteral("0.00")) {
            format = 2;  // built in
        } else {
            format = nextFormat++;
            record(stream, kFormat, numberFormat(format, code));
        }
        formats.push_back(format);
        xfIndex = nextXf++;
    }
    for (int i = 0; i < kStyleXfs; ++i)
        record(stream, kXf, xf(0, true, false));
    record(stream, kXf, xf(0, false, false));  // 15: general
    record(stream, kXf, xf(0, false, true));   // 16: general, wrapped
    for (int format : formats)
        record(stream, kXf, xf(format, false, false));
    {
        QByteArray d;
        Bytes b(d);
        b.u16(0x8000);  // built-in style of format 0
        b.u8(0);        // "Normal"
        b.u8(0xFF);
        record(stream, kStyle, d);
    }

    const QString name = sheetNameFrom(sheetName);
    const qsizetype boundSheetAt = stream.size();
    {
        QByteArray d;
        Bytes b(d);
        b.u32(0);  // the sheet's position, set below
        b.u8(0);   // visible
        b.u8(0);   // worksheet
        b.string8(name);
        record(stream, kBoundSheet, d);
    }
    std::size_t numbers = 0;
    for (const SheetCell& c : cells)
        numbers += c.number ? 1 : 0;
    sharedStrings(stream, strings, quint32(cells.size() - numbers));
    record(stream, kEof, {});

    qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + boundSheetAt + 4);

    // The sheet.
    record(stream, kBof, bof(0x0010));
    {
        QByteArray d;
        Bytes b(d);
        b.u32(0);
        b.u32(quint32(lastRow + 1));
        b.u16(0);
        b.u16(lastColumn + 1);
        b.u16(0);
        record(stream, kDimensions, d);
    }
    for (const SheetCell& c : cells) {
        QByteArray d;
        Bytes b(d);
        b.u16(c.row);
        b.u16(c.column);
        if (c.number) {
            b.u16(xfByFormat.at(formatOf(c)));
            b.f64(*c.number);
            record(stream, kNumber, d);
        } else {
            b.u16(c.text.contains(QLatin1Char('\n')) ? kWrapXf : kGeneralXf);
            b.u32(stringIndex.value(c.text));
            record(stream, kLabelSst, d);
        }
    }
    {
        QByteArray d;
        Bytes b(d);
        b.u16(0x06B6);  // grid, headers, zeros, outline shown; selected; paged
        b.u16(0);
        b.u16(0);
        b.u32(64);  // grid colour: the default
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(stream, kWindow2, d);
    }
    record(stream, kEof, {});
    return stream;
}

}  // namespace vlm::reports
