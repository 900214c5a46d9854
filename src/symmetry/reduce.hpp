// Reduction of a reflection to the representative of its unique reflection (rotations plus
// Friedel's law), the packed index of that representative, and the centric test.
#pragma once

#include <cstdint>  // int32_t
#include <ostream>  // the two lines of a failed self-check

namespace kt {

// Packed index of a triple; one-to-one for |h|, |k| <= 511 and |l| <= 2047.
constexpr int32_t pack_hkl(int32_t h, int32_t k, int32_t l) { return l * 1048576 + h * 1024 + k; }

// Reduces (ih, ik, il) with the first nsym operators of op (layout op(4,3,n), only the rotation
// rows are read) to the representative (jh, jk, jl) with the largest packed index ihkl among the
// images and their Friedel mates; iop = +n for the image under operator n, -n for its mate.
// Stops with "asuput" for |ih| > 511, |ik| > 511 or |il| > 2047; when the representative does not
// survive packing writes two lines to out and stops with "error". nsym must be at least 1.
void asuput(int32_t ih, int32_t ik, int32_t il, int32_t& jh, int32_t& jk, int32_t& jl,
            int32_t& ihkl, int32_t& iop, const int32_t* op, int32_t nsym, std::ostream& out);

// Unpacks a packed index (the float rounding steps are part of the result for indices that do
// not survive packing).
void hkluncompress(int32_t ihkl, int32_t& h, int32_t& k, int32_t& l);

// True when some operator 2..nsym maps (h,k,l) onto (-h,-k,-l).
bool is_centric(int32_t h, int32_t k, int32_t l, const int32_t* op, int32_t nsym);

}  // namespace kt
