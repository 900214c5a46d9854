// Line reading and free-form value scanning of the reflection file.
#include "input/free_read.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kt {
namespace {

// parse_integer takes the whole text as an optional sign and digits within the 32-bit range. A
// decimal point, exponent, trailing letter, lone sign or empty text fails, and 2147483648 fails by
// overflow while -2147483648 passes.
TEST(FreeRead, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"12", true, 12},          {"-7", true, -7},          {"+3", true, 3},
      {"0", true, 0},            {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},               {"2147483648", false, 0},
      {"1.5", false, 0},         {"1e3", false, 0},         {"-", false, 0},
      {"12a", false, 0},         {"", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(parse_integer(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(FreeRead, Reals) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  // The form check and the conversion are separate: 1e39 and 1e-50 pass the form check, then
  // convert to infinity and zero beyond the float range. D serves as an exponent letter like E.
  // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216.
  const Case cases[] = {
      {"12", true, 12.0f},          {"-1.5", true, -1.5f},       {"+.25", true, 0.25f},
      {"3.", true, 3.0f},           {"1.5E3", true, 1500.0f},    {"1.5e-3", true, 1.5e-3f},
      {"2D2", true, 200.0f},        {"-2.5d+1", true, -25.0f},   {"0.1", true, 0.1f},
      {"123456.78", true, 123456.78f},                           {"16777217", true, 16777216.0f},
      {"0.12345678901234", true, 0.12345678901234f},             {"1e39", true, INFINITY},
      {"-1e39", true, -INFINITY},   {"1e-50", true, 0.0f},       {".", false, 0},
      {"1.5E", false, 0},           {"E5", false, 0},            {"1.2.3", false, 0},
      {"NaN", false, 0},            {"inf", false, 0},           {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_real_form(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(convert_real(c.text), c.value) << c.text;
    }
  }
}

TEST(FreeRead, DataLines) {
  using S = FreeScanner::Status;
  struct Case {
    const char* line;
    S status;
    int32_t iset;
  };
  // Blanks, tabs and commas separate values, and a comma with blanks around it is still one
  // separator. Two commas in a row or a leading comma leave an empty value, which is malformed. h,
  // k, l and the data set number must be integers, so 7.0 and 1.0 fail. Fewer than ten values give
  // Missing, not Malformed.
  const Case cases[] = {
      {"1 2 3 100.0 2.0 0 0 0 0 7", S::Ok, 7},
      {"  1,2 , 3,100.0 ,2.0,0,0,0,0,   7  ", S::Ok, 7},
      {"1\t2\t3\t100\t2\t0\t0\t0\t0\t7", S::Ok, 7},
      {"1 2 3 100.0 2.0 0 0 0 0 7 8 junk", S::Ok, 7},  // values after the tenth are ignored
      {"1 2 3 100.0 2.0 0 0 0 0", S::Missing, 0},      // nine values
      {"", S::Missing, 0},
      {"!END_OF_DATA", S::Malformed, 0},
      {"1 2 3 100.0 2.0 0 0 0 0 7.0", S::Malformed, 0},
      {"1.0 2 3 100.0 2.0 0 0 0 0 7", S::Malformed, 0},
      {"1 2 3 abc 2.0 0 0 0 0 7", S::Malformed, 0},
      {"1 2 3 100.0 2.0 0 x 0 0 7", S::Malformed, 0},   // unused values are checked too
      {"1 2 3 100.0,,2.0 0 0 0 0 7", S::Malformed, 0},  // an empty value
      {",1 2 3 100.0 2.0 0 0 0 0 7", S::Malformed, 0},
  };
  for (const Case& c : cases) {
    DataValues d;
    EXPECT_EQ(read_data_values(c.line, d, true), c.status) << c.line;
    // Every accepted line carries the same first five values, so only the data set number differs.
    if (c.status == S::Ok) {
      EXPECT_EQ(d.ih, 1);
      EXPECT_EQ(d.ik, 2);
      EXPECT_EQ(d.il, 3);
      EXPECT_EQ(d.fsq, 100.0f);
      EXPECT_EQ(d.sigma, 2.0f);
      EXPECT_EQ(d.iset, c.iset);
    }
  }
}

// Values at the edges of the quick reading of plain lines come out as the general conversion
// gives them: mantissas around 2^24, long digit strings, exponents of many digits or out of the
// exact range, and integers of nine and ten digits.
TEST(FreeRead, DataLineValuesAtTheEdges) {
  using S = FreeScanner::Status;
  // The values cover mantissas around 2^24 = 16777216, digit strings longer than 64-bit integers
  // hold, exponents with leading zeros, D exponents, a signed zero, and values that overflow or
  // underflow a float.
  const char* reals[] = {"16777216",  "16777217",  "1.6777217E7", "1677721.7", "0.1",
                         "-0.0",      "1e10",      "1e11",        "1E-10",     "1.5D-11",
                         "2.5d+3",    "+.5",       "7.",          "1.E+0003",  "7.0E00005",
                         "3.4E38",    "1e39",      "1e-50",       "123456789012345678901",
                         "18446744073709551617",   "0.1234567890123456789",
                         "00000000000000000001.5"};
  for (const char* r : reals) {
    const std::string line = std::string("1 2 3 ") + r + " " + r + " 0 0 0 0 7";
    DataValues d;
    ASSERT_EQ(read_data_values(line, d, true), S::Ok) << line;
    const float want = convert_real(r);
    // Comparing bytes tells -0.0 from 0.0, which EXPECT_EQ on floats treats as equal, so even the
    // sign of zero must match the general conversion.
    EXPECT_EQ(std::memcmp(&d.fsq, &want, sizeof want), 0) << r;
    EXPECT_EQ(std::memcmp(&d.sigma, &want, sizeof want), 0) << r;
  }
  struct Int {
    const char* text;
    S status;
    int32_t value;
  };
  const Int ints[] = {{"999999999", S::Ok, 999999999},   {"-999999999", S::Ok, -999999999},
                      {"0000000007", S::Ok, 7},          {"-2147483648", S::Ok, INT32_MIN},
                      {"2147483647", S::Ok, INT32_MAX},  {"2147483648", S::Malformed, 0},
                      {"+12", S::Ok, 12},                {"-", S::Malformed, 0}};
  for (const Int& c : ints) {
    for (const bool last : {false, true}) {
      // Each integer is tried as the first value, read into ih, and as the tenth, read into iset
      // with a comma right after it; both places must give the same status.
      const std::string line = last ? std::string("1 2 3 4.0 2.0 0 0 0 0 ") + c.text + ","
                                    : std::string(c.text) + " 2 3 4.0 2.0 0 0 0 0 7";
      DataValues d;
      ASSERT_EQ(read_data_values(line, d, true), c.status) << line;
      if (c.status == S::Ok) {
        EXPECT_EQ(last ? d.iset : d.ih, c.value) << line;
      }
    }
  }
  DataValues d;
  // With false as the last argument, the unused fields are still checked: an exponent letter
  // without digits, a sign without digits, or text after a valid number is malformed.
  EXPECT_EQ(read_data_values("1 2 3 4.0 2.0 0 0 0 1e 7", d, false), S::Malformed);
  EXPECT_EQ(read_data_values("1 2 3 4.0 2.0 0 0 0 1e+ 7", d, false), S::Malformed);
  EXPECT_EQ(read_data_values("1 2 3 4.0 2.0 0 0 0 1.5e-3x 7", d, false), S::Malformed);
}

// Deleter so the unique_ptr closes the stream with fclose.
struct Close {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Close>;

// A temporary file holding content, open for reading from its start; closed when dropped.
File file_of(const std::string& content) {
  File f(std::tmpfile());
  std::fwrite(content.data(), 1, content.size(), f.get());
  // Writing leaves the position at the end, so it is rewound before reading.
  std::rewind(f.get());
  return f;
}

// Collects lines until next() returns nonzero; the final status goes to end_status when it is
// given.
std::vector<std::string> read_all(const std::string& content, std::size_t capacity,
                                  int* end_status = nullptr) {
  const File f = file_of(content);
  LineReader r(f.get(), capacity);
  std::vector<std::string> lines;
  std::string_view line;
  int st;
  while ((st = r.next(line)) == 0) lines.emplace_back(line);
  if (end_status != nullptr) *end_status = st;
  return lines;
}

TEST(LineReader, SplitsLinesAcrossRefills) {
  std::string content;
  std::vector<std::string> expect;
  // Each line is 0 to 36 repeated letters plus its index, and every third line ends in CR LF. The
  // expected lines hold no CR, so the reader drops it. Capacities 256 and 300 split lines across
  // refills at different offsets, while 65536 exceeds the file's size.
  for (int i = 0; i < 500; ++i) {
    expect.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26) +
                     std::to_string(i));
    content += expect.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  // A last line with no line feed is still returned, and the end status is -1.
  content += "tail";  // no line feed at the end
  expect.push_back("tail");
  for (std::size_t cap : {std::size_t{256}, std::size_t{300}, std::size_t{1} << 16}) {
    int st = 0;
    EXPECT_EQ(read_all(content, cap, &st), expect) << cap;
    EXPECT_EQ(st, -1);
  }
}

TEST(LineReader, OverlongLineIsCut) {
  const std::string big(1000, 'x');
  // The 1000-character line comes back cut to kKeep characters. Its remainder is dropped rather
  // than returned as a further line, so "b" is the third line.
  const auto lines = read_all("a\n" + big + "\nb\n", 256);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(LineReader::kKeep, 'x'));
  EXPECT_EQ(lines[2], "b");
}

TEST(LineReader, LastLineKeptAfterEnd) {
  const File f = file_of("first\nsecond line\n");
  LineReader r(f.get(), 256);
  std::string_view line;
  // last() is empty before any read. After next() reports -1, it still gives the last line
  // returned, and line_number stays at 2.
  EXPECT_EQ(r.last(), "");
  ASSERT_EQ(r.next(line), 0);
  ASSERT_EQ(r.next(line), 0);
  EXPECT_EQ(r.next(line), -1);
  EXPECT_EQ(r.last(), "second line");
  EXPECT_EQ(r.line_number(), 2);
}

}  // namespace
}  // namespace kt
