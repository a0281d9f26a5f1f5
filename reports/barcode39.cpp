/*
 * Lays out a Code 39 barcode as bar rectangles that fill the given box. Each character of the text
 * is looked up in the symbol table, and the symbols are framed by the start/stop symbol. Each
 * symbol's nine elements are placed in narrow-module units, which are then scaled to the box
 * width. Characters without a symbol are skipped.
 */
#include "barcode39.h"

#include <cmath>

namespace vlm::reports {

namespace {

// Each character: nine elements, bar and space by turns starting with a
// bar; '1' marks a wide one.
struct Symbol {
    char c;
    const char* elements;
};
constexpr Symbol kSymbols[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

const char* elementsOf(QChar c)
{
    const QChar upper = c.toUpper();
    for (const Symbol& s : kSymbols) {
        // The lookup is by upper case, so lowercase letters give their capitals. '*' is left out
        // so the start/stop symbol cannot appear inside the text.
        if (upper == QLatin1Char(s.c) && s.c != '*')
            return s.elements;
    }
    return nullptr;
}

constexpr int kWide = 3;                          // modules of a wide element
// 6 + 3 × 3 = 15 modules per symbol.
constexpr int kModulesPerSymbol = 6 + 3 * kWide;  // six narrow, three wide
constexpr int kGap = 1;                           // narrow space between characters

}  // namespace

std::vector<TwipsRect> code39Bars(const QString& text, const TwipsRect& box)
{
    // The start and stop elements are the same as those of '*' in the table.
    std::vector<const char*> symbols{"010010100"};  // start
    for (const QChar c : text) {
        if (const char* e = elementsOf(c))
            symbols.push_back(e);
    }
    // A text with no encodable character gives no bars at all, not a bare start and stop.
    if (symbols.size() == 1)
        return {};
    symbols.push_back("010010100");  // stop

    // Text "A" gives three symbols: 3 × 16 − 1 = 47 modules, and in a box 4700 twips wide each
    // module is 100 twips.
    const int modules = int(symbols.size()) * (kModulesPerSymbol + kGap) - kGap;
    const double module = double(box.width) / modules;
    std::vector<TwipsRect> bars;
    int position = 0;  // in modules
    for (const char* elements : symbols) {
        for (int i = 0; i < 9; ++i) {
            const int width = elements[i] == '1' ? kWide : 1;
            // Even elements are bars. Spaces only move the position forward.
            if (i % 2 == 0) {
                // Both edges are rounded from module positions, not summed widths, so rounding
                // never adds up. Since the stop symbol ends with a bar, the last bar ends exactly
                // at the box's right edge.
                const int left = box.left + int(std::lround(position * module));
                const int right = box.left + int(std::lround((position + width) * module));
                bars.push_back({left, box.top, right - left, box.height});
            }
            position += width;
        }
        position += kGap;
    }
    return bars;
}

}  // namespace vlm::reports
