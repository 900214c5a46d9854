// Cell geometry and nearest symmetry copy. The precision of every step is fixed: double for the
// cell trigonometry and the adjugate, float for the point arithmetic, in the orders written.
#include "symmetry/cell.hpp"

#include <cfloat>  // FLT_MAX
#include <cmath>   // std::cos, std::sin, std::sqrt, std::round

#include "common/stop.hpp"  // kt::stop

namespace kt {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// y = m x, each component summed from zero over the columns in order.
void mat_vec(std::span<const float, 9> m, std::span<const float, 3> x, std::span<float, 3> y) {
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    s = s + m[i] * x[0];
    s = s + m[i + 3] * x[1];
    s = s + m[i + 6] * x[2];
    y[i] = s;
  }
}

}  // namespace

void getort(std::span<float, 9> ort, std::span<const float, 6> cell) {
  const double alf = static_cast<double>(cell[3]) * kDegToRad;
  const double bet = static_cast<double>(cell[4]) * kDegToRad;
  const double gam = static_cast<double>(cell[5]) * kDegToRad;
  const double ca = std::cos(alf);
  const double sb = std::sin(bet);
  const double cb = std::cos(bet);
  const double sg = std::sin(gam);
  const double cg = std::cos(gam);
  const double t = ((1.0 - ca * ca) - cb * cb) - cg * cg + (ca + ca) * cb * cg;
  if (!(t > 0.0)) stop("getort: invalid cell angles");
  const double cas = (cg * cb - ca) / (sb * sg);
  const double sas = std::sqrt(1.0 - cas * cas);
  const double b = cell[1];
  const double c = cell[2];
  ort[0] = cell[0];
  ort[1] = 0.0f;
  ort[2] = 0.0f;
  ort[3] = static_cast<float>(b * cg);
  ort[4] = static_cast<float>(b * sg);
  ort[5] = 0.0f;
  ort[6] = static_cast<float>(c * cb);
  ort[7] = static_cast<float>(-c * sb * cas);
  ort[8] = static_cast<float>(c * sb * sas);
}

void cramer3(std::span<const float, 9> a, std::span<float, 9> ainv, float& det) {
  // A(i,j) widened; the products of two floats are exact in double.
  auto A = [a](int i, int j) { return static_cast<double>(a[(i - 1) + (j - 1) * 3]); };
  double adj[9];  // adj(k,j) at [(k-1) + (j-1)*3]
  adj[0] = A(2, 2) * A(3, 3) - A(2, 3) * A(3, 2);
  adj[3] = A(3, 2) * A(1, 3) - A(3, 3) * A(1, 2);
  adj[6] = A(1, 2) * A(2, 3) - A(1, 3) * A(2, 2);
  adj[1] = A(2, 3) * A(3, 1) - A(2, 1) * A(3, 3);
  adj[4] = A(3, 3) * A(1, 1) - A(3, 1) * A(1, 3);
  adj[7] = A(1, 3) * A(2, 1) - A(1, 1) * A(2, 3);
  adj[2] = A(2, 1) * A(3, 2) - A(2, 2) * A(3, 1);
  adj[5] = A(3, 1) * A(1, 2) - A(3, 2) * A(1, 1);
  adj[8] = A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1);
  const double d = A(1, 1) * adj[0] + A(1, 2) * adj[1] + A(1, 3) * adj[2];
  det = static_cast<float>(d);
  if (det == 0.0f) stop("det=0");
  for (int e = 0; e < 9; ++e) ainv[e] = static_cast<float>(adj[e] / d);
}

void frac_closest_sym_to(std::span<const float, 3> xin, std::span<const float, 3> xclose,
                         std::span<float, 3> xsym, float& distmin, const int32_t* op, int32_t nsym,
                         std::span<const float, 9> ort, int32_t nshift) {
  float best = FLT_MAX;
  for (int32_t n = 0; n < nsym; ++n) {
    const int32_t* o = op + 12 * n;  // op(j,i) at o[(j-1) + (i-1)*4]
    float test2[3];
    for (int i = 0; i < 3; ++i) {
      const int32_t* row = o + 4 * i;
      float t1 = static_cast<float>(row[0]) * xin[0];
      t1 = t1 + static_cast<float>(row[1]) * xin[1];
      t1 = t1 + static_cast<float>(row[2]) * xin[2];
      t1 = t1 + static_cast<float>(row[3]) / 12.0f;
      t1 = t1 - xclose[i];
      test2[i] = t1 - std::round(t1);  // nearest whole number, halves away from zero
    }
    for (int32_t j1 = -nshift; j1 <= nshift; ++j1) {
      for (int32_t j2 = -nshift; j2 <= nshift; ++j2) {
        for (int32_t j3 = -nshift; j3 <= nshift; ++j3) {
          const float jv[3] = {static_cast<float>(j1), static_cast<float>(j2),
                               static_cast<float>(j3)};
          const float u[3] = {test2[0] + jv[0], test2[1] + jv[1], test2[2] + jv[2]};
          float test3[3];
          mat_vec(ort, u, test3);
          const float d2 = test3[0] * test3[0] + test3[1] * test3[1] + test3[2] * test3[2];
          if (d2 < best) {
            best = d2;
            for (int k = 0; k < 3; ++k) xsym[k] = (test2[k] + jv[k]) + xclose[k];
          }
        }
      }
    }
  }
  distmin = std::sqrt(best);
}

void orth_closest_sym_to(std::span<const float, 3> xin, std::span<const float, 3> xclose,
                         std::span<float, 3> xsym, float& distmin, const int32_t* op, int32_t nsym,
                         std::span<const float, 9> ort, int32_t nshift) {
  float rrinv[9];
  float det;
  cramer3(ort, rrinv, det);
  float fracxin[3];
  float fracxclose[3];
  mat_vec(rrinv, xin, fracxin);
  mat_vec(rrinv, xclose, fracxclose);
  float fracxsym[3] = {0.0f, 0.0f, 0.0f};
  frac_closest_sym_to(fracxin, fracxclose, fracxsym, distmin, op, nsym, ort, nshift);
  // Without a candidate there is no copy to convert: xsym stays as it was.
  if (nsym < 1 || nshift < 0) return;
  mat_vec(ort, fracxsym, xsym);
}

}  // namespace kt
