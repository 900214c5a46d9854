// Operator tables and getops: the structure of every table, known tables, and refused numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "symmetry/symops.hpp"
#include "symmetry/symops_tables.hpp"
#include "symmetry/triplets.hpp"

namespace kt {
namespace {

using Op = std::array<int32_t, 12>;  // rows of op(4,3,n) for one n

// Each operator is 12 integers: three rows, each of three rotation entries followed by a
// translation in twelfths of a cell edge.
Op op_at(const SymOps& s, int32_t n) {  // n is 0-based
  Op o;
  std::copy_n(s.op.begin() + 12 * n, 12, o.begin());
  return o;
}

int32_t rot(const Op& o, int i, int j) { return o[j + 4 * i]; }  // row i, column j, 0-based

// The rotation is R_a*R_b and the translation is R_a*t_b + t_a, brought into 0..11. Adding 12
// before the second modulo turns negative remainders positive: t = -3 gives (-3 % 12 + 12) % 12 =
// 9.
Op compose(const Op& a, const Op& b) {  // a after b, translations modulo 12
  Op c{};
  for (int i = 0; i < 3; ++i) {
    int32_t t = a[3 + 4 * i];
    for (int j = 0; j < 3; ++j) {
      int32_t s = 0;
      for (int k = 0; k < 3; ++k) s += rot(a, i, k) * rot(b, k, j);
      c[j + 4 * i] = s;
      t += rot(a, i, j) * b[3 + 4 * j];
    }
    c[3 + 4 * i] = ((t % 12) + 12) % 12;
  }
  return c;
}

// Cofactor expansion along row 0 gives +1 for a proper rotation and -1 when an inversion is
// included.
int32_t det(const Op& o) {
  return rot(o, 0, 0) * (rot(o, 1, 1) * rot(o, 2, 2) - rot(o, 1, 2) * rot(o, 2, 1)) -
         rot(o, 0, 1) * (rot(o, 1, 0) * rot(o, 2, 2) - rot(o, 1, 2) * rot(o, 2, 0)) +
         rot(o, 0, 2) * (rot(o, 1, 0) * rot(o, 2, 1) - rot(o, 1, 1) * rot(o, 2, 0));
}

// Translations are ignored, so operators that differ only by a centring vector or screw part count
// as the same rotation.
bool same_rotation(const Op& a, const Op& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (rot(a, i, j) != rot(b, i, j)) return false;
  return true;
}

// Loads a table into a fresh SymOps and checks that getops wrote nothing for an accepted number.
SymOps load(int32_t number) {
  SymOps s;
  std::ostringstream out;
  getops(number, s, out);
  EXPECT_EQ(out.str(), "");
  return s;
}

// Collects the numbers of all tables, in kTables order. Standard numbers run 1..230, and numbers
// above that are alternative settings.
std::vector<int32_t> all_numbers() {
  std::vector<int32_t> v;
  for (const auto& t : symops_tables::kTables) v.push_back(t.number);
  return v;
}

// Centring vectors after the zero vector, in block order, for each count.
using Vec = std::array<int32_t, 3>;
// Indexed by ncenop, with entry 0 unused. Count 1 has one empty choice, so an uncentred table
// always fits. Components are in twelfths: 6 is 1/2, 8 is 2/3 and 4 is 1/3.
const std::vector<std::vector<Vec>> kCentringChoices[5] = {
    {},
    {{}},
    {{{0, 6, 6}}, {{6, 0, 6}}, {{6, 6, 0}}, {{6, 6, 6}}},  // A, B, C, I
    {{{8, 4, 4}, {4, 8, 8}}},                                // R, obverse
    {{{0, 6, 6}, {6, 0, 6}, {6, 6, 0}}},                    // F
};

// Index of the centring choice of ops (within kCentringChoices[ncenop]); -1 when none fits.
int centring_choice(const SymOps& s) {
  const int32_t m = s.nsym();
  const auto& choices = kCentringChoices[s.ncenop];
  // For choice k, block c (operators c*m to c*m + m - 1) must equal the first block with vector
  // c-1 added to each translation.
  for (size_t k = 0; k < choices.size(); ++k) {
    bool ok = true;
    for (int32_t c = 1; c < s.ncenop && ok; ++c) {
      for (int32_t n = 0; n < m && ok; ++n) {
        Op expect = op_at(s, n);
        for (int i = 0; i < 3; ++i)
          expect[3 + 4 * i] = (expect[3 + 4 * i] + choices[k][c - 1][i]) % 12;
        ok = op_at(s, c * m + n) == expect;
      }
    }
    if (ok) return static_cast<int>(k);
  }
  return -1;
}

// For every table, op must hold exactly nop operators in 1 to 4 equal centring blocks, starting
// with the identity. Translations must lie in 0..11, and rotation entries in -1..1 with
// determinant ±1. No operator may repeat, and no rotation may repeat within the first block. Each
// block must be the first block plus its centring vector, and the whole set must be closed under
// composition.
TEST(SymopsTables, EveryTableIsAClosedGroupWithCentringBlocks) {
  const Op identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  int32_t total_standard = 0;
  std::array<int, 5> by_ncenop{};
  std::array<int, 4> by_letter{};  // A, B, C, I among the standard tables
  for (int32_t number : all_numbers()) {
    SCOPED_TRACE(number);
    const SymOps s = load(number);
    ASSERT_EQ(static_cast<int32_t>(s.op.size()), 12 * s.nop);
    ASSERT_GE(s.ncenop, 1);
    ASSERT_LE(s.ncenop, 4);
    // centring_choice reads block c at c*nsym(), which needs nop to split into ncenop equal
    // blocks.
    ASSERT_EQ(s.nop % s.ncenop, 0);
    EXPECT_EQ(op_at(s, 0), identity);
    std::set<Op> all;
    for (int32_t n = 0; n < s.nop; ++n) {
      const Op o = op_at(s, n);
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(o[3 + 4 * i], 0);
        EXPECT_LE(o[3 + 4 * i], 11);
        for (int j = 0; j < 3; ++j) EXPECT_LE(std::abs(rot(o, i, j)), 1);
      }
      EXPECT_EQ(std::abs(det(o)), 1);
      all.insert(o);
    }
    EXPECT_EQ(static_cast<int32_t>(all.size()), s.nop) << "operators repeat";
    // With no rotation repeated in the first block, the other blocks can differ from it only by
    // centring.
    for (int32_t a = 0; a < s.nsym(); ++a)
      for (int32_t b = 0; b < a; ++b)
        EXPECT_FALSE(same_rotation(op_at(s, a), op_at(s, b))) << "first block repeats a rotation";
    const int choice = centring_choice(s);
    EXPECT_GE(choice, 0) << "a block is not the first block plus its centring vector";
    // Every product of two operators, with translations modulo 12, must already be in the set.
    // With nop 192 that is 36864 compositions for one table.
    bool closed = true;
    for (const Op& a : all)
      for (const Op& b : all) closed = closed && all.count(compose(a, b)) == 1;
    EXPECT_TRUE(closed) << "not closed under composition";
    // Alternative settings must keep the operator count of number % 1000, such as 1146 against 146
    // with nsym 3 each. Their translations may only be 0 or 1/2.
    if (number <= 230) {
      total_standard += s.nop;
      ++by_ncenop[s.ncenop];
      if (s.ncenop == 2 && choice >= 0) ++by_letter[choice];
    } else {
      // An alternative setting keeps the point-group order of its type.
      EXPECT_EQ(s.nsym(), load(number % 1000).nsym());
      for (const Op& o : all)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o[3 + 4 * i] % 6, 0) << "only 0 and 1/2";
    }
  }
  // Totals over the 230 standard tables: 149 + 58 + 7 + 16 = 230 by block count, and 4 + 0 + 16 +
  // 38 = 58 by letter. A table added, dropped or recentred changes one of these.
  EXPECT_EQ(total_standard, 4425);
  EXPECT_EQ(by_ncenop[1], 149);
  EXPECT_EQ(by_ncenop[2], 58);
  EXPECT_EQ(by_ncenop[3], 7);
  EXPECT_EQ(by_ncenop[4], 16);
  EXPECT_EQ(by_letter[0], 4);   // A
  EXPECT_EQ(by_letter[1], 0);   // B
  EXPECT_EQ(by_letter[2], 16);  // C
  EXPECT_EQ(by_letter[3], 38);  // I
  // 266 tables in all, so 36 are alternative settings.
  EXPECT_EQ(all_numbers().size(), 266u);
}

