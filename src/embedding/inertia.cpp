/*
 * Builds the inertia tensor of the points about the origin, with every point weighted 1. It
 * diagonalises the tensor with the single-precision LAPACK symmetric eigen-solver, prints the
 * result, and rotates every point into the eigenvector frame in place. Once the solver has used
 * the tensor buffer, the same buffer holds the rotation matrix.
 */
#include "embedding/inertia.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/text.hpp"
#include "embedding/column_major.hpp"
#include "embedding/lapack.hpp"

namespace kt {

void inertia_align(int32_t n, int32_t dim, std::span<float> xvec, std::ostream& out) {
  const std::size_t dd = static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim);
  std::vector<float> tensor(dd, 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < dim; ++j) {
      for (int32_t k = 0; k < dim; ++k) {
        // A diagonal term adds the squares of the other coordinates, and an off-diagonal term
        // subtracts their product; e.g. dim 3 and point (1,2,0) give T00 += 4, T11 += 1, T22 += 5,
        // T01 -= 2.
        if (j == k) {
          for (int32_t l = 0; l < dim; ++l) {
            if (l != j) tensor[at(j, j, dim)] += xvec[at(l, i, dim)] * xvec[at(l, i, dim)];
          }
        } else {
          tensor[at(k, j, dim)] -= xvec[at(k, i, dim)] * xvec[at(j, i, dim)];
        }
      }
    }
  }

  std::vector<float> eigenvalues(dim, 0.0f);
  std::vector<float> eigenvectors(dd, 0.0f);
  int32_t found = 0;
  const int32_t ld = std::max(1, dim);
  // Range 'A' asks for every eigenpair in ascending order, so the il/iu bounds are not used; 'U'
  // makes the solver read only the upper triangle, and it overwrites tensor.
  const int32_t info = ssyevr('V', 'A', 'U', dim, tensor.data(), ld, 1, dim, found,
                              eigenvalues.data(), eigenvectors.data(), ld);
  if (info != 0) {
    write_free(out, {"SYEVR problem, info=", info});
    // What the solver left is undefined: keep the frame (zero eigenvalues, identity axes).
    std::fill(eigenvalues.begin(), eigenvalues.end(), 0.0f);
    std::fill(eigenvectors.begin(), eigenvectors.end(), 0.0f);
    for (int32_t k = 0; k < dim; ++k) eigenvectors[at(k, k, dim)] = 1.0f;
  }

  FreeStatement values;
  values << "Eigenvalues:";
  for (int32_t k = 0; k < dim; ++k) values << eigenvalues[k];
  out << values.str();
  write_free(out, {"Eigenvektoren:"});
  for (int32_t k = 0; k < dim; ++k) {
    FreeStatement vec;
    for (int32_t j = 0; j < dim; ++j) vec << eigenvectors[at(j, k, dim)];
    out << vec.str();
  }

  // The rotation matrix is the transpose of the eigenvectors; new points from the old ones.
  for (int32_t r = 0; r < dim; ++r) {
    // Row r of the rotation is eigenvector r, so new coordinate r of a point is its projection
    // onto that eigenvector.
    for (int32_t k = 0; k < dim; ++k) tensor[at(r, k, dim)] = eigenvectors[at(k, r, dim)];
  }
  // Uses a separate buffer because each output column needs every old coordinate of its point, and
  // writing into xvec directly would overwrite some of them first.
  std::vector<float> product(static_cast<std::size_t>(dim) * static_cast<std::size_t>(n));
  for (int32_t c = 0; c < n; ++c) {
    for (int32_t r = 0; r < dim; ++r) {
      float sum = 0.0f;
      for (int32_t k = 0; k < dim; ++k) sum += tensor[at(r, k, dim)] * xvec[at(k, c, dim)];
      product[at(r, c, dim)] = sum;
    }
  }
  std::copy(product.begin(), product.end(), xvec.begin());
}

}  // namespace kt
