// Operator tables for tests, written as coordinate triplets ("-y,x-y,z+1/3") and laid out like
// op(4,3,n): rotation row i of operator n, then its translation in twelfths.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kt::test {

inline std::vector<int32_t> ops_from(const std::vector<std::string>& triplets) {
  std::vector<int32_t> op;
  for (const std::string& t : triplets) {
    std::vector<std::string> parts(1);
    for (char ch : t) {
      if (ch == ',')
        parts.emplace_back();
      else if (ch != ' ')
        parts.back() += ch;
    }
    if (parts.size() != 3) throw std::invalid_argument("triplet needs 3 parts: " + t);
    for (const std::string& p : parts) {
      int32_t row[4] = {0, 0, 0, 0};
      int sign = 1;
      for (size_t i = 0; i < p.size(); ++i) {
        const char ch = p[i];
        if (ch == '+')
          sign = 1;
        else if (ch == '-')
          sign = -1;
        else if (ch >= 'x' && ch <= 'z')
          row[ch - 'x'] += sign;
        else if (ch >= '0' && ch <= '9') {  // a fraction n/d
          const size_t slash = p.find('/', i);
          const int num = std::stoi(p.substr(i, slash - i));
          size_t end = slash + 1;
          while (end < p.size() && p[end] >= '0' && p[end] <= '9') ++end;
          const int den = std::stoi(p.substr(slash + 1, end - slash - 1));
          row[3] = ((sign * num * 12 / den) % 12 + 12) % 12;
          i = end - 1;
        } else {
          throw std::invalid_argument("bad triplet " + t);
        }
      }
      op.insert(op.end(), row, row + 4);
    }
  }
  return op;
}

}  // namespace kt::test
