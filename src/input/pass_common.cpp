// Checks shared by the two passes over the reflection file.
#include "input/pass_common.hpp"

#include <unistd.h>  // sysconf: physical memory

#include <cstdio>  // std::snprintf

#include "common/stop.hpp"      // stop, input_error
#include "common/text.hpp"      // trim_right
#include "input/free_read.hpp"  // FreeScanner

namespace kt {

namespace {

// Declared noreturn, so header_integer and header_reals go on without a value once it is called.
// The message quotes the keyword, the line number, the file name and the line with its trailing
// blanks trimmed.
[[noreturn]] void bad_header_value(std::string_view line, std::string_view keyword,
                                   int64_t line_number, const std::string& file) {
  input_error("malformed or missing value after \"" + std::string(keyword) + "\" in line " +
              std::to_string(line_number) + " of " + file + ": " +
              std::string(trim_right(line)));
}

void header_reals(std::string_view line, std::string_view keyword, float* values, int count,
                  int64_t line_number, const std::string& file) {
  // substr throws std::out_of_range when the line is shorter than the keyword, so callers test
  // has_keyword first. Scanning starts in the column right after the keyword.
  FreeScanner sc(line.substr(keyword.size()));
  for (int i = 0; i < count; ++i) {
    if (sc.real(values[i]) != FreeScanner::Status::Ok) {
      bad_header_value(line, keyword, line_number, file);
    }
  }
}

}  // namespace

int32_t header_integer(std::string_view line, std::string_view keyword, int64_t line_number,
                       const std::string& file) {
  FreeScanner sc(line.substr(keyword.size()));
  int32_t v = 0;
  // Values after the first are ignored. A blank remainder gives Missing and a comma right after
  // the keyword gives Malformed; both end the run.
  if (sc.integer(v) != FreeScanner::Status::Ok) bad_header_value(line, keyword, line_number, file);
  return v;
}

void header_cell(std::string_view line, int64_t line_number, const std::string& file,
                 Resolution& res) {
  float cell[6];
  header_reals(line, "!UNIT_CELL_CONSTANTS=", cell, 6, line_number, file);
  res.a = cell[0], res.b = cell[1], res.c = cell[2];
  res.alf = cell[3], res.bet = cell[4], res.gam = cell[5];
}

int32_t map_data_set(int32_t number, int32_t miniset, int32_t nset, std::string_view line,
                     int64_t line_number) {
  // Computed in 64 bits so that extreme numbers cannot overflow. With miniset 3 and nset 4, the
  // numbers 3 to 6 map to 1 to 4, and 7 gives 5 and stops with the range 3 to 6.
  const int64_t iset = int64_t{number} - miniset + 1;
  if (iset < 1 || iset > nset) {
    stop("data set number " + std::to_string(number) + " outside the header's range " +
         std::to_string(miniset) + " to " + std::to_string(int64_t{miniset} + nset - 1) +
         " in line " + std::to_string(line_number) + ": " + std::string(trim_right(line)));
  }
  return static_cast<int32_t>(iset);
}

double pair_memory_bytes(int64_t nset, int64_t nbin) {
  const double n = static_cast<double>(nset);
  // All in double so that large counts cannot overflow: nset 100 and nbin 20 give 4950 pairs and
  // 2,376,000 + 80,000 + 19,800 + 560 = 2,476,360 bytes.
  const double pairs = n * (n - 1.0) / 2.0;
  // The per-shell arrays (shell edges, limits, tallies and table rows) take 28 bytes a shell.
  return 24.0 * static_cast<double>(nbin) * pairs + 8.0 * n * n + 4.0 * pairs +
         28.0 * static_cast<double>(nbin);
}

void check_pair_memory(int64_t nset, int64_t nbin) {
  const double need = pair_memory_bytes(nset, nbin);
  // sysconf gives -1 when it has no figure, which falls to the fixed limit below. The product is
  // taken in double, not in long.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  // Without a figure from the system a fixed 64 GiB stands for the physical memory.
  const double limit = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page)
                                             : 68719476736.0;
  // The need is compared with the whole physical memory, not with the memory still free.
  if (need > limit) {
    char msg[256];
    std::snprintf(msg, sizeof msg,
                  "not enough memory: the correlation sums of %lld data sets in %lld shells "
                  "need %.0f MB, more than the %.0f MB of physical memory",
                  static_cast<long long>(nset), static_cast<long long>(nbin), need / 1048576.0,
                  limit / 1048576.0);
    stop(msg);
  }
}

}  // namespace kt
