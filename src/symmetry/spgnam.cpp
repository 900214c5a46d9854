// Symbol table of the Sohncke groups, compared in this order.
#include "symmetry/spgnam.hpp"

#include <iterator>  // std::size

#include "common/stop.hpp"  // kt::stop
#include "common/text.hpp"  // kt::write_free

namespace kt {
namespace {

struct SymbolRow {
  const char* symbol;
  int32_t number;
};

// The symbols are compared as written, spacing and case included. For example, "P212121" matches
// no row, while "P 21 21 21" gives 19. H and R settings have separate rows and numbers, such as
// 146 and 1146.
constexpr SymbolRow kSymbols[] = {
    {"P 1", 1},        {"P 1 2 1", 3},    {"P 1 21 1", 4},    {"C 1 2 1", 5},    {"P 2 2 2", 16},
    {"P 2 2 21", 17},  {"P 21 21 2", 18}, {"P 21 21 21", 19}, {"C 2 2 21", 20},  {"C 2 2 2", 21},
    {"F 2 2 2", 22},   {"I 2 2 2", 23},   {"I 21 21 21", 24}, {"P 4", 75},       {"P 41", 76},
    {"P 42", 77},      {"P 43", 78},      {"I 4", 79},        {"I 41", 80},      {"P 4 2 2", 89},
    {"P 4 21 2", 90},  {"P 41 2 2", 91},  {"P 41 21 2", 92},  {"P 42 2 2", 93},  {"P 42 21 2", 94},
    {"P 43 2 2", 95},  {"P 43 21 2", 96}, {"I 4 2 2", 97},    {"I 41 2 2", 98},  {"P 3", 143},
    {"P 31", 144},     {"P 32", 145},     {"H 3", 146},       {"R 3", 1146},     {"P 3 1 2", 149},
    {"P 3 2 1", 150},  {"P 31 1 2", 151}, {"P 31 2 1", 152},  {"P 32 1 2", 153}, {"P 32 2 1", 154},
    {"H 32", 155},     {"R 32", 1155},    {"P 6", 168},       {"P 61", 169},     {"P 65", 170},
    {"P 62", 171},     {"P 64", 172},     {"P 63", 173},      {"P 6 2 2", 177},  {"P 61 2 2", 178},
    {"P 65 2 2", 179}, {"P 62 2 2", 180}, {"P 64 2 2", 181},  {"P 63 2 2", 182}, {"P 2 3", 195},
    {"F 2 3", 196},    {"I 2 3", 197},    {"P 21 3", 198},    {"I 21 3", 199},   {"P 4 3 2", 207},
    {"P 42 3 2", 208}, {"F 4 3 2", 209},  {"F 41 3 2", 210},  {"I 4 3 2", 211},  {"P 43 3 2", 212},
    {"P 41 3 2", 213}, {"I 41 3 2", 214},
};
// Adding or removing a row without changing this count stops the build.
static_assert(std::size(kSymbols) == 67);

}  // namespace

// Only trailing blanks are trimmed, so a padded "P 1   " finds 1 but " P 1" finds nothing. An
// all-blank symbol trims to empty and matches no row.
int32_t spgnam2num(std::string_view symbol, std::ostream& out) {
  const std::size_t end = symbol.find_last_not_of(' ');
  const std::string_view trimmed =
      end == std::string_view::npos ? symbol.substr(0, 0) : symbol.substr(0, end + 1);
  // The rows are searched linearly in table order, and the first exact match returns its number.
  for (const SymbolRow& row : kSymbols) {
    if (trimmed == row.symbol) return row.number;
  }
  // An unknown symbol writes two lines to out and then stops, so no number is ever returned for
  // it.
  write_free(out, {"spgnam2num: error ", trimmed, " not implemented yet"});
  write_free(out,
             {"only the 65 Sohncke space groups, and no alternative settings are implemented"});
  stop("error");
}

}  // namespace kt
