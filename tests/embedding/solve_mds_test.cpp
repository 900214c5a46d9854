#include "embedding/solve_mds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "support/lcg.hpp"
#include "support/program_run.hpp"
#include "support/stop_message.hpp"

namespace kt {
namespace {

// A correlation matrix and pair mask in the driver's form: -2 and -1 on the diagonal and for
// missing pairs.
struct Problem {
  int32_t n = 0;
  std::vector<float> cc;
  std::vector<int32_t> purpose;
  float& c(int32_t i, int32_t j) { return cc[i + j * n]; }  // 0-based
  void set(int32_t i, int32_t j, float v) {
    cc[i + j * n] = cc[j + i * n] = v;
    purpose[i + j * n] = purpose[j + i * n] = 0;
  }
};

Problem empty_problem(int32_t n) {
  return {n, std::vector<float>(n * n, -2.0f), std::vector<int32_t>(n * n, -1)};
}

// Off-diagonal entries from a list of rows (upper triangle read, value -2 = missing).
Problem from_rows(const std::vector<std::vector<float>>& rows) {
  Problem p = empty_problem(static_cast<int32_t>(rows.size()));
  for (int32_t i = 0; i < p.n; ++i) {
    for (int32_t j = i + 1; j < p.n; ++j) {
      if (rows[i][j] >= -1.0f) p.set(i, j, rows[i][j]);
    }
  }
  return p;
}

// Vectors of known directions and lengths 0.5 to 0.95; their dot products as correlations.
std::vector<float> planted_vectors(int32_t n, int32_t dim) {
  std::vector<float> v(n * dim);
  test::Lcg rng(12345);
  for (int32_t i = 0; i < n; ++i) {
    float s = 0.0f;
    for (int32_t k = 0; k < dim; ++k) {
      v[k + i * dim] = rng.uniform() * 2.0f - 1.0f + (k == 0 ? 1.0f : 0.0f);
      s += v[k + i * dim] * v[k + i * dim];
    }
    const float len = 0.5f + 0.45f * rng.uniform();
    for (int32_t k = 0; k < dim; ++k) v[k + i * dim] *= len / std::sqrt(s);
  }
  return v;
}

double dot(const std::vector<float>& v, int32_t dim, int32_t a, int32_t b) {
  double s = 0.0;
  for (int32_t k = 0; k < dim; ++k) s += double(v[k + a * dim]) * v[k + b * dim];
  return s;
}

// The problem of the planted vectors' dot products; pair (i, j) is missing when
// (i + 2j) % skip_every == 0 (0: none missing).
Problem planted_problem(const std::vector<float>& truth, int32_t n, int32_t dim,
                        int32_t skip_every = 0) {
  Problem p = empty_problem(n);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i + 1; j < n; ++j) {
      if (skip_every > 0 && (i + 2 * j) % skip_every == 0) continue;
      p.set(i, j, static_cast<float>(dot(truth, dim, i, j)));
    }
  }
  return p;
}

// Three data sets, every pair known with correlation 0.
const std::vector<std::vector<float>> kAllZero3 = {{-2, 0, 0}, {-2, -2, 0}, {-2, -2, -2}};

// phi and phi/n both 0, as a fit line ends.
const std::string kZeroPhi = "  0.000000000000000E+000  0.000000000000000E+000\n";

using test::lines_of;

TEST(SolveMdsNeu, ReproducesPlantedDotProductsAndAngles) {
  struct Case {
    const char* name;
    int32_t skip_every;  // a pair (i, j) is missing when (i + 2j) % skip_every == 0; 0: none
  };
  const int32_t n = 14, dim = 3;
  for (const Case& tc : {Case{"all pairs", 0}, Case{"a quarter missing", 4}}) {
    SCOPED_TRACE(tc.name);
    const std::vector<float> truth = planted_vectors(n, dim);
    Problem p = planted_problem(truth, n, dim, tc.skip_every);
    int32_t missing = 0;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = i + 1; j < n; ++j) missing += p.purpose[i + j * n] != 0;
    }
    EXPECT_EQ(missing > 0, tc.skip_every > 0);
    std::vector<float> result(dim * n, 0.0f);
    std::ostringstream out;
    solve_mds_neu(n, dim, p.cc, p.purpose, result, out);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_LE(dot(result, dim, i, i), 1.0 + 1e-6);
      for (int32_t j = i + 1; j < n; ++j) {
        // Every pair is reproduced, a missing one a little less closely, and so is its angle.
        const double tol = p.purpose[i + j * n] == 0 ? 1e-4 : 1e-3;
        EXPECT_NEAR(dot(result, dim, i, j), dot(truth, dim, i, j), tol) << i << "," << j;
        const double cos_result =
            dot(result, dim, i, j) / std::sqrt(dot(result, dim, i, i) * dot(result, dim, j, j));
        const double cos_truth =
            dot(truth, dim, i, j) / std::sqrt(dot(truth, dim, i, i) * dot(truth, dim, j, j));
        EXPECT_NEAR(cos_result, cos_truth, 2e-3) << i << "," << j;
      }
    }
  }
}

