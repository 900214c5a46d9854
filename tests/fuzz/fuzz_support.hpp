// Shared pieces of the fuzz targets: a private scratch folder, the input written to a file, and
// a cheap look at the header so an input cannot ask for gigabytes of per-data-set arrays.
#pragma once

#include <unistd.h>  // getpid, chdir

#include <algorithm>   // std::min, std::max
#include <climits>     // INT32_MAX
#include <cstdint>     // int64_t
#include <cstdlib>     // std::strtoll
#include <filesystem>  // scratch folder
#include <fstream>     // the input file
#include <string>
#include <string_view>

namespace kt::fuzz {

// Data sets allowed per input: keeps the pair sums (about 12*nbin*nset^2 bytes) small.
inline constexpr int64_t kMaxSets = 64;

inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    // Memory-backed where there is one: every input is written and read back.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto d = base / ("kt_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string write_input(std::string_view bytes) {
  const std::string name = (scratch_dir() / "input.hkl").string();
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}

// The data-set range the header lines give, as the first pass combines them, in 64 bits.
inline bool data_sets_small(std::string_view text) {
  int64_t nset = 0, miniset = INT32_MAX;
  bool any = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(pos, std::min<std::size_t>(end - pos, 200)));
    pos = end + 1;
    if (line.rfind("!END_OF_HEADER", 0) == 0) break;
    if (line.rfind("!NUMBER_OF_IMAGES=", 0) == 0) {
      nset = std::strtoll(line.c_str() + 18, nullptr, 10);
      miniset = 1;
      any = true;
    } else if (line.rfind("! ISET=", 0) == 0) {
      const int64_t v = std::strtoll(line.c_str() + 7, nullptr, 10);
      nset = std::max(nset, v);
      miniset = std::min(miniset, v);
      any = true;
    }
  }
  return !any || nset - miniset + 1 <= kMaxSets;
}

}  // namespace kt::fuzz
