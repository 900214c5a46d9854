// Reduction to the unique reflection, packed-index round trip and centric test, on operator
// tables written out in the test.
#include "symmetry/reduce.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "symmetry/triplets.hpp"

namespace kt {
namespace {

using test::ops_from;

// Each table lists only the first block of a group, with no centring copies, in the 12-integer
// layout that ops_from builds from coordinate triplets.
const std::vector<int32_t> kP1 = ops_from({"x,y,z"});
const std::vector<int32_t> kP2 = ops_from({"x,y,z", "-x,y,-z"});
const std::vector<int32_t> kP3 = ops_from({"x,y,z", "-y,x-y,z", "-x+y,-x,z"});
const std::vector<int32_t> kP41 = ops_from({"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"});
const std::vector<int32_t> kP6 =
    ops_from({"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"});
const std::vector<int32_t> kPm31m =
    ops_from({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z", "-x,-y,-z",
              "y,-x+y,-z", "x-y,x,-z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"});
const std::vector<int32_t> kP213 =
    ops_from({"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z", "z,x,y",
              "z+1/2,-x+1/2,-y", "-z+1/2,-x,y+1/2", "-z,x+1/2,-y+1/2", "y,z,x", "-y,z+1/2,-x+1/2",
              "y+1/2,-z+1/2,-x", "-y+1/2,-z,x+1/2"});

// Operators in a table, at twelve integers each.
int32_t nsym_of(const std::vector<int32_t>& op) { return static_cast<int32_t>(op.size() / 12); }

// The five outputs of asuput. Defaulted equality lets a whole reduction be checked in one
// assertion.
struct Reduced {
  int32_t jh, jk, jl, ihkl, iop;
  bool operator==(const Reduced&) const = default;
};

// Also checks that asuput wrote nothing, since it writes to out only when its self-check fails.
Reduced reduce(const std::vector<int32_t>& op, int32_t h, int32_t k, int32_t l) {
  Reduced r{};
  std::ostringstream out;
  asuput(h, k, l, r.jh, r.jk, r.jl, r.ihkl, r.iop, op.data(), nsym_of(op), out);
  EXPECT_EQ(out.str(), "");
  return r;
}

struct AsuCase {
  const char* group;
  const std::vector<int32_t>* op;
  int32_t h, k, l;
  Reduced want;
};

// The expected values show that ihkl = l*M + h*1024 + k of the representative. iop is the 1-based
// position of the operator used, negative when the Friedel mate was taken: in P3, operator 2
// (-y,x-y,z) sends (1,2,3) to (2,-3,3). For P2 (2,0,-3), both the mate under operator 1 and
// operator 2 give (-2,0,3), and the expected -1 fixes which one is reported.
TEST(Asuput, KnownRepresentativesAndSides) {
  constexpr int32_t M = 1048576;
  const std::vector<AsuCase> cases = {
      {"P1", &kP1, 0, 0, 0, {0, 0, 0, 0, 1}},
      {"P2", &kP2, 0, 0, 0, {0, 0, 0, 0, 1}},
      {"P1", &kP1, 1, 2, 3, {1, 2, 3, 3 * M + 1024 + 2, 1}},
      {"P1", &kP1, 1, 2, -3, {-1, -2, 3, 3 * M - 1024 - 2, -1}},
      {"P1", &kP1, 511, -511, 2047, {511, -511, 2047, 2047 * M + 511 * 1024 - 511, 1}},
      {"P1", &kP1, -511, 511, -2047, {511, -511, 2047, 2047 * M + 511 * 1024 - 511, -1}},
      {"P2", &kP2, 1, -2, 3, {1, 2, 3, 3 * M + 1024 + 2, -2}},
      {"P2", &kP2, -1, -2, -3, {1, 2, 3, 3 * M + 1024 + 2, -1}},
      {"P2", &kP2, -1, 2, -3, {1, 2, 3, 3 * M + 1024 + 2, 2}},
      {"P2", &kP2, 2, 0, -3, {-2, 0, 3, 3 * M - 2048, -1}},
      {"P2", &kP2, 0, 5, 0, {0, 5, 0, 5, 1}},
      {"P2", &kP2, 0, -5, 0, {0, 5, 0, 5, -1}},
      {"P3", &kP3, 1, 2, 3, {2, -3, 3, 3 * M + 2048 - 3, 2}},
      {"P3", &kP3, 2, -3, 3, {2, -3, 3, 3 * M + 2048 - 3, 1}},
      {"P3", &kP3, -3, 1, 3, {2, -3, 3, 3 * M + 2048 - 3, 3}},
      {"P3", &kP3, -1, -2, -3, {2, -3, 3, 3 * M + 2048 - 3, -2}},
      {"P3", &kP3, 0, 0, 5, {0, 0, 5, 5 * M, 1}},
      {"P3", &kP3, 0, 0, -5, {0, 0, 5, 5 * M, -1}},
      // Operators that combine h and k may exceed 511 while the packing still holds.
      {"P6", &kP6, 300, 200, 7, {500, -300, 7, 7 * M + 500 * 1024 - 300, 2}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.group) + " " + std::to_string(tc.h) + "," + std::to_string(tc.k) +
                 "," + std::to_string(tc.l));
    EXPECT_EQ(reduce(*tc.op, tc.h, tc.k, tc.l), tc.want);
  }
}

// The accepted ranges are -511..511 for h and k and -2047..2047 for l. One step past any of them
// stops with message "asuput" and, unlike a failed self-check, writes nothing.
TEST(Asuput, IndicesBeyondLimitsStopSilently) {
  const int32_t bad[][3] = {{512, 0, 0},  {-512, 0, 0}, {0, 512, 0},
                            {0, -512, 0}, {0, 0, 2048}, {0, 0, -2048}};
  for (const auto& hkl : bad) {
    int32_t jh, jk, jl, ihkl, iop;
    std::ostringstream out;
    try {
      asuput(hkl[0], hkl[1], hkl[2], jh, jk, jl, ihkl, iop, kP1.data(), 1, out);
      ADD_FAILURE() << "no stop for " << hkl[0] << "," << hkl[1] << "," << hkl[2];
    } catch (const Stop& s) {
      EXPECT_EQ(s.message(), "asuput");
    }
    EXPECT_EQ(out.str(), "");
  }
  int32_t jh, jk, jl, ihkl, iop;
  std::ostringstream out;
  // An nsym of 0 also stops.
  EXPECT_THROW(asuput(1, 2, 3, jh, jk, jl, ihkl, iop, kP1.data(), 0, out), Stop);
}

// Holds an input whose representative overflows the packing, with the exact text asuput writes
// before stopping.
struct SelfCheckCase {
  const std::vector<int32_t>* op;
  int32_t h, k, l;
  std::string lines;
};

// P3 sends (200,400,5) to (400,-600,5), whose packed index 5*1048576 + 400*1024 - 600 = 5651880
// unpacks as (399,424,5). asuput writes two lines and then stops with "error". The first holds the
// unpacked indices, the representative and the input. The second holds the packed index, iop and
// the nine rotation entries of that operator.
TEST(Asuput, FailedSelfCheckWritesTwoLinesAndStops) {
  const std::vector<SelfCheckCase> cases = {
      {&kP3, 200, 400, 5,
       "asuput   399   424     5   400  -600     5   200   400     5\n"
       "asuput   5651880  2  0 -1  0  1 -1  0  0  0  1\n"},
      // The packed index here is within a few thousand of 2^31.
      {&kP6, 511, 511, 2047,
       "asuput    -2  -511  2048  1022  -511  2047   511   511  2047\n"
       "asuput2147481089  2  1 -1  0  1  0  0  0  0  1\n"},
  };
  for (const auto& tc : cases) {
    int32_t jh, jk, jl, ihkl, iop;
    std::ostringstream out;
    try {
      asuput(tc.h, tc.k, tc.l, jh, jk, jl, ihkl, iop, tc.op->data(), nsym_of(*tc.op), out);
      ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
      EXPECT_EQ(s.message(), "error");
    }
    EXPECT_EQ(out.str(), tc.lines);
  }
}

// Round trips over the accepted ranges, with the edge values where negative k or h must be carried
// back out of the higher fields. ASSERT ends the loops at the first mismatch.
TEST(Hkluncompress, RoundTripWithinLimitsAndNearTheTop) {
  for (int32_t l : {-2047, -1, 0, 1, 2047}) {
    for (int32_t h : {-511, -510, -1, 0, 1, 255, 511}) {
      for (int32_t k : {-511, -1, 0, 1, 511}) {
        int32_t a, b, c;
        hkluncompress(pack_hkl(h, k, l), a, b, c);
        ASSERT_EQ(a, h);
        ASSERT_EQ(b, k);
        ASSERT_EQ(c, l);
      }
    }
  }
  // The largest int32 unpacks to l = 2048, one past the accepted range. The rest, 2147483647 -
  // 2048*1048576 = -1, is split as h*1024 + k. The LL keeps 2048*1048576 from overflowing int32.
  int32_t h, k, l;
  hkluncompress(2147483647, h, k, l);
  EXPECT_EQ(h * 1024 + k, 2147483647 - 2048 * 1048576LL);
  EXPECT_EQ(l, 2048);
}

// nsym may cut a table short. In P2 with nsym 1, only the identity is used, and (0,0,0) is then
// not centric, as in P1. In P2, -x,y,-z sends (-2,0,3) to its Friedel mate (2,0,-3), and that case
// is centric. The same operator leaves (0,4,0) unchanged, and that case is not.
TEST(IsCentric, KnownReflections) {
  struct Case {
    const std::vector<int32_t>* op;
    int32_t nsym;
    int32_t h, k, l;
    bool centric;
  };
  const std::vector<Case> cases = {
      {&kP1, 1, 0, 0, 0, false},   {&kP2, 2, 0, 0, 0, true},     {&kP2, 1, 0, 0, 0, false},
      {&kP2, 2, -2, 0, 3, true},   {&kP2, 2, 1, 2, 3, false},    {&kP2, 2, 0, 4, 0, false},
      {&kP3, 3, 1, 0, 0, false},   {&kP6, 6, 1, 2, 0, true},     {&kP6, 6, 1, 2, 1, false},
      {&kP41, 4, 3, 5, 0, true},   {&kP41, 4, 0, 0, 7, false},   {&kPm31m, 12, 3, 1, 7, true},
      {&kP213, 12, 2, 0, 0, true}, {&kP213, 12, 1, 2, 3, false}, {&kP213, 12, 0, 1, 2, true},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(is_centric(tc.h, tc.k, tc.l, tc.op->data(), tc.nsym), tc.centric)
        << tc.h << "," << tc.k << "," << tc.l << " nsym " << tc.nsym;
  }
}

// Every image and Friedel mate of a reflection reduces to the same representative, which is
// the largest packed index among them; the sign tells the Friedel side for acentric ones.
TEST(Asuput, EquivalentsShareOneRepresentative) {
  // The loop ranges keep every image well inside the packing limits, so reduce never stops here.
  const std::vector<const std::vector<int32_t>*> groups = {&kP2, &kP3,    &kP41,
                                                           &kP6, &kPm31m, &kP213};
  for (const auto* op : groups) {
    const int32_t nsym = nsym_of(*op);
    for (int32_t h = -4; h <= 4; ++h) {
      for (int32_t k = -4; k <= 4; ++k) {
        for (int32_t l = -3; l <= 3; ++l) {
          const Reduced rep = reduce(*op, h, k, l);
          const bool centric = is_centric(rep.jh, rep.jk, rep.jl, op->data(), nsym);
          // -1 is below every candidate, since one of each Friedel pair has a non-negative packed
          // value.
          int32_t largest = -1;
          for (int32_t n = 0; n < nsym; ++n) {
            const int32_t* o = op->data() + 12 * n;
            // The image is the row vector (h,k,l) times the rotation part: e_j = sum over i of
            // hkl_i * o[j + 4i]. Translations do not enter.
            const int32_t e[3] = {h * o[0] + k * o[4] + l * o[8], h * o[1] + k * o[5] + l * o[9],
                                  h * o[2] + k * o[6] + l * o[10]};
            largest =
                std::max({largest, pack_hkl(e[0], e[1], e[2]), pack_hkl(-e[0], -e[1], -e[2])});
            // An image and its Friedel mate must reach the same indices and packed index. iop is
            // set to 0 in the comparison because different starting points may go through
            // different operators.
            for (int32_t s : {1, -1}) {
              const Reduced r = reduce(*op, s * e[0], s * e[1], s * e[2]);
              ASSERT_EQ(r.ihkl, rep.ihkl);
              ASSERT_EQ((Reduced{r.jh, r.jk, r.jl, r.ihkl, 0}),
                        (Reduced{rep.jh, rep.jk, rep.jl, rep.ihkl, 0}));
              // For acentric reflections the sign of iop marks the Friedel side: an image keeps
              // the sign of rep.iop, and its mate flips it. Centric ones can be reached either
              // way, so their sign is not checked.
              if (!centric) {
                ASSERT_EQ(r.iop > 0, (s > 0) == (rep.iop > 0));
              }
            }
          }
          // The representative is the largest packed index over all images and their mates. This
          // fixes which equivalent asuput returns.
          ASSERT_EQ(rep.ihkl, largest);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kt
