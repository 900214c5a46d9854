// All eigenpairs of a real symmetric matrix by Jacobi's cyclic method with a threshold,
// in double precision; eigenvalues ascending, eigenvectors as columns.
#pragma once

#include <cstdint>
#include <span>

namespace kt {

// a (n by n) supplies its diagonal and strict upper triangle; on return its strict upper triangle
// mirrors the lower one. v (n by n) gets the eigenvectors, d (n) the eigenvalues ascending.
// nsweeps counts the sweeps begun (at most maxsweeps), nrotations the rotations applied.
// Stops the run when n is below 1.
void jacobi_eigenvalue(int32_t n, std::span<double> a, int32_t maxsweeps, std::span<double> v,
                       std::span<double> d, int32_t& nsweeps, int32_t& nrotations);

}  // namespace kt
