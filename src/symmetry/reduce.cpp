// Reduction to the unique reflection, unpacking and the centric test: integer arithmetic on the
// rotation rows, op(j,i,n) = op[(j-1) + (i-1)*4 + (n-1)*12] for row i, column j.
#include "symmetry/reduce.hpp"

#include <cmath>    // std::round on float
#include <cstdlib>  // std::abs

#include "common/stop.hpp"  // kt::stop
#include "common/text.hpp"  // kt::Fixed, kt::write_fixed

namespace kt {
namespace {

// Two lines naming the unpacked and the unpackable triple, then the stop.
[[noreturn, gnu::cold, gnu::noinline]] void asuput_failed(const int32_t (&v)[9], int32_t ihkl,
                                                          int32_t iop, const int32_t* op,
                                                          std::ostream& out) {
  Fixed first;
  first.a("asuput");
  for (int32_t x : v) first.i(x, 6);
  write_fixed(out, first);
  const int32_t* o = op + 12 * (std::abs(iop) - 1);
  Fixed second;
  second.a("asuput").i(ihkl, 10).i(iop, 3);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) second.i(o[col + 4 * row], 3);
  }
  write_fixed(out, second);
  stop("error");
}

}  // namespace

void asuput(int32_t ih, int32_t ik, int32_t il, int32_t& jh, int32_t& jk, int32_t& jl,
            int32_t& ihkl, int32_t& iop, const int32_t* op, int32_t nsym, std::ostream& out) {
  if (ih > 511 || ih < -511 || ik > 511 || ik < -511 || il > 2047 || il < -2047) stop("asuput");
  if (nsym < 1) stop("asuput: no symmetry operators");
  // Within these limits and for the accepted tables (elements -1, 0, 1; at most h and k combined)
  // no image or packed index overflows 32 bits.
  // Taking the image when P > best, else the mate when -P > best, is the same as taking |P|
  // when it is larger, on the side of P's sign (a mate can only win for P < 0); the first
  // operator reaching the largest |P| wins. Branch-free, the triple is recomputed once at the end.
  int32_t best = -1;
  int32_t bop = 0;
  for (int32_t n = 0; n < nsym; ++n) {
    const int32_t* o = op + 12 * n;
    const int32_t h = ih * o[0] + ik * o[4] + il * o[8];
    const int32_t k = ih * o[1] + ik * o[5] + il * o[9];
    const int32_t l = ih * o[2] + ik * o[6] + il * o[10];
    const int32_t p = pack_hkl(h, k, l);
    const int32_t c = p < 0 ? -p : p;
    const int32_t signed_n = p < 0 ? -(n + 1) : n + 1;
    bop = c > best ? signed_n : bop;
    best = c > best ? c : best;
  }
  const int32_t* o = op + 12 * ((bop < 0 ? -bop : bop) - 1);
  const int32_t s = bop < 0 ? -1 : 1;
  const int32_t bh = s * (ih * o[0] + ik * o[4] + il * o[8]);
  const int32_t bk = s * (ih * o[1] + ik * o[5] + il * o[9]);
  const int32_t bl = s * (ih * o[2] + ik * o[6] + il * o[10]);
  jh = bh, jk = bk, jl = bl, ihkl = best, iop = bop;
  // Within the packing limits the unpacking is exact (checked for every such triple), so the
  // self-check can only fail outside them.
  if (bh > 511 || bh < -511 || bk > 511 || bk < -511 || bl > 2047 || bl < -2047) {
    int32_t kh, kk, kl;
    hkluncompress(best, kh, kk, kl);
    if (kh != bh || kk != bk || kl != bl) {
      asuput_failed({kh, kk, kl, bh, bk, bl, ih, ik, il}, best, bop, op, out);
    }
  }
}

void hkluncompress(int32_t ihkl, int32_t& h, int32_t& k, int32_t& l) {
  l = static_cast<int32_t>(std::round(static_cast<float>(ihkl) * 0x1p-20f));
  // l * 1048576 can reach 2^31 for the largest packed indices; the remainder itself fits.
  const int32_t rest = static_cast<int32_t>(int64_t{ihkl} - int64_t{l} * 1048576);
  h = static_cast<int32_t>(std::round(static_cast<float>(rest) * 0x1p-10f));
  k = rest - h * 1024;
}

bool is_centric(int32_t h, int32_t k, int32_t l, const int32_t* op, int32_t nsym) {
  for (int32_t n = 1; n < nsym; ++n) {
    const int32_t* o = op + 12 * n;
    if (h * o[0] + k * o[4] + l * o[8] == -h && h * o[1] + k * o[5] + l * o[9] == -k &&
        h * o[2] + k * o[6] + l * o[10] == -l) {
      return true;
    }
  }
  return false;
}

}  // namespace kt
