/*
 * Builds the angle between every pair of data-set vectors, clusters the data sets on those angles
 * with findcluster, and renumbers the clusters so that 1 is the largest. call_cluster always
 * builds the angle matrix first, so the short-vector stop applies even when numclus is 1 and no
 * clustering follows. The cl span is shared throughout: findcluster writes the signed labels, and
 * the renumbering rewrites them in place. The cluster table is printed twice, before and after the
 * renumbering.
 */
#include "clustering/cluster.hpp"

#include <algorithm>  // std::fill
#include <cmath>      // std::sqrt, std::acos, std::fabs on float
#include <vector>     // work arrays

#include "clustering/findcluster.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "sorting/myqsort.hpp"

namespace kt {

namespace {

// Shortest vector length that still has a direction: 2^-23.
constexpr float kMinLength = 0x1p-23f;

// One line per cluster: number, centre, members, core and halo counts.
void write_cluster_table(std::span<const int32_t> cl, int32_t nclust, std::span<const int32_t> icl,
                         std::ostream& out) {
  // Members of cluster c carry label c (core) or -c (halo), so the halo count is members minus
  // core.
  for (int32_t c = 1; c <= nclust; ++c) {
    int32_t members = 0;
    int32_t core = 0;
    for (const int32_t label : cl) {
      if (label == c || label == -c) ++members;
      if (label == c) ++core;
    }
    write_fixed(out, Fixed()
                         .a("cluster:")
                         .i(c, 3)
                         .a(" center:")
                         .i(icl[c - 1], 6)
                         .a(" elements:")
                         .i(members, 6)
                         .a(" core:")
                         .i(core, 6)
                         .a(" halo:")
                         .i(members - core, 6));
  }
}

}  // namespace

float vector_length(std::span<const float> v) {
  float sum = 0.0f;
  for (const float x : v) sum = sum + x * x;
  return std::sqrt(sum);
}

void angle_matrix(std::span<const float> result, int32_t nset, int32_t jdim, std::span<float> dist,
                  std::ostream& out) {
  const std::size_t n = static_cast<std::size_t>(nset);
  const std::size_t dim = static_cast<std::size_t>(jdim);
  std::vector<float> length(n);
  for (std::size_t i = 0; i < n; ++i) {
    dist[i + i * n] = 0.0f;
    const std::span<const float> vi = result.subspan(i * dim, dim);
    length[i] = vector_length(vi);
    if (length[i] < kMinLength) {
      write_free(out, {"sorry, must stop because 1 or more datasets (see numbers given above)"});
      write_free(out, {"does not have enough reflections in common with other datasets"});
      stop(" remove these from KORVEL.INP and re-run KORVEL!");
    }
    for (std::size_t j = 0; j < i; ++j) {
      const std::span<const float> vj = result.subspan(j * dim, dim);
      float dot = 0.0f;
      for (std::size_t k = 0; k < dim; ++k) dot = dot + vj[k] * vi[k];
      float c = dot / (length[i] * length[j]);
      // Rounding can push the cosine slightly past ±1, where acos returns NaN; dividing by its
      // magnitude gives exactly 1 or -1 instead.
      if (std::fabs(c) > 1.0f) c = c / std::fabs(c);
      const float angle = std::acos(c);
      dist[j + i * n] = angle;
      dist[i + j * n] = angle;
    }
  }
}

void call_cluster(std::span<const float> result, int32_t nset, int32_t jdim,
                  std::span<int32_t> cluster, int32_t numclus, std::ostream& out) {
  const std::size_t n = static_cast<std::size_t>(nset);
  std::span<int32_t> cl = cluster.first(n);
  std::vector<float> dist(n * n);
  angle_matrix(result, nset, jdim, dist, out);
  // With one cluster, every label is 1 and nothing is printed, but the matrix above has still been
  // built and checked.
  if (numclus == 1) {
    std::fill(cl.begin(), cl.end(), 1);
    return;
  }

  std::vector<float> rho(n);
  std::vector<float> delta(n);
  std::vector<int32_t> icl(n);
  int32_t nclust = 0;
  findcluster(nset, dist, rho, delta, cl, nclust, icl, "gaussian", numclus, out);
  write_cluster_table(cl, nclust, icl, out);

  // Renumber by decreasing size; ties keep the order the sort leaves them in.
  const std::size_t nc = static_cast<std::size_t>(nclust);
  // nsort holds negated sizes so that an ascending sort lists the largest cluster first; isort is
  // then read as the old cluster numbers in that order.
  std::vector<int32_t> nsort(nc);
  std::vector<int32_t> isort(nc);
  for (int32_t c = 1; c <= nclust; ++c) {
    int32_t members = 0;
    for (const int32_t label : cl) {
      if (label == c || label == -c) ++members;
    }
    nsort[c - 1] = -members;
    isort[c - 1] = c;
  }
  imyqsorti(nsort, isort);
  // Example: sizes 2, 5, 3 give nsort -2, -5, -3 and isort 2, 3, 1, so old 2→1, old 3→2 and old
  // 1→3.
  for (int32_t k = 1; k <= nclust; ++k) nsort[isort[k - 1] - 1] = k;  // old -> new number
  // isort is reused as a copy of the old centres so that icl can be permuted without overwriting
  // entries it still needs.
  for (int32_t c = 1; c <= nclust; ++c) isort[c - 1] = icl[c - 1];
  for (int32_t c = 1; c <= nclust; ++c) icl[nsort[c - 1] - 1] = isort[c - 1];
  // The sign, and so the halo mark, survives the renumbering.
  for (int32_t& label : cl) label = label < 0 ? -nsort[-label - 1] : nsort[label - 1];

  write_free(out, {" "});
  write_free(out, {"sorted by cluster size:"});
  write_free(out, {" "});
  write_cluster_table(cl, nclust, icl, out);
}

}  // namespace kt