TEST(SolveMdsNeu, StartVectorScalesCapsAndStops) {
  // Mean absolute correlations 0.9, 0.5, 0.5; t = sqrt(1.9/3): the first exceeds 1 and is capped.
  Problem p = from_rows({{-2, -0.9f, 0.9f}, {-2, -2, 0.1f}, {-2, -2, -2}});
  std::vector<float> x(3);
  mds_start_vector(3, p.cc, p.purpose, x);
  const float t = std::sqrt((0.9f + 0.5f + 0.5f) / 3.0f);
  EXPECT_EQ(x[0], 1.0f);
  EXPECT_EQ(x[1], 0.5f / t);
  EXPECT_EQ(x[2], 0.5f / t);

  // All known correlations 0: the start vector is 0 instead of 0/0.
  Problem zero = from_rows(kAllZero3);
  mds_start_vector(3, zero.cc, zero.purpose, x);
  EXPECT_EQ(x, (std::vector<float>{0.0f, 0.0f, 0.0f}));

  // A data set without a known partner stops the run before anything is printed.
  Problem lonely = from_rows({{-2, 0.5f, -2}, {-2, -2, -2}, {-2, -2, -2}});
  std::vector<float> result(3, 7.0f);
  std::ostringstream out;
  const auto solve = [&] { solve_mds_neu(3, 1, lonely.cc, lonely.purpose, result, out); };
  EXPECT_EQ(test::stop_message(solve), "x(i) undefined");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(result, (std::vector<float>{7.0f, 7.0f, 7.0f}));
}

TEST(SolveMdsNeu, SignRepairFlipsGreedily) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> rows;  // upper triangle, -2 = missing
    std::vector<int> signs;                // expected sign of x afterwards
    int32_t total;
    std::vector<int32_t> nright, nwrong;
  };
  const Case cases[] = {
      {"no negative: nothing eligible", {{-2, 0.5f, 0.2f}, {-2, -2, 0.3f}, {-2, -2, -2}},
       {1, 1, 1}, 0, {2, 2, 2}, {0, 0, 0}},
      {"largest excess wins", {{-2, -0.5f, 0.5f}, {-2, -2, -0.5f}, {-2, -2, -2}},
       {1, -1, 1}, 2, {2, 2, 2}, {0, 0, 0}},
      {"equal excess: the lower number", {{-2, -0.5f}, {-2, -2}}, {-1, 1}, 1, {1, 1}, {0, 0}},
      {"excess 0 flipped, chosen again ends",
       {{-2, -0.5f, 0.5f}, {-2, -2, 0.5f}, {-2, -2, -2}}, {-1, 1, 1}, 0, {1, 2, 1}, {1, 0, 1}},
      {"a data set flipped back", {{-2, -0.5f, -0.5f}, {-2, -2, -0.5f}, {-2, -2, -2}},
       {1, -1, 1}, 2, {1, 2, 1}, {1, 0, 1}},
      // Five passes flip 1, 5, 2, 3, 1; a sixth would flip 1 back, but n passes is the limit.
      {"at most n passes",
       {{-2, -0.5f, -0.5f, 0.5f, 0.5f},
        {-2, -2, 0.0f, -0.5f, 0.5f},
        {-2, -2, -2, 0.0f, -0.5f},
        {-2, -2, -2, -2, -0.5f},
        {-2, -2, -2, -2, -2}},
       {-1, -1, 1, 1, -1}, 2, {2, 2, 7, 3, 4}, {2, 2, -3, 1, 0}},
      // A zero correlation counts as agreeing, and every flip of its partner moves a count.
      {"zero correlation drives nwrong below 0",
       {{-2, -0.5f, 0.0f}, {-2, -2, 0.5f}, {-2, -2, -2}}, {-1, 1, 1}, 0, {1, 2, 3}, {1, 0, -1}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Problem p = from_rows(tc.rows);
    std::vector<float> x(p.n);
    mds_start_vector(p.n, p.cc, p.purpose, x);
    std::vector<int32_t> nright(p.n), nwrong(p.n);
    EXPECT_EQ(mds_sign_repair(p.n, p.cc, p.purpose, x, nright, nwrong), tc.total);
    for (int32_t i = 0; i < p.n; ++i) EXPECT_EQ(std::signbit(x[i]), tc.signs[i] < 0) << i;
    EXPECT_EQ(nright, tc.nright);
    EXPECT_EQ(nwrong, tc.nwrong);
  }
}

