// Pseudo-PDB files.
#include "driver/wpdb.hpp"

#include "common/text.hpp"
#include "driver/output_file.hpp"

namespace kt {

std::string pdb_hetatm(int32_t i, char segid, std::span<const float> xyz) {
  const std::size_t d = xyz.size();
  // Missing coordinates count as 0, so fewer than three still give a valid record.
  const float x = d >= 1 ? xyz[0] : 0.0f;
  const float y = d >= 2 ? xyz[1] : 0.0f;
  const float z = d >= 3 ? xyz[2] : 0.0f;
  const float bfac = d >= 4 ? 100.0f + xyz[3] : 100.0f;
  const float occ = d >= 5 ? (xyz[4] + 100.0f) / 100.0f : 1.0f;
  // The B-factor goes to column 61 first, then the occupancy back to column 55.
  Fixed r;
  r.a("HETATM").i(i, 5).a("  O   HOH ").a(std::string_view(&segid, 1)).i(i, 4).t(31);
  r.f(x, 8, 3).f(y, 8, 3).f(z, 8, 3).t(61).f(bfac, 6, 2).t(55).f(occ, 6, 2);
  return r.str();
}

void wpdb(std::span<const float> xyz, int32_t n, int32_t d, std::string_view fn, char segid,
          std::ostream& out) {
  fn = trim_right(fn);
  OutputFile file(fn);
  write_fixed(file.stream(), Fixed().a(kCryst1));
  const std::size_t stride = d > 0 ? static_cast<std::size_t>(d) : 0;
  for (int32_t i = 1; i <= n; ++i) {
    auto v = xyz.subspan(static_cast<std::size_t>(i - 1) * stride, stride);
    file.stream() << pdb_hetatm(i, segid, v) << '\n';
  }
  file.flush();
  write_free(out, {"wrote ", fn});
  file.close();
}

}  // namespace kt
