#include "driver/clusters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"

namespace kt {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// cc of nset data sets with every pair known (value v) except the listed ones.
std::vector<float> full_cc(int32_t nset, float v) {
  std::vector<float> cc(static_cast<std::size_t>(nset * nset), v);
  for (int32_t i = 0; i < nset; ++i) cc[static_cast<std::size_t>(i * nset + i)] = -2.0f;
  return cc;
}

void set_pair(std::vector<float>& cc, int32_t nset, int32_t i, int32_t j, float v) {
  cc[static_cast<std::size_t>((i - 1) + (j - 1) * nset)] = v;
  cc[static_cast<std::size_t>((j - 1) + (i - 1) * nset)] = v;
}

TEST(PairMask, KnownPairsAreZeroMissingAndDiagonalAreMinusOne) {
  std::vector<float> cc = full_cc(4, 0.5f);
  set_pair(cc, 4, 1, 2, -1.0f);                           // exactly -1 is a value
  set_pair(cc, 4, 1, 3, -1.0001f);                        // below -1 is none
  set_pair(cc, 4, 2, 4, kNaN);                            // NaN is none
  const std::vector<int32_t> expected = {-1, 0,  -1, 0,   //
                                         0,  -1, 0,  -1,  //
                                         -1, 0,  -1, 0,   //
                                         0,  -1, 0,  -1};
  EXPECT_EQ(pair_mask(cc, 4), expected);
}

struct CheckCase {
  const char* what;
  int32_t nset;
  int32_t jdim;
  std::vector<std::pair<int32_t, int32_t>> missing;  // pairs without a value
  std::string out;
  bool stops;
};

TEST(CheckPairs, FindingLineAndStops) {
  const std::vector<CheckCase> cases = {
      {"one data set",
       1,
       3,
       {},
       "finding 1 3-vectors from 0 unique correlation coefficients\n"
       " under-determined. Decrease dim!\n",
       true},
      {"four data sets, dim 3",
       4,
       3,
       {},
       "finding 4 3-vectors from 6 unique correlation coefficients\n"
       " under-determined. Decrease dim!\n",
       true},
      {"25 data sets",
       25,
       3,
       {},
       "finding 25 3-vectors from 300 unique correlation coefficients\n",
       false},
      {"exactly jdim*nset pairs",
       7,
       3,
       {},
       "finding 7 3-vectors from 21 unique correlation coefficients\n",
       false},
      // Data sets 2 and 5 each overlap with only two others.
      {"two short of partners",
       10,
       3,
       {{2, 1},
        {2, 3},
        {2, 4},
        {2, 6},
        {2, 7},
        {2, 8},
        {2, 10},
        {5, 1},
        {5, 3},
        {5, 4},
        {5, 6},
        {5, 7},
        {5, 8},
        {5, 10}},
       "finding 10 3-vectors from 31 unique correlation coefficients\n"
       " data set            2  has only            2  data sets it overlaps with\n"
       " data set            5  has only            2  data sets it overlaps with\n",
       true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> cc = full_cc(c.nset, 0.9f);
    for (auto [i, j] : c.missing) set_pair(cc, c.nset, i, j, -2.0f);
    const std::vector<int32_t> purpose = pair_mask(cc, c.nset);
    std::ostringstream out;
    bool stopped = false;
    try {
      check_pairs(cc, purpose, c.nset, c.jdim, out);
    } catch (const Stop& s) {
      stopped = true;
      EXPECT_EQ(s.message(), "cannot continue");
    }
    EXPECT_EQ(stopped, c.stops);
    EXPECT_EQ(out.str(), c.out);
  }
}

TEST(FixSigns, NegativeFirstCoordinatesFlipTheirDimension) {
  // Data set 1 at (-0.5, 0.2, -0.1), data set 2 at (0.3, -0.4, 0.5).
  std::vector<float> r = {-0.5f, 0.2f, -0.1f, 0.3f, -0.4f, 0.5f};
  fix_signs(r, 3, 2);
  EXPECT_EQ(r, (std::vector<float>{0.5f, 0.2f, 0.1f, -0.3f, -0.4f, -0.5f}));
  // Zero (also negative zero) and NaN flip nothing.
  r = {0.0f, -0.0f, kNaN, 0.3f, -0.4f, 0.5f};
  fix_signs(r, 3, 2);
  EXPECT_EQ(r[3], 0.3f);
  EXPECT_EQ(r[4], -0.4f);
  EXPECT_EQ(r[5], 0.5f);
}

TEST(ClusterCount, LineAndLimit) {
  struct Case {
    std::vector<int32_t> labels;
    int32_t numclus;
    int32_t count;
    const char* line;
  };
  const Case cases[] = {
      {{1, 1, 1},
       1,
       1,
       " Looking for a single cluster (-clu 1). No halo (outlier) info available.\n"},
      {{1, -5, 3, 4, 2}, 3, 3, " there are           3  clusters.\n"},
      {{1, -2, 4, 3}, 0, 4, " there are           4  clusters.\n"},
      {{1, 2}, 5, 2, " there are           2  clusters.\n"},
      {{1, 12, -10}, 0, 9, " there are          12  clusters. Only 9 will be processed further.\n"},
      {{1, 10}, 10, 9, " there are          10  clusters. Only 9 will be processed further.\n"},
      {{1, -1},
       0,
       1,
       " Looking for a single cluster (-clu 1). No halo (outlier) info available.\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(cluster_count(c.labels, c.numclus, out), c.count);
    EXPECT_EQ(out.str(), c.line);
  }
}

// Vectors of five data sets in 3 dimensions, column i the vector of data set i.
const std::vector<float> kResult = {
    0.6f,  0.0f, 0.0f,    // 1: cluster 1
    0.0f,  0.8f, 0.0f,    // 2: cluster 1
    0.05f, 0.0f, 0.0f,    // 3: cluster 1, short: counts in the mean, marked halo
    0.0f,  0.0f, 0.005f,  // 4: cluster 1, too short for the mean, marked halo
    0.0f,  0.0f, 0.9f,    // 5: cluster 2
};

TEST(ClusterDirection, MeanOrReferenceDataSet) {
  const std::vector<int32_t> cluster = {1, 1, -1, 1, 2};
  std::vector<float> cen(3);
  ASSERT_EQ(cluster_direction(kResult, 3, cluster, 1, 0, cen), Direction::Defined);
  // Mean of data sets 1, 2, 3: (0.65/3, 0.8/3, 0), normalised.
  const float mx = (0.6f + 0.0f + 0.05f) / 3.0f, my = 0.8f / 3.0f;
  const float len = std::sqrt(mx * mx + my * my);
  EXPECT_EQ(cen[0], mx / len);
  EXPECT_EQ(cen[1], my / len);
  EXPECT_EQ(cen[2], 0.0f);

  // -cen 5 for cluster 1: data set 5 is no member, its vector is the direction.
  ASSERT_EQ(cluster_direction(kResult, 3, cluster, 1, 5, cen), Direction::Defined);
  EXPECT_EQ(cen, (std::vector<float>{0.0f, 0.0f, 1.0f}));

  // Only data set 4 in the cluster: nothing qualifies, even with a reference data set.
  const std::vector<int32_t> lonely = {1, 1, 1, 2, 1};
  EXPECT_EQ(cluster_direction(kResult, 3, lonely, 2, 1, cen), Direction::NoQualifyingMember);
  EXPECT_EQ(cluster_direction(kResult, 3, lonely, 3, 0, cen), Direction::NoQualifyingMember);

  // Opposite vectors cancel.
  const std::vector<float> opposite = {0.5f, 0.1f, -0.5f, -0.1f};
  EXPECT_EQ(cluster_direction(opposite, 2, std::vector<int32_t>{1, 1}, 1, 0,
                              std::span<float>(cen).first(2)),
            Direction::ZeroLength);
}

TEST(MemberAngles, HaloMarksAnglesAndOrder) {
  std::vector<int32_t> cluster = {1, 1, 1, 1, 2};
  std::vector<int32_t> inx(5);
  std::vector<float> dist(5);
  const std::vector<float> cen = {1.0f, 0.0f, 0.0f};
  const int32_t m = member_angles(kResult, 3, cluster, 1, cen, inx, dist);
  ASSERT_EQ(m, 4);
  // Data sets 1 and 3 are parallel to the direction (angle 0, their order kept), 2 and 4 at 90°.
  EXPECT_EQ(std::vector<int32_t>(inx.begin(), inx.begin() + 4), (std::vector<int32_t>{1, 3, 2, 4}));
  EXPECT_EQ(dist[0], 0.0f);
  EXPECT_EQ(dist[1], 0.0f);
  EXPECT_EQ(dist[2], std::acos(0.0f));
  EXPECT_EQ(dist[3], std::acos(0.0f));
  // Short vectors marked halo wherever they are; the others untouched.
  EXPECT_EQ(cluster, (std::vector<int32_t>{1, 1, -1, -1, 2}));

  // Marks are also set while another cluster is handled, and membership ignores the sign.
  cluster = {1, 1, 2, 1, -2};
  const std::vector<float> z = {0.0f, 0.0f, 1.0f};
  ASSERT_EQ(member_angles(kResult, 3, cluster, 2, z, inx, dist), 2);
  EXPECT_EQ(cluster, (std::vector<int32_t>{1, 1, -2, -1, -2}));
  EXPECT_EQ(inx[0], 5);
  EXPECT_EQ(inx[1], 3);
}

TEST(MemberAngles, CosineAboveOneIsClamped) {
  // A vector whose dot product with its own unit direction rounds above its length.
  std::vector<int32_t> cluster = {1};
  std::vector<int32_t> inx(1);
  std::vector<float> dist(1);
  for (float a : {0.1f, 0.3f, 0.7f, 0.9f, 0.123457f, 0.987654f}) {
    for (float b : {0.2f, 0.33f, 0.41f, 0.577f}) {
      const std::vector<float> r = {a, b, a * b};
      std::vector<float> cen(3);
      ASSERT_EQ(cluster_direction(r, 3, cluster, 1, 0, cen), Direction::Defined);
      member_angles(r, 3, cluster, 1, cen, inx, dist);
      EXPECT_FALSE(std::isnan(dist[0]));
      EXPECT_LT(dist[0], 0.001f);
    }
  }
  const std::vector<float> r = {-0.5f, 0.0f, 0.0f};
  const std::vector<float> cen = {1.0f, 0.0f, 0.0f};
  member_angles(r, 3, cluster, 1, cen, inx, dist);
  EXPECT_EQ(dist[0], std::acos(-1.0f));
}

TEST(Weights, OfAngleAndScale) {
  const float deg = 3.14159265f / 180.0f;
  struct Case {
    float angle, scale, weight, tolerance;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f, 0.0f},
      {60.0f * deg, 1.0f, 2.0f, 1e-5f},
      {30.0f * deg, 2.0f, 2.0f, 1e-5f},
      {1.0f, 0.0f, 1.0f, 0.0f},
      {1.57f, 1.0f, 1.0f / std::cos(1.57f), 0.0f},
      {3.0f, 1.0f, 1.0f / std::cos(1.57f), 0.0f},        // capped
      {1.5707963f, 1.0f, 1.0f / std::cos(1.57f), 0.0f},  // pi/2 is above the cap
      {2.0f, -1.0f, 1.0f / std::cos(-2.0f), 0.0f},       // not capped from below: negative
  };
  for (const Case& c : cases) {
    const float w = member_weight(c.angle, c.scale);
    if (c.tolerance == 0.0f) {
      EXPECT_EQ(w, c.weight) << c.angle << " " << c.scale;
    } else {
      EXPECT_NEAR(w, c.weight, c.tolerance) << c.angle << " " << c.scale;
    }
  }
  EXPECT_LT(member_weight(2.0f, -1.0f), 0.0f);
  // Degrees use 3.14159, so pi/2 shows as slightly above 90.
  EXPECT_EQ(angle_degrees(std::acos(0.0f)), std::acos(0.0f) * 180.0f / 3.14159f);
  EXPECT_GT(angle_degrees(std::acos(0.0f)), 90.0f);
}

TEST(DirectionLine, TenFieldsPerRecord) {
  std::ostringstream out;
  write_direction(out, 2, std::vector<float>{0.6f, -0.8f, 0.0f});
  EXPECT_EQ(out.str(), "direction of cluster 2 is     0.60   -0.80    0.00\n");
  out.str("");
  std::vector<float> c(12, 0.25f);
  c[11] = -0.5f;
  write_direction(out, 1, c);
  std::string expected = "direction of cluster 1 is ";
  for (int k = 0; k < 10; ++k) expected += "    0.25";
  expected += "\n    0.25   -0.50\n";
  EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace kt
