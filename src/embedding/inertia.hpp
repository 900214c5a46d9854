// Turns a point set onto the principal axes of its inertia tensor about the origin
// (unit weights), in single precision.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

namespace kt {

// xvec (dim by n, column i is point i) is replaced by the components of every point along the
// eigenvectors of the tensor, the smallest eigenvalue first; prints eigenvalues and eigenvectors.
void inertia_align(int32_t n, int32_t dim, std::span<float> xvec, std::ostream& out);

}  // namespace kt
