// Fuzz target: the first pass over a reflection file.

#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string_view>

#include "common/stop.hpp"
#include "fuzz/fuzz_support.hpp"
#include "input/stores.hpp"

// Header ranges wider than kMaxSets data sets get -1, which keeps the input out of the corpus. The
// first pass takes a file name, so the bytes are first written to the scratch file and read back
// from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!kt::fuzz::data_sets_small(text)) return -1;
  const std::string name = kt::fuzz::write_input(text);
  kt::KorvelItems items;
  kt::Resolution res;
  kt::SymOps ops;
  std::ostringstream out;
  int32_t nbin = 0;
  try {
    // Stop and InputError are the pass's expected ways to refuse bad input, so they are caught;
    // any other exception still ends the fuzz run.
    kt::get_nset_reso(name, nbin, items, res, ops, out);
  } catch (const kt::Stop&) {
  } catch (const kt::InputError&) {
  }
  return 0;
}