// nop includes the centring copies. Table 225 has 192 = 48*4 with ncenop 4. Table 146 has 9 = 3*3,
// while 1146 has only 3 with ncenop 1.
TEST(SymopsTables, Sizes) {
  struct Case {
    int32_t number, nop, ncenop;
  };
  const Case cases[] = {{1, 1, 1},     {4, 2, 1},     {14, 4, 1},    {15, 8, 2},   {19, 4, 1},
                        {22, 16, 4},   {70, 32, 4},   {146, 9, 3},   {148, 18, 3}, {225, 192, 4},
                        {226, 192, 4}, {227, 192, 4}, {228, 192, 4}, {230, 96, 2}, {1003, 2, 1},
                        {1005, 4, 2},  {1012, 8, 2},  {1022, 16, 4}, {1146, 3, 1}, {1155, 6, 1},
                        {1166, 12, 1}, {1167, 12, 1}, {1197, 24, 2}, {5005, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const SymOps s = load(c.number);
    EXPECT_EQ(s.nop, c.nop);
    EXPECT_EQ(s.ncenop, c.ncenop);
  }
}

// Tables whose operators are fixed in order: the leading operators as listed.
TEST(SymopsTables, KnownOrder) {
  struct Case {
    int32_t number;
    std::vector<std::string> ops;
  };
  const Case cases[] = {
      {1, {"x,y,z"}},
      {4, {"x,y,z", "-x,y+1/2,-z"}},
      {146,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x+2/3,y+1/3,z+1/3", "-y+2/3,x-y+1/3,z+1/3",
        "-x+y+2/3,-x+1/3,z+1/3", "x+1/3,y+2/3,z+2/3", "-y+1/3,x-y+2/3,z+2/3",
        "-x+y+1/3,-x+2/3,z+2/3"}},
      {1003, {"x,y,z", "-x,-y,z"}},
      {1014, {"x,y,z", "-x,-y+1/2,z+1/2", "-x,-y,-z", "x,y+1/2,-z+1/2"}},
      {1005, {"x,y,z", "-x,-y,z", "x+1/2,y,z+1/2", "-x+1/2,-y,z+1/2"}},
      {3005, {"x,y,z", "-x+1/2,y,-z", "x+1/2,y+1/2,z", "-x,y+1/2,-z"}},
      {5005, {"x,y,z", "-x+1/2,y,-z+1/2", "x+1/2,y+1/2,z+1/2", "-x,y+1/2,-z"}},
      {2018, {"x,y,z", "-x,y,-z", "-x+1/2,-y,z+1/2", "x+1/2,-y,-z+1/2"}},
      {1018, {"x,y,z", "-x+1/2,-y+1/2,z", "x+1/2,-y,-z", "-x,y+1/2,-z"}},
      {1022,
       {"x,y,z", "-x,-y,z", "x,-y,-z+1/2", "-x,y,-z+1/2", "x,y+1/2,z+1/2", "-x,-y+1/2,z+1/2",
        "x,-y+1/2,-z", "-x,y+1/2,-z", "x+1/2,y,z+1/2", "-x+1/2,-y,z+1/2", "x+1/2,-y,-z",
        "-x+1/2,y,-z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z", "x+1/2,-y+1/2,-z+1/2",
        "-x+1/2,y+1/2,-z+1/2"}},
      {1059,
       {"x,y,z", "-x+1/2,-y+1/2,z", "x+1/2,-y,-z", "-x,y+1/2,-z", "-x,-y,-z", "x+1/2,y+1/2,-z",
        "-x+1/2,y,z", "x,-y+1/2,z"}},
      {1094,
       {"x,y,z", "-y,x+1/2,z+1/2", "-x+1/2,-y+1/2,z", "y+1/2,-x,z+1/2", "x+1/2,-y,-z",
        "y,x,-z+1/2", "-x,y+1/2,-z", "-y+1/2,-x+1/2,-z+1/2"}},
      {1197,
       {"x,y,z", "-x+1/2,-y+1/2,z", "x,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "z,x,y",
        "-z+1/2,-x+1/2,y", "z,-x+1/2,-y+1/2", "-z+1/2,x,-y+1/2", "y,z,x", "y,-z+1/2,-x+1/2",
        "-y+1/2,z,-x+1/2", "-y+1/2,-z+1/2,x", "x+1/2,y+1/2,z+1/2"}},
      {1146, {"x,y,z", "z,x,y", "y,z,x"}},
      {1148, {"x,y,z", "z,x,y", "y,z,x", "-x,-y,-z", "-z,-x,-y", "-y,-z,-x"}},
      {1155, {"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-z,-y,-x", "-x,-z,-y"}},
      {1160, {"x,y,z", "z,x,y", "y,z,x", "y,x,z", "z,y,x", "x,z,y"}},
      {1161,
       {"x,y,z", "z,x,y", "y,z,x", "y+1/2,x+1/2,z+1/2", "z+1/2,y+1/2,x+1/2",
        "x+1/2,z+1/2,y+1/2"}},
      {1166,
       {"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-z,-y,-x", "-x,-z,-y", "-x,-y,-z", "-z,-x,-y",
        "-y,-z,-x", "y,x,z", "z,y,x", "x,z,y"}},
      {1167,
       {"x,y,z", "z,x,y", "y,z,x", "-y+1/2,-x+1/2,-z+1/2", "-z+1/2,-y+1/2,-x+1/2",
        "-x+1/2,-z+1/2,-y+1/2", "-x,-y,-z", "-z,-x,-y", "-y,-z,-x", "y+1/2,x+1/2,z+1/2",
        "z+1/2,y+1/2,x+1/2", "x+1/2,z+1/2,y+1/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const SymOps s = load(c.number);
    const std::vector<int32_t> expect = test::ops_from(c.ops);
    // Only a prefix is compared, so 1197 checks its first block of 12 and the first centred
    // operator. The size check keeps std::equal from reading past a shorter table.
    ASSERT_GE(s.op.size(), expect.size());
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), s.op.begin()));
  }
}