TEST(SolveMdsNeu, RescalesAllButTheLargestByKnownShare) {
  // With every pair known the factor is (n*n + n) / (n*(n-1)) = (n+1)/(n-1) = 1.5 for n = 5.
  const int32_t n = 5, dim = 3;
  const std::vector<float> truth = planted_vectors(n, dim);
  Problem p = planted_problem(truth, n, dim);
  std::vector<float> result(dim * n);
  std::ostringstream out;
  solve_mds_neu(n, dim, p.cc, p.purpose, result, out);
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_GE(lines.size(), 3u);
  auto values = [](const std::string& line) {
    std::vector<double> v;
    for (std::size_t col = 22; col + 10 <= line.size(); col += 10) {
      v.push_back(std::stod(line.substr(col, 10)));
    }
    return v;
  };
  EXPECT_EQ(lines[1].substr(0, 22), "    syevr eigenvalues=");
  EXPECT_EQ(lines[2].substr(0, 22), "new syevr eigenvalues=");
  const std::vector<double> before = values(lines[1]), after = values(lines[2]);
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_GT(before[0], 0.01);
  EXPECT_NEAR(after[0], before[0] * 1.5, 0.0016);
  EXPECT_NEAR(after[1], before[1] * 1.5, 0.0016);
  EXPECT_EQ(after[2], before[2]);
}

TEST(SolveMdsNeu, PrintsExactLines) {
  // All correlations 0: zero start vectors, every solve rank 0, the fit never improves.
  {
    Problem p = from_rows(kAllZero3);
    std::vector<float> result(6, 9.0f);
    std::ostringstream out;
    solve_mds_neu(3, 2, p.cc, p.purpose, result, out);
    EXPECT_EQ(out.str(),
              " taken_care_total, # negatives =           0           0\n"
              "    syevr eigenvalues=     0.000     0.000\n"
              "new syevr eigenvalues=     0.000     0.000\n"
              " l,phi,phi/n=           1  0.000000000000000E+000  0.000000000000000E+000\n"
              " undetermined i,irank,info:           1           0           0\n"
              " undetermined i,irank,info:           2           0           0\n"
              " undetermined i,irank,info:           3           0           0\n"
              " l,phi,phi/n=           2  0.000000000000000E+000  0.000000000000000E+000\n"
              " stopped iterations at l=           2\n");
    EXPECT_EQ(result, std::vector<float>(6, 0.0f));
  }
  // Vectors (-0.5, 0.5, 0.5) in one dimension: one flip, an exact start, phi 0 at once.
  {
    Problem p = from_rows({{-2, -0.25f, -0.25f}, {-2, -2, 0.25f}, {-2, -2, -2}});
    std::vector<float> result(3);
    std::ostringstream out;
    solve_mds_neu(3, 1, p.cc, p.purpose, result, out);
    const std::vector<std::string> lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], " taken_care_total, # negatives =           4           4");
    EXPECT_EQ(lines[1], "    syevr eigenvalues=     0.750");
    EXPECT_EQ(lines[2], "new syevr eigenvalues=     0.750");
    EXPECT_EQ(lines[3],
              " l,phi,phi/n=           1  0.000000000000000E+000  0.000000000000000E+000");
    EXPECT_EQ(lines[4].substr(0, 25), " l,phi,phi/n=           2");
    EXPECT_EQ(lines[5], " stopped iterations at l=           2");
    EXPECT_EQ(std::fabs(result[0]), 0.5f);
    EXPECT_EQ(result[1], -result[0]);
    EXPECT_EQ(result[2], -result[0]);
  }
}

TEST(SolveMdsNeu, EigenvaluesPastTheTenthContinueUnderTheSameColumns) {
  Problem p = empty_problem(12);
  for (int32_t i = 0; i < 12; ++i) {
    for (int32_t j = i + 1; j < 12; ++j) p.set(i, j, 0.0f);
  }
  std::vector<float> result(11 * 12);
  std::ostringstream out;
  solve_mds_neu(12, 11, p.cc, p.purpose, result, out);
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_GE(lines.size(), 5u);
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += "     0.000";
  EXPECT_EQ(lines[1], "    syevr eigenvalues=" + ten);
  EXPECT_EQ(lines[2], std::string(22, ' ') + "     0.000");
  EXPECT_EQ(lines[3], "new syevr eigenvalues=" + ten);
  EXPECT_EQ(lines[4], std::string(22, ' ') + "     0.000");
}

