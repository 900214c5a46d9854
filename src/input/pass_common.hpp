// Helpers shared by the two passes over the reflection file: keyword tests, header values,
// the data-set range check and the memory check of the pair sums.
#pragma once

#include <array>        // the index cache
#include <cstdint>      // int32_t, int64_t
#include <string>       // file names in diagnostics
#include <string_view>  // lines

#include "input/stores.hpp"  // Resolution

namespace kt {

// Whether the line begins with the keyword in column 1 (case distinct).
inline bool has_keyword(std::string_view line, std::string_view keyword) {
  return line.size() >= keyword.size() && line.compare(0, keyword.size(), keyword) == 0;
}

// Reads the values after a header keyword (from the column after it); a malformed or missing
// value ends the run with a diagnostic that names the line and the file.
int32_t header_integer(std::string_view line, std::string_view keyword, int64_t line_number,
                       const std::string& file);
// The six values of a "!UNIT_CELL_CONSTANTS=" line into the cell of res.
void header_cell(std::string_view line, int64_t line_number, const std::string& file,
                 Resolution& res);

// Maps a data-set number of the file to 1..nset; a number outside that range stops the run
// with a message naming the line.
int32_t map_data_set(int32_t number, int32_t miniset, int32_t nset, std::string_view line,
                     int64_t line_number);

// Resolution and reduction of recently seen Miller indices: both are functions of the indices
// alone for the whole data section (the reciprocal cell and the operators no longer change), so
// repeated indices, as within the lines of one unique reflection, take them from here.
class IndexCache {
 public:
  struct Entry {
    int32_t h = 0, k = 0, l = 0;
    bool used = false;
    bool reduced = false;  // jh..iop hold the reduction
    float s2 = 0.0f, resol = 0.0f;
    int32_t jh = 0, jk = 0, jl = 0, ihkl = 0, iop = 0;
  };
  // The entry of (h, k, l); a new entry has used set and neither s2 nor the reduction.
  Entry& slot(int32_t h, int32_t k, int32_t l, bool& hit) {
    const uint32_t key = static_cast<uint32_t>(h) * 73856093u ^ static_cast<uint32_t>(k) * 19349663u ^
                         static_cast<uint32_t>(l) * 83492791u;
    Entry& e = entries_[(key ^ (key >> 11)) & (kSize - 1)];
    hit = e.used && e.h == h && e.k == k && e.l == l;
    if (!hit) {
      e.h = h, e.k = k, e.l = l;
      e.used = true;
      e.reduced = false;
    }
    return e;
  }

 private:
  static constexpr std::size_t kSize = 256;
  std::array<Entry, kSize> entries_{};
};

// Bytes needed by the pair sums of nset data sets in nbin shells together with the two
// correlation matrices, the pair weights and the per-shell arrays.
double pair_memory_bytes(int64_t nset, int64_t nbin);
// Stops the run, naming the memory needed, when that exceeds the physical memory.
void check_pair_memory(int64_t nset, int64_t nbin);

}  // namespace kt
