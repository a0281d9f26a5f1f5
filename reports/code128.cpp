#include "code128.h"

#include <QList>

#include <zint.h>

#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace vlm::reports {

namespace {

bool carried(char32_t c)
{
    return c >= 0x20 && c <= 0x7e;
}

struct DeleteSymbol {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// The modules of the symbol of `text` (printable ASCII, not empty) from
// start to stop, true for a bar; none when the text is longer than the
// code holds.
std::optional<std::vector<bool>> modulesOf(const QString& text)
{
    std::unique_ptr<zint_symbol, DeleteSymbol> symbol(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    const QByteArray data = text.toLatin1();
    int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    if (result == ZINT_ERROR_TOO_LONG)
        return std::nullopt;
    if (result < ZINT_ERROR)
        result = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (result >= ZINT_ERROR || !symbol->vector || symbol->rows != 1 || symbol->width <= 0)
        throw std::runtime_error(std::string("the bar code could not be made: ") + symbol->errtxt);

    // The bars come as rectangles in units of the symbol's drawing, which
    // spans its modules and nothing else here.
    const zint_vector& drawing = *symbol->vector;
    const double unit = double(drawing.width) / symbol->width;
    std::vector<bool> modules(std::size_t(symbol->width), false);
    for (const zint_vector_rect* bar = drawing.rectangles; bar; bar = bar->next) {
        const long first = std::lround(bar->x / unit);
        const long count = std::lround(bar->width / unit);
        if (first < 0 || count <= 0 || first + count > symbol->width)
            throw std::runtime_error("the bar code's bars lie outside its symbol");
        for (long m = first; m < first + count; ++m)
            modules[std::size_t(m)] = true;
    }
    return modules;
}

// The width of a module of `modules` in a box `width` twips wide.
double moduleWidth(std::size_t modules, int width)
{
    return double(width) / double(modules + 2 * kQuietZone);
}

// The modules of `text` in a box `width` twips wide, or what keeps it from
// them.
struct Symbol {
    BarcodeRefusal refusal;
    std::vector<bool> modules;
};

Symbol symbolOf(const QString& text, int width)
{
    for (const char32_t c : text.toUcs4()) {
        if (!carried(c))
            return {{BarcodeRefusal::Character, c}, {}};
    }
    if (text.isEmpty())
        return {};
    std::optional<std::vector<bool>> modules = modulesOf(text);
    if (!modules || moduleWidth(modules->size(), width) < kNarrowestBar)
        return {{BarcodeRefusal::TooLong}, {}};
    return {{}, std::move(*modules)};
}

}  // namespace

BarcodeRefusal code128Refusal(const QString& text, int width)
{
    return symbolOf(text, width).refusal;
}

std::vector<TwipsRect> code128Bars(const QString& text, const TwipsRect& box)
{
    const std::vector<bool> modules = symbolOf(text, box.width).modules;
    const double module = moduleWidth(modules.size(), box.width);
    const auto edge = [&](std::size_t m) { return box.left + int(std::lround(double(kQuietZone + m) * module)); };
    std::vector<TwipsRect> bars;
    for (std::size_t m = 0; m < modules.size();) {
        if (!modules[m]) {
            ++m;
            continue;
        }
        std::size_t end = m;
        while (end < modules.size() && modules[end])
            ++end;
        bars.push_back({edge(m), box.top, edge(end) - edge(m), box.height});
        m = end;
    }
    return bars;
}

}  // namespace vlm::reports
