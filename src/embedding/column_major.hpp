// Index into a column-major matrix with leading dimension ld, 0-based row and column: the layout
// LAPACK reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kt {

inline std::size_t at(int32_t row, int32_t col, int32_t ld) {
  return static_cast<std::size_t>(row) +
         static_cast<std::size_t>(col) * static_cast<std::size_t>(ld);
}

}  // namespace kt
