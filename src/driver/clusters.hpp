// The driver's own computations between the stages: the pair mask and its checks, the sign
// convention of the vectors, the cluster count, and per cluster its direction, member angles,
// halo marks and weights.
#pragma once

#include <cstdint>  // int32_t
#include <ostream>  // report lines
#include <span>     // caller-owned arrays
#include <vector>   // the pair mask

namespace kt {

// Pair mask of cc (nset by nset, column-major): 0 for a pair with a value (cc >= -1), -1 on
// the diagonal and for pairs without one (below -1 or NaN).
std::vector<int32_t> pair_mask(std::span<const float> cc, int32_t nset);

// Writes the "finding" line and stops ("cannot continue") when there are fewer known pairs than
// jdim * nset, or when some data set has fewer than jdim partners (each such set is listed).
void check_pairs(std::span<const float> cc, std::span<const int32_t> purpose, int32_t nset,
                 int32_t jdim, std::ostream& out);

// Negates every dimension in which data set 1 has a negative coordinate.
void fix_signs(std::span<float> result, int32_t jdim, int32_t nset);

// The number of clusters that get files, 0 to 9, after writing the cluster-count line.
int32_t cluster_count(std::span<const int32_t> cluster, int32_t numclus, std::ostream& out);

enum class Direction { NoQualifyingMember, ZeroLength, Defined };

// Direction of cluster n (1-based) as a unit vector in clustcen (jdim values): the mean of its
// members' vectors with squared length >= 0.0001, or the vector of data set icen when icen > 0
// (1 <= icen <= nset). Nothing is defined when no member qualifies or the direction has length 0.
Direction cluster_direction(std::span<const float> result, int32_t jdim,
                            std::span<const int32_t> cluster, int32_t n, int32_t icen,
                            std::span<float> clustcen);

// The line "direction of cluster n is" with the components in 8-column fields, ten per record.
void write_direction(std::ostream& out, int32_t n, std::span<const float> clustcen);

// Marks every data set whose vector is shorter than 0.1 as halo (negative label), lists the
// members of cluster n with their angles to clustcen in inx/dist (at least nset entries each),
// sorted by increasing angle. Returns the number of members m.
int32_t member_angles(std::span<const float> result, int32_t jdim, std::span<int32_t> cluster,
                      int32_t n, std::span<const float> clustcen, std::span<int32_t> inx,
                      std::span<float> dist);

// 1 / cos(min(1.57, wscale * angle)).
float member_weight(float angle, float wscale);

// The angle in degrees as written to the cluster input files: radians * 180 / 3.14159.
float angle_degrees(float angle);

}  // namespace kt