// Operators a table must hold (or must not), wherever they stand.
TEST(SymopsTables, HoldsOperator) {
  struct Case {
    int32_t number;
    const char* op;
    bool held;
  };
  const Case cases[] = {
      {2, "-x,-y,-z", true},
      {221, "-x,-y,-z", true},
      {14, "x,-y+1/2,z+1/2", true},
      {15, "x+1/2,-y+1/2,z+1/2", true},
      {19, "x+1/2,-y+1/2,-z", true},
      {48, "-x+1/2,-y+1/2,-z+1/2", true},
      {48, "-x,-y,-z", false},
      {70, "-x+1/4,-y+1/4,-z+1/4", true},
      {70, "-x,-y,-z", false},
      {88, "-x,-y+1/2,-z+1/4", true},
      {141, "-x,-y+1/2,-z+1/4", true},
      {142, "-x,-y+1/2,-z+1/4", true},
      {203, "-x+1/4,-y+1/4,-z+1/4", true},
      {227, "-x+1/4,-y+1/4,-z+1/4", true},
      {228, "-x+3/4,-y+3/4,-z+3/4", true},
      {228, "-x,-y,-z", false},
      {76, "-y,x,z+1/4", true},
      {78, "-y,x,z+3/4", true},
      {144, "-y,x-y,z+1/3", true},
      {144, "-x+y,-x,z+2/3", true},
      {145, "-y,x-y,z+2/3", true},
      {145, "-x+y,-x,z+1/3", true},
      {169, "x-y,x,z+1/6", true},
      {212, "-y+3/4,x+1/4,z+3/4", true},
      {213, "-y+1/4,x+3/4,z+1/4", true},
      {1059, "-x,-y,-z", true},
      {59, "-x,-y,-z", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.op);
    const SymOps s = load(c.number);
    const std::vector<int32_t> want = test::ops_from({c.op});
    bool found = false;
    // All nop operators are searched, centring copies included, for an exact 12-integer match, so
    // translations must agree in twelfths. Table 48 holds -x+1/2,-y+1/2,-z+1/2 but not -x,-y,-z.
    for (int32_t n = 0; n < s.nop && !found; ++n)
      found = std::equal(want.begin(), want.end(), s.op.begin() + 12 * n);
    EXPECT_EQ(found, c.held);
  }
}

