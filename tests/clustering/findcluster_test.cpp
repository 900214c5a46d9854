// Density peaks, trials and the automatic search on distance matrices built by hand.
#include "clustering/findcluster.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "support/program_run.hpp"
#include "support/stop_message.hpp"

namespace kt {
namespace {

// Distance matrix (column-major) of points on a line.
std::vector<float> line_distances(const std::vector<float>& x) {
  const std::size_t n = x.size();
  std::vector<float> d(n * n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) d[i + j * n] = std::fabs(x[i] - x[j]);
  return d;
}

struct PeakRun {
  std::vector<float> rho, delta;
  std::vector<int32_t> cl, icl;
  int32_t nclust = -7;
  std::string out;
  std::string stop;  // the stop message, or "no stop"
};

// Runs findcluster on fresh arrays; a stop is recorded rather than thrown, and out holds
// what was written up to it.
PeakRun run_findcluster(const std::vector<float>& dist, int32_t n, const char* kernel,
                        int32_t numclus) {
  PeakRun r;
  r.rho.assign(n, 0.0f);
  r.delta.assign(n, 0.0f);
  r.cl.assign(n, 0);
  r.icl.assign(n, 0);
  std::ostringstream out;
  r.stop = test::stop_message(
      [&] { findcluster(n, dist, r.rho, r.delta, r.cl, r.nclust, r.icl, kernel, numclus, out); });
  r.out = out.str();
  return r;
}

// A PeakState over its own arrays, after the density peaks of dist.
struct Peaks {
  Peaks(const std::vector<float>& d, int32_t n, const char* kernel)
      : dist(d), rho(n), delta(n), cl(n), icl(n) {
    s.n = n;
    s.dist = dist;
    s.rho = rho;
    s.delta = delta;
    s.cl = cl;
    s.icl = icl;
    density_peaks(s, kernel, out);
  }
  std::vector<float> dist, rho, delta;
  std::vector<int32_t> cl, icl;
  PeakState s;
  std::ostringstream out;
};

// Items 1-3 at 0, items 4-5 at 1, item 6 at 3. With the cut-off kernel the radius falls back
// to the smallest positive distance 1; densities 2, 2, 2, 1, 1, 0.
const std::vector<float> kHandPoints = {0, 0, 0, 1, 1, 3};

const std::string kZero = "  0.0000000E+00";
const std::string kOne = "   1.000000    ";
const std::string kTwo = "   2.000000    ";
const std::string kFour = "   4.000000    ";

using Lines = std::vector<std::string>;

using test::lines_of;

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kHandHeader = {
    " average percentage of neighbours (hard coded): 2",
    " Computing Rho with cut-off kernel of radius:" + kOne,
    " highest 10 values of rho*delta, and their rho, delta:",
    "           1           1" + kFour + kTwo + kTwo,
    "           2           4" + kOne + kOne + kOne,
    "           3           6" + kZero + kZero + kTwo,
    "           4           5" + kZero + kOne + kZero,
    "           5           3" + kZero + kTwo + kZero,
    "           6           2" + kZero + kTwo + kZero,
};

TEST(FindCluster, GivenNumberHandCaseIsExact) {
  const PeakRun r = run_findcluster(line_distances(kHandPoints), 6, "cut-off", 2);
  EXPECT_EQ(lines_of(r.out), (kHandHeader + Lines{
                                                " ",
                                                " deltamin, rhomin=" + kOne + kOne,
                                                " NUMBER OF CLUSTERS:           2  :",
                                                " psi=" + kFour + "  nhalo=           3",
                                            }));
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_EQ(r.rho, (std::vector<float>{2, 2, 2, 1, 1, 0}));
  EXPECT_EQ(r.delta, (std::vector<float>{2, 0, 0, 1, 0, 2}));
  EXPECT_EQ(r.nclust, 2);
  EXPECT_EQ(r.icl[0], 1);
  EXPECT_EQ(r.icl[1], 4);
  // The pair 3-4 at exactly the radius gives both clusters the border density 1.5: cluster 2
  // (densities 1, 1, 0) falls into the halo entirely, its centre included.
  EXPECT_EQ(r.cl, (std::vector<int32_t>{1, 1, 1, -2, -2, -2}));
}

TEST(FindCluster, SearchStopsAtFirstHaloDominatedTrial) {
  const PeakRun r = run_findcluster(line_distances(kHandPoints), 6, "cut-off", 0);
  // First F: the start value 41/2.5 = 16.4 drops to psi 11 with one cluster, over 11/5.
  EXPECT_EQ(lines_of(r.out),
            (kHandHeader + Lines{
                               " ",
                               " deltamin, rhomin=" + kTwo + kTwo,
                               " NUMBER OF CLUSTERS:           1  :",
                               " psi=   11.00000      nhalo=           0  F=   2.454545    ",
                               " ",
                               " deltamin, rhomin=" + kOne + kOne,
                               " NUMBER OF CLUSTERS:           2  :",
                               " psi=" + kFour + "  nhalo=           3  F=   7.000000    ",
                               " ",
                               " best number of clusters:           1",
                               " ",
                               " deltamin, rhomin=" + kTwo + kTwo,
                               " NUMBER OF CLUSTERS:           1  :",
                           }));
  EXPECT_EQ(r.nclust, 1);
  EXPECT_EQ(r.icl[0], 1);
  EXPECT_EQ(r.cl, (std::vector<int32_t>(6, 1)));
}

TEST(FindCluster, SearchPrintsTheCandidateNumberNotTheCount) {
  // Points 1, 0, 3, 1, 5; cut-off radius 1 (fall-back from the zero distance of items 1 and 4).
  // Candidate 2 (items 5 and 1) lowers rhomin to 0, so items 1, 3 and 5 reach both thresholds:
  // 3 clusters. Candidate 3 makes every item a centre and item 2 falls into the halo. The best
  // number is 2, and its final trial returns 3 clusters.
  const PeakRun r = run_findcluster(line_distances({1, 0, 3, 1, 5}), 5, "cut-off", 0);
  const Lines lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(Lines(lines.begin() + 3, lines.begin() + 8),
            (Lines{
                "           1           1" + kTwo + kOne + kTwo,
                "           2           5" + kZero + kZero + kTwo,
                "           3           4" + kZero + kOne + kZero,
                "           4           3" + kZero + kZero + kTwo,
                "           5           2" + kZero + kZero + kOne,
            }));
  EXPECT_EQ(Lines(lines.begin() + 8, lines.end()),
            (Lines{
                " ",
                " deltamin, rhomin=" + kTwo + kOne,
                " NUMBER OF CLUSTERS:           1  :",
                " psi=   21.00000      nhalo=           0  F=   3.619048    ",
                " ",
                " deltamin, rhomin=" + kTwo + kZero,
                " NUMBER OF CLUSTERS:           3  :",
                " psi=" + kOne + "  nhalo=           0  F=   20.00000    ",
                " ",
                " deltamin, rhomin=" + kZero + kZero,
                " NUMBER OF CLUSTERS:           5  :",
                " psi=" + kZero + "  nhalo=           1  F=            NaN",
                " ",
                " best number of clusters:           2",
                " ",
                " deltamin, rhomin=" + kTwo + kZero,
                " NUMBER OF CLUSTERS:           3  :",
            }));
  EXPECT_EQ(r.nclust, 3);
  EXPECT_EQ(std::vector<int32_t>(r.icl.begin(), r.icl.begin() + 3),
            (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(r.cl, (std::vector<int32_t>{1, 1, 2, 1, 3}));
}

TEST(FindCluster, TwoItemsTieAndSearchRunsToTheLastCandidate) {
  // Equal densities and products: item order decides; item 2's only denser item lies exactly
  // at the largest distance, so it has no nearest denser item.
  const std::vector<float> dist = {0.0f, 0.5f, 0.5f, 0.0f};
  {
    const PeakRun r = run_findcluster(dist, 2, "gaussian", 2);
    const Lines lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3].substr(0, 24), "           1           2");
    EXPECT_EQ(lines[4].substr(0, 24), "           2           1");
    EXPECT_EQ(r.rho[0], std::exp(-1.0f));
    EXPECT_EQ(r.rho[1], std::exp(-1.0f));
    EXPECT_EQ(r.delta, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(r.cl, (std::vector<int32_t>{1, 2}));
  }
  {
    // Candidate 1 already makes both items centres; psi 0 over 0 non-centres prints NaN.
    // No trial is halo-dominated, so the best number is the last one tried (2) and the final
    // trial labels every item.
    const PeakRun r = run_findcluster(dist, 2, "gaussian", 0);
    const Lines lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(Lines(lines.end() - 9, lines.end()),
              (Lines{
                  " NUMBER OF CLUSTERS:           2  :",
                  " psi=" + kZero + "  nhalo=           0  F=            NaN",
                  " ",
                  " deltamin, rhomin=  0.5000000      0.3678795    ",
                  " ",
                  " best number of clusters:           2",
                  " ",
                  " deltamin, rhomin=  0.5000000      0.3678795    ",
                  " NUMBER OF CLUSTERS:           2  :",
              }));
    EXPECT_EQ(r.nclust, 2);
    EXPECT_EQ(r.cl, (std::vector<int32_t>{1, 2}));
  }
}

TEST(FindCluster, SearchWithoutHaloLabelsEveryItemAfterTheLastCandidate) {
  // 101 pairs of equal points at 0, 1, ..., 100. The cut-off kernel gives every item the
  // density 1, so no mean density ever exceeds an item's own and no trial builds a halo: the
  // search runs through all 100 candidate numbers. Every pair's first item in density order
  // is a centre; the final trial still labels the other item of each pair.
  std::vector<float> x;
  for (int k = 0; k <= 100; ++k) x.insert(x.end(), {float(k), float(k)});
  const PeakRun r = run_findcluster(line_distances(x), 202, "cut-off", 0);
  const std::size_t best = r.out.find(" best number of clusters:         100\n");
  ASSERT_NE(best, std::string::npos);
  EXPECT_NE(r.out.find(" NUMBER OF CLUSTERS:         101  :\n", best), std::string::npos);
  for (std::size_t at = r.out.find("nhalo="); at != std::string::npos;
       at = r.out.find("nhalo=", at + 1)) {
    EXPECT_EQ(r.out.substr(at, 18), "nhalo=           0");
  }
  EXPECT_EQ(r.nclust, 101);
  std::vector<int> seen(102, 0);
  for (int k = 0; k <= 100; ++k) {
    EXPECT_GE(r.cl[2 * k], 1) << "point " << k;
    EXPECT_EQ(r.cl[2 * k], r.cl[2 * k + 1]) << "point " << k;
    if (r.cl[2 * k] >= 1 && r.cl[2 * k] <= 101) ++seen[r.cl[2 * k]];
  }
  for (int c = 1; c <= 101; ++c) EXPECT_EQ(seen[c], 1) << "cluster " << c;
}

TEST(FindCluster, KernelRadiusIsTheTwoPercentPairDistance) {
  struct Case {
    int32_t n;
    float expected;  // pair k has distance k, so the radius is the position
  };
  for (const Case c : std::vector<Case>{{12, 1}, {13, 2}, {20, 4}, {50, 25}, {100, 99}}) {
    const std::size_t n = static_cast<std::size_t>(c.n);
    std::vector<float> dist(n * n, 0.0f);
    float k = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) dist[i + j * n] = dist[j + i * n] = (k += 1.0f);
    const Peaks p(dist, c.n, "gaussian");
    EXPECT_EQ(p.s.kernel_radius, c.expected) << "n=" << c.n;
  }
}

TEST(FindCluster, KernelRadiusFallbacksAndKernelName) {
  struct Case {
    std::vector<float> x;
    const char* kernel;
    float radius;
    const char* kernel_line;
  };
  const std::vector<Case> cases = {
      // 13 points: the 2nd smallest distance is 0, the smallest positive one is 0.25.
      {{0, 0, 0, 5, 5.25f, 7, 9, 11, 13, 15, 17, 19, 21}, "gaussian", 0.25f, "gaussian"},
      {{3, 3, 3}, "gaussian   ", FLT_MAX, "gaussian"},
      {{3, 3, 3}, "GAUSSIAN", FLT_MAX, "cut-off"},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.x.size());
    const Peaks p(line_distances(c.x), n, c.kernel);
    EXPECT_EQ(p.s.kernel_radius, c.radius);
    EXPECT_NE(p.out.str().find(std::string(" Computing Rho with ") + c.kernel_line),
              std::string::npos)
        << c.kernel;
  }
  // All distances 0 with the Gaussian kernel: every density is n-1, every delta 0, and no item
  // but the densest has a nearest denser item.
  const Peaks p(line_distances({3, 3, 3}), 3, "gaussian");
  EXPECT_EQ(p.rho, (std::vector<float>{2, 2, 2}));
  EXPECT_EQ(p.delta, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(p.s.nneigh, (std::vector<int32_t>{0, -1, -1}));
  EXPECT_EQ(p.s.ordrho, (std::vector<int32_t>{1, 2, 3}));
}

TEST(FindCluster, TrialsLeaveWhatTheirCountAllows) {
  Peaks p(line_distances(kHandPoints), 6, "cut-off");
  PeakState& s = p.s;
  const std::vector<int32_t>& cl = p.cl;
  std::ostringstream ignored;

  // A count equal to the previous one: two lines, centres labelled, everything else -1.
  s.ncand = 2;
  s.nclust_prev = 2;
  s.halo_dominates = false;
  std::ostringstream out;
  findcluster1(s, out);
  EXPECT_EQ(out.str(), " \n deltamin, rhomin=" + kOne + kOne + "\n");
  EXPECT_EQ(cl, (std::vector<int32_t>{1, -1, -1, 2, -1, -1}));
  EXPECT_EQ(s.psi, 0.0f);
  EXPECT_EQ(s.nhalo, 0);
  EXPECT_FALSE(s.halo_dominates);

  // One centre: no halo step; psi sums the squared distances to the centre.
  s.ncand = 1;
  s.nclust_prev = 0;
  findcluster1(s, ignored);
  EXPECT_EQ(cl, (std::vector<int32_t>(6, 1)));
  EXPECT_EQ(s.psi, 11.0f);
  EXPECT_FALSE(s.halo_dominates);

  // All six candidates: every item its own cluster. Items 4 and 5 are within the radius of
  // denser items of other clusters, item 6 of none.
  s.ncand = 6;
  findcluster1(s, ignored);
  EXPECT_EQ(s.nclust, 6);
  EXPECT_EQ(cl, (std::vector<int32_t>{1, 2, 3, -4, -5, 6}));
  EXPECT_EQ(s.psi, 0.0f);
  EXPECT_EQ(s.nhalo, 2);
  EXPECT_TRUE(s.halo_dominates);

  // No candidate at all: no centre, and the labelling meets the densest item unlabelled.
  s.ncand = 0;
  s.nclust_prev = 1;
  std::ostringstream out0;
  EXPECT_EQ(test::stop_message([&] { findcluster1(s, out0); }), "assert error nneigh  0");
  EXPECT_EQ(out0.str(),
            " \n deltamin, rhomin=  3.4028235E+38  3.4028235E+38\n"
            " NUMBER OF CLUSTERS:           0  :\n");
}

TEST(FindCluster, HaloAndDominanceOfHandBuiltTrials) {
  // Items on a line; centres 1 and 3 (largest deltas); 2 follows 1, the others follow 3. The
  // only pair of different clusters within the radius 1 is 2-3, with mean density 3.
  struct Case {
    std::vector<float> x, rho;
    std::vector<int32_t> cl;
    int32_t nhalo;
    bool dominates;
  };
  const std::vector<Case> cases = {
      // One core and one halo member each: not dominated.
      {{0, 1, 2, 3}, {5, 2, 4, 1}, {1, -1, 2, -2}, 2, false},
      // A density equal to the border density stays core.
      {{0, 1, 2, 3}, {5, 2, 4, 3}, {1, -1, 2, 2}, 1, false},
      // Cluster 2 with one core and two halo members is dominated.
      {{0, 1, 2, 3, 3}, {5, 2, 4, 1, 0.5f}, {1, -1, 2, -2, -2}, 3, true},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.x.size());
    const std::vector<float> dist = line_distances(c.x);
    std::vector<float> rho = c.rho;
    std::vector<float> delta(n, 0.5f);
    delta[0] = delta[2] = 9.0f;
    std::vector<int32_t> cl(n), icl(n);
    PeakState s;
    s.n = n;
    s.dist = dist;
    s.rho = rho;
    s.delta = delta;
    s.cl = cl;
    s.icl = icl;
    s.kernel_radius = 1.0f;
    s.ordrho = {1, 3, 2, 4};
    s.nneigh = {0, 1, 1, 3};
    s.ind = {2, 4, 1, 3};
    if (n == 5) {
      s.ordrho.push_back(5);
      s.nneigh.push_back(4);
      s.ind.insert(s.ind.begin(), 5);
    }
    s.bord_rho.assign(n, -1.0f);
    s.ncand = 2;
    s.nclust_prev = 0;
    s.halo_dominates = false;
    std::ostringstream out;
    findcluster1(s, out);
    EXPECT_EQ(s.nclust, 2);
    EXPECT_EQ(cl, c.cl);
    EXPECT_EQ(s.bord_rho[0], 3.0f);
    EXPECT_EQ(s.bord_rho[1], 3.0f);
    EXPECT_EQ(s.nhalo, c.nhalo);
    EXPECT_EQ(s.halo_dominates, c.dominates);
  }
}

TEST(FindCluster, Stops) {
  std::vector<float> asym = line_distances({0, 1, 2});
  asym[2] = std::nextafter(asym[2], 10.0f);  // DIST(3,1) one bit above DIST(1,3)
  struct Case {
    std::vector<float> dist;
    int32_t n;
    const char* kernel;
    int32_t numclus;
    std::string message;
    std::string last_line;  // last line written before the stop ("" for none at all)
  };
  const std::vector<Case> cases = {
      {asym, 3, "gaussian", 2, "asymmetric distance matrix?!", ""},
      // Item 3's only denser items lie at exactly the largest distance.
      {line_distances({0, 0, 5}), 3, "cut-off", 0, "assert error nneigh -1",
       " NUMBER OF CLUSTERS:           1  :"},
      {line_distances({0, 1, 2}), 3, "gaussian", 4,
       "number of clusters asked for (4) exceeds the number of data sets (3)", ""},
      {{0.0f}, 1, "gaussian", 0, "clustering needs at least 2 data sets, got 1", ""},
  };
  for (const Case& c : cases) {
    const PeakRun r = run_findcluster(c.dist, c.n, c.kernel, c.numclus);
    const std::string& out = r.out;
    EXPECT_EQ(r.stop, c.message);
    if (c.last_line.empty()) {
      EXPECT_EQ(out, "") << c.message;
    } else {
      ASSERT_GE(out.size(), c.last_line.size() + 1);
      EXPECT_EQ(out.substr(out.size() - c.last_line.size() - 1), c.last_line + "\n");
    }
  }
}

}  // namespace
}  // namespace kt