TEST(SolveMdsNeu, StopsOnADimensionOutOfRange) {
  Problem p = from_rows({{-2, 0.5f}, {-2, -2}});
  std::vector<float> result(6);
  std::ostringstream out;
  for (int32_t jdim : {0, 3}) {
    EXPECT_THROW(solve_mds_neu(2, jdim, p.cc, p.purpose, result, out), Stop) << jdim;
  }
  EXPECT_EQ(out.str(), "");
}

TEST(MdsScalarproductIterNeu, CapsStartVectorsAndKeepsThemWhenTheFitDoesNotImprove) {
  // Data set 1 carries the vector under test, 2 and 3 are zero and all targets 0: phi is 0
  // before and after the sweep, so the capped start vectors come back.
  struct Case {
    const char* name;
    float x, y;
    bool shortened;
    float x_after, y_after;
  };
  const double len = std::sqrt(1.0 + 0x1p-22);
  const Case cases[] = {
      {"squared length exactly 1", 1.0f, 0.0f, false, 1.0f, 0.0f},
      {"just above 1", 1.0f, 0x1p-11f, true, static_cast<float>(1.0 / len),
       static_cast<float>(0x1p-11 / len)},
      {"length 5", 3.0f, 4.0f, true, 0.6f, 0.8f},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Problem p = from_rows(kAllZero3);
    std::vector<float> result = {tc.x, tc.y, 0, 0, 0, 0};
    std::ostringstream out;
    mds_scalarproduct_iter_neu(3, 2, p.cc, result, p.purpose, out);
    EXPECT_EQ(out.str(), std::string(tc.shortened ? "           1  vectors were shortened\n" : "") +
                             " l,phi,phi/n=           1" + kZeroPhi +
                             " undetermined i,irank,info:           1           0           0\n"
                             " l,phi,phi/n=           2" + kZeroPhi +
                             " stopped iterations at l=           2\n");
    EXPECT_EQ(result, (std::vector<float>{tc.x_after, tc.y_after, 0, 0, 0, 0}));
  }
}

TEST(MdsScalarproductIterNeu, MeanOverCountedPairsAndTooFewPartners) {
  // Ten data sets, all 45 pairs known: the last item is phi / 45.
  const int32_t n = 10, dim = 2;
  const std::vector<float> truth = planted_vectors(n, dim);
  Problem p = planted_problem(truth, n, dim);
  std::vector<float> start(dim * n, 0.25f);
  double phi = 0.0;
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t b = a + 1; b < n; ++b) {
      const double d = dot(start, dim, a, b) - double(p.c(a, b));
      phi += d * d;
    }
  }
  std::vector<float> result = start;
  std::ostringstream out;
  mds_scalarproduct_iter_neu(n, dim, p.cc, result, p.purpose, out);
  std::vector<std::string> lines = lines_of(out.str());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0] + "\n", free_format({"l,phi,phi/n=", 1, phi, phi / 45.0}));

  // No pair at all: the mean over no pairs is printed as 0.
  {
    std::vector<float> one_cc = {-2.0f}, one = {0.5f};
    std::vector<int32_t> one_purpose = {-1};
    out.str("");
    mds_scalarproduct_iter_neu(1, 1, one_cc, one, one_purpose, out);
    EXPECT_EQ(out.str(), " l,phi,phi/n=           1" + kZeroPhi +
                             " cannot determine item           1\n" +
                             " l,phi,phi/n=           2" + kZeroPhi +
                             " stopped iterations at l=           2\n");
    EXPECT_EQ(one[0], 0.5f);  // the vectors of the first (best) fit
  }

  // Data set 10 keeps one partner only: one line in the first sweep, a zero vector after it.
  for (int32_t j = 1; j < n - 1; ++j) {
    p.cc[9 + j * n] = p.cc[j + 9 * n] = -2.0f;
    p.purpose[9 + j * n] = p.purpose[j + 9 * n] = -1;
  }
  result = start;
  out.str("");
  mds_scalarproduct_iter_neu(n, dim, p.cc, result, p.purpose, out);
  lines = lines_of(out.str());
  int32_t cannot = 0, fits = 0;
  for (const std::string& line : lines) {
    cannot += line == " cannot determine item          10";
    fits += line.rfind(" l,phi,phi/n=", 0) == 0;
  }
  EXPECT_EQ(cannot, 1);
  EXPECT_GE(fits, 3);
  EXPECT_EQ(lines[1], " cannot determine item          10");
  EXPECT_EQ(result[18], 0.0f);
  EXPECT_EQ(result[19], 0.0f);
}

}  // namespace
}  // namespace kt
