// A tiny fixed-seed generator for planted test data: the same stream on every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace kt::test {

class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  float uniform() {  // in [0, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) * 0x1p-24f;
  }
  float normal() {  // Box-Muller
    const double u1 = 1.0 - uniform();
    const double u2 = uniform();
    return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
  }

 private:
  uint32_t state_;
};

}  // namespace kt::test
