// Angles, the short-vector stop, cluster tables, renumbering by size and planted groups.
#include "clustering/cluster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "support/lcg.hpp"
#include "support/program_run.hpp"

namespace kt {
namespace {

using Vec = std::vector<float>;

// Concatenates vectors of jdim coordinates into a jdim by nset matrix.
Vec columns(const std::vector<Vec>& vs) {
  Vec out;
  for (const Vec& v : vs) out.insert(out.end(), v.begin(), v.end());
  return out;
}

struct Clustered {
  std::vector<int32_t> cl;
  std::string out;
};

Clustered cluster_of(const std::vector<Vec>& vs, int32_t numclus) {
  const int32_t nset = static_cast<int32_t>(vs.size());
  const int32_t jdim = static_cast<int32_t>(vs[0].size());
  Clustered c;
  c.cl.assign(vs.size(), 0);
  std::ostringstream out;
  call_cluster(columns(vs), nset, jdim, c.cl, numclus, out);
  c.out = out.str();
  return c;
}

TEST(AngleMatrix, ExactAnglesAndSymmetry) {
  // Items 6 and 7 are parallel and 6 and 8 antiparallel, but their cosines round beyond +-1.
  const std::vector<Vec> vs = {{1, 0, 0},
                               {0.5f, 0, 0},
                               {-2, 0, 0},
                               {0, 3, 0},
                               {1, 1, 0},
                               {0.1f, 0.1f, 0.3f},
                               {0.1f * 2.0f * 0.7f, 0.1f * 2.0f * 0.7f, 0.3f * 2.0f * 0.7f},
                               {-0.1f * 2.0f * 0.7f, -0.1f * 2.0f * 0.7f, -0.3f * 2.0f * 0.7f}};
  const std::size_t n = vs.size();
  std::vector<float> dist(n * n, -1.0f);
  std::ostringstream out;
  angle_matrix(columns(vs), static_cast<int32_t>(n), 3, dist, out);
  EXPECT_EQ(out.str(), "");
  auto d = [&](std::size_t i, std::size_t j) { return dist[(i - 1) + (j - 1) * n]; };
  EXPECT_EQ(d(1, 2), 0.0f);        // parallel: cosine 1
  EXPECT_EQ(d(1, 3), 3.1415927f);  // antiparallel: cosine -1
  EXPECT_EQ(d(1, 4), std::acos(0.0f));
  EXPECT_EQ(d(4, 5), std::acos(3.0f / (3.0f * std::sqrt(2.0f))));
  EXPECT_EQ(d(6, 7), 0.0f);
  EXPECT_EQ(d(6, 8), 3.1415927f);
  for (std::size_t i = 1; i <= n; ++i) {
    EXPECT_EQ(d(i, i), 0.0f);
    for (std::size_t j = 1; j <= n; ++j) {
      EXPECT_EQ(std::memcmp(&dist[(i - 1) + (j - 1) * n], &dist[(j - 1) + (i - 1) * n], 4), 0);
      EXPECT_FALSE(std::isnan(d(i, j)));
    }
  }
}

TEST(CallCluster, ShortVectorStopsOnce) {
  const float tiny = 0x1p-23f;
  const std::string lines =
      " sorry, must stop because 1 or more datasets (see numbers given above)\n"
      " does not have enough reflections in common with other datasets\n";
  struct Case {
    std::vector<Vec> vs;
    int32_t numclus;
    bool stops;
  };
  const std::vector<Case> cases = {
      {{{1, 0}, {0, 1}, {0, 0}, {1, 1}, {1e-8f, 0}}, 1, true},
      {{{1, 0}, {0, 1}, {0, 0}, {1, 1}, {1e-8f, 0}}, 0, true},
      {{{1, 0}, {0, 1}, {0, std::nextafter(tiny, 0.0f)}}, 2, true},
      {{{1, 0}, {0, 1}, {0, tiny}}, 1, false},  // exactly 2^-23 passes
  };
  for (const Case& c : cases) {
    std::vector<int32_t> cl(c.vs.size(), 0);
    std::ostringstream out;
    try {
      call_cluster(columns(c.vs), static_cast<int32_t>(c.vs.size()), 2, cl, c.numclus, out);
      EXPECT_FALSE(c.stops);
      EXPECT_EQ(cl, std::vector<int32_t>(c.vs.size(), 1));
      EXPECT_EQ(out.str(), "");
    } catch (const Stop& s) {
      EXPECT_TRUE(c.stops);
      EXPECT_EQ(s.message(), " remove these from KORVEL.INP and re-run KORVEL!");
      EXPECT_EQ(out.str(), lines);
      EXPECT_EQ(cl, std::vector<int32_t>(c.vs.size(), 0));
    }
  }
}

TEST(CallCluster, TablesAndRenumberingAreExact) {
  // Group Y (items 2, 3, 5, 7) is denser than group X (items 1, 4, 6). Centres: item 1 (X)
  // becomes cluster 1, item 2 (Y) cluster 2; the larger Y becomes cluster 1 afterwards. All
  // X-Y pairs lie at exactly the kernel radius, so X, less dense than the border density,
  // falls into the halo with its centre.
  const Vec x = {1, 0, 0};
  const Vec y = {0, 1, 0};
  const Clustered c = cluster_of({x, y, y, x, y, x, y}, 2);
  const std::vector<std::string> lines = test::lines_of(c.out);
  ASSERT_GE(lines.size(), 7u);
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "cluster:  1 center:     1 elements:     3 core:     0 halo:     3",
                      "cluster:  2 center:     2 elements:     4 core:     4 halo:     0",
                      "  ",
                      " sorted by cluster size:",
                      "  ",
                      "cluster:  1 center:     2 elements:     4 core:     4 halo:     0",
                      "cluster:  2 center:     1 elements:     3 core:     0 halo:     3",
                  }));
  EXPECT_EQ(c.cl, (std::vector<int32_t>{-2, 1, 1, -2, 1, -2, 1}));
  // The lines of the density peaks come before the tables.
  EXPECT_EQ(lines[0], " average percentage of neighbours (hard coded): 2");
  EXPECT_EQ(lines[1], " Computing Rho with gaussian kernel of radius:   1.570796    ");
}

