/*
 * Draws uniform numbers from a two-stream combined congruential generator whose state lasts for
 * the whole process, so every result depends on all earlier draws. solve_mds uses the draws to
 * turn some known pairs into test pairs and to scatter random starts. mds_scalarproduct_iter
 * refines each start by sweeps of per-item least-squares solves and returns the fit and test
 * errors through its reference arguments. solve_mds takes those two errors as the score of the
 * trial and keeps the start with the lowest sum.
 */
#include "embedding/multistart.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "embedding/column_major.hpp"
#include "embedding/lapack.hpp"
#include "embedding/partner_system.hpp"

namespace kt {

float LecuyerUniform::next() {
  // The 64-bit product keeps the multiplication from overflowing int32 when the state is near
  // 2^31.
  s1_ = static_cast<int32_t>((int64_t{40014} * s1_) % 2147483563);
  s2_ = static_cast<int32_t>((int64_t{40692} * s2_) % 2147483399);
  int32_t z = s1_ - s2_;
  // Wrapping the difference keeps z at least 1, so scaling by 2^-31 never gives 0.
  if (z <= 0) z += 2147483562;
  return static_cast<float>(z) * 0x1p-31f;
}

LecuyerUniform& process_uniform() {
  // A function-local static, created on first use and shared by every caller that relies on the
  // default argument.
  static LecuyerUniform uniform;
  return uniform;
}

void solve_mds(int32_t n, int32_t jdim, std::span<const float> amat,
               std::span<const int32_t> purpose_in, std::span<float> result, float& spread,
               std::ostream& out, LecuyerUniform& uniform) {
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  const std::size_t nvec = static_cast<std::size_t>(jdim) * static_cast<std::size_t>(n);
  std::vector<int32_t> purpose(purpose_in.begin(), purpose_in.begin() + nn);

  // About a tenth of the known pairs become test pairs; the lower triangle decides.
  int32_t known = 0;
  int32_t tests = 0;
  for (int32_t i = 0; i < n - 1; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      // Reads the lower triangle once per pair, with i < j. A chosen pair is flagged in both
      // triangles because the sweeps read purpose(a,c) with a < c.
      if (purpose[at(j, i, n)] != 0) continue;
      ++known;
      if (uniform.next() < 0.1f) {
        ++tests;
        purpose[at(j, i, n)] = 1;
        purpose[at(i, j, n)] = 1;
      }
    }
  }
  const int32_t fits = known - tests;

  int32_t entries = 0;
  for (std::size_t e = 0; e < nn; ++e) {
    if (purpose[e] == 0) ++entries;
  }
  // Counts both triangles, so each fitted pair is counted twice; with no entries, ratio below
  // would be 0 and the trial count infinite.
  if (entries == 0) stop("solve_mds: no known pair left to fit");

  float rmult = 0.0f;
  std::vector<float> start(nvec, 0.0f);
  if (spread > 0.0f) {
    rmult = spread;
    // Warm start: the incoming result is the base of the starts and spread their width.
    std::copy(result.begin(), result.begin() + nvec, start.begin());
  } else {
    // entries > 0 above implies at least one known entry of the caller's mask.
    float largest = 0.0f;
    for (std::size_t e = 0; e < nn; ++e) {
      if (purpose_in[e] == 0) largest = std::max(largest, std::fabs(amat[e]));
    }
    // The entries are scalar products, about squared lengths, so the square root gives the scale
    // of the vectors.
    rmult = std::sqrt(largest);
    write_free(out, {"rmult=", rmult});
  }

  // Half the maximum, so that best_test + best_fit cannot overflow and the first trial with finite
  // errors always improves on it.
  constexpr float kHalfLargest = std::numeric_limits<float>::max() / 2.0f;
  float best_fit = kHalfLargest;
  float best_test = kHalfLargest;
  bool converged = false;

  const float ratio =
      ((static_cast<float>(entries) * 0.5f) / static_cast<float>(n)) / static_cast<float>(jdim);
  // E.g. n 10, jdim 3, entries 60 give ratio 30/10/3 = 1, so 1000 and then 1001 trials.
  const float trials_f = 1000.0f / ratio;
  if (!(trials_f < 2147483647.0f)) stop("solve_mds: too many trials for this many data sets");
  const int32_t trials = static_cast<int32_t>(trials_f) + 1;
  write_free(out, {"will do ", trials, " trials"});

  float s0 = 0.0f;
  float s1 = 0.0f;
  for (std::size_t e = 0; e < nn; ++e) {
    if (purpose[e] == 0) s0 += amat[e] * amat[e];
  }
  for (std::size_t e = 0; e < nn; ++e) {
    if (purpose[e] == 1) s1 += amat[e] * amat[e];
  }
  // Every fitted coefficient 0 leaves the fit error unscaled.
  const float s0_divisor = s0 > 0.0f ? s0 : 1.0f;

