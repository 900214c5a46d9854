// Density-peak clustering of items given by their distance matrix: densities, nearest denser
// items, the ranking by rho*delta, one trial for a candidate number, and the automatic search.
#pragma once

#include <cstdint>      // int32_t
#include <ostream>      // progress lines
#include <span>         // caller-owned arrays
#include <string_view>  // kernel name
#include <vector>       // work arrays

namespace kt {

// The state that findcluster and its trial findcluster1 share. Item numbers stored in the
// arrays (ordrho, nneigh, ind, icl, |cl|) are 1-based, as printed; element x of an item array
// belongs to item x + 1. dist(i,j) of items i, j is dist[(i-1) + (j-1)*n].
struct PeakState {
  int32_t n = 0;
  std::span<const float> dist;  // n by n angles, read only
  std::span<float> rho;         // density of every item
  std::span<float> delta;       // distance to the nearest denser item
  std::span<int32_t> cl;        // signed labels: -1 none, c core of cluster c, -c halo of c
  std::span<int32_t> icl;       // icl[c-1]: centre item of cluster c
  int32_t nclust = 0;

  std::vector<int32_t> ordrho;  // items by decreasing density
  std::vector<int32_t> nneigh;  // nearest denser item; 0 for the densest, -1 when none found
  std::vector<float> gamma;     // rho*delta, ascending
  std::vector<int32_t> ind;     // items in the order of gamma
  std::vector<float> bord_rho;  // border density per cluster

  float kernel_radius = 0.0f;
  float distmax = 0.0f;
  float psi_prev = 0.0f;
  int32_t ncand = 0;
  int32_t nclust_prev = 0;
  float psi = 0.0f;
  int32_t nhalo = 0;
  bool halo_dominates = false;
  float deltamin = 0.0f;
  float rhomin = 0.0f;

  float d(int32_t i, int32_t j) const {
    return dist[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n];
  }
};

// Density peaks on the n by n matrix dist. Fills rho, delta, cl, nclust and icl (n entries
// each, icl[0..nclust-1] meaningful). kernel "gaussian" (trailing blanks ignored) selects the
// Gaussian kernel, any other text the cut-off kernel. numclus >= 1: one trial with that many
// candidates; below 1: the automatic search. Needs n >= 2 and numclus <= n (stops otherwise).
void findcluster(int32_t n, std::span<const float> dist, std::span<float> rho,
                 std::span<float> delta, std::span<int32_t> cl, int32_t& nclust,
                 std::span<int32_t> icl, std::string_view kernel, int32_t numclus,
                 std::ostream& out);

// One trial with s.ncand candidates (0..n): thresholds, centres and, when the count differs
// from s.nclust_prev, labels, halo and the measures psi, nhalo and halo_dominates.
void findcluster1(PeakState& s, std::ostream& out);

// Everything of findcluster up to and including the printed ranking: kernel radius, psi_prev
// start value, densities, ordrho, deltas, nneigh and the ranking. s.n, s.dist, s.rho, s.delta,
// s.cl and s.icl must be set.
void density_peaks(PeakState& s, std::string_view kernel, std::ostream& out);

}  // namespace kt
