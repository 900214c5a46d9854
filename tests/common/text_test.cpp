// Free-form and fixed-layout records, exact to the column.
#include "common/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kt {
namespace {

struct FreeCase {
  std::vector<FreeItem> items;
  std::string expected;
};

TEST(FreeForm, RecordsAreExactToTheColumn) {
  // NaN and the infinities come out as words right-aligned in the 15-column float field.
  const float nanf = std::numeric_limits<float>::quiet_NaN();
  const float inff = std::numeric_limits<float>::infinity();
  const std::string hint =
      "comment out INPUT_FILEs with large angle, or low strength, or maybe cluster <0 (halo)!";
  // 86 characters is more than one 80-column record. The record's leading blank plus 79 characters
  // fill the first line, and the remaining 7, "(halo)!", go to a new record with its own leading
  // blank.
  ASSERT_EQ(hint.size(), 86u);
  // An item list with only text starts with a blank. Integers take 12 right-aligned columns and
  // single floats 15. Float values from 0.1 up to 9999999 print in fixed form, while 0.05, 1e7 and
  // zero switch to exponent form. Negative zero prints without its sign.
  const std::vector<FreeCase> cases = {
      {{}, " \n"},
      {{""}, " \n"},
      {{"ier=", int32_t{5}}, " ier=           5\n"},
      {{int32_t{-5}, "x"}, "          -5 x\n"},
      {{int32_t{231}, " is an invalid spacegroup number"},
       "         231  is an invalid spacegroup number\n"},
      {{"a", "b"}, " ab\n"},
      {{true, false}, " T F\n"},
      {{1.5f}, "   1.500000    \n"},
      {{0.5f}, "  0.5000000    \n"},
      {{-0.5f}, " -0.5000000    \n"},
      {{0.1f}, "  0.1000000    \n"},
      {{0.05f}, "  5.0000001E-02\n"},
      {{0.0f}, "  0.0000000E+00\n"},
      {{-0.0f}, "  0.0000000E+00\n"},
      {{1234567.0f}, "   1234567.    \n"},
      {{9999999.0f}, "   9999999.    \n"},
      {{1.0e7f}, "  1.0000000E+07\n"},
      {{-2.5e-20f}, " -2.4999999E-20\n"},  // the float nearest to -2.5e-20
      {{nanf}, "            NaN\n"},
      {{inff}, "       Infinity\n"},
      {{-inff}, "      -Infinity\n"},
      {{1.0}, "   1.00000000000000     \n"},
      {{0.0}, "  0.000000000000000E+000\n"},
      {{-0.0}, "  0.000000000000000E+000\n"},
      {{1.0e-100}, "  1.000000000000000E-100\n"},
      {{"x", 1.5f}, " x   1.500000    \n"},
      // Six integers fill 72 columns; a seventh does not fit and starts a new record.
      {{int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}, int32_t{6}, int32_t{7}},
       "           1           2           3           4           5           6\n"
       "           7\n"},
      // Text after a number needs its blank; 72 + 1 + 8 > 80 starts a new record.
      {{int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}, int32_t{6}, "abcdefgh"},
       "           1           2           3           4           5           6\n"
       " abcdefgh\n"},
      {{int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}, int32_t{6}, "abcdefg"},
       "           1           2           3           4           5           6 abcdefg\n"},
      {{hint},
       " comment out INPUT_FILEs with large angle, or low strength, or maybe cluster <0 \n"
       " (halo)!\n"},
      {{"ab", hint},
       " ab\n"
       " comment out INPUT_FILEs with large angle, or low strength, or maybe cluster <0 \n"
       " (halo)!\n"},
  };
  // Brackets around the expected text make trailing blanks and newlines visible when a case fails.
  for (const FreeCase& c : cases) {
    EXPECT_EQ(free_format(c.items), c.expected) << "expected: [" << c.expected << "]";
  }
}

TEST(FreeForm, StatementBuiltInALoopMatchesTheList) {
  FreeStatement s;
  // Streaming the items one by one must wrap exactly as one list does: the seventh integer starts
  // a second record.
  for (int32_t i = 1; i <= 7; ++i) s << i;
  EXPECT_EQ(s.str(), free_format({int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5},
                                  int32_t{6}, int32_t{7}}));
  std::ostringstream out;
  // The float follows the integer with no added separator, because its 15-column field brings its
  // own blanks.
  write_free(out, {"l,phi,phi/n=", int32_t{3}, 0.25f});
  EXPECT_EQ(out.str(), " l,phi,phi/n=           3  0.2500000    \n");
}

TEST(FixedLayout, FieldsAndPositioning) {
  struct Case {
    Fixed record;
    std::string expected;
  };
  // f(value, w, d) fills w columns with asterisks when the value cannot fit (150.00 needs 6 of 5).
  // It drops the leading zero only when the width is one short, so 0.5 prints as "0.50" in 4 and
  // ".50" in 3. A minus survives rounding to -0.00, but -0.0 prints unsigned. t(n) jumps to
  // 1-based column n and overwrites, while tr(n) skips n columns and adds nothing at the record's
  // end.
  const std::vector<Case> cases = {
      {Fixed().a(" dmin is").f(150.0f, 5, 2), " dmin is*****"},
      {Fixed().a(" dmin is").f(2.5f, 5, 2), " dmin is 2.50"},
      {Fixed().a(" dimension is").i(4, 2), " dimension is 4"},
      {Fixed().a(" number of clusters is").i(100, 2), " number of clusters is**"},
      {Fixed().a(" number of clusters is").i(-1, 2), " number of clusters is-1"},
      {Fixed().f(0.5, 5, 2), " 0.50"},
      {Fixed().f(0.5, 4, 2), "0.50"},
      {Fixed().f(0.5, 3, 2), ".50"},
      {Fixed().f(-0.5, 4, 2), "-.50"},
      {Fixed().f(-0.5, 5, 2), "-0.50"},
      {Fixed().f(-0.001, 5, 2), "-0.00"},
      {Fixed().f(-0.0, 5, 2), " 0.00"},
      {Fixed().f(-0.0f, 6, 3), " 0.000"},
      {Fixed().f(12.0, 4, 0), " 12."},
      {Fixed().f(1.0 / 0.0, 9, 2), " Infinity"},
      {Fixed().f(std::nan(""), 6, 2), "   NaN"},
      {Fixed().i(42, 0), "42"},
      {Fixed().i(-7, 0).a("x"), "-7x"},
      {Fixed().a("ab").t(6).a("x"), "ab   x"},
      {Fixed().a("abcdef").t(3).a("X"), "abXdef"},
      {Fixed().a("ab").tr(2).a("x").tr(5), "ab  x"},
      {Fixed().i_repeat(std::vector<int32_t>{5, 0, 7}, 6), "     5     0     7"},
      {Fixed().f_repeat(std::vector<float>{1.25f, -3.0f}, 6, 1), "   1.2  -3.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.record.str(), c.expected);
  std::ostringstream out;
  // Unlike free-form records, a fixed record gets no leading blank, only the newline.
  write_fixed(out, Fixed().a("KORVEL file is ").a("all.hkl"));
  EXPECT_EQ(out.str(), "KORVEL file is all.hkl\n");
}

}  // namespace
}  // namespace kt
