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

// Whether the header's data-set range stays small, combined as the first pass does. A value
// outside 32 bits is left out: the program refuses it as malformed before it allocates anything,
// and leaving it out keeps the range arithmetic free of overflow.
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
    const auto value = [&](std::size_t start) {
      return std::strtoll(line.c_str() + start, nullptr, 10);
    };
    const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (line.rfind("!NUMBER_OF_IMAGES=", 0) == 0) {
      const int64_t v = value(18);
      if (!fits(v)) continue;
      nset = v;
      miniset = 1;
      any = true;
    } else if (line.rfind("! ISET=", 0) == 0) {
      const int64_t v = value(7);
      if (!fits(v)) continue;
      nset = std::max(nset, v);
      miniset = std::min(miniset, v);
      any = true;
    }
  }
  return !any || nset - miniset + 1 <= kMaxSets;
}

}  // namespace kt::fuzz
