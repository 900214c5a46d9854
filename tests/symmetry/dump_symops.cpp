// Prints operator tables for the gemmi cross-check: for each number (all accepted numbers when
// none is given) a line "number nop ncenop", then one line of 12 integers per operator.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "common/stop.hpp"
#include "symmetry/symops.hpp"
#include "symmetry/symops_tables.hpp"

int main(int argc, char** argv) {
  std::vector<int32_t> numbers;
  for (int i = 1; i < argc; ++i) numbers.push_back(static_cast<int32_t>(std::atol(argv[i])));
  if (numbers.empty())
    for (const auto& t : kt::symops_tables::kTables) numbers.push_back(t.number);
  kt::SymOps ops;
  for (int32_t number : numbers) {
    std::ostringstream out;
    try {
      kt::getops(number, ops, out);
    } catch (const kt::Stop& e) {
      std::fprintf(stderr, "%s%s\n", out.str().c_str(), e.what());
      return 1;
    }
    std::printf("%d %d %d\n", number, ops.nop, ops.ncenop);
    for (int32_t n = 0; n < ops.nop; ++n) {
      for (int j = 0; j < 12; ++j) std::printf(j ? " %d" : "%d", ops.op[12 * n + j]);
      std::printf("\n");
    }
  }
  return 0;
}
