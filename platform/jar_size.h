#pragma once

#include <cstdint>

namespace vlm {

// The jar for a quantity to make, shared by the program and the mixer panel:
// up to 15 code 1, 20 code 2, 30 code 3, 50 code 4, 100 code 5, 200 code 6,
// 300 code 7, 500 code 8, 1000 code 9; any other quantity (negative, over
// 1000) leaves the code as it was.
inline std::int16_t jarSizeForQuantity(int quantity, std::int16_t unchanged)
{
    constexpr int kUpTo[] = {15, 20, 30, 50, 100, 200, 300, 500, 1000};
    if (quantity < 0)
        return unchanged;
    for (std::int16_t code = 1; code <= 9; ++code) {
        if (quantity <= kUpTo[code - 1])
            return code;
    }
    return unchanged;
}

}  // namespace vlm
