// Running sums of the value pairs of two data sets in one shell (cc_mod) and their correlation
// coefficient. Sums are stored in single precision; every addition is made in double precision.
#pragma once

#include <cstdint>  // int32_t

namespace kt {

struct CcSums {
  float sum_x = 0, sum_y = 0, sum_xx = 0, sum_yy = 0, sum_xy = 0;
  int32_t count = 0;
};

// Adds the pair (x, y) whose squares xx and yy the caller has formed (in double precision);
// each sum is updated in double precision and rounded back to single.
inline void add_pair(CcSums& r, double x, double y, double xx, double yy) {
  r.count = r.count + 1;
  r.sum_x = static_cast<float>(static_cast<double>(r.sum_x) + x);
  r.sum_y = static_cast<float>(static_cast<double>(r.sum_y) + y);
  r.sum_xx = static_cast<float>(static_cast<double>(r.sum_xx) + xx);
  r.sum_yy = static_cast<float>(static_cast<double>(r.sum_yy) + yy);
  r.sum_xy = static_cast<float>(static_cast<double>(r.sum_xy) + x * y);
}

// Adds the pair (x, y).
inline void put_cc88(CcSums& r, double x, double y) { add_pair(r, x, y, x * x, y * y); }
inline void put_cc44(CcSums& r, float x, float y) {
  put_cc88(r, static_cast<double>(x), static_cast<double>(y));
}
inline void put_cc48(CcSums& r, float x, double y) { put_cc88(r, static_cast<double>(x), y); }
inline void put_cc84(CcSums& r, double x, float y) { put_cc88(r, x, static_cast<double>(y)); }

// Pearson coefficient of the record's pairs; 0 for fewer than 3 pairs or a variance that is not
// positive. The centred sums are formed in single precision from the stored sums.
double get_cc(const CcSums& r);

}  // namespace kt
