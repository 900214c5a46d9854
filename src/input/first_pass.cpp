// First pass over the reflection file: data sets, space group, cell, resolution ranges and the
// default number of shells.
#include <algorithm>  // std::max, std::min
#include <cerrno>    // errno of a failed open
#include <climits>   // INT32_MAX
#include <cmath>     // std::lround
#include <cstdio>    // std::fopen
#include <limits>    // largest finite float
#include <memory>    // closing the file
#include <string>    // names
#include <vector>    // per-data-set ranges

#include "common/stop.hpp"         // stop
#include "common/text.hpp"         // output lines
#include "input/free_read.hpp"     // LineReader, FreeScanner
#include "input/pass_common.hpp"   // keywords, checks
#include "input/resolution.hpp"    // getres
#include "input/stores.hpp"        // the stores
#include "symmetry/reduce.hpp"     // asuput
#include "symmetry/symops.hpp"     // getops

namespace kt {

namespace {

// Header and data lines are both cut to their first 80 columns before any keyword test or value
// scan, so anything past column 80 is ignored.
constexpr std::size_t kWidth = 80;  // columns of a line this pass sees

// Deleter for the unique_ptr below; the file is closed when that pointer is reset or destroyed.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the status and the trimmed first 80 columns of the failing line, then stops the run; it
// does not return.
[[noreturn]] void data_read_error(std::ostream& out, int status, std::string_view line,
                                  const char* message) {
  write_free(out, {"ier=", static_cast<int32_t>(status)});
  write_free(out, {"line=", trim_right(first_columns(line, kWidth))});
  stop(message);
}

}  // namespace

// Reads the file in two loops over one open handle: header lines up to !END_OF_HEADER, then data
// lines up to !END_OF_DATA. It fills items, res and ops, and sets nbin only when nbin is 0 on
// entry.
void get_nset_reso(const std::string& name, int32_t& nbin, KorvelItems& items, Resolution& res,
                   SymOps& ops, std::ostream& out) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  int32_t nset = 0;
  // Starts at the largest value so that the first "! ISET=" line lowers it.
  int32_t miniset = INT32_MAX;
  int32_t ndata = 0, nunique = 0;
  bool range_given = false;  // an "! ISET=" or "!NUMBER_OF_IMAGES=" line was seen

  const std::string file(trim_right(name));
  std::FILE* raw = std::fopen(file.c_str(), "r");
  if (raw == nullptr) {
    write_free(out, {"ier=", static_cast<int32_t>(errno)});
    stop("could not open file");
  }
  std::unique_ptr<std::FILE, FileCloser> closer(raw);
  LineReader reader(raw);
  std::string_view line;

  for (;;) {
    const int st = reader.next(line);
    if (st != 0) {
      write_free(out, {"ier=", static_cast<int32_t>(st), " line=",
                       trim_right(first_columns(reader.last(), kWidth))});
      stop("read error in korvel_file");
    }
    line = first_columns(line, kWidth);
    const int64_t ln = reader.line_number();
    if (has_keyword(line, "!FORMAT=")) {
      if (line.find("LAW=FALSE") != std::string_view::npos) items.friedlaw = false;
    } else if (has_keyword(line, "!NUMBER_OF_IMAGES=")) {
      // This line overwrites nset and resets miniset to 1. "! ISET=" lines that follow can still
      // raise nset or lower miniset.
      nset = header_integer(line, "!NUMBER_OF_IMAGES=", ln, file);
      miniset = 1;
      range_given = true;
      write_fixed(out, Fixed().a(trim_right(line)));
    } else if (has_keyword(line, "! ISET=")) {
      const int32_t iset = header_integer(line, "! ISET=", ln, file);
      nset = std::max(nset, iset);
      miniset = std::min(miniset, iset);
      range_given = true;
    } else if (has_keyword(line, "!SPACE_GROUP_NUMBER=")) {
      items.spgnum = header_integer(line, "!SPACE_GROUP_NUMBER=", ln, file);
      write_fixed(out, Fixed().a(trim_right(line)));
      // The symmetry operators are built here, in the header loop, because the data loop passes
      // them to asuput.
      getops(items.spgnum, ops, out);
    } else if (has_keyword(line, "!UNIT_CELL_CONSTANTS=")) {
      header_cell(line, ln, file, res);
      write_fixed(out, Fixed().a(trim_right(line)));
    } else if (has_keyword(line, "!END_OF_HEADER")) {
      break;
    }
  }

  if (items.spgnum == 0) stop("error: did not find !SPACE_GROUP_NUMBER=");
  // A cell edge a of 0 is taken to mean that no cell line was read.
  if (res.a == 0.0f) stop("error: did not find !UNIT_CELL_CONSTANTS=");
  if (!range_given) stop("error: did not find ! ISET= or !NUMBER_OF_IMAGES= in the header");
  // Formed in 64 bits so that extreme ISET values cannot wrap. For example, ISET values 3 to 7
  // give 5 data sets, and nset below miniset gives a count below 1.
  const int64_t count = int64_t{nset} - miniset + 1;
  if (count < 1 || count > INT32_MAX) {
    stop("error: the header gives " + std::to_string(count) +
         " data sets (! ISET= and !NUMBER_OF_IMAGES= lines)");
  }
  // An nbin of 0 means it is derived at the end, so at least 1 bin is assumed for the memory
  // check.
  check_pair_memory(count, std::max<int64_t>(nbin, 1));
  nset = static_cast<int32_t>(count);
  items.nset = nset;
  items.miniset = miniset;
  items.inputfile.assign(static_cast<std::size_t>(nset), std::string(kNameLength, ' '));
  // Sets without any data line keep these sentinel values, which the common-range loop below
  // skips.
  std::vector<float> resminset(static_cast<std::size_t>(nset), kHuge);
  std::vector<float> resmaxset(static_cast<std::size_t>(nset), -kHuge);
  float resmin = kHuge, resmax = -1.0f;