// Origin choice 1 puts no inversion centre at the origin; every other centrosymmetric standard
// table holds -x,-y,-z itself.
TEST(SymopsTables, InversionAtOriginExceptOriginChoiceOne) {
  // These are the 24 standard numbers whose inversion lies off the origin.
  const std::set<int32_t> origin_choice_one = {48,  50,  59,  68,  70,  85,  86,  88,
                                               125, 126, 129, 130, 133, 134, 137, 138,
                                               141, 142, 201, 203, 222, 224, 227, 228};
  // Inversion with zero translation. has_inversion_rotation accepts any translation, while
  // has_inversion needs this exact operator.
  const Op inversion = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0};
  int centrosymmetric = 0;
  for (int32_t number = 1; number <= 230; ++number) {
    SCOPED_TRACE(number);
    const SymOps s = load(number);
    bool has_inversion_rotation = false, has_inversion = false;
    for (int32_t n = 0; n < s.nop; ++n) {
      const Op o = op_at(s, n);
      has_inversion_rotation |= same_rotation(o, inversion);
      has_inversion |= o == inversion;
    }
    if (!has_inversion_rotation) continue;
    ++centrosymmetric;
    EXPECT_EQ(has_inversion, origin_choice_one.count(number) == 0);
  }
  // 92 of the 230 standard tables contain an inversion rotation.
  EXPECT_EQ(centrosymmetric, 92);
}

