/*
 * Diagonalises a symmetric matrix with cyclic Jacobi sweeps that rotate only the strict upper
 * triangle. The rotations are collected in v, and each sweep's diagonal shifts are summed in zw
 * and folded into bw and d when the sweep ends. The lower triangle is never written, so it is
 * copied back over the upper one at the end. The eigenpairs are then sorted together.
 */
#include "embedding/jacobi.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "embedding/column_major.hpp"

namespace kt {
namespace {


// Applies the rotation to the pair (x, y): the formulas in this exact order of operations.
inline void rotate(double& x, double& y, double s, double tau) {
  const double g = x;
  const double h = y;
  x = g - s * (h + g * tau);
  y = h + s * (g - h * tau);
}

}  // namespace

void jacobi_eigenvalue(int32_t n, std::span<double> a, int32_t maxsweeps, std::span<double> v,
                       std::span<double> d, int32_t& nsweeps, int32_t& nrotations) {
  if (n < 1) stop("jacobi_eigenvalue: matrix order " + std::to_string(n) + " is below 1");
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  for (std::size_t e = 0; e < nn; ++e) v[e] = 0.0;
  for (int32_t j = 0; j < n; ++j) v[at(j, j, n)] = 1.0;
  for (int32_t i = 0; i < n; ++i) d[i] = a[at(i, i, n)];
  std::vector<double> bw(d.begin(), d.begin() + n);
  std::vector<double> zw(n, 0.0);
  nsweeps = 0;
  nrotations = 0;

  while (nsweeps < maxsweeps) {
    ++nsweeps;
    double sum = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < j; ++i) sum += a[at(i, j, n)] * a[at(i, j, n)];
    }
    // Off-diagonal norm over 4n; e.g. n 2 with a01 = 8 gives sum 64 and thresh 8/8 = 1. A zero
    // value means the matrix is already diagonal, which ends the loop early.
    const double thresh = std::sqrt(sum) / static_cast<double>(4 * n);
    if (thresh == 0.0) break;

    for (int32_t p = 0; p < n; ++p) {
      for (int32_t q = p + 1; q < n; ++q) {
        double& apq = a[at(p, q, n)];
        const double gapq = 10.0 * std::fabs(apq);
        // After four sweeps, an element too small to change either diagonal entry in floating
        // point, even when multiplied by ten, is zeroed without a rotation.
        if (nsweeps > 4 && std::fabs(d[p]) + gapq == std::fabs(d[p]) &&
            std::fabs(d[q]) + gapq == std::fabs(d[q])) {
          apq = 0.0;
          continue;
        }
        if (std::fabs(apq) < thresh) continue;

        double h = d[q] - d[p];
        double t;
        // When h dwarfs apq, t = apq/h stands in for the small root, which keeps theta squared
        // from being formed and overflowing.
        if (std::fabs(h) + gapq == std::fabs(h)) {
          t = apq / h;
        } else {
          const double theta = (0.5 * h) / apq;
          // The smaller root of t^2 + 2 theta t - 1 = 0 keeps the rotation angle at most a quarter
          // turn.
          t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
          if (theta < 0.0) t = -t;
        }
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        const double tau = s / (c + 1.0);
        // h becomes the diagonal shift: d[p] loses t*apq and d[q] gains it, while zw collects the
        // same shifts for the end of the sweep.
        h = t * apq;
        zw[p] = zw[p] - h;
        zw[q] = zw[q] + h;
        d[p] = d[p] - h;
        d[q] = d[q] + h;
        apq = 0.0;

        // Split by where j lies relative to p and q, so that every element read and written stays
        // in the strict upper triangle.
        for (int32_t j = 0; j < p; ++j) rotate(a[at(j, p, n)], a[at(j, q, n)], s, tau);
        for (int32_t j = p + 1; j < q; ++j) rotate(a[at(p, j, n)], a[at(j, q, n)], s, tau);
        for (int32_t j = q + 1; j < n; ++j) rotate(a[at(p, j, n)], a[at(q, j, n)], s, tau);
        for (int32_t j = 0; j < n; ++j) rotate(v[at(j, p, n)], v[at(j, q, n)], s, tau);
        ++nrotations;
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      // Rebuilding d from bw plus the summed shifts, instead of keeping the in-sweep updates,
      // limits the rounding that many small steps would pile up.
      bw[i] = bw[i] + zw[i];
      d[i] = bw[i];
      zw[i] = 0.0;
    }
  }

  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) a[at(i, j, n)] = a[at(j, i, n)];
  }

  // Selection sort, ascending; moves the eigenvectors along.
  std::vector<double> w(n);
  // A column swap happens only when the minimum is not already at k, so equal eigenvalues keep
  // their order.
  for (int32_t k = 0; k < n - 1; ++k) {
    int32_t m = k;
    for (int32_t l = k + 1; l < n; ++l) {
      if (d[l] < d[m]) m = l;
    }
    if (m == k) continue;
    std::swap(d[m], d[k]);
    for (int32_t i = 0; i < n; ++i) w[i] = v[at(i, m, n)];
    for (int32_t i = 0; i < n; ++i) v[at(i, m, n)] = v[at(i, k, n)];
    for (int32_t i = 0; i < n; ++i) v[at(i, k, n)] = w[i];
  }
}

}  // namespace kt
