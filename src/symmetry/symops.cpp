/*
 * getops copies the operators of one space-group number from static tables into a SymOps.
 * find_table searches kTables linearly by number. Each table row names a run of nop consecutive
 * rows in kOps, starting at index first. Compile-time checks make sure the runs lie back to back
 * and cover kOps exactly, so the copy cannot read past the operator table.
 */
#include "symmetry/symops.hpp"

#include "common/stop.hpp"             // stop
#include "common/text.hpp"             // write_free
#include "symmetry/symops_tables.hpp"  // kTables, kOps

namespace kt {

namespace {

using symops_tables::kNumOps;
using symops_tables::kNumTables;
using symops_tables::kOps;
using symops_tables::kTables;

// Sums nop over tables whose number lies in [lo, hi]. The check below uses 1..230, so it counts
// only the standard settings and leaves out the numbers above 1000.
constexpr int32_t total_ops(int32_t lo, int32_t hi) {
  int32_t sum = 0;
  for (const auto& t : kTables) {
    if (t.number >= lo && t.number <= hi) sum += t.nop;
  }
  return sum;
}

// Each table must start where the previous run ended, with no gap or overlap, and ncenop must be
// at least 1 and divide nop, which nsym() relies on.
constexpr bool tables_consistent() {
  int32_t next = 0;
  for (int i = 0; i < kNumTables; ++i) {
    const auto& t = kTables[i];
    if (t.first != next || t.ncenop < 1 || t.nop % t.ncenop != 0) return false;
    if (i > 0 && kTables[i - 1].number >= t.number) return false;  // sorted, unique
    next += t.nop;
  }
  return next == kNumOps;
}

static_assert(sizeof(symops_tables::OpRow) == 12);
static_assert(kNumTables == 266);
static_assert(total_ops(1, 230) == 4425);
static_assert(tables_consistent());

// Returns nullptr for any number not in the tables, including zero and negative numbers.
const symops_tables::TableRow* find_table(int32_t number) {
  for (const auto& t : kTables) {
    if (t.number == number) return &t;
  }
  return nullptr;
}

}  // namespace

void getops(int32_t spgnum, SymOps& ops, std::ostream& out) {
  // The old table goes first, also when the number is refused; ncenop keeps its value then.
  ops.op.clear();
  ops.nop = 0;
  const symops_tables::TableRow* t = find_table(spgnum);
  if (t == nullptr) {
    write_free(out, {spgnum, " is an invalid spacegroup number"});
    stop("ERROR in s/r getops");
  }
  // Each operator takes 12 ints: three rows, each of three rotation entries plus one translation.
  ops.op.resize(static_cast<size_t>(12 * t->nop));
  int32_t* dst = ops.op.data();
  for (int32_t n = 0; n < t->nop; ++n, dst += 12) {
    const int8_t* row = kOps[t->first + n].v;
    for (int j = 0; j < 12; ++j) dst[j] = row[j];
  }
  // The count is set only after the copy, so a refused number leaves nop at 0 and op empty.
  ops.nop = t->nop;
  ops.ncenop = t->ncenop;
}

}  // namespace kt