// Each number starts from table 15, showing that a refusal empties op and sets nop to 0 but leaves
// ncenop at 15's value of 2. The refused numbers include extreme ints and unlisted settings such
// as 1001.
TEST(Getops, RefusesOtherNumbers) {
  const int32_t refused[] = {0,    -1,   231,  1001, 1002, 1016, 1019, 2003,   2006,
                             2019, 3017, 4018, 6005, 1000, 1230, 7005, INT_MIN, INT_MAX};
  for (int32_t number : refused) {
    SCOPED_TRACE(number);
    SymOps s = load(15);
    std::ostringstream out;
    try {
      getops(number, s, out);
      ADD_FAILURE() << "accepted";
    } catch (const Stop& e) {
      EXPECT_EQ(e.message(), "ERROR in s/r getops");
    }
    // The number is right-aligned in 12 characters, as the exact line for 231 below shows.
    EXPECT_NE(out.str().find(std::to_string(number) + "  is an invalid spacegroup number\n"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(s.op.empty());  // the old table is gone
    EXPECT_EQ(s.nop, 0);
    EXPECT_EQ(s.ncenop, 2);     // as before the call
  }
  // A fresh SymOps is refused too, and out holds just the one line.
  SymOps s;
  std::ostringstream out;
  EXPECT_THROW(getops(231, s, out), Stop);
  EXPECT_EQ(out.str(), "         231  is an invalid spacegroup number\n");
}

// Each call overwrites op, nop and ncenop whatever the previous table was. Loading the same number
// twice gives the same table, and successful loads write nothing.
TEST(Getops, EachCallReplacesTheTable) {
  SymOps s = load(19);
  std::ostringstream out;
  getops(4, s, out);
  EXPECT_EQ(s.op, test::ops_from({"x,y,z", "-x,y+1/2,-z"}));
  EXPECT_EQ(s.nop, 2);
  EXPECT_EQ(s.ncenop, 1);
  getops(146, s, out);
  EXPECT_EQ(s.nop, 9);
  EXPECT_EQ(s.nsym(), 3);
  getops(1146, s, out);
  EXPECT_EQ(s.nop, 3);
  EXPECT_EQ(s.ncenop, 1);
  EXPECT_EQ(s.nsym(), 3);
  EXPECT_EQ(s.op, test::ops_from({"x,y,z", "z,x,y", "y,z,x"}));
  getops(1146, s, out);
  EXPECT_EQ(s.op, test::ops_from({"x,y,z", "z,x,y", "y,z,x"}));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace kt
