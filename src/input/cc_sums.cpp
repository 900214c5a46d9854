// Correlation coefficient of a record of pair sums.
#include "input/cc_sums.hpp"

#include <cmath>  // std::sqrt

namespace kt {

double get_cc(const CcSums& r) {
  if (r.count < 3) return 0.0;
  const float n = static_cast<float>(r.count);
  const float vx = r.sum_xx - (r.sum_x * r.sum_x) / n;
  if (vx <= 0.0f) return 0.0;
  const float vy = r.sum_yy - (r.sum_y * r.sum_y) / n;
  if (vy <= 0.0f) return 0.0;
  const double d = std::sqrt(static_cast<double>(vx) * static_cast<double>(vy));
  const float c = r.sum_xy - (r.sum_x * r.sum_y) / n;
  return static_cast<double>(c) / d;
}

}  // namespace kt
