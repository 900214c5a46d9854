// Space-group number of a Hermann-Mauguin symbol of one of the 65 Sohncke groups ("R 3" and
// "R 32" meaning rhombohedral axes).
#pragma once

#include <cstdint>      // int32_t
#include <ostream>      // the two lines written for an unknown symbol
#include <string_view>  // the symbol

namespace kt {

// Trailing blanks of symbol are ignored, nothing else is forgiven. An unknown symbol writes two
// lines to out and stops with "error".
int32_t spgnam2num(std::string_view symbol, std::ostream& out);

}  // namespace kt
