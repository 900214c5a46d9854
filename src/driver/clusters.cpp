// Pair mask, stage checks, sign convention, cluster count, directions, angles and weights.
#include "driver/clusters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clustering/cluster.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "sorting/myqsort.hpp"

namespace kt {

namespace {

// Index of 1-based (row, col) in a column-major matrix with `rows` rows; for example, at(2, 3, 4)
// = 1 + 2 * 4 = 9.
std::size_t at(int32_t row, int32_t col, int32_t rows) {  // 1-based (row, col)
  return static_cast<std::size_t>(row - 1) +
         static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(rows);
}

// The `rows` contiguous values of column col. In result (jdim by nset) this is the vector of data
// set col.
std::span<const float> column(std::span<const float> m, int32_t col, int32_t rows) {
  return m.subspan(at(1, col, rows), static_cast<std::size_t>(rows));
}

bool qualifies(std::span<const float> v) {
  float sum = 0.0f;
  for (float x : v) sum += x * x;
  // The test is squared length >= 0.0001, that is, length >= 0.01. A vector holding a NaN makes
  // the sum NaN, and such a vector also qualifies.
  return sum >= 0.0001f || std::isnan(sum);
}

}  // namespace

std::vector<int32_t> pair_mask(std::span<const float> cc, int32_t nset) {
  // Every entry starts at 0, which means known. Only the diagonal and the unknown pairs become -1.
  std::vector<int32_t> purpose(static_cast<std::size_t>(nset) * static_cast<std::size_t>(nset), 0);
  for (int32_t i = 1; i <= nset; ++i) purpose[at(i, i, nset)] = -1;
  for (int32_t i = 1; i <= nset; ++i) {
    for (int32_t j = i + 1; j <= nset; ++j) {
      // Only the lower triangle cc(j, i), j > i, is read, and its verdict is mirrored into both
      // (j, i) and (i, j). The negated comparison sends NaN to the -1 branch, because any
      // comparison with NaN is false.
      if (!(cc[at(j, i, nset)] >= -1.0f)) {
        purpose[at(j, i, nset)] = -1;
        purpose[at(i, j, nset)] = -1;
      }
    }
  }
  return purpose;
}

void check_pairs(std::span<const float> cc, std::span<const int32_t> purpose, int32_t nset,
                 int32_t jdim, std::ostream& out) {
  const auto zeros = std::count(purpose.begin(), purpose.end(), 0);
  // The mask is symmetric, so each known pair is counted twice. For example, nset = 3 with all
  // pairs known gives 6 zeros off the diagonal, so npairs = 3.
  const auto npairs = static_cast<int32_t>(zeros / 2);
  write_fixed(out, Fixed()
                       .a("finding ")
                       .i(nset, 0)
                       .tr(1)
                       .i(jdim, 0)
                       .a("-vectors from ")
                       .i(npairs, 0)
                       .a(" unique correlation coefficients"));
  // Both sides are widened to 64 bits before jdim * nset is formed. With nset = 3 and jdim = 3,
  // nine pairs are needed but only 3 exist, so the run stops.
  if (static_cast<int64_t>(npairs) < static_cast<int64_t>(jdim) * nset) {
    write_free(out, {"under-determined. Decrease dim!"});
    stop("cannot continue");
  }
  bool short_of_partners = false;
  for (int32_t i = 1; i <= nset; ++i) {
    int32_t m = 0;
    // Unlike pair_mask, this reads the whole column of cc. The diagonal and upper-triangle values
    // therefore count whenever they are >= -1.
    for (float v : column(cc, i, nset)) {
      if (v >= -1.0f) ++m;
    }
    if (m < jdim) {
      write_free(out, {"data set ", i, " has only ", m, " data sets it overlaps with"});
      short_of_partners = true;
    }
  }
  // The stop comes after the loop, so every short data set is listed before the run ends.
  if (short_of_partners) stop("cannot continue");
}

void fix_signs(std::span<float> result, int32_t jdim, int32_t nset) {
  if (nset < 1) return;
  for (int32_t k = 1; k <= jdim; ++k) {
    // Negating one dimension for all data sets keeps the angles and distances between vectors
    // unchanged. Afterwards, data set 1 has no negative coordinate.
    if (result[at(k, 1, jdim)] < 0.0f) {
      for (int32_t i = 1; i <= nset; ++i) result[at(k, i, jdim)] = -result[at(k, i, jdim)];
    }
  }
}

int32_t cluster_count(std::span<const int32_t> cluster, int32_t numclus, std::ostream& out) {
  int32_t count = 0;
  // Halo labels are negative, so the absolute value is taken. For labels {1, -2, 3} with numclus
  // 2, the count is 3 and is then capped to 2. All-zero labels give 0 and the plain "there are 0
  // clusters" line.
  for (int32_t label : cluster) count = std::max(count, std::abs(label));
  if (numclus > 0 && numclus < count) count = numclus;
  if (count == 1) {
    write_free(out, {"Looking for a single cluster (-clu 1). No halo (outlier) info available."});
  } else if (count >= 10) {
    write_free(out, {"there are", count, " clusters. Only 9 will be processed further."});
    count = 9;
  } else {
    write_free(out, {"there are", count, " clusters."});
  }
  return count;
}

Direction cluster_direction(std::span<const float> result, int32_t jdim,
                            std::span<const int32_t> cluster, int32_t n, int32_t icen,
                            std::span<float> clustcen) {
  const auto nset = static_cast<int32_t>(cluster.size());
  std::fill(clustcen.begin(), clustcen.end(), 0.0f);
  int32_t count = 0;
  for (int32_t i = 1; i <= nset; ++i) {
    auto v = column(result, i, jdim);
    // Membership uses |label|, so halo members of cluster n also contribute to the mean.
    if (qualifies(v) && std::abs(cluster[static_cast<std::size_t>(i - 1)]) == n) {
      for (int32_t k = 0; k < jdim; ++k) clustcen[k] += v[k];
      ++count;
    }
  }
  if (count == 0) return Direction::NoQualifyingMember;
  const auto fcount = static_cast<float>(count);
  for (int32_t k = 0; k < jdim; ++k) clustcen[k] /= fcount;
  // Reached only when at least one member qualifies. The data set icen then replaces the mean
  // outright, and is normalised below like the mean.
  if (icen > 0) {
    auto v = column(result, icen, jdim);
    std::copy(v.begin(), v.end(), clustcen.begin());
  }
  const float len = vector_length(clustcen.first(static_cast<std::size_t>(jdim)));
  // An exact zero test, which keeps the division below from dividing by zero.
  if (len == 0.0f) return Direction::ZeroLength;
  for (int32_t k = 0; k < jdim; ++k) clustcen[k] /= len;
  return Direction::Defined;
}

void write_direction(std::ostream& out, int32_t n, std::span<const float> clustcen) {
  constexpr std::size_t kPerRecord = 10;
  Fixed first;
  first.a("direction of cluster ").i(n, 0).a(" is ");
  first.f_repeat(clustcen.first(std::min(clustcen.size(), kPerRecord)), 8, 2);
  write_fixed(out, first);
  for (std::size_t k = kPerRecord; k < clustcen.size(); k += kPerRecord) {
    write_fixed(out, Fixed().f_repeat(
                         clustcen.subspan(k, std::min(kPerRecord, clustcen.size() - k)), 8, 2));
  }
}

int32_t member_angles(std::span<const float> result, int32_t jdim, std::span<int32_t> cluster,
                      int32_t n, std::span<const float> clustcen, std::span<int32_t> inx,
                      std::span<float> dist) {
  const auto nset = static_cast<int32_t>(cluster.size());
  int32_t m = 0;
  for (int32_t i = 1; i <= nset; ++i) {
    auto v = column(result, i, jdim);
    int32_t& label = cluster[static_cast<std::size_t>(i - 1)];
    const float len = vector_length(v);
    // Halo marking applies to every data set, whatever its cluster, before the membership test. A
    // short vector of cluster n is still listed, but with a negative label. The -abs form keeps a
    // label negative on repeated calls.
    if (len < 0.1f) label = -std::abs(label);
    if (std::abs(label) == n) {
      float dot = 0.0f;
      for (int32_t k = 0; k < jdim; ++k) dot += v[k] * clustcen[k];
      // clustcen is a unit vector, so c is the cosine of the angle between v and the direction.
      float c = dot / len;
      // Rounding can push |c| just past 1, which would put it outside acos's domain; c / |c| snaps
      // it to +1 or -1.
      if (std::fabs(c) > 1.0f) c = c / std::fabs(c);
      dist[static_cast<std::size_t>(m)] = std::acos(c);
      inx[static_cast<std::size_t>(m)] = i;
      ++m;
    }
  }
  // Only the first m entries are passed, so entries left from an earlier cluster beyond m are
  // ignored.
  smyqsorti(dist.first(static_cast<std::size_t>(m)), inx.first(static_cast<std::size_t>(m)));
  return m;
}

float member_weight(float angle, float wscale) {
  float p = wscale * angle;
  // 1.57 lies just below pi/2, so the cosine stays positive and the weight finite; the largest
  // weight is about 1/cos(1.57) ≈ 1256. For example, wscale 1 and angle 0.5 give 1/cos(0.5) ≈
  // 1.14, and angle 0 gives 1.
  if (p > 1.57f) p = 1.57f;
  return 1.0f / std::cos(p);
}

// For example, 0.5 rad * 180 / 3.14159 ≈ 28.65 degrees.
float angle_degrees(float angle) { return angle * 180.0f / 3.14159f; }

}  // namespace kt
