#include "embedding/solve_mds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "embedding/column_major.hpp"
#include "embedding/lapack.hpp"
#include "embedding/partner_system.hpp"

namespace kt {
namespace {

// Element (row, col) of a column-major matrix with leading dimension ld; all indices 0-based.

// "    syevr eigenvalues=" or "new syevr eigenvalues=" followed by the values, ten to a line;
// values past the tenth continue on further lines under the same columns.
void write_eigenvalues(std::ostream& out, const char* text, const std::vector<double>& d,
                       int32_t count) {
  int32_t k = 0;
  do {
    Fixed line;
    if (k == 0) {
      line.a(text);
    } else {
      line.x(22);
    }
    for (int32_t j = 0; j < 10 && k < count; ++j, ++k) line.f(d[k], 10, 3);
    write_fixed(out, line);
  } while (k < count);
}

}  // namespace

void mds_start_vector(int32_t n, std::span<const float> amat, std::span<const int32_t> purpose,
                      std::span<float> x) {
  for (int32_t i = 0; i < n; ++i) {
    x[i] = 0.0f;
    int32_t count = 0;
    for (int32_t l = 0; l < n; ++l) {
      if (purpose[at(l, i, n)] == 0) {
        x[i] += std::fabs(amat[at(l, i, n)]);
        ++count;
      }
    }
    if (count == 0) stop("x(i) undefined");
    x[i] = x[i] / static_cast<float>(count);
  }
  float s = 0.0f;
  for (int32_t i = 0; i < n; ++i) s += x[i];
  const float t = std::sqrt(s / static_cast<float>(n));
  for (int32_t i = 0; i < n; ++i) {
    // All known correlations 0 give t = 0: the start vector is then 0, not 0/0.
    x[i] = t == 0.0f ? 0.0f : x[i] / t;
    if (x[i] > 1.0f) x[i] = 1.0f;
  }
}

int32_t mds_sign_repair(int32_t n, std::span<const float> amat, std::span<const int32_t> purpose,
                        std::span<float> x, std::span<int32_t> nright, std::span<int32_t> nwrong) {
  for (int32_t i = 0; i < n; ++i) {
    nright[i] = 0;
    nwrong[i] = 0;
    for (int32_t l = 0; l < n; ++l) {
      if (purpose[at(l, i, n)] != 0) continue;
      if (amat[at(l, i, n)] < 0.0f) {
        ++nwrong[i];
      } else {
        ++nright[i];
      }
    }
  }
  int32_t taken_care_total = 0;
  int32_t previous = -1;
  for (int32_t pass = 0; pass < n; ++pass) {
    int32_t best = -1;
    int32_t choice = -1;
    for (int32_t i = 0; i < n; ++i) {
      if (nwrong[i] - nright[i] > best) {
        best = nwrong[i] - nright[i];
        choice = i;
      }
    }
    if (choice < 0 || choice == previous) break;
    x[choice] = -x[choice];
    std::swap(nright[choice], nwrong[choice]);
    previous = choice;
    // Counts are moved, never recounted: a zero product moves a count to nright at every flip.
    for (int32_t l = 0; l < n; ++l) {
      if (purpose[at(l, choice, n)] != 0) continue;
      const float p = (x[l] * x[choice]) * amat[at(l, choice, n)];
      if (p >= 0.0f) {
        ++nright[l];
        --nwrong[l];
      } else {
        --nright[l];
        ++nwrong[l];
      }
    }
    taken_care_total += best;
  }
  return taken_care_total;
}

void solve_mds_neu(int32_t nset, int32_t jdim, std::span<const float> cc,
                   std::span<const int32_t> purpose, std::span<float> result, std::ostream& out) {
  const int32_t n = nset;
  if (jdim < 1 || jdim > n) {
    stop("solve_mds_neu: dimension " + std::to_string(jdim) + " is not between 1 and " +
         std::to_string(n));
  }
  std::vector<float> x(n);
  mds_start_vector(n, cc, purpose, x);

  std::vector<int32_t> nright(n), nwrong(n);
  const int32_t taken_care_total = mds_sign_repair(n, cc, purpose, x, nright, nwrong);
  // Known entries below 0 over both triangles: each such pair counts twice.
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  int32_t negatives = 0;
  for (std::size_t e = 0; e < nn; ++e) {
    if (purpose[e] == 0 && cc[e] < 0.0f) ++negatives;
  }
  write_free(out, {"taken_care_total, # negatives =", 2 * taken_care_total, negatives});

  // Three one-dimensional least-squares sweeps; x(i) is replaced at once.
  for (int sweep = 0; sweep < 3; ++sweep) {
    for (int32_t i = 0; i < n; ++i) {
      float s1 = 0.0f;
      float s2 = 0.0f;
      for (int32_t l = 0; l < n; ++l) {
        if (purpose[at(l, i, n)] != 0) continue;
        s1 += x[l] * cc[at(l, i, n)];
        s2 += x[l] * x[l];
      }
      // Partners all at 0 give s2 = 0: x(i) becomes 0 instead of a quotient without value.
      x[i] = s2 == 0.0f ? 0.0f : s1 / s2;
    }
  }

  // The filled matrix: known pairs keep their correlation, all else gets x(j)*x(l).
  std::vector<double> a8(nn);
  for (std::size_t e = 0; e < nn; ++e) a8[e] = static_cast<double>(cc[e]);
  int32_t nknown = 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t l = j; l < n; ++l) {
      if (purpose[at(l, j, n)] == 0) {
        ++nknown;
      } else {
        const double v = static_cast<double>(x[j] * x[l]);
        a8[at(l, j, n)] = v;
        a8[at(j, l, n)] = v;
      }
    }
  }

  std::vector<double> d(n, 0.0);
  std::vector<double> v(nn, 0.0);
  int32_t found = 0;
  const int32_t info = dsyevr('V', 'I', 'U', n, a8.data(), n, n - jdim + 1, n, found, d.data(),
                              v.data(), n);
  if (info != 0) {
    write_free(out, {"info=", info});
    // What the solver left is undefined: start from zero vectors.
    std::fill(d.begin(), d.end(), 0.0);
    std::fill(v.begin(), v.end(), 0.0);
  }
  write_eigenvalues(out, "    syevr eigenvalues=", d, jdim);

  // Rescale all but the largest; n*n + n in 64 bits, 2*nknown formed in single precision.
  const double nsq_plus_n = static_cast<double>(static_cast<int64_t>(n) * n + n);
  const float nknown_f = static_cast<float>(nknown);
  const double two_nknown = static_cast<double>(nknown_f + nknown_f);
  for (int32_t k = 0; k < jdim - 1; ++k) d[k] = (d[k] * nsq_plus_n) / two_nknown;
  write_eigenvalues(out, "new syevr eigenvalues=", d, jdim);

  // Dimension k takes eigenpair jdim + 1 - k (1-based): dimension 1 the largest.
  for (int32_t k = 0; k < jdim; ++k) {
    const int32_t pair = jdim - 1 - k;
    const double e = d[pair];
    const double root = std::sqrt(e > 0.0 ? e : 0.0);
    for (int32_t i = 0; i < n; ++i) {
      result[at(k, i, jdim)] = static_cast<float>(root * v[at(i, pair, n)]);
    }
  }

  mds_scalarproduct_iter_neu(n, jdim, cc, result, purpose, out);
}

