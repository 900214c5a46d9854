/*
 * Tests the multistart fitting routines, with a fresh LecuyerUniform in each test so the random
 * draws repeat. It covers the generator's first outputs, and solve_mds on five known vectors whose
 * dot products form cc (its report, the returned mask and the reproduced fit pairs). It also
 * covers solve_mds started from given vectors, and mds_scalarproduct_iter on a one-item problem
 * and on the same five vectors.
 */
#include "embedding/multistart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.hpp"

namespace kt {
namespace {

TEST(LecuyerUniform, FirstNumbersOfAFreshGenerator) {
  LecuyerUniform uniform;
  const float expected[] = {3.9208680e-07f, 0.025480442f, 0.35251614f, 0.66691446f, 0.96305549f};
  for (float e : expected) EXPECT_FLOAT_EQ(uniform.next(), e);
}

// Five vectors in three dimensions; vectors 1 and 2 are (0.9, 0, 0), so the largest |dot| is
// 0.81 and the derived spread is 0.9.
struct FivePoints {
  // cc holds the exact pairwise dot products and -2 on the diagonal. purpose marks each
  // off-diagonal pair 0 and the diagonal -1. Both are column-major.
  static constexpr int32_t n = 5, dim = 3;
  std::vector<float> truth = {0.9f, 0, 0, 0.9f, 0, 0, 0, 0.6f, 0.3f, 0.2f, -0.5f, 0.4f,
                              -0.3f, 0.1f, 0.7f};
  std::vector<float> cc = std::vector<float>(n * n, -2.0f);
  std::vector<int32_t> purpose = std::vector<int32_t>(n * n, -1);
  FivePoints() {
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j < n; ++j) {
        if (i == j) continue;
        float d = 0.0f;
        for (int32_t k = 0; k < dim; ++k) d += truth[k + i * dim] * truth[k + j * dim];
        cc[i + j * n] = d;
        purpose[i + j * n] = 0;
      }
    }
  }
};

TEST(SolveMds, DrawsTestPairsCountsTrialsAndFits) {
  FivePoints p;
  const std::vector<int32_t> purpose_in = p.purpose;
  std::vector<float> result(p.dim * p.n, 0.0f);
  float spread = 0.0f;
  std::ostringstream out;
  LecuyerUniform uniform;
  // A spread of 0 on entry makes the routine derive it from the data, which yields the "rmult="
  // line checked below.
  solve_mds(p.n, p.dim, p.cc, p.purpose, result, spread, out, uniform);

  std::istringstream lines(out.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line + "\n", free_format({"rmult=", 0.9f}));
  // The first two numbers fall below 0.1: 2 test pairs, 8 fit pairs, 1000 / (16/2/5/3) trials.
  std::getline(lines, line);
  EXPECT_EQ(line, " will do         1875  trials");
  std::getline(lines, line);
  // The first trial is reported as an improved solution.
  EXPECT_EQ(line.substr(0, 31), " solution improved!           1");
  std::string last;
  while (std::getline(lines, line)) last = line;
  EXPECT_EQ(last.substr(0, 44), " relative error of matrix element estimates=");

  // purpose comes back exactly as it went in, even though test pairs were drawn during the run.
  EXPECT_EQ(p.purpose, purpose_in);
  EXPECT_GE(spread, 0.0f);
  // The fitted pairs are reproduced (every pair but (1,2) and (1,3)).
  for (int32_t i = 0; i < p.n; ++i) {
    for (int32_t j = i + 1; j < p.n; ++j) {
      if (i == 0 && (j == 1 || j == 2)) continue;
      float d = 0.0f;
      for (int32_t k = 0; k < p.dim; ++k) d += result[k + i * p.dim] * result[k + j * p.dim];
      EXPECT_NEAR(d, p.cc[i + j * p.n], 2e-3f) << i << "," << j;
    }
  }
}

TEST(SolveMds, PositiveSpreadStartsAboutTheIncomingVectors) {
  FivePoints p;
  std::vector<float> result = p.truth;
  float spread = 0.5f;
  std::ostringstream out;
  LecuyerUniform uniform;
  solve_mds(p.n, p.dim, p.cc, p.purpose, result, spread, out, uniform);
  // rfind at position 0 is a prefix test: the report begins with the trial count.
  EXPECT_EQ(out.str().rfind(" will do ", 0), 0u);  // no "rmult=" line
  EXPECT_LT(spread, 0.5f);
}

TEST(MdsScalarproductIter, SingleDataSetAndConvergenceWithoutTestPairs) {
  {
    // A single data set has no partner, so it cannot be determined, both errors are 0 and its
    // vector is zeroed.
    std::vector<float> cc = {-2.0f}, result = {0.3f, 0.4f};
    std::vector<int32_t> purpose = {-1};
    float fiterr = -1.0f, testerr = -1.0f;
    std::ostringstream out;
    mds_scalarproduct_iter(1, 2, cc, result, purpose, fiterr, testerr, out);
    EXPECT_EQ(out.str(), " cannot determine item           1\n");
    EXPECT_EQ(fiterr, 0.0f);
    EXPECT_EQ(testerr, 0.0f);
    EXPECT_EQ(result, (std::vector<float>{0.0f, 0.0f}));
  }
  {
    FivePoints p;
    std::vector<float> result(p.dim * p.n, 0.2f);
    // Entries 0, 4, 8 and 12 become -0.3, so the five start vectors are not all alike.
    for (std::size_t e = 0; e < result.size(); e += 4) result[e] = -0.3f;
    float fiterr = -1.0f, testerr = -1.0f;
    std::ostringstream out;
    mds_scalarproduct_iter(p.n, p.dim, p.cc, result, p.purpose, fiterr, testerr, out);
    // Every pair is a fit pair and none is a test pair, so nothing is printed and testerr stays 0.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(testerr, 0.0f);
    EXPECT_LT(fiterr, 1e-4f);
    // The errors handed back belong to the vectors handed back.
    float check = 0.0f;
    for (int32_t a = 0; a < p.n; ++a) {
      for (int32_t b = a + 1; b < p.n; ++b) {
        float d = 0.0f;
        for (int32_t k = 0; k < p.dim; ++k) d += result[k + a * p.dim] * result[k + b * p.dim];
        const float e = d - p.cc[a + b * p.n];
        check += e * e;
      }
    }
    // Exact equality ties fiterr to the float sum, over pairs a < b, of the squared residuals of
    // the returned vectors.
    EXPECT_EQ(fiterr, check);
  }
}

}  // namespace
}  // namespace kt
