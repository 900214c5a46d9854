// kt_gendata: writes a synthetic reflection file and the group of every data set in it.

#include <cstdio>     // std::fprintf
#include <fstream>    // output files
#include <stdexcept>  // error reports
#include <string>
#include <vector>

#include "gendata.hpp"

namespace {

const char kUsage[] =
    "usage: kt_gendata --out FILE --groups-out FILE [--spg N] [--cell a,b,c,al,be,ga]\n"
    "         [--dmin X] [--dmax Y] [--nsets N] [--nuniq N] [--groups K] [--completeness F]\n"
    "         [--seed S] [--anomalous F] [--misfits F] [--friedel-false]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments the usage goes to stderr and the exit status is 2; an explicit -h or --help
  // as the first argument prints it to stdout and exits 0.
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  try {
    const kt::GenOptions opt = kt::parse_gendata_args(args);
    // Both files are opened before any generation, so an unopenable path fails with status 2
    // before data is written; binary mode stops newline translation, keeping output identical
    // across platforms.
    std::ofstream hkl(opt.out, std::ios::binary);
    std::ofstream groups(opt.groups_out, std::ios::binary);
    if (!hkl) throw std::invalid_argument("cannot open " + opt.out);
    if (!groups) throw std::invalid_argument("cannot open " + opt.groups_out);
    const kt::GenStats st = kt::generate_reflections(opt, hkl, groups);
    // Closing flushes the buffered output, so write failures appear only in the stream state
    // checked after close.
    hkl.close();
    groups.close();
    if (!hkl) throw std::runtime_error("error writing " + opt.out);
    if (!groups) throw std::runtime_error("error writing " + opt.groups_out);
    std::printf("%s: %lld data lines, %d unique reflections (%d drawn of %d in range), "
                "%lld misfits, %lld pair updates\n",
                opt.out.c_str(), static_cast<long long>(st.lines), st.nuniq, st.selected,
                st.candidates,
                static_cast<long long>(st.misfits), static_cast<long long>(st.pair_updates));
    // Asking for more unique reflections than the range holds is not an error: the file is still
    // written and the exit status stays 0, with only a warning (nuniq 0 never triggers it).
    if (opt.nuniq > st.candidates) {
      std::fprintf(stderr, "kt_gendata: only %d unique reflections in the range, %d asked for\n",
                   st.candidates, opt.nuniq);
    }
  } catch (const std::exception& e) {
    // Bad options, unopenable files and write failures all print their message followed by the
    // usage and exit 2.
    std::fprintf(stderr, "kt_gendata: %s\n%s", e.what(), kUsage);
    return 2;
  }
  return 0;
}
