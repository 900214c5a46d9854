// Entry of the clustering: angles between the data sets' vectors, density-peak labels, and the
// renumbering of the clusters by decreasing size.
#pragma once

#include <cstdint>  // int32_t
#include <ostream>  // progress and tables
#include <span>     // caller-owned arrays

namespace kt {

// Fills cluster (nset signed labels; |label| is the cluster, 1 the largest; negative = halo)
// from result (jdim by nset, column i the vector of data set i). numclus 1 puts every data set
// into cluster 1 silently; 2 or more is the target number; below 1 searches for the number.
// Stops with " remove these from KORVEL.INP and re-run KORVEL!" when a vector is shorter than
// 2^-23 (after two lines on out).
void call_cluster(std::span<const float> result, int32_t nset, int32_t jdim,
                  std::span<int32_t> cluster, int32_t numclus, std::ostream& out);

// Length of a vector, its squares summed from 0 in coordinate order, single precision.
float vector_length(std::span<const float> v);

// The nset by nset matrix of angles (radians) between the vectors, column-major, exactly
// symmetric; the short-vector stop as in call_cluster.
void angle_matrix(std::span<const float> result, int32_t nset, int32_t jdim, std::span<float> dist,
                  std::ostream& out);

}  // namespace kt
