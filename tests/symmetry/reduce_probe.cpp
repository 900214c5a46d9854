// Answers reduction queries for the gemmi cross-check. Reads lines from standard input:
//   "G <number>"  selects a space group (getops) and prints "G <number> <nsym>";
//   "R <h> <k> <l>"  prints "<jh> <jk> <jl> <ihkl> <iop> <centric of rep> <centric of hkl>";
//   "S <symbol>"  prints "S <number>" from spgnam2num.
#include <cstdio>
#include <sstream>
#include <string_view>

#include "common/stop.hpp"
#include "symmetry/reduce.hpp"
#include "symmetry/spgnam.hpp"
#include "symmetry/symops.hpp"

int main() {
  kt::SymOps ops;
  char line[256];
  try {
    while (std::fgets(line, sizeof line, stdin)) {
      int h, k, l;
      if (line[0] == 'G') {
        int number;
        if (std::sscanf(line + 1, "%d", &number) != 1) return 2;
        std::ostringstream out;
        kt::getops(number, ops, out);
        std::printf("G %d %d\n", number, ops.nsym());
      } else if (line[0] == 'R' && std::sscanf(line + 1, "%d %d %d", &h, &k, &l) == 3) {
        int32_t jh, jk, jl, ihkl, iop;
        std::ostringstream out;
        kt::asuput(h, k, l, jh, jk, jl, ihkl, iop, ops.data(), ops.nsym(), out);
        std::printf("%d %d %d %d %d %d %d\n", jh, jk, jl, ihkl, iop,
                    kt::is_centric(jh, jk, jl, ops.data(), ops.nsym()) ? 1 : 0,
                    kt::is_centric(h, k, l, ops.data(), ops.nsym()) ? 1 : 0);
      } else if (line[0] == 'S' && line[1] == ' ') {
        std::string_view symbol(line + 2);
        if (!symbol.empty() && symbol.back() == '\n') symbol.remove_suffix(1);
        std::ostringstream out;
        std::printf("S %d\n", kt::spgnam2num(symbol, out));
      } else {
        return 2;
      }
    }
  } catch (const kt::Stop& s) {
    std::fprintf(stderr, "stop: %s\n", s.what());
    return 1;
  }
  return 0;
}
