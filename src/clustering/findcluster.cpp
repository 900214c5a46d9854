#include "clustering/findcluster.hpp"

#include <algorithm>  // std::min, std::max
#include <cfloat>     // FLT_MAX
#include <cmath>      // std::exp, std::round on float
#include <string>     // stop messages

#include "common/stop.hpp"
#include "common/text.hpp"
#include "sorting/myqsort.hpp"

namespace kt {

namespace {

// Largest candidate number the automatic search tries (fewer when there are fewer items).
constexpr int32_t kMaxCandidates = 100;

// Thresholds from the candidates, then centres; false when the count equals nclust_prev.
bool choose_centres(PeakState& s, std::ostream& out) {
  const int32_t n = s.n;
  s.psi = 0.0f;
  s.nhalo = 0;
  s.deltamin = FLT_MAX;
  s.rhomin = FLT_MAX;
  for (int32_t i = n + 1 - s.ncand; i <= n; ++i) {
    const int32_t item = s.ind[i - 1];
    if (!(s.deltamin < s.delta[item - 1])) s.deltamin = s.delta[item - 1];
    if (!(s.rhomin < s.rho[item - 1])) s.rhomin = s.rho[item - 1];
  }
  write_free(out, {""});
  write_free(out, {"deltamin, rhomin=", s.deltamin, s.rhomin});

  s.nclust = 0;
  std::fill(s.cl.begin(), s.cl.end(), -1);
  for (int32_t i = 1; i <= n; ++i) {
    if (s.rho[i - 1] >= s.rhomin && s.delta[i - 1] >= s.deltamin) {
      ++s.nclust;
      s.cl[i - 1] = s.nclust;
      s.icl[s.nclust - 1] = i;
    }
  }
  return s.nclust != s.nclust_prev;
}

// Every unlabelled item takes the label of its nearest denser item, densest first.
void label_by_nearest_denser(PeakState& s) {
  for (int32_t k = 1; k <= s.n; ++k) {
    const int32_t o = s.ordrho[k - 1];
    if (s.cl[o - 1] != -1) continue;
    const int32_t nn = s.nneigh[o - 1];
    if (nn == -1) stop("assert error nneigh -1");
    if (nn == 0) stop("assert error nneigh  0");
    s.cl[o - 1] = s.cl[nn - 1];
  }
}

// Items less dense than their cluster's border density become halo members.
void mark_halo(PeakState& s) {
  const int32_t n = s.n;
  std::fill_n(s.bord_rho.begin(), s.nclust, 0.0f);
  for (int32_t i = 1; i <= n - 1; ++i) {
    for (int32_t j = i + 1; j <= n; ++j) {
      const int32_t ci = s.cl[i - 1];
      const int32_t cj = s.cl[j - 1];
      if (ci != cj && s.d(j, i) <= s.kernel_radius) {  // column i: contiguous in j
        const float m = (s.rho[i - 1] + s.rho[j - 1]) * 0.5f;
        if (m > s.bord_rho[ci - 1]) s.bord_rho[ci - 1] = m;
        if (m > s.bord_rho[cj - 1]) s.bord_rho[cj - 1] = m;
      }
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (s.rho[i - 1] < s.bord_rho[s.cl[i - 1] - 1]) s.cl[i - 1] = -s.cl[i - 1];
  }
}

// psi, nhalo and halo_dominates of the current labelling.
void measure(PeakState& s) {
  for (int32_t c = 1; c <= s.nclust; ++c) {
    const int32_t centre = s.icl[c - 1];
    int32_t members = 0;
    int32_t core = 0;
    for (int32_t j = 1; j <= s.n; ++j) {
      const int32_t label = s.cl[j - 1];
      if (label == c || label == -c) {
        ++members;
        const float dj = s.d(j, centre);
        s.psi = s.psi + dj * dj;
        if (label > 0) ++core;
      }
    }
    s.nhalo = s.nhalo + (members - core);
    if (core < members - core) s.halo_dominates = true;
  }
}

// The automatic choice of the number of candidates, then the final trial with it.
void search_number(PeakState& s, std::ostream& out) {
  s.halo_dominates = false;
  s.nclust_prev = 0;
  const int32_t limit = std::min(kMaxCandidates, s.n);
  bool ended_by_halo = false;
  for (s.ncand = 1; s.ncand <= limit; ++s.ncand) {
    findcluster1(s, out);
    if (s.nclust == s.nclust_prev) continue;
    const float a = s.psi_prev - s.psi;
    const float b = a / static_cast<float>(s.nclust - s.nclust_prev);
    const float c = s.psi / static_cast<float>(s.n - s.nclust);
    const float f = b / c;  // only printed; a zero divisor gives whatever IEEE division gives
    write_free(out, {"psi=", s.psi, " nhalo=", s.nhalo, " F=", f});
    s.psi_prev = s.psi;
    s.nclust_prev = s.nclust;
    if (s.halo_dominates) {
      ended_by_halo = true;
      break;
    }
  }
  s.ncand = s.ncand - 1;
  write_free(out, {""});
  write_free(out, {"best number of clusters:", s.ncand});
  // Without a halo-dominated trial the final trial repeats the last count; it must still label
  // every item, so it compares against no previous count.
  if (!ended_by_halo) s.nclust_prev = 0;
  findcluster1(s, out);
}

}  // namespace

void findcluster1(PeakState& s, std::ostream& out) {
  if (!choose_centres(s, out)) return;
  write_free(out, {"NUMBER OF CLUSTERS:", s.nclust, " :"});
  label_by_nearest_denser(s);
  if (s.nclust >= 2) mark_halo(s);
  measure(s);
}

void density_peaks(PeakState& s, std::string_view kernel, std::ostream& out) {
  const int32_t n = s.n;
  const std::size_t un = static_cast<std::size_t>(n);
  const std::size_t m = un * (un - 1) / 2;

  // Pair pass: symmetry check, pair distances, largest distance, sum of squares.
  float kernel_radius = 0.0f;
  {
    std::vector<float> xx(m);
    std::size_t k = 0;
    float sum = 0.0f;
    s.distmax = 0.0f;
    for (int32_t i = 1; i <= n - 1; ++i) {
      for (int32_t j = i + 1; j <= n; ++j) {
        const float dij = s.d(i, j);
        if (dij != s.d(j, i)) stop("asymmetric distance matrix?!");
        xx[k++] = dij;
        if (dij > s.distmax) s.distmax = dij;
        sum = sum + dij * dij;
      }
    }
    s.psi_prev = sum / (static_cast<float>(n - 1) * 0.5f);

    write_free(out, {"average percentage of neighbours (hard coded): 2"});
    int32_t p = static_cast<int32_t>(std::round(static_cast<float>(m) * 0.02f));
    if (p <= 1) p = 1;
    smymedian(p, xx);
    kernel_radius = xx[p - 1];
    if (kernel_radius == 0.0f) {
      kernel_radius = FLT_MAX;
      for (const float x : xx) {
        if (x > 0.0f && x < kernel_radius) kernel_radius = x;
      }
    }
  }  // the pair distances are released before the item arrays exist
  s.kernel_radius = kernel_radius;

  s.ordrho.assign(un, 0);
  s.nneigh.assign(un, 0);
  s.bord_rho.assign(un, 0.0f);
  s.gamma.assign(un, 0.0f);
  s.ind.assign(un, 0);

  // Density. Column i of dist holds DIST(j,i) = DIST(i,j) contiguously in j.
  std::fill(s.rho.begin(), s.rho.end(), 0.0f);
  const bool gaussian = trim_right(kernel) == "gaussian";
  write_free(out, {gaussian ? "Computing Rho with gaussian kernel of radius:"
                            : "Computing Rho with cut-off kernel of radius:",
                   kernel_radius});
  for (int32_t i = 1; i <= n - 1; ++i) {
    for (int32_t j = i + 1; j <= n; ++j) {
      const float dij = s.d(j, i);
      if (gaussian) {
        const float t = dij / kernel_radius;
        const float e = std::exp(-(t * t));
        s.rho[i - 1] += e;
        s.rho[j - 1] += e;
      } else if (dij < kernel_radius) {
        s.rho[i - 1] += 1.0f;
        s.rho[j - 1] += 1.0f;
      }
    }
  }

  // Order by decreasing density; delta serves as the sort key here.
  for (int32_t i = 1; i <= n; ++i) {
    s.delta[i - 1] = -s.rho[i - 1];
    s.ordrho[i - 1] = i;
  }
  smyqsorti(s.delta.first(un), s.ordrho);

  // Distance to the nearest denser item (items earlier in ordrho count as denser).
  const int32_t densest = s.ordrho[0];
  s.delta[densest - 1] = -1.0f;
  s.nneigh[densest - 1] = 0;
  for (int32_t ii = 2; ii <= n; ++ii) {
    const int32_t o = s.ordrho[ii - 1];
    float best = s.distmax;
    int32_t nearest = -1;
    for (int32_t jj = 1; jj <= ii - 1; ++jj) {
      const int32_t q = s.ordrho[jj - 1];
      const float dq = s.d(q, o);
      if (dq < best) {
        best = dq;
        nearest = q;
      }
    }
    s.delta[o - 1] = best;
    s.nneigh[o - 1] = nearest;
  }
  float largest = s.delta[0];
  for (int32_t i = 2; i <= n; ++i) {
    if (s.delta[i - 1] > largest) largest = s.delta[i - 1];
  }
  s.delta[densest - 1] = largest;

  // Ranking by rho*delta, ascending.
  for (int32_t i = 1; i <= n; ++i) {
    s.ind[i - 1] = i;
    s.gamma[i - 1] = s.rho[i - 1] * s.delta[i - 1];
  }
  smyqsorti(s.gamma, s.ind);

  write_free(out, {"highest 10 values of rho*delta, and their rho, delta:"});
  for (int32_t i = n; i >= std::max(n - 9, 1); --i) {
    const int32_t item = s.ind[i - 1];
    write_free(out, {n - i + 1, item, s.gamma[i - 1], s.rho[item - 1], s.delta[item - 1]});
  }
}

void findcluster(int32_t n, std::span<const float> dist, std::span<float> rho,
                 std::span<float> delta, std::span<int32_t> cl, int32_t& nclust,
                 std::span<int32_t> icl, std::string_view kernel, int32_t numclus,
                 std::ostream& out) {
  if (n < 2) {
    stop("clustering needs at least 2 data sets, got " + std::to_string(n));
  }
  if (numclus > n) {
    stop("number of clusters asked for (" + std::to_string(numclus) +
         ") exceeds the number of data sets (" + std::to_string(n) + ")");
  }
  const std::size_t un = static_cast<std::size_t>(n);
  PeakState s;
  s.n = n;
  s.dist = dist.first(un * un);
  s.rho = rho.first(un);
  s.delta = delta.first(un);
  s.cl = cl.first(un);
  s.icl = icl.first(un);
  density_peaks(s, kernel, out);

  if (numclus >= 1) {
    s.ncand = numclus;
    s.nclust_prev = 0;
    findcluster1(s, out);
    write_free(out, {"psi=", s.psi, " nhalo=", s.nhalo});
  } else {
    search_number(s, out);
  }
  nclust = s.nclust;
}

}  // namespace kt
