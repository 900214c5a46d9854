// Multi-start embedding: random starts refined in single precision, judged by the error on a
// held-out tenth of the known pairs; with its uniform generator (L'Ecuyer 1988).
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

namespace kt {

// L'Ecuyer's combined multiplicative congruential generator; numbers in (0, 1].
class LecuyerUniform {
 public:
  float next();

 private:
  int32_t s1_ = 2147483562;
  int32_t s2_ = 2147483398;
};

// The generator the whole process draws from; never reseeded by the program (tests may assign a
// fresh LecuyerUniform to it).
LecuyerUniform& process_uniform();

// Embeds n data sets as jdim-vectors from the known pairs of amat (purpose_in 0), keeping the
// best of many refined random starts. spread > 0 is the spread of the starts about the incoming
// result, otherwise it is derived and the starts lie about the origin; on return spread is the
// best fit error plus its test error.
void solve_mds(int32_t n, int32_t jdim, std::span<const float> amat,
               std::span<const int32_t> purpose_in, std::span<float> result, float& spread,
               std::ostream& out, LecuyerUniform& uniform = process_uniform());

// Single-precision sweep refinement of result in place; fiterr sums the squared errors of the
// pairs with purpose 0, testerr those of the pairs with purpose above 0.
void mds_scalarproduct_iter(int32_t n, int32_t jdim, std::span<const float> skalarprod,
                            std::span<float> result, std::span<const int32_t> purpose,
                            float& fiterr, float& testerr, std::ostream& out);

}  // namespace kt