void mds_scalarproduct_iter_neu(int32_t n, int32_t jdim, std::span<const float> skalarprod,
                                std::span<float> result, std::span<const int32_t> purpose,
                                std::ostream& out) {
  // Length cap of the start vectors, in single precision with a double-precision division.
  int32_t shortened = 0;
  for (int32_t j = 0; j < n; ++j) {
    float s = 0.0f;
    for (int32_t k = 0; k < jdim; ++k) s += result[at(k, j, jdim)] * result[at(k, j, jdim)];
    if (static_cast<double>(s) > 1.0) {
      const double root = std::sqrt(static_cast<double>(s));
      for (int32_t k = 0; k < jdim; ++k) {
        result[at(k, j, jdim)] = static_cast<float>(static_cast<double>(result[at(k, j, jdim)]) /
                                                    root);
      }
      ++shortened;
    }
  }
  if (shortened > 0) write_free(out, {shortened, " vectors were shortened"});

  const std::size_t nvec = static_cast<std::size_t>(jdim) * static_cast<std::size_t>(n);
  std::vector<double> result8(result.begin(), result.begin() + nvec);
  std::vector<double> temp(static_cast<std::size_t>(n) * static_cast<std::size_t>(jdim));
  std::vector<double> b(std::max<int32_t>(n, jdim));
  std::vector<int32_t> partners(n);
  std::vector<int32_t> jpvt(jdim);
  const double rcond = 100.0 * std::numeric_limits<double>::epsilon();

  double best_phi = std::numeric_limits<double>::max();
  int32_t l = 1;
  for (;; ++l) {
    double phi = 0.0;
    int32_t pairs = 0;
    for (int32_t a = 0; a < n - 1; ++a) {
      for (int32_t c = a + 1; c < n; ++c) {
        if (purpose[at(a, c, n)] != 0) continue;
        double dot = 0.0;
        for (int32_t k = 0; k < jdim; ++k) dot += result8[at(k, a, jdim)] * result8[at(k, c, jdim)];
        const double diff = dot - static_cast<double>(skalarprod[at(a, c, n)]);
        phi += diff * diff;
        ++pairs;
      }
    }
    // Without any counted pair the mean is printed as 0.
    const double mean = pairs > 0 ? phi / static_cast<double>(pairs) : 0.0;
    write_free(out, {"l,phi,phi/n=", l, phi, mean});
    if (!(phi < best_phi)) break;
    best_phi = phi;
    for (std::size_t e = 0; e < nvec; ++e) result[e] = static_cast<float>(result8[e]);
    if (l == 20) break;

    for (int32_t i = 0; i < n; ++i) {
      int32_t irank = 0, info = 0;
      const Refit r = refit_item(i, n, jdim, purpose, skalarprod, result8.data(), partners,
                                 temp.data(), b.data(), jpvt, rcond, irank, info);
      if (r == Refit::TooFewPartners && l == 1) {
        write_free(out, {"cannot determine item", i + 1});
      } else if (r == Refit::Unsolved) {
        write_free(out, {"undetermined i,irank,info:", i + 1, irank, info});
      }
    }
  }
  write_free(out, {"stopped iterations at l=", l});
}

}  // namespace kt
