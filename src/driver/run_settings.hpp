// Run settings of korvel_tessaronde and the single pass over the command line that fills them:
// banner, usage text, options with their echo lines, letter switches, file name.
#pragma once

#include <array>    // ICEN, ABCDEF
#include <cstdint>  // int32_t
#include <ostream>  // echo lines
#include <string>   // NAME
#include <vector>   // the arguments

namespace kt {

// Each argument is taken as its first kArgLength characters.
inline constexpr std::size_t kArgLength = 132;

struct RunSettings {
  std::string NAME;      // reflection file name, trailing blanks removed
  float RESLIM1 = 0.0f;  // -dmax; 0: from the file
  float RESLIM2 = 0.0f;  // -dmin; 0: from the file
  int32_t NBIN = 0;
  int32_t MODE = 2;
  int32_t JDIM = 3;
  int32_t NUMCLUS = 1;
  std::array<int32_t, 9> ICEN{};
  float WSCALE = 1.0f;
  // Slot k (1-based) is ABCDEF[k-1]: 1 cleared by -a, 2 by -i, 7 by -w, 10 by -A.
  std::array<bool, 10> ABCDEF{true, true, true, true, true, true, true, true, true, true};
};

inline constexpr const char* kBanner = "korvel_tessaronde ZQ 2020-07-27. -h option shows options";

// Writes the usage text.
void write_usage(std::ostream& out);

// Writes the banner, walks the arguments once and writes the echo lines. Stops silently after
// the usage text; stops on -a with -A, on -cen with more than 9 clusters and on a dimension
// below 1; a malformed option value is an input error.
RunSettings read_command_line(const std::vector<std::string>& args, std::ostream& out);

}  // namespace kt