TEST(CallCluster, EqualSizesFollowTheSortOrder) {
  struct Case {
    std::vector<Vec> vs;
    std::vector<int32_t> new_number;  // |label| of item i (old cluster i)
  };
  const std::vector<Case> cases = {
      // At most seven clusters: straight insertion keeps the old order.
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}},
      // Eight equal keys: the quicksort's companion order is 8 7 6 5 2 4 3 1.
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, -1, 0.5f}},
       {8, 5, 7, 6, 4, 3, 2, 1}},
  };
  for (const Case& t : cases) {
    const Clustered c = cluster_of(t.vs, static_cast<int32_t>(t.vs.size()));
    for (std::size_t i = 0; i < t.vs.size(); ++i) {
      EXPECT_EQ(std::abs(c.cl[i]), t.new_number[i]) << "item " << i + 1;
    }
  }
}

TEST(CallCluster, PlantedGroupsAreRecovered) {
  // Groups of vectors around orthogonal directions in 6 dimensions, with Gaussian scatter of
  // 0.05 per coordinate and lengths between 0.5 and 1.
  struct Case {
    int groups;
    std::vector<int> sizes;  // decreasing, so group g must become cluster g + 1
    int32_t numclus;
  };
  const std::vector<Case> cases = {
      {2, {72, 48}, 2},
      {2, {72, 48}, 0},
      {3, {80, 64, 48}, 3},
      {3, {80, 64, 48}, 0},
      {5, {96, 80, 64, 56, 40}, 5},
      {5, {96, 80, 64, 56, 40}, 0},
      {5, {96, 80, 64, 56, 40}, -5},
  };
  constexpr int kDim = 6;
  for (const Case& t : cases) {
    test::Lcg rng(20240611u);
    std::vector<Vec> vs;
    std::vector<int> truth;
    for (int g = 0; g < t.groups; ++g) {
      for (int k = 0; k < t.sizes[g]; ++k) {
        Vec v(kDim, 0.0f);
        v[g] = 1.0f;
        const float len = 0.5f + 0.5f * rng.uniform();
        for (float& x : v) x = len * (x + 0.05f * rng.normal());
        vs.push_back(v);
        truth.push_back(g);
      }
    }
    for (std::size_t i = vs.size() - 1; i > 0; --i) {  // interleave the groups
      const std::size_t j = static_cast<std::size_t>(rng.uniform() * static_cast<float>(i + 1));
      std::swap(vs[i], vs[j]);
      std::swap(truth[i], truth[j]);
    }
    const Clustered c = cluster_of(vs, t.numclus);
    const std::string what =
        std::to_string(t.groups) + " groups, numclus " + std::to_string(t.numclus);
    for (std::size_t i = 0; i < vs.size(); ++i) {
      EXPECT_EQ(c.cl[i], truth[i] + 1) << what << ", item " << i + 1;
    }
    if (t.numclus <= 0) {
      EXPECT_NE(
          c.out.find(" best number of clusters:" + std::string(11, ' ') + std::to_string(t.groups)),
          std::string::npos)
          << what;
    }
  }
}

}  // namespace
}  // namespace kt