  const int32_t* op = ops.data();
  IndexCache cache;
  int32_t ihkl = 0, oldhkl = 0;
  DataValues d;
  for (;;) {
    const int st = reader.next(line);
    if (st != 0) data_read_error(out, st, reader.last(), "read error in voq_file");
    line = first_columns(line, kWidth);
    if (has_keyword(line, "!END_OF_DATA")) break;
    const FreeScanner::Status rs = read_data_values(line, d, false);
    if (rs != FreeScanner::Status::Ok) {
      data_read_error(out, rs == FreeScanner::Status::Missing ? -1 : 1, line,
                      "read error 2 in voq_file");
    }
    // The returned index is 1-based in 1..nset, hence the iset - 1 below.
    const int32_t iset = map_data_set(d.iset, miniset, nset, line, reader.line_number());
    bool hit;
    // A hit means the resolution is already cached. The separate reduced flag makes asuput run
    // once per cache entry.
    IndexCache::Entry& e = cache.slot(d.ih, d.ik, d.il, hit);
    if (!hit) getres(d.ih, d.ik, d.il, e.s2, e.resol, res);
    const float resol = e.resol;
    if (resol < resmin) resmin = resol;
    if (resol > resmax) resmax = resol;
    float& lo = resminset[iset - 1];
    float& hi = resmaxset[iset - 1];
    if (resol < lo) lo = resol;
    if (resol > hi) hi = resol;
    if (!e.reduced) {
      asuput(d.ih, d.ik, d.il, e.jh, e.jk, e.jl, e.ihkl, e.iop, op, ops.nsym(), out);
      e.reduced = true;
    }
    ihkl = e.ihkl;
    ++ndata;
    if (ndata == 1) {
      oldhkl = ihkl;
    } else if (ihkl != oldhkl) {
      ++nunique;
      oldhkl = ihkl;
    }
  }
  // Closes the file before the summary lines are written.
  closer.reset();
  // This counts the first run. With no data lines, ndata is 0 but nunique still ends at 1.
  ++nunique;

  write_fixed(out, Fixed().a("highest and lowest resol of any data set        :")
                       .f(resmin, 10, 3).f(resmax, 10, 3));

  // Common range over the data sets that have data lines; the lowest index wins a tie.
  int32_t imin = 0, imax = 0;
  resmin = -kHuge;
  resmax = kHuge;
  for (int32_t i = 1; i <= nset; ++i) {
    const float lo = resminset[i - 1];
    const float hi = resmaxset[i - 1];
    // The common range is the largest per-set low value and the smallest per-set high value. For
    // example, sets spanning 1.5–3.0 and 2.0–2.8 give 2.0 and 2.8.
    if (lo < kHuge && (imin == 0 || lo > resmin)) resmin = lo, imin = i;
    if (hi > 0.0f && (imax == 0 || hi < resmax)) resmax = hi, imax = i;
  }
  items.resmin = resmin;
  items.resmax = resmax;
  write_fixed(out, Fixed().a("highest and lowest COMMON resol of all data sets:")
                       .f(resmin, 10, 3).f(resmax, 10, 3));
  // Maps the 1-based index back to the file's numbering, so index 1 is miniset. When no set had
  // data, miniset is reported.
  const int32_t nmin = imin == 0 ? miniset : imin + miniset - 1;
  const int32_t nmax = imax == 0 ? miniset : imax + miniset - 1;
  write_fixed(out, Fixed().a("data set numbers with highest low- and lowest high-resol:")
                       .i(nmin, 6).i(nmax, 6));
  write_fixed(out, Fixed().a("total number of reflections, unique =").i(ndata, 8).i(nunique, 8));

  if (nbin == 0) {
    // The product is formed in 64 bits so that a large file cannot wrap it.
    const float x = static_cast<float>(ndata) /
                    static_cast<float>(static_cast<int64_t>(nset) * nunique);
    // x is data lines per data set and unique reflection. Below 1 it gives 1 bin, above 2 it gives
    // 10, and between them the bins rise linearly from 1 to 10.
    if (x < 1.0f) {
      nbin = 1;
    } else if (x > 2.0f) {
      nbin = 10;
    } else {
      // For example, x = 1.5 gives 9*1.5 - 9 = 4.5, which lround rounds away from zero to 5, so
      // nbin is 6.
      nbin = static_cast<int32_t>(std::lround(9.0f * x - 9.0f)) + 1;
    }
    write_fixed(out, Fixed().a("calculating nbin from x=(average multiplicity per data set): "
                               "(1 if x<1, 10 if x>2) x=")
                         .f(x, 10, 4).a(" nbin=").i(nbin, 0));
  }
}

}  // namespace kt
