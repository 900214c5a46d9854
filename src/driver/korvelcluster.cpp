// The run sequence of korvel_tessaronde.
#include "driver/korvelcluster.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "clustering/cluster.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "driver/clusters.hpp"
#include "driver/inp_file.hpp"
#include "driver/output_file.hpp"
#include "driver/run_settings.hpp"
#include "driver/wpdb.hpp"
#include "embedding/solve_mds.hpp"
#include "input/stores.hpp"
#include "symmetry/symops.hpp"

namespace kt {

namespace {

// Deleter for unique_ptr, so the file is closed when unit leaves its block.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A data set's name from the second pass; a data set without one gets an empty name.
std::string_view input_name(const KorvelItems& items, int32_t iset) {
  // iset is 1-based. A data set past the end of inputfile gets an empty name.
  const auto k = static_cast<std::size_t>(iset - 1);
  return k < items.inputfile.size() ? std::string_view(items.inputfile[k]) : std::string_view();
}

}  // namespace

void korvelcluster(const std::vector<std::string>& args, std::ostream& out) {
  RunSettings s = read_command_line(args, out);

  KorvelItems items;
  Resolution reso;
  SymOps ops;
  Cross cross;
  get_nset_reso(s.NAME, s.NBIN, items, reso, ops, out);
  const int32_t nset = items.nset;
  const int32_t jdim = s.JDIM;
  for (std::size_t k = 0; k < s.ICEN.size(); ++k) {
    // A centre that names a data set beyond the file stops the run before any work is done.
    // Entries of 0 or less pass this check.
    if (s.ICEN[k] > nset) {
      stop("-cen gives data set " + std::to_string(s.ICEN[k]) + " for cluster " +
           std::to_string(k + 1) + ", but the file has only " + std::to_string(nset) +
           " data sets");
    }
  }

  // A zero limit means the option was not given, so the file's common range is used. The max and
  // min below let -dmin and -dmax be given in either order.
  if (s.RESLIM1 == 0.0f) s.RESLIM1 = items.resmin;
  if (s.RESLIM2 == 0.0f) s.RESLIM2 = items.resmax;
  const float lowres = std::max(s.RESLIM1, s.RESLIM2);
  const float highres = std::min(s.RESLIM1, s.RESLIM2);
  setbin(s.NBIN, lowres, highres, s.MODE, reso);

  {
    // errno is cleared so the report shows fopen's own error, or -1 when fopen left errno unset.
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> unit(std::fopen(s.NAME.c_str(), "r"));
    if (!unit) {
      const int32_t ier = errno != 0 ? errno : -1;
      write_free(out, {"ier=", ier});
      stop("could not open file");
    }
    korvel_file(unit.get(), lowres, highres, s.NBIN, s.ABCDEF, nset, items, reso, ops, cross, out);
  }

  // The mask must be checked before solving. check_pairs stops the run when there are too few
  // pairs or partners.
  const std::vector<int32_t> purpose = pair_mask(cross.cc, nset);
  check_pairs(cross.cc, purpose, nset, jdim, out);
  const auto columns = static_cast<std::size_t>(nset);
  const auto rows = static_cast<std::size_t>(jdim);
  std::vector<float> result(rows * columns, 0.0f);
  std::vector<int32_t> cluster(columns, 0);
  std::vector<int32_t> inx(columns, 0);
  std::vector<float> dist(columns, 0.0f);
  // tempresult is reused: first for the x100 copy written to zub.pdb, then for each cluster's
  // packed member vectors.
  std::vector<float> tempresult(rows * columns, 0.0f);

  solve_mds_neu(nset, jdim, cross.cc, purpose, result, out);
  fix_signs(result, jdim, nset);

  std::transform(result.begin(), result.end(), tempresult.begin(),
                 [](float x) { return x * 100.0f; });
  wpdb(tempresult, nset, jdim, "zub.pdb", 'A', out);
  write_free(out, {"in COOT, use Draw/Cell & Symmetry/Show unit cells - the 0 is the origin"});

  call_cluster(result, nset, jdim, cluster, s.NUMCLUS, out);
  const int32_t count = cluster_count(cluster, s.NUMCLUS, out);

  // Headers of every cluster's files first.
  std::vector<float> clustcen(rows, 0.0f);
  std::vector<std::unique_ptr<OutputFile>> iunit;
  const std::array<float, 6> cell{reso.a, reso.b, reso.c, reso.alf, reso.bet, reso.gam};
  // Every cluster's file is created and headed before any direction is computed. A cluster whose
  // direction is undefined or has no qualifying member keeps a file with only its header.
  for (int32_t n = 1; n <= count; ++n) {
    int32_t members = 0;
    for (std::size_t i = 0; i < columns; ++i) {
      // Membership uses |label|, so halo members are included. Their columns are packed at the
      // front of tempresult.
      if (std::abs(cluster[i]) != n) continue;
      std::copy_n(result.begin() + static_cast<std::ptrdiff_t>(i * rows), rows,
                  tempresult.begin() + static_cast<std::ptrdiff_t>(members * rows));
      ++members;
    }
    if (!s.ABCDEF[1]) {
      const auto used = static_cast<std::size_t>(members) * rows;
      std::vector<float> scaled(tempresult.begin(),
                                tempresult.begin() + static_cast<std::ptrdiff_t>(used));
      for (float& x : scaled) x *= 100.0f;
      // 64 + n is the chain character: 'A' for cluster 1, 'B' for cluster 2, and so on.
      wpdb(scaled, members, jdim, pdb_name(n), static_cast<char>(64 + n), out);
    }
    if (n == 1) {
      if (jdim == 4) {
        write_free(out, {"the B-factor column has 100+4th_coordinate"});
      } else if (jdim >= 5) {
        write_free(out, {"the B-factor column has 100+4th_coordinate, and occ is "
                         "1+5th_coordinate/100"});
      }
    }
    // iunit[n - 1] belongs to cluster n, which the second loop relies on.
    iunit.push_back(std::make_unique<OutputFile>(inp_name(n)));
    write_inp_header(iunit.back()->stream(), n, cell, items.spgnum, items.friedlaw);
  }

  // Then every cluster's direction and member entries.
  for (int32_t n = 1; n <= count; ++n) {
    const Direction d = cluster_direction(result, jdim, cluster, n,
                                          s.ICEN[static_cast<std::size_t>(n - 1)], clustcen);
    // Skipped silently. The file keeps only its header, and no direction line is written.
    if (d == Direction::NoQualifyingMember) continue;
    if (d == Direction::ZeroLength) {
      write_fixed(out, Fixed()
                           .a("direction of cluster ")
                           .i(n, 0)
                           .a(" is undefined: the vectors of its members cancel out;"
                              " no members listed"));
      continue;
    }
    write_direction(out, n, clustcen);
    // member_angles also makes the label of each short vector negative across all data sets. The
    // label written at the entry below is the one after this marking.
    const int32_t m = member_angles(result, jdim, cluster, n, clustcen, inx, dist);
    std::ostream& file = iunit[static_cast<std::size_t>(n - 1)]->stream();
    for (int32_t j = 1; j <= m; ++j) {
      const int32_t i = inx[static_cast<std::size_t>(j - 1)];
      const float angle = dist[static_cast<std::size_t>(j - 1)];
      const auto v =
          std::span<const float>(result).subspan(static_cast<std::size_t>(i - 1) * rows, rows);
      write_member_entry(file, j, i, input_name(items, i), vector_length(v), angle,
                         cluster[static_cast<std::size_t>(i - 1)], member_weight(angle, s.WSCALE));
    }
  }

  // The files are closed before the "was written" lines are printed.
  for (auto& f : iunit) f->close();
  for (int32_t n = 1; n <= count; ++n) write_free(out, {inp_name(n), " was written"});
  write_free(out, {"comment out INPUT_FILEs with large angle, or low strength, or maybe cluster "
                   "<0 (halo)!"});
}

}  // namespace kt
