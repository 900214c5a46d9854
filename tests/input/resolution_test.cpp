// Cell geometry, resolution shells and the count of possible reflections per shell.
#include "input/resolution.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "support/stop_message.hpp"
#include "symmetry/symops.hpp"

namespace kt {
namespace {

using test::stop_message;

// Builds a Resolution holding only the six cell parameters, edges in Å and angles in degrees, as
// the cases use them; every other field keeps its default.
Resolution cell(float a, float b, float c, float alf, float bet, float gam) {
  Resolution r;
  r.a = a, r.b = b, r.c = c, r.alf = alf, r.bet = bet, r.gam = gam;
  return r;
}

TEST(Getres, KnownResolutions) {
  struct Case {
    Resolution cell;
    int32_t h, k, l;
    float resol;
  };
  // Traced for the cubic 50 Å cell: (1,0,0) gives 50, (1,1,1) gives 50/√3 = 28.868, and (25,0,0)
  // gives 2. In the monoclinic cell, beta 110 makes (1,0,1) and (1,0,-1) differ, at 39.136 against
  // 55.037.
  const Case cases[] = {
      {cell(50, 50, 50, 90, 90, 90), 1, 0, 0, 50.0f},
      {cell(50, 50, 50, 90, 90, 90), 1, 1, 1, 28.868f},
      {cell(50, 50, 50, 90, 90, 90), 25, 0, 0, 2.0f},
      {cell(50, 50, 50, 90, 90, 90), 0, 0, 25, 2.0f},
      {cell(60, 70, 80, 90, 110, 90), 1, 0, 0, 56.382f},
      {cell(60, 70, 80, 90, 110, 90), 0, 0, 1, 75.175f},
      {cell(60, 70, 80, 90, 110, 90), 1, 0, 1, 39.136f},
      {cell(60, 70, 80, 90, 110, 90), 1, 0, -1, 55.037f},
  };
  for (const Case& c : cases) {
    Resolution r = c.cell;
    float s2, resol;
    getres(c.h, c.k, c.l, s2, resol, r);
    EXPECT_NEAR(resol, c.resol, 0.0005f) << c.h << " " << c.k << " " << c.l;
    // s2 is (sinθ/λ)² = 1/(4d²); for d = 50 that is 1/10000.
    EXPECT_FLOAT_EQ(s2, 1.0f / (4.0f * resol * resol));
  }
}

TEST(Getres, ReciprocalCellDerivedOnce) {
  Resolution r = cell(50, 50, 50, 90, 90, 90);
  float s2, resol;
  // This first call fixes the reciprocal cell inside r, and 1/(4·50²) comes out equal to the float
  // 0.0001.
  getres(1, 0, 0, s2, resol, r);
  EXPECT_EQ(s2, 0.0001f);
  r.a = 100;  // later cell changes are not seen
  getres(1, 0, 0, s2, resol, r);
  EXPECT_EQ(s2, 0.0001f);
}

TEST(Getres, Stops) {
  struct Case {
    Resolution cell;
    const char* message;
  };
  // A default Resolution stops as unknown. Angles 60, 60 and 120 give 1 − 3·0.25 +
  // 2·0.5·0.5·(−0.5) = 0 under the volume root, and an angle of 0 folds two axes together, so both
  // report zero volume. A negative edge has its own message.
  const Case cases[] = {
      {Resolution{}, "getres: a,b,c,alf,bet,gam unknown"},
      {cell(50, 50, 50, 60, 60, 120), "error in getres: zero or negative cell volume"},
      {cell(50, 50, 50, 0, 90, 90), "error in getres: zero or negative cell volume"},
      {cell(50, -50, 50, 90, 90, 90), "error in getres: zero or negative cell edge"},
  };
  for (const Case& c : cases) {
    Resolution r = c.cell;
    float s2, resol;
    EXPECT_EQ(stop_message([&] { getres(1, 0, 0, s2, resol, r); }), c.message);
  }
}

// Lays out nbin shells between r1 and r2 and reads back, through getlim, the high-resolution edge
// of each shell from the low-resolution side outwards, so the last value is r2.
std::vector<float> limits(int32_t nbin, float r1, float r2, int32_t mode) {
  Resolution r;
  setbin(nbin, r1, r2, mode, r);
  std::vector<float> v(nbin);
  getlim(v, r);
  return v;
}

TEST(Setbin, ShellLimitsInBothModes) {
  struct Case {
    int32_t nbin;
    float r1, r2;
    int32_t mode;
    std::vector<float> expect;
  };
  // Mode 2 splits 1/d² evenly: from 10 to 2.5 Å the steps 0.01, 0.06, 0.11, 0.16 give 4.082, 3.015
  // and 2.5. Mode 1 splits 1/d³ evenly: 0.001 to 0.064 in steps of 0.021 gives 3.569, 2.854 and
  // 2.5. Modes 0 and 3 give the mode 2 layout.
  const Case cases[] = {
      {10, 50, 2, 1,
       {4.308f, 3.420f, 2.987f, 2.714f, 2.520f, 2.371f, 2.252f, 2.154f, 2.071f, 2.000f}},
      {10, 50, 2, 2,
       {6.280f, 4.458f, 3.645f, 3.158f, 2.826f, 2.581f, 2.390f, 2.236f, 2.108f, 2.000f}},
      {3, 10, 2.5f, 1, {3.569f, 2.854f, 2.500f}},
      {3, 10, 2.5f, 2, {4.082f, 3.015f, 2.500f}},
      {3, 10, 2.5f, 0, {4.082f, 3.015f, 2.500f}},
      {3, 10, 2.5f, 3, {4.082f, 3.015f, 2.500f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> got = limits(c.nbin, c.r1, c.r2, c.mode);
    ASSERT_EQ(got.size(), c.expect.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i], c.expect[i], 0.0005f) << "mode " << c.mode << " shell " << i + 1;
    }
  }
}

TEST(Setbin, OneShellAndGetbinClamping) {
  Resolution r;
  // A single shell's upper limit is 1/(4·2²) = 1/16, and getbin puts anything into shell 1, even 0
  // or 10.
  setbin(1, 20, 2, 2, r);
  EXPECT_EQ(r.stol2max[0], 1.0f / (4.0f * 2.0f * 2.0f));
  EXPECT_EQ(getbin(0.0f, r), 1);
  EXPECT_EQ(getbin(10.0f, r), 1);

  // getbin returns a 1-based shell. Below stol2min it clamps to 1 and above the last limit to
  // nbin. A value equal to a shell's upper limit stays in that shell, while the next float up
  // moves to the following shell.
  setbin(4, 20, 2, 2, r);
  EXPECT_EQ(getbin(0.0f, r), 1);
  EXPECT_EQ(getbin(r.stol2min * 0.5f, r), 1);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(getbin(r.stol2max[i - 1], r), i);
  EXPECT_EQ(getbin(std::nextafter(r.stol2max[1], 1.0f), r), 3);
  EXPECT_EQ(getbin(r.stol2max[3] * 2.0f, r), 4);
}

TEST(Setbin, Stops) {
  struct Case {
    int32_t nbin;
    float r1, r2;
    const char* message;
  };
  // The checks run in this order: reslim1 in range, reslim2 in range, reslim2 below reslim1, then
  // the shell count. The bounds 0.1 and 99999 themselves are accepted.
  const Case cases[] = {
      {5, 0.09f, 2, "not 0.1 < reslim1 < 99999"},
      {5, 100000, 2, "not 0.1 < reslim1 < 99999"},
      {5, 0.05f, 100000, "not 0.1 < reslim1 < 99999"},  // both out: the first limit first
      {5, 20, 0.09f, "not 0.1 < reslim2 < 99999"},
      {5, 3, 3, "reslim2 >= reslim1"},
      {5, 2, 3, "reslim2 >= reslim1"},
      {0, 20, 2, "number of resolution shells must be at least 1, not 0"},
      {-3, 20, 2, "number of resolution shells must be at least 1, not -3"},
      {5, 99999, 0.1f, "no stop"},  // the exact limits pass
  };
  for (const Case& c : cases) {
    Resolution r;
    EXPECT_EQ(stop_message([&] { setbin(c.nbin, c.r1, c.r2, 2, r); }), c.message);
    EXPECT_EQ(r.nbin, c.nbin);  // stored before any test
  }
}

// countbin of a cell, limits and shell layout, with the space group's operators.
std::vector<int32_t> countbin_of(int32_t spgnum, const Resolution& cell_only, float r1, float r2,
                                 int32_t nbin, int32_t mode, Resolution& r, SymOps& ops) {
  std::ostringstream out;
  // getops writes to out as well, and out must stay empty through countbin too.
  getops(spgnum, ops, out);
  r = cell_only;
  float s2, resol;
  // The first getres on r fixes its reciprocal cell for every later call; the (1,0,0) result
  // itself is not used.
  getres(1, 0, 0, s2, resol, r);
  setbin(nbin, r1, r2, mode, r);
  // Starts at -1 so that any shell countbin leaves unfilled shows up in the comparison.
  std::vector<int32_t> c(static_cast<std::size_t>(nbin), -1);
  countbin(spgnum, c, r, ops, out);
  EXPECT_EQ(out.str(), "");
  return c;
}

// The counts of three shells of one orthorhombic cell.
std::vector<int32_t> counts(int32_t spgnum, int32_t mode) {
  Resolution r;
  SymOps ops;
  return countbin_of(spgnum, cell(51.3f, 62.7f, 71.9f, 90, 90, 90), 30.5f, 9.7f, 3, mode, r, ops);
}

// An independent count: every triple of a box of +-40 in all three indices, kept when in range
// and not absent, grouped by the smallest member of its orbit under the rotations and Friedel's
// law; each group is counted in the shell of its members, which must agree.
std::vector<int32_t> brute_force_counts(Resolution& r, const SymOps& ops, auto&& absent) {
  constexpr int32_t kBox = 40;
  std::map<std::array<int32_t, 3>, int32_t> shell_of;
  const int32_t* op = ops.data();
  for (int32_t l = -kBox; l <= kBox; ++l) {
    for (int32_t k = -kBox; k <= kBox; ++k) {
      for (int32_t h = -kBox; h <= kBox; ++h) {
        if (absent(h, k, l)) continue;
        float s2, resol;
        getres(h, k, l, s2, resol, r);
        // Both shell ends are inclusive, so triples exactly on the outer limit are kept.
        if (s2 < r.stol2min || s2 > r.stol2max.back()) continue;
        // INT32_MAX in the first slot makes any real triple compare smaller, so the first min
        // always replaces it.
        std::array<int32_t, 3> key{INT32_MAX, 0, 0};
        for (int32_t n = 0; n < ops.nsym(); ++n) {
          // Each operator spans 12 ints; only entries 0-2, 4-6 and 8-10 are applied to the row
          // (h,k,l).
          const int32_t* m = op + 12 * n;
          const std::array<int32_t, 3> t{h * m[0] + k * m[4] + l * m[8],
                                         h * m[1] + k * m[5] + l * m[9],
                                         h * m[2] + k * m[6] + l * m[10]};
          // std::min compares arrays lexicographically, so after the last operator key is the
          // smallest triple of the orbit together with each image's Friedel mate. Equivalent
          // triples therefore share one key.
          key = std::min({key, t, std::array<int32_t, 3>{-t[0], -t[1], -t[2]}});
        }
        const int32_t shell = getbin(s2, r);
        // emplace keeps the shell of the first member seen; later members of the orbit only check
        // their own shell against it.
        const auto [it, added] = shell_of.emplace(key, shell);
        EXPECT_EQ(it->second, shell) << "equivalent triples in two shells: " << h << " " << k
                                     << " " << l;
      }
    }
  }
  std::vector<int32_t> c(static_cast<std::size_t>(r.nbin), 0);
  // Each key is one unique reflection, counted once in its 1-based shell.
  for (const auto& [key, shell] : shell_of) c[static_cast<std::size_t>(shell - 1)] += 1;
  return c;
}

// Oblique cells need indices beyond 1/d over the reciprocal edge, and triples exactly on the
// outer limit count; a centred group drops its absent triples.
TEST(Countbin, EveryReflectionInRangeOfAnyCell) {
  const auto none = [](int32_t, int32_t, int32_t) { return false; };
  // The absence rule used for space group 5: triples with h+k odd are dropped.
  const auto c_centred = [](int32_t h, int32_t k, int32_t) { return (h + k) % 2 != 0; };
  struct Case {
    int32_t spgnum;
    Resolution cell;
    float r1, r2;
    int32_t nbin, mode;
    bool centred;
    std::vector<int32_t> expected;
  };
  // For the cubic case, the nonzero triples with h²+k²+l² ≤ 4 number 6+12+8+6 = 32. Friedel's law
  // pairs them into 16 reflections, split 3+6+7 over the shells.
  const Case cases[] = {
      {1, cell(84.335f, 30.243f, 15.686f, 65.171f, 129.99f, 96.933f), 35.065f, 6.716f, 10, 2,
       false, {8, 8, 21, 18, 12, 21, 20, 25, 28, 28}},  // 189 in all
      // (2,0,0), (0,2,0) and (0,0,2) lie exactly on the outer limit.
      {1, cell(50, 50, 50, 90, 90, 90), 60, 25, 3, 2, false, {3, 6, 7}},
      {5, cell(84.3f, 30.2f, 15.7f, 90, 131.5f, 90), 30, 5, 4, 1, true, {34, 39, 31, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spgnum);
    Resolution r;
    SymOps ops;
    const auto counted = countbin_of(c.spgnum, c.cell, c.r1, c.r2, c.nbin, c.mode, r, ops);
    // Both counts use the same r and ops, so the brute force checks countbin under identical shell
    // limits.
    EXPECT_EQ(c.centred ? brute_force_counts(r, ops, c_centred) : brute_force_counts(r, ops, none),
              c.expected);
    EXPECT_EQ(counted, c.expected);
  }
}

TEST(Countbin, PossibleReflectionsPerShell) {
  // Mode 2 has equal steps in 1/d², so counts grow outward, while mode 1 keeps counts near equal.
  // Group 5 counts fall below those of group 1 through its extra operator and its absences.
  EXPECT_EQ(counts(1, 2), (std::vector<int32_t>{112, 180, 225}));
  EXPECT_EQ(counts(1, 1), (std::vector<int32_t>{169, 173, 175}));
  EXPECT_EQ(counts(5, 2), (std::vector<int32_t>{33, 52, 60}));
  EXPECT_EQ(counts(5, 1), (std::vector<int32_t>{44, 54, 47}));
}

}  // namespace
}  // namespace kt
