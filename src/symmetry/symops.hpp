// The symmetry operators of a space-group number (symops_mod) and getops, which fills them.
// Operators are integer rotation rows plus a translation in twelfths of a cell edge.
#pragma once

#include <cstdint>    // int32_t
#include <ostream>    // the failure line of getops
#include <vector>     // op storage

namespace kt {

// op(4,3,nop), first index fastest: op[(j-1) + (i-1)*4 + (n-1)*12] with j = 1..3 the rotation
// row i of operator n and j = 4 its translation in twelfths. Operator 1 is the identity; the
// operators come in ncenop blocks of nsym(), block c being block 1 plus the c-th centring vector.
struct SymOps {
  std::vector<int32_t> op;
  int32_t nop = 0;
  int32_t ncenop = 0;
  // Operators without centring (the first block).
  int32_t nsym() const { return ncenop > 0 ? nop / ncenop : 0; }
  const int32_t* data() const { return op.data(); }
};

// Fills ops for a space-group number (1..230 or one of the 36 alternative settings above 1000).
// An unknown number writes "<number> is an invalid spacegroup number" and stops with
// "ERROR in s/r getops".
void getops(int32_t spgnum, SymOps& ops, std::ostream& out);

}  // namespace kt
