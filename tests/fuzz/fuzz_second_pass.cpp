// Fuzz target: the second pass, after the first pass and the shells it needs. The correlation
// mode follows the input size, so every mode is reached.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <sstream>
#include <string_view>

#include "common/stop.hpp"
#include "fuzz/fuzz_support.hpp"
#include "input/stores.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!kt::fuzz::data_sets_small(text)) return -1;
  const std::string name = kt::fuzz::write_input(text);
  kt::KorvelItems items;
  kt::Resolution res;
  kt::SymOps ops;
  kt::Cross cross;
  std::ostringstream out;
  int32_t nbin = 0;
  std::array<bool, 10> abcdef;
  abcdef.fill(true);
  switch (size % 4) {
    case 1: abcdef[0] = false; break;  // anomalous differences
    case 2: abcdef[9] = false; break;  // I+ and I- apart
    case 3: abcdef[6] = false; break;  // no sigma weights
    default: break;
  }
  std::FILE* unit = nullptr;
  try {
    kt::get_nset_reso(name, nbin, items, res, ops, out);
    const float dlow = std::max(items.resmin, items.resmax);
    const float dhigh = std::min(items.resmin, items.resmax);
    kt::setbin(nbin, dlow, dhigh, 1 + static_cast<int32_t>(size / 4 % 2), res);
    unit = std::fopen(name.c_str(), "r");
    if (unit != nullptr) {
      kt::korvel_file(unit, dlow, dhigh, nbin, abcdef, items.nset, items, res, ops, cross, out);
    }
  } catch (const kt::Stop&) {
  } catch (const kt::InputError&) {
  }
  if (unit != nullptr) std::fclose(unit);
  return 0;
}
