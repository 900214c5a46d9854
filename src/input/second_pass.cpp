// Second pass over the reflection file: per-data-set merging of every unique reflection, the
// pair sums per shell and the correlation matrix.
#include <algorithm>  // std::max, std::min
#include <memory>     // the pair sums
#include <new>        // std::bad_alloc
#include <span>       // table rows
#include <string>     // diagnostics
#include <vector>     // work arrays

#include "common/stop.hpp"        // stop, input_error
#include "common/text.hpp"        // output lines
#include "input/cc_sums.hpp"      // CcSums, get_cc
#include "input/free_read.hpp"    // LineReader, FreeScanner
#include "input/group_sums.hpp"   // GroupSums, PairSums
#include "input/pass_common.hpp"  // keywords, checks
#include "input/resolution.hpp"   // getres, getbin, getlim
#include "input/stores.hpp"       // the stores
#include "symmetry/reduce.hpp"    // asuput, is_centric
#include "symmetry/symops.hpp"    // getops

namespace kt {

namespace {

// Lines are cut to this many columns before any test, so text or values beyond column 200 are
// never seen.
constexpr std::size_t kWidth = 200;  // columns of a line this pass sees
const std::string kFileName = "the reflection file";

// Writes values, 40 to a line.
void shell_table(std::ostream& out, std::span<const float> v) {
  // Each row is a subspan of at most 40 values: 45 values give a row of 40 and a row of 5.
  for (std::size_t i = 0; i < v.size(); i += 40) {
    write_fixed(out, Fixed().f_repeat(v.subspan(i, std::min<std::size_t>(40, v.size() - i)), 7, 3));
  }
}
void shell_table(std::ostream& out, std::span<const int32_t> v) {
  for (std::size_t i = 0; i < v.size(); i += 40) {
    write_fixed(out, Fixed().i_repeat(v.subspan(i, std::min<std::size_t>(40, v.size() - i)), 6));
  }
}

}  // namespace

// Reads the header up to !END_OF_HEADER, then the data lines up to !END_OF_DATA. Consecutive
// accepted lines with the same reduced index form one group, and each closed group adds its pairs
// to the shell of its first observation's s2. res must already hold nbin shells from setbin.
void korvel_file(std::FILE* unit, float dlow, float dhigh, int32_t nbin,
                 const std::array<bool, 10>& abcdef, int32_t nset, KorvelItems& items,
                 Resolution& res, SymOps& ops, Cross& cross, std::ostream& out) {
  if (nbin < 1 || nbin != res.nbin) {
    stop("korvel_file: " + std::to_string(nbin) + " shells asked for, " +
         std::to_string(res.nbin) + " set up");
  }
  std::vector<float> vvr(static_cast<std::size_t>(nbin));
  std::vector<int32_t> ntot(static_cast<std::size_t>(nbin));
  std::vector<int64_t> ncommon(static_cast<std::size_t>(nbin));
  int32_t items_found = 0;

  LineReader reader(unit);
  std::string_view line;
  for (;;) {
    const int st = reader.next(line);
    // Any failure here, the end of the file included, stops the run with the code and the last
    // line read.
    if (st != 0) {
      write_free(out, {"ier=", static_cast<int32_t>(st)});
      write_free(out, {"line=", trim_right(first_columns(reader.last(), kWidth))});
      stop("read error in korvel_file");
    }
    line = first_columns(line, kWidth);
    const int64_t ln = reader.line_number();
    if (has_keyword(line, "!SPACE_GROUP_NUMBER=")) {
      getops(header_integer(line, "!SPACE_GROUP_NUMBER=", ln, kFileName), ops, out);
    } else if (has_keyword(line, "!UNIT_CELL_CONSTANTS=")) {
      header_cell(line, ln, kFileName, res);
    } else if (has_keyword(line, "!ITEM_H=1") || has_keyword(line, "!ITEM_K=2") ||
               has_keyword(line, "!ITEM_L=3") || has_keyword(line, "!ITEM_IOBS=4") ||
               has_keyword(line, "!ITEM_SIGMA(IOBS)=5") || has_keyword(line, "!ITEM_ISET=10") ||
               has_keyword(line, "!ITEM_IMG=10")) {
      // Each matching line counts, so a repeated item line counts again; six are needed of the
      // seven keywords.
      ++items_found;
    } else if (has_keyword(line, "! ISET=")) {
      const int64_t iset = int64_t{header_integer(line, "! ISET=", ln, kFileName)} -
                           items.miniset + 1;
      const std::size_t k = line.find("INPUT_FILE=");
      // A number outside 1..nset has no entry: its name is dropped.
      if (k != std::string_view::npos && iset >= 1 && iset <= nset &&
          static_cast<std::size_t>(iset) <= items.inputfile.size()) {
        std::string& name = items.inputfile[static_cast<std::size_t>(iset - 1)];
        // 11 is the length of INPUT_FILE=. The name is cut to kNameLength characters and padded
        // with blanks to that length.
        name.assign(line.substr(k + 11, kNameLength));
        name.resize(kNameLength, ' ');
      }
    } else if (has_keyword(line, "!END_OF_HEADER")) {
      break;
    }
  }
  if (items_found < 6) stop("header items not found");
  write_free(out, {"# of datasets=", nset});

  if (nset < 1) stop("korvel_file: no data sets");
  check_pair_memory(nset, nbin);
  // Both options set give the isomorphous mode. abcdef[9] unset gives the separated mode whatever
  // abcdef[0] is. Only abcdef[0] unset with abcdef[9] set gives the anomalous mode.
  const Mode mode = abcdef[0] && abcdef[9] ? Mode::Isomorphous
                    : !abcdef[9]           ? Mode::Separated
                                           : Mode::Anomalous;
  const bool weighting = abcdef[6];
  const std::size_t cells = static_cast<std::size_t>(nset) * static_cast<std::size_t>(nset);
  std::unique_ptr<GroupSums> pass;
  // A failure of any of the three allocations ends the run with one message; check_pair_memory has
  // already compared the need with the physical memory.
  try {
    cross.cc.assign(cells, -2.0f);
    pass = std::make_unique<GroupSums>(nset, nbin, mode);
    cross.ccano.assign(cells, -2.0f);
  } catch (const std::bad_alloc&) {
    input_error("out of memory: cannot allocate the work arrays of " + std::to_string(nset) +
                " data sets");
  }

  // Data loop.
  const int32_t miniset = items.miniset;
  const int32_t* op = ops.data();
  const int32_t nsym = ops.nsym();
  bool last = false;
  int32_t misfits = 0, nobs = 0, nref = 0;
  int64_t modprint = 1000;
  int32_t ihkl = 0, oldhkl = 0, iop = 0, jh = 0, jk = 0, jl = 0;
  float s2 = 0.0f, resol = 0.0f, s2save = 0.0f;
  bool centric = false;
  IndexCache cache;
  float fsq_over_q = 0.0f, weight = 0.0f;
  int32_t iset = 0;
  DataValues d;
  for (;;) {
    const int st = reader.next(line);
    if (st != 0) {
      input_error(st < 0 ? "end of " + kFileName + " before !END_OF_DATA"
                         : "read error " + std::to_string(st) + " in " + kFileName + " after line " +
                               std::to_string(reader.line_number()));
    }
    line = first_columns(line, kWidth);
    // On the end marker no new observation is read. The open group closes with the values of its
    // last observation, or the loop ends at once when no observation was accepted.
    if (has_keyword(line, "!END_OF_DATA")) last = true;
    if (!last) {
      if (read_data_values(line, d, true) != FreeScanner::Status::Ok) {
        input_error("cannot read ten values from data line " +
                    std::to_string(reader.line_number()) + " of " + kFileName + ": " +
                    std::string(trim_right(line)));
      }
      iset = map_data_set(d.iset, miniset, nset, line, reader.line_number());
      bool hit;
      IndexCache::Entry& e = cache.slot(d.ih, d.ik, d.il, hit);
      if (!hit) getres(d.ih, d.ik, d.il, e.s2, e.resol, res);
      s2 = e.s2;
      resol = e.resol;
      // A line outside dhigh..dlow is skipped before the weight test, so it counts neither as an
      // observation nor as a misfit.
      if (resol > dlow || resol < dhigh) continue;
      if (!observation_weight(d.fsq, d.sigma, weighting, fsq_over_q, weight)) {
        ++misfits;
        continue;
      }
      // The reduction is done once per cache entry and only for accepted observations.
      if (!e.reduced) {
        asuput(d.ih, d.ik, d.il, e.jh, e.jk, e.jl, e.ihkl, e.iop, op, nsym, out);
        e.reduced = true;
      }
      jh = e.jh, jk = e.jk, jl = e.jl, ihkl = e.ihkl, iop = e.iop;
      ++nobs;
      // The first accepted observation opens the first group.
      if (nobs == 1) {
        oldhkl = ihkl;
        s2save = s2;
      }
    } else if (nobs == 0) {
      break;
    }
    // Groups are runs of adjacent lines: a unique reflection that appears again after another one
    // forms a second group. The shell comes from s2save, the s2 of the group's first observation.
    if (ihkl != oldhkl || last) {
      const int32_t ibin = getbin(s2save, res);
      ++nref;
      // Progress lines appear at 1000, 2000, 4000, ... unique reflections.
      if (nref % modprint == 0) {
        write_free(out, {nref, " unique reflections processed"});
        modprint *= 2;
      }
      // Pairs are added before the sums are cleared. The current observation is merged only
      // afterwards, so it opens the next group.
      pass->add_pairs(ibin);
      if (last) break;
      pass->reset_group();
      oldhkl = ihkl;
      s2save = s2;
    }
    // Decided once per group, from the reduced indices of its first observation; every observation
    // of a centric group is then merged as the plus side.
    if (pass->ncontrib() == 0) centric = is_centric(jh, jk, jl, op, nsym);
    pass->merge(iset, iop > 0 || centric, fsq_over_q, weight);
  }
  // Leaves the file just after the !END_OF_DATA line.
  reader.give_back();

  write_free(out, {"# obs (w/o misfits), unique, misfits =", nobs, nref, misfits});
  write_free(out, {"data between", dlow, " and", dhigh, "A will be used"});
  write_free(out, {"resolution shell limits:"});
  getlim(vvr, res);
  shell_table(out, std::span<const float>(vvr));

  const bool anomalous_matrix = !abcdef[0];
  std::vector<float>& m = anomalous_matrix ? cross.ccano : cross.cc;
  // The sums read are those the data loop filled, unless the options ask for the other array,
  // which then holds only zero records.
  const bool sums_filled = anomalous_matrix == (mode == Mode::Anomalous);
  // vvr now collects the per-shell sums of correlations. With abcdef[0] and abcdef[9] both unset,
  // the mode is separated but the matrix anomalous, so no shell is summed and every element of m
  // ends as -2.
  std::fill(vvr.begin(), vvr.end(), 0.0f);
  std::fill(m.begin(), m.end(), -2.0f);
  const PairSums& sums = pass->sums();
  const std::size_t pairs = sums.pairs();
  const std::size_t n = static_cast<std::size_t>(nset);
  std::vector<int32_t> weight_sum(pairs, 0);
  // Elements k + j*n with k > j accumulate the weighted correlations; the diagonal and the
  // mirrored elements keep -2 until filled.
  for (std::size_t j = 0; j + 1 < n; ++j) {
    for (std::size_t k = j + 1; k < n; ++k) m[k + j * n] = 0.0f;
  }
  // Shell by shell, each pair's shells still add in increasing shell order and each shell's
  // pairs in the order (1,2), (1,3), ..., (nset-1,nset).
  for (int32_t b = 0; b < nbin && sums_filled; ++b) {
    const CcSums* rec = sums.shell(b + 1);
    std::size_t p = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
      float* col = &m[j * n];
      for (std::size_t k = j + 1; k < n; ++k, ++p) {
        const int32_t cnt = rec[p].count;
        // Only pairs with more than 5 common observations in a shell count, each weighted by that
        // count: shells with 10 at 0.8 and 20 at 0.5 give (8 + 10) / 30 = 0.6.
        if (cnt > 5) {
          const float c = static_cast<float>(get_cc(rec[p]));
          col[k] = col[k] + static_cast<float>(cnt) * c;
          weight_sum[p] += cnt;
          ncommon[b] += cnt;
          vvr[b] = vvr[b] + c;
          ntot[b] += 1;
        }
      }
    }
  }
  {
    std::size_t p = 0;
    for (std::size_t j = 0; j + 1 < n; ++j) {
      for (std::size_t k = j + 1; k < n; ++k, ++p) {
        float& lower = m[k + j * n];
        // A pair with no qualifying shell keeps -2 on both sides of the diagonal; otherwise the
        // mean is mirrored to j + k*n.
        if (weight_sum[p] < 1) {
          lower = -2.0f;
        } else {
          lower = lower / static_cast<float>(weight_sum[p]);
          m[j + k * n] = lower;
        }
      }
    }
  }
  write_free(out, {anomalous_matrix ? "mean anomalous correlation in resolution shells:"
                                    : "mean isomorphous correlation in resolution shells:"});
  std::vector<float> mean(static_cast<std::size_t>(nbin));
  for (int32_t b = 0; b < nbin; ++b) {
    // max(1, ...) keeps shells without counted pairs at 0 instead of dividing by zero.
    mean[b] = vvr[b] / static_cast<float>(std::max(1, ntot[b]));
  }
  shell_table(out, std::span<const float>(mean));
  // cross.cc holds the printed matrix whichever kind it is.
  if (anomalous_matrix) cross.cc = cross.ccano;
  write_free(out, {"average number of common reflections (used for CC) in resolution ranges:"});
  std::vector<int32_t> average(static_cast<std::size_t>(nbin));
  for (int32_t b = 0; b < nbin; ++b) {
    // Integer division truncates: 25 common observations over 4 counted pairs give 6.
    average[b] = static_cast<int32_t>(ncommon[b] / std::max(1, ntot[b]));
  }
  shell_table(out, std::span<const int32_t>(average));
}

}  // namespace kt
