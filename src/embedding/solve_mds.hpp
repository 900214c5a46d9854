// Embedding of the data sets as short vectors: the start solution from the largest eigenpairs
// of the filled correlation matrix, then the per-data-set least-squares refinement.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

namespace kt {

// Fills result (jdim by nset, column i the vector of data set i) so that the dot products of the
// vectors approximate the correlations of the known pairs (purpose 0). Stops the run with
// "x(i) undefined" when a data set has no known partner. cc and purpose are nset by nset.
void solve_mds_neu(int32_t nset, int32_t jdim, std::span<const float> cc,
                   std::span<const int32_t> purpose, std::span<float> result, std::ostream& out);

// Refines the start vectors in result in place and leaves the vectors of the best fit; caps every
// start vector at length 1 first.
void mds_scalarproduct_iter_neu(int32_t n, int32_t jdim, std::span<const float> skalarprod,
                                std::span<float> result, std::span<const int32_t> purpose,
                                std::ostream& out);

// The steps of the start solution before the eigenproblem, exposed for tests.
// One value per data set from its mean absolute correlation, scaled and capped at 1.
void mds_start_vector(int32_t n, std::span<const float> amat, std::span<const int32_t> purpose,
                      std::span<float> x);
// Greedy sign repair of x; fills the agreeing/disagreeing partner counts and returns the sum of
// the excesses of the flipped data sets.
int32_t mds_sign_repair(int32_t n, std::span<const float> amat, std::span<const int32_t> purpose,
                        std::span<float> x, std::span<int32_t> nright, std::span<int32_t> nwrong);

}  // namespace kt
