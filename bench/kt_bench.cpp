// kt_bench: times the two passes over one reflection file separately and counts the pair-sum
// record updates the second pass makes, for throughput figures beside the time of `wc -l`.

#include <sys/resource.h>  // getrusage: peak memory of the harness

#include <algorithm>   // std::max, std::min
#include <array>       // the option switches
#include <chrono>      // steady_clock
#include <cstdio>      // std::FILE, std::printf
#include <cstdlib>     // std::strtol, std::strtod
#include <filesystem>  // file size
#include <sstream>     // discarded program output
#include <string>
#include <vector>

#include "common/stop.hpp"       // Stop, InputError
#include "input/resolution.hpp"  // getres
#include "input/stores.hpp"      // the passes and their stores
#include "symmetry/reduce.hpp"   // asuput for the independent count of pair updates
#include "symmetry/symops.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Pairs of data sets that share a group (a run of accepted lines with one packed index) inside
// the limits: the number of record updates of the default mode. Untimed; plain parsing.
int64_t count_pair_updates(const std::string& name, float dlow, float dhigh,
                           const kt::KorvelItems& items, kt::Resolution res,
                           const kt::SymOps& ops) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (f == nullptr) return -1;
  char line[512];
  bool data = false;
  std::vector<int64_t> stamp(static_cast<std::size_t>(items.nset) + 1, -1);
  int64_t group = -1, contributors = 0, updates = 0;
  int32_t old = -1;
  std::ostringstream sink;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (!data) {
      data = std::string_view(line).starts_with("!END_OF_HEADER");
      continue;
    }
    if (std::string_view(line).starts_with("!END_OF_DATA")) break;
    char* p = line;
    const auto ih = static_cast<int32_t>(std::strtol(p, &p, 10));
    const auto ik = static_cast<int32_t>(std::strtol(p, &p, 10));
    const auto il = static_cast<int32_t>(std::strtol(p, &p, 10));
    std::strtod(p, &p);
    const double sigma = std::strtod(p, &p);
    for (int i = 0; i < 4; ++i) std::strtod(p, &p);
    const auto iset = static_cast<int32_t>(std::strtol(p, &p, 10)) - items.miniset + 1;
    float s2 = 0, resol = 0;
    kt::getres(ih, ik, il, s2, resol, res);
    if (resol > dlow || resol < dhigh || sigma < 0) continue;
    int32_t jh, jk, jl, ihkl, iop;
    kt::asuput(ih, ik, il, jh, jk, jl, ihkl, iop, ops.data(), ops.nsym(), sink);
    if (ihkl != old || group < 0) {
      updates += contributors * (contributors - 1) / 2;
      contributors = 0;
      ++group;
      old = ihkl;
    }
    if (iset >= 1 && iset <= items.nset && stamp[static_cast<std::size_t>(iset)] != group) {
      stamp[static_cast<std::size_t>(iset)] = group;
      ++contributors;
    }
  }
  std::fclose(f);
  return updates + contributors * (contributors - 1) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kt_bench FILE [repeats [nbin]]\n");
    return 2;
  }
  const std::string name = argv[1];
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const int32_t nbin_asked = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;  // 0: the default
  const double mb = static_cast<double>(std::filesystem::file_size(name)) / 1e6;

  try {
    double best1 = 1e30, best_bin = 1e30, best2 = 1e30;
    kt::KorvelItems items;
    kt::Resolution res;
    kt::SymOps ops;
    int32_t nbin = 0;
    float dlow = 0, dhigh = 0;
    for (int r = 0; r < repeats; ++r) {
      items = kt::KorvelItems();
      res = kt::Resolution();
      ops = kt::SymOps();
      kt::Cross cross;
      nbin = nbin_asked;
      std::ostringstream out;
      auto t0 = Clock::now();
      kt::get_nset_reso(name, nbin, items, res, ops, out);
      best1 = std::min(best1, seconds_since(t0));

      dlow = std::max(items.resmin, items.resmax);
      dhigh = std::min(items.resmin, items.resmax);
      t0 = Clock::now();
      kt::setbin(nbin, dlow, dhigh, 2, res);
      best_bin = std::min(best_bin, seconds_since(t0));

      std::FILE* unit = std::fopen(name.c_str(), "r");
      if (unit == nullptr) {
        std::fprintf(stderr, "kt_bench: cannot open %s\n", name.c_str());
        return 2;
      }
      std::array<bool, 10> abcdef;
      abcdef.fill(true);
      t0 = Clock::now();
      kt::korvel_file(unit, dlow, dhigh, nbin, abcdef, items.nset, items, res, ops, cross, out);
      best2 = std::min(best2, seconds_since(t0));
      std::fclose(unit);
    }
    const int64_t updates = count_pair_updates(name, dlow, dhigh, items, res, ops);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);

    std::printf("file %s: %.1f MB, nset %d, nbin %d, limits %.3f %.3f A, best of %d\n",
                name.c_str(), mb, items.nset, nbin, static_cast<double>(dlow),
                static_cast<double>(dhigh), repeats);
    std::printf("%-28s %10s %10s\n", "stage", "seconds", "MB/s");
    std::printf("%-28s %10.3f %10.1f\n", "first pass (get_nset_reso)", best1, mb / best1);
    std::printf("%-28s %10.6f %10s\n", "shells (setbin)", best_bin, "-");
    std::printf("%-28s %10.3f %10.1f\n", "second pass (korvel_file)", best2, mb / best2);
    // The second pass reads the same lines as the first; what it takes beyond the first pass is
    // mostly the merging and the pair sums.
    std::printf("pair-sum record updates: %lld, %.3g per second of the second pass, %.3g per "
                "second of its excess over the first pass\n",
                static_cast<long long>(updates), static_cast<double>(updates) / best2,
                static_cast<double>(updates) / std::max(best2 - best1, 1e-9));
    std::printf("nbin=%d nset=%d harness peak RSS %ld KiB\n", nbin, items.nset, ru.ru_maxrss);
  } catch (const kt::Stop& s) {
    std::fprintf(stderr, "kt_bench: stop: %s\n", std::string(s.message()).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kt_bench: %s\n", e.what());
    return 2;
  }
  return 0;
}
