// Merging per data set, the three correlation modes and the order rule of the pair sums.
#include "input/group_sums.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/fixture.hpp"

namespace kt {
namespace {

struct Obs {
  int32_t iset;
  bool plus;
  float fsq, sigma;
};

// Merges the observations of one group (sigma weighting on unless `unweighted`), closes it in
// shell 1 and returns the sums.
GroupSums group(int32_t nset, Mode mode, const std::vector<Obs>& observations,
                bool unweighted = false) {
  GroupSums g(nset, 1, mode);
  for (const Obs& o : observations) {
    float v, w;
    EXPECT_TRUE(observation_weight(o.fsq, o.sigma, !unweighted, v, w));
    g.merge(o.iset, o.plus, v, w);
  }
  g.add_pairs(1);
  return g;
}

TEST(GroupSums, ObservationWeights) {
  struct Case {
    float fsq, sigma;
    bool weighting, accepted;
    float fsq_over_q, weight;
  };
  const Case cases[] = {
      {100, 2, true, true, 25, 0.25f},
      {100, 2, false, true, 100, 1},
      {100, 0, true, false, 0, 0},  // infinite weight: a misfit
      {100, 0, false, true, 100, 1},
      {100, -1, true, false, 0, 0},
      {100, -1, false, false, 0, 0},
      {INFINITY, 1, true, false, 0, 0},
      {100, INFINITY, false, false, 0, 0},
      {100, 1e-30f, true, false, 0, 0},  // sigma^2 underflows to 0
      {100, 1e30f, true, false, 0, 0},   // weight 0
  };
  for (const Case& c : cases) {
    float v = 0, w = 0;
    EXPECT_EQ(observation_weight(c.fsq, c.sigma, c.weighting, v, w), c.accepted) << c.sigma;
    if (c.accepted) {
      EXPECT_EQ(v, c.fsq_over_q);
      EXPECT_EQ(w, c.weight);
    }
  }
}

TEST(GroupSums, ValuesOfTheThreeModes) {
  // Data set 1: I+ 100 (sigma 2) and I- 200 (sigma 4); data set 2: I+ 10 and I- 30 (sigma 1).
  const std::vector<Obs> obs = {{1, true, 100, 2}, {2, true, 10, 1}, {1, false, 200, 4},
                                {2, false, 30, 1}};
  struct Case {
    Mode mode;
    bool unweighted;
    int32_t count;
    float sum_x, sum_y;
  };
  const Case cases[] = {
      {Mode::Isomorphous, false, 1, 120, 20},
      {Mode::Isomorphous, true, 1, 150, 20},
      {Mode::Separated, false, 2, 300, 40},  // I+ 100 and I- 200 in one record
      {Mode::Anomalous, false, 1, -100, -20},
  };
  for (const Case& c : cases) {
    const GroupSums g = group(2, c.mode, obs, c.unweighted);
    const CcSums& r = g.sums().at(1, 1, 2);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.sum_x, c.sum_x);
    EXPECT_EQ(r.sum_y, c.sum_y);
  }
  // The separated passes: all I+ entries before the I- entries.
  const GroupSums g = group(2, Mode::Separated, obs);
  EXPECT_EQ(g.sums().at(1, 1, 2).sum_xy, 100.0f * 10.0f + 200.0f * 30.0f);
}

TEST(GroupSums, SeparatedEntriesRoundedInOrder) {
  // Two groups; data set 1 gives I+ 1e8, I- 0, then I+ 5, I- 4. Rounded after every addition in
  // that order, sum_x ends at 1e8 + 16; I- before I+ in each group would give 1e8 + 8.
  GroupSums g(2, 1, Mode::Separated);
  const float values[2][2] = {{1e8f, 0.0f}, {5.0f, 4.0f}};
  for (const auto& v : values) {
    g.merge(1, true, v[0], 1.0f);
    g.merge(1, false, v[1], 1.0f);
    g.merge(2, true, 1.0f, 1.0f);
    g.merge(2, false, 1.0f, 1.0f);
    g.add_pairs(1);
    g.reset_group();
  }
  EXPECT_EQ(g.sums().at(1, 1, 2).count, 4);
  EXPECT_EQ(g.sums().at(1, 1, 2).sum_x, 100000016.0f);
}

TEST(GroupSums, ListOrderAndParticipation) {
  {
    const GroupSums g = group(7, Mode::Isomorphous,
                              {{2, true, 1, 1}, {5, true, 2, 1}, {2, true, 1, 1}, {7, true, 3, 1}});
    EXPECT_EQ(g.ncontrib(), 3);
    EXPECT_EQ(g.sums().at(1, 2, 5).sum_xy, 2.0f);
    EXPECT_EQ(g.sums().at(1, 2, 7).sum_xy, 3.0f);
    EXPECT_EQ(g.sums().at(1, 5, 7).sum_xy, 6.0f);
    EXPECT_EQ(g.set(2).nap, 2);
  }
  {
    // One side only: no anomalous entry for that data set's pairs, the others still add.
    const GroupSums g = group(3, Mode::Anomalous, {{1, true, 5, 1}, {1, false, 1, 1},
                                                   {2, true, 5, 1}, {3, true, 9, 1},
                                                   {3, false, 1, 1}});
    EXPECT_EQ(g.sums().at(1, 1, 2).count, 0);
    EXPECT_EQ(g.sums().at(1, 2, 3).count, 0);
    EXPECT_EQ(g.sums().at(1, 1, 3).count, 1);
    EXPECT_EQ(g.sums().at(1, 1, 3).sum_xy, 4.0f * 8.0f);
  }
  {
    // Separated: a data set with I- only takes part in the I- pass alone.
    const GroupSums g = group(2, Mode::Separated, {{1, true, 5, 1}, {1, false, 3, 1},
                                                   {2, false, 7, 1}});
    EXPECT_EQ(g.sums().at(1, 1, 2).count, 1);
    EXPECT_EQ(g.sums().at(1, 1, 2).sum_xy, 21.0f);
  }
  {
    // A single contributor adds nothing.
    const GroupSums g = group(2, Mode::Isomorphous, {{1, true, 5, 1}, {1, false, 3, 1}});
    EXPECT_EQ(g.sums().at(1, 1, 2).count, 0);
  }
}

TEST(GroupSums, FirstAppearanceOrder) {
  struct Case {
    Mode mode;
    std::vector<Obs> obs;
    const char* message;
  };
  const Case cases[] = {
      {Mode::Isomorphous, {{1, true, 1, 1}, {2, true, 1, 1}, {1, true, 1, 1}}, "no stop"},
      {Mode::Isomorphous, {{4, true, 1, 1}, {2, true, 1, 1}}, "error jset<kset"},
      {Mode::Separated, {{4, false, 1, 1}, {2, true, 1, 1}}, "error jset<kset"},
      {Mode::Anomalous, {{4, true, 1, 1}, {2, true, 1, 1}, {2, false, 1, 1}}, "no stop"},
      {Mode::Anomalous, {{4, true, 1, 1}, {4, false, 1, 1}, {2, true, 1, 1}}, "error jset<kset"},
      {Mode::Anomalous, {{1, true, 1, 1}, {1, false, 1, 1}, {4, true, 1, 1}, {2, true, 1, 1}},
       "no stop"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::stop_message([&] { group(4, c.mode, c.obs); }), c.message);
  }
}

TEST(GroupSums, ResetClearsOnlyTheListedSets) {
  GroupSums g(3, 2, Mode::Isomorphous);
  g.merge(3, true, 1, 1);
  g.merge(1, false, 2, 1);
  g.reset_group();
  EXPECT_EQ(g.ncontrib(), 0);
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(g.set(i).nap + g.set(i).nam, 0);
    EXPECT_EQ(g.set(i).xam, 0.0f);
  }
  g.merge(2, true, 1, 1);
  g.merge(3, true, 1, 1);
  g.add_pairs(2);
  EXPECT_EQ(g.sums().at(2, 2, 3).count, 1);
  EXPECT_EQ(g.sums().at(1, 2, 3).count, 0);
}

}  // namespace
}  // namespace kt