  // Without any improving trial the result is the centre of the starts.
  std::vector<float> best_result = start;
  float omega = 0.0f;
  for (int32_t t = 1; t <= trials; ++t) {
    // Once converged, the remaining iterations draw nothing, so no more numbers are taken from
    // uniform.
    if (converged) continue;
    for (std::size_t e = 0; e < nvec; ++e) result[e] = uniform.next();
    // Draws lie in (0,1], so each component starts in (start, start + rmult].
    for (std::size_t e = 0; e < nvec; ++e) result[e] = start[e] + rmult * result[e];
    // spread and omega come back as this trial's fit and test errors; the incoming spread was
    // already saved in rmult.
    mds_scalarproduct_iter(n, jdim, amat, result, purpose, spread, omega, out);
    if (omega + spread < best_test + best_fit) {
      best_test = omega;
      best_fit = spread;
      std::copy(result.begin(), result.begin() + nvec, best_result.begin());
      // Prints the trial, the mean test error per test pair (max avoids dividing by 0 when no pair
      // was drawn) and the mean fit error per fitted pair.
      write_free(out, {"solution improved!", t,
                       omega / static_cast<float>(std::max(tests, 1)),
                       best_fit / static_cast<float>(fits), jdim});
      if (best_fit / s0_divisor < 1.0e-5f) converged = true;
    }
  }
  write_free(out, {"relative error of matrix element estimates=", best_fit / s0_divisor,
                   best_test / std::max(1.0f, s1)});
  std::copy(best_result.begin(), best_result.end(), result.begin());
  spread = best_fit + best_test;
}

void mds_scalarproduct_iter(int32_t n, int32_t jdim, std::span<const float> skalarprod,
                            std::span<float> result, std::span<const int32_t> purpose,
                            float& fiterr, float& testerr, std::ostream& out) {
  std::vector<float> temp(static_cast<std::size_t>(n) * static_cast<std::size_t>(jdim));
  std::vector<float> b(std::max<int32_t>(n, jdim));
  std::vector<int32_t> partners(n);
  std::vector<int32_t> jpvt(jdim);
  // A small multiple of machine epsilon that gelsy uses to decide the effective rank.
  const float rcond = 100.0f * std::numeric_limits<float>::epsilon();

  float fitbest = std::numeric_limits<float>::max();
  float testbest = std::numeric_limits<float>::max();
  int32_t stopat = -1;
  for (int32_t l = 1;; ++l) {
    fiterr = 0.0f;
    testerr = 0.0f;
    // Only pairs with a < c count, so each pair is counted once; a negative purpose marks an
    // unknown pair, which is skipped.
    for (int32_t a = 0; a < n - 1; ++a) {
      for (int32_t c = a + 1; c < n; ++c) {
        const int32_t p = purpose[at(a, c, n)];
        if (p < 0) continue;
        float dot = 0.0f;
        for (int32_t k = 0; k < jdim; ++k) dot += result[at(k, a, jdim)] * result[at(k, c, jdim)];
        const float e = dot - skalarprod[at(a, c, n)];
        if (p == 0) {
          fiterr += e * e;
        } else {
          testerr += e * e;
        }
      }
    }

    // With test pairs, two more sweeps are allowed after the first sweep that fails to improve the
    // test error, and a new best cancels that stop. E.g. errors 5, 4, 4.5, 4.2 set stopat 5 at l =
    // 3, and the return comes at l = 5.
    if (testerr > 0.0f) {
      if (testerr < testbest) {
        testbest = testerr;
        stopat = -1;
      } else if (stopat < 0) {
        stopat = l + 2;
      }
    } else {
      // Without test pairs, refinement ends as soon as the fit error stops falling.
      if (!(fiterr < fitbest)) return;
      fitbest = fiterr;
    }
    // Returns before refitting, so the errors reported always match the result left behind; 20
    // evaluations at most.
    if (l == stopat || l == 20) return;

    // Items are refit in place, so later items already use the vectors updated earlier in the same
    // sweep.
    for (int32_t i = 0; i < n; ++i) {
      int32_t irank = 0, info = 0;
      const Refit r = refit_item(i, n, jdim, purpose, skalarprod, result.data(), partners,
                                 temp.data(), b.data(), jpvt, rcond, irank, info);
      // Printed only on the first sweep, so each item that cannot be determined is reported once
      // per call.
      if (r == Refit::TooFewPartners && l == 1) write_free(out, {"cannot determine item", i + 1});
    }
  }
}

}  // namespace kt
