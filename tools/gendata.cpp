// Synthetic reflection files: unique reflections of one space group, data sets in groups.

#include "gendata.hpp"

#include <algorithm>  // std::max, std::min, std::sort
#include <cmath>      // std::sqrt, std::floor, std::cos, std::sin
#include <cstdio>     // std::snprintf
#include <sstream>    // scratch stream for the operator builder
#include <stdexcept>  // std::invalid_argument
#include <string_view>

#include "symmetry/reduce.hpp"   // asuput, is_centric
#include "symmetry/symops.hpp"   // getops

namespace kt {
namespace {

// xoshiro256** seeded through splitmix64: the same stream on every platform.
class Rng {
 public:
  // Each of the four state words takes one splitmix64 output: the seed advances by a fixed
  // constant and the sum is mixed, so nearby seeds give unrelated states.
  explicit Rng(uint64_t seed) {
    for (auto& w : s_) {
      seed += 0x9e3779b97f4a7c15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      w = z ^ (z >> 31);
    }
  }
  // The output comes from s_[1] before the state is updated; t must also be taken from the old
  // s_[1].
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }
  // Uniform in [0, 1) with 53 random bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // Uniform integer in [0, n).
  uint32_t below(uint32_t n) {
    // Multiplies the top 32 bits by n and keeps the high half, with no division: for n = 6, top
    // bits 0x80000000 give (2^31 * 6) >> 32 = 3.
    return static_cast<uint32_t>(((next() >> 32) * static_cast<uint64_t>(n)) >> 32);
  }
  // Approximately standard normal (sum of twelve uniforms): only exact arithmetic.
  double normal() {
    // Twelve uniforms have mean 6 and variance 1, so the result has mean 0 and variance 1 but lies
    // only in (-6, 6).
    double s = 0.0;
    for (int i = 0; i < 12; ++i) s += uniform();
    return s - 6.0;
  }
  // Squared normalised structure-factor amplitude of the Wilson distribution.
  double wilson(bool centric) {
    // Centric gives one squared normal and acentric the mean of two; both have mean 1, as a
    // normalised intensity should.
    const double g1 = normal();
    if (centric) return g1 * g1;
    const double g2 = normal();
    return 0.5 * (g1 * g1 + g2 * g2);
  }

 private:
  // k must lie in 1..63, or the right shift by 64 - k is undefined; only 7 and 45 are used.
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

// The operators of a space group; an unknown number becomes an option error.
void load_operators(int32_t spg, SymOps& ops) {
  // The scratch stream takes getops' report, which is never shown.
  std::ostringstream scratch;
  try {
    getops(spg, ops, scratch);
  } catch (const std::exception&) {
    throw std::invalid_argument("unknown space-group number " + std::to_string(spg));
  }
}

struct Hkl {
  int32_t h, k, l;
};

// Row vector (h,k,l) times the rotation of operator n.
Hkl image(const SymOps& ops, int32_t n, const Hkl& r) {
  // Operators are stored as 12 integers, three rows of four (rotation entries, then translation in
  // twelfths), so o[0], o[4], o[8] form column 0 of the rotation.
  const int32_t* o = ops.data() + 12 * n;
  return {r.h * o[0] + r.k * o[4] + r.l * o[8], r.h * o[1] + r.k * o[5] + r.l * o[9],
          r.h * o[2] + r.k * o[6] + r.l * o[10]};
}

bool in_limits(const Hkl& r) {
  // h and k must fit in -511..511 and l in -2047..2047, the ranges the enumeration keeps every
  // image within.
  return r.h >= -511 && r.h <= 511 && r.k >= -511 && r.k <= 511 && r.l >= -2047 && r.l <= 2047;
}

// Reciprocal metric for d; the reader derives its own, so this needs no bit-exact agreement.
struct Metric {
  double g11, g22, g33, g12, g13, g23;  // 1/d^2 = h G h
};

Metric reciprocal_metric(const std::array<double, 6>& c) {
  constexpr double kRad = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(c[3] * kRad), cb = std::cos(c[4] * kRad), cg = std::cos(c[5] * kRad);
  const double sa = std::sin(c[3] * kRad), sb = std::sin(c[4] * kRad), sg = std::sin(c[5] * kRad);
  // v is (V / abc)^2: for all angles 90 the cosines vanish and v = 1.
  const double v = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  // Written as negated tests so NaN values fail as well.
  if (!(c[0] > 0 && c[1] > 0 && c[2] > 0) || !(v > 0) || !(sa > 0 && sb > 0 && sg > 0)) {
    throw std::invalid_argument("cell has no positive volume");
  }
  const double vol = c[0] * c[1] * c[2] * std::sqrt(v);
  // Reciprocal lengths a* = bc sin(alpha) / V, and likewise for b* and c*.
  const double as = c[1] * c[2] * sa / vol;
  const double bs = c[0] * c[2] * sb / vol;
  const double cs = c[0] * c[1] * sg / vol;
  const double cas = (cb * cg - ca) / (sb * sg), cbs = (ca * cg - cb) / (sa * sg),
               cgs = (ca * cb - cg) / (sa * sb);
  // The cross terms carry the factor 2, so inv_d2 adds each product once.
  return {as * as, bs * bs, cs * cs, 2 * as * bs * cgs, 2 * as * cs * cbs, 2 * bs * cs * cas};
}

double inv_d2(const Metric& g, const Hkl& r) {
  const double h = r.h, k = r.k, l = r.l;
  return h * h * g.g11 + k * k * g.g22 + l * l * g.g33 + h * k * g.g12 + h * l * g.g13 +
         k * l * g.g23;
}

// Space-group number ranges choose a cell of the matching lattice: up to 2 triclinic, 15
// monoclinic with beta 105, 74 orthorhombic, 142 tetragonal, 194 with gamma 120, cubic above.
std::array<double, 6> default_cell(int32_t spg) {
  switch (spg) {
    // These alternative-setting numbers, 1146 among them, get equal axes with 80 degree angles.
    case 1146: case 1148: case 1155: case 1160: case 1161: case 1166: case 1167:
      return {60, 60, 60, 80, 80, 80};
    default: break;
  }
  if (spg > 1000) return {50, 60, 70, 90, 90, 90};  // alternative settings: keep the axes square
  if (spg <= 2) return {50, 60, 70, 80, 85, 95};
  if (spg <= 15) return {50, 60, 70, 90, 105, 90};
  if (spg <= 74) return {50, 60, 70, 90, 90, 90};
  if (spg <= 142) return {60, 60, 70, 90, 90, 90};
  if (spg <= 194) return {60, 60, 70, 90, 90, 120};
  return {60, 60, 60, 90, 90, 90};
}

// A unique reflection to be written, with what all data sets share about it.
struct Unique {
  Hkl rep;
  double inv_d2;
  bool centric;
};

// Every reflection that is its own representative under the reduction (the largest packed index
// among the images of its orbit and their Friedel mates), inside the resolution range, not
// systematically absent.
std::vector<Unique> enumerate_unique(const SymOps& ops, const Metric& g,
                                     const std::array<double, 6>& cell, double dmin, double dmax) {
  const int32_t nsym = ops.nsym();
  // A larger d means a smaller 1/d^2, so dmax sets the lower bound lo and dmin the upper bound hi.
  const double lo = 1.0 / (dmax * dmax), hi = 1.0 / (dmin * dmin);
  // |h| <= a / d holds for any reflection, so floor(a / dmin) bounds h: a = 50, dmin = 2.5 gives
  // 20.
  const int32_t hmax = std::min(511, static_cast<int32_t>(std::floor(cell[0] / dmin)));
  const int32_t kmax = std::min(511, static_cast<int32_t>(std::floor(cell[1] / dmin)));
  const int32_t lmax = std::min(2047, static_cast<int32_t>(std::floor(cell[2] / dmin)));
  std::vector<Unique> found;
  std::ostringstream scratch;  // the reduction's report, never written within the limits
  for (int32_t l = 0; l <= lmax; ++l) {
    for (int32_t h = -hmax; h <= hmax; ++h) {
      for (int32_t k = -kmax; k <= kmax; ++k) {
        const Hkl r{h, k, l};
        const double s = inv_d2(g, r);
        if (s < lo || s > hi) continue;
        // Skip orbits reaching past the packing limits, where the reduction would stop.
        bool inside = true;
        for (int32_t n = 0; n < nsym && inside; ++n) inside = in_limits(image(ops, n, r));
        if (!inside) continue;
        int32_t jh, jk, jl, ihkl, iop;
        // A reflection is kept only if it is its own representative, so each orbit gives exactly
        // one entry.
        asuput(h, k, l, jh, jk, jl, ihkl, iop, ops.data(), nsym, scratch);
        if (jh != h || jk != k || jl != l) continue;
        bool absent = false;
        // An operator that maps r onto itself makes r absent unless h·t is a whole number: with t
        // = (0, 0, 6) twelfths, (0, 0, 1) gives 6 and is absent, (0, 0, 2) gives 12 and stays.
        for (int32_t n = 0; n < ops.nop && !absent; ++n) {
          const Hkl im = image(ops, n, r);
          if (im.h != h || im.k != k || im.l != l) continue;
          const int32_t* o = ops.data() + 12 * n;
          absent = (h * o[3] + k * o[7] + l * o[11]) % 12 != 0;
        }
        if (!absent) found.push_back({r, s, is_centric(h, k, l, ops.data(), nsym)});
      }
    }
  }
  return found;
}

struct DataSet {
  // Index into the shared group parts; written out one higher.
  int32_t group;        // 0-based
  double scale;
  double completeness;
  // Stored as 1/d^2 so it compares directly with Unique::inv_d2.
  double inv_d2_cut;    // the data set's own high-resolution cut
};

// Appends formatted data to a buffer that is flushed in large blocks.
class Writer {
 public:
  // The reserve leaves room for the last line appended before a flush; format() lines are at most
  // 255 characters.
  explicit Writer(std::ostream& out) : out_(out) { buf_.reserve(kBlock + 256); }
  // The final block, including !END_OF_DATA, is written only when the Writer is destroyed.
  ~Writer() { flush(); }
  void line(std::string_view s) {
    buf_.append(s);
    buf_.push_back('\n');
    if (buf_.size() >= kBlock) flush();
  }
  void flush() {
    out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
    buf_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::ostream& out_;
  std::string buf_;
};

template <typename... Args>
std::string_view format(char (&buf)[256], const char* fmt, Args... args) {
  // snprintf truncates at 255 characters plus the terminator, and the view is capped to match.
  const int n = std::snprintf(buf, sizeof buf, fmt, args...);
  return std::string_view(buf, static_cast<std::size_t>(std::min(n, 255)));
}

double to_double(std::string_view opt, const std::string& v) {
  std::size_t used = 0;
  double x = 0;
  try {
    // used must cover the whole string, so "1.5x" is refused; isfinite refuses "inf" and "nan".
    x = std::stod(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != v.size() || !std::isfinite(x)) {
    throw std::invalid_argument(std::string(opt) + ": not a number: \"" + v + "\"");
  }
  return x;
}

int64_t to_integer(std::string_view opt, const std::string& v, int64_t lo, int64_t hi) {
  std::size_t used = 0;
  long long x = 0;
  try {
    x = std::stoll(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Trailing text, an empty string and values outside [lo, hi] are all refused with the option's
  // name.
  if (used == 0 || used != v.size() || x < lo || x > hi) {
    throw std::invalid_argument(std::string(opt) + ": not an integer from " + std::to_string(lo) +
                                " to " + std::to_string(hi) + ": \"" + v + "\"");
  }
  return x;
}

}  // namespace

GenOptions parse_gendata_args(const std::vector<std::string>& args) {
  GenOptions o;
  // Only --friedel-false stands alone; every other option consumes the next word, and a repeated
  // option keeps its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--friedel-false") {
      o.friedel_false = true;
      continue;
    }
    // An option in the last position with no value, such as a final "--groups-out", is refused
    // here.
    if (i + 1 >= args.size()) throw std::invalid_argument(a + ": missing value or unknown option");
    const std::string& v = args[++i];
    if (a == "--out") {
      o.out = v;
    } else if (a == "--groups-out") {
      o.groups_out = v;
    } else if (a == "--spg") {
      o.spg = static_cast<int32_t>(to_integer(a, v, 1, 5005));
    } else if (a == "--cell") {
      // Six values are needed: a comma must follow each of the first five and none the sixth, so
      // "1,2,3,4,5" fails at the fifth value.
      std::size_t start = 0;
      for (int j = 0; j < 6; ++j) {
        const std::size_t comma = v.find(',', start);
        if ((comma == std::string::npos) != (j == 5)) {
          throw std::invalid_argument("--cell: six comma-separated values expected: \"" + v + "\"");
        }
        o.cell[j] = to_double(a, v.substr(start, comma - start));
        start = comma + 1;
      }
    } else if (a == "--dmin") {
      o.dmin = to_double(a, v);
    } else if (a == "--dmax") {
      o.dmax = to_double(a, v);
    } else if (a == "--nsets") {
      o.nsets = static_cast<int32_t>(to_integer(a, v, 1, 99999));
    } else if (a == "--nuniq") {
      o.nuniq = static_cast<int32_t>(to_integer(a, v, 0, 100000000));
    } else if (a == "--groups") {
      o.groups = static_cast<int32_t>(to_integer(a, v, 1, 99999));
    } else if (a == "--completeness") {
      o.completeness = to_double(a, v);
    } else if (a == "--seed") {
      o.seed = static_cast<uint64_t>(to_integer(a, v, 0, INT64_MAX));
    } else if (a == "--anomalous") {
      o.anomalous = to_double(a, v);
    } else if (a == "--misfits") {
      o.misfits = to_double(a, v);
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  // Checked after all options are read, so their order on the command line does not matter.
  if (o.out.empty() || o.groups_out.empty()) {
    throw std::invalid_argument("--out and --groups-out are required");
  }
  if (!(o.dmin >= 0.5 && o.dmax > o.dmin)) {
    throw std::invalid_argument("need 0.5 <= --dmin < --dmax");
  }
  if (o.groups > o.nsets) throw std::invalid_argument("--groups exceeds --nsets");
  if (!(o.completeness > 0 && o.completeness <= 1)) {
    throw std::invalid_argument("--completeness must lie in (0, 1]");
  }
  if (!(o.anomalous >= 0 && o.anomalous <= 1)) {
    throw std::invalid_argument("--anomalous must lie in [0, 1]");
  }
  if (!(o.misfits >= 0 && o.misfits < 1)) {
    throw std::invalid_argument("--misfits must lie in [0, 1)");
  }
  return o;
}

GenStats generate_reflections(const GenOptions& opt, std::ostream& hkl, std::ostream& groups) {
  SymOps ops;
  load_operators(opt.spg, ops);
  std::array<double, 6> cell = opt.cell;
  // A zero first length selects the space group's default cell.
  if (cell[0] == 0) cell = default_cell(opt.spg);
  const Metric metric = reciprocal_metric(cell);
  std::vector<Unique> all = enumerate_unique(ops, metric, cell, opt.dmin, opt.dmax);

  GenStats st;
  st.candidates = static_cast<int32_t>(all.size());
  // One stream drives every random choice in a fixed order, so the files depend only on the
  // options; any added or reordered draw changes every later value.
  Rng rng(opt.seed);

  // Keep a random subset of the requested size, in the order of enumeration.
  if (opt.nuniq > 0 && static_cast<std::size_t>(opt.nuniq) < all.size()) {
    // A partial Fisher–Yates shuffle fills the first nuniq slots, which are then sorted back into
    // enumeration order; nuniq 0 keeps every candidate.
    std::vector<uint32_t> idx(all.size());
    for (uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
    for (uint32_t i = 0; i < static_cast<uint32_t>(opt.nuniq); ++i) {
      // j is drawn from [i, size), so each remaining index is equally likely.
      const uint32_t j = i + rng.below(static_cast<uint32_t>(idx.size()) - i);
      std::swap(idx[i], idx[j]);
    }
    idx.resize(static_cast<std::size_t>(opt.nuniq));
    std::sort(idx.begin(), idx.end());
    std::vector<Unique> kept;
    kept.reserve(idx.size());
    for (uint32_t i : idx) kept.push_back(all[i]);
    all.swap(kept);
  }
  st.selected = static_cast<int32_t>(all.size());

  // Data sets: groups dealt round-robin, then shuffled; the first data set keeps the full
  // resolution range so the common range is set by the others.
  std::vector<DataSet> sets(static_cast<std::size_t>(opt.nsets));
  // Dealing i % groups gives every group at least one data set, and the shuffle then moves only
  // the group labels.
  for (int32_t i = 0; i < opt.nsets; ++i) sets[i].group = i % opt.groups;
  for (int32_t i = opt.nsets - 1; i > 0; --i) {
    std::swap(sets[i].group, sets[rng.below(static_cast<uint32_t>(i + 1))].group);
  }
  for (int32_t i = 0; i < opt.nsets; ++i) {
    DataSet& d = sets[i];
    // Scale in [0.5, 2); completeness is varied by up to 10 percent either way and capped at 1.
    d.scale = 0.5 + 1.5 * rng.uniform();
    d.completeness = std::min(1.0, opt.completeness * (0.9 + 0.2 * rng.uniform()));
    // Other data sets stop at up to 10 percent larger d than dmin, i.e. lower resolution.
    const double cut = i == 0 ? opt.dmin : opt.dmin * (1.0 + 0.1 * rng.uniform());
    d.inv_d2_cut = 1.0 / (cut * cut);
  }

  char buf[256];
  for (int32_t i = 0; i < opt.nsets; ++i) {
    // One line per data set, data-set number then group, both 1-based.
    groups << (i + 1) << ' ' << (sets[i].group + 1) << '\n';
  }

  Writer w(hkl);
  w.line(opt.friedel_false ? "!FORMAT=KORVEL_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=FALSE"
                           : "!FORMAT=KORVEL_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=TRUE");
  w.line(format(buf, "!GENERATED_BY=kt_gendata seed=%llu groups=%d nsets=%d",
                static_cast<unsigned long long>(opt.seed), opt.groups, opt.nsets));
  w.line(format(buf, "!SPACE_GROUP_NUMBER=%5d", opt.spg));
  w.line(format(buf, "!UNIT_CELL_CONSTANTS=%10.3f%10.3f%10.3f%8.3f%8.3f%8.3f", cell[0], cell[1],
                cell[2], cell[3], cell[4], cell[5]));
  for (int32_t i = 0; i < opt.nsets; ++i) {
    // The name carries the group: data set 4 in group 2 is set_004_g2.hkl.
    w.line(format(buf, "! ISET= %d INPUT_FILE=set_%03d_g%d.hkl", i + 1, i + 1,
                  sets[i].group + 1));
  }
  w.line("!NUMBER_OF_ITEMS_IN_EACH_DATA_RECORD=10");
  for (const char* item : {"!ITEM_H=1", "!ITEM_K=2", "!ITEM_L=3", "!ITEM_IOBS=4",
                           "!ITEM_SIGMA(IOBS)=5", "!ITEM_XD=6", "!ITEM_YD=7", "!ITEM_ZD=8",
                           "!ITEM_RLP=9", "!ITEM_ISET=10"}) {
    w.line(item);
  }
  w.line("!END_OF_HEADER");

  const int32_t nsym = ops.nsym();
  std::vector<double> group_part(static_cast<std::size_t>(opt.groups));
  for (const Unique& u : all) {
    // True intensity of group g: a Wilson-like fall-off times a mean of a part shared by all
    // groups and a part of the group's own, so groups correlate at about 0.5 among themselves.
    const double s2 = 0.25 * u.inv_d2;
    const double falloff = 1.0 / ((1.0 + 20.0 * s2) * (1.0 + 20.0 * s2));
    // Per unique reflection the draws run: common part, one part per group, anomalous share
    // (acentric only), then each data set's draws.
    const double common = rng.wilson(u.centric);
    for (double& gp : group_part) gp = rng.wilson(u.centric);
    // The anomalous share lies in [-anomalous, anomalous) and is zero for centric reflections,
    // whose Friedel mates must agree.
    const double ano = u.centric ? 0.0 : opt.anomalous * (2.0 * rng.uniform() - 1.0);
    int32_t contributors = 0;
    const int64_t lines_before = st.lines;
    for (int32_t i = 0; i < opt.nsets; ++i) {
      const DataSet& d = sets[i];
      // The completeness draw happens only inside the cut, so the cut also changes which values
      // later draws produce.
      if (u.inv_d2 > d.inv_d2_cut || rng.uniform() >= d.completeness) continue;
      const double itrue = 1000.0 * falloff * 0.5 * (common + group_part[d.group]);
      // One to three observations, each extra one with probability 0.35.
      const int32_t mult = 1 + (rng.uniform() < 0.35) + (rng.uniform() < 0.35);
      bool accepted = false;
      for (int32_t m = 0; m < mult; ++m) {
        // A random symmetry image and a random sign from the top bit; the minus side takes 1 -
        // ano, so Friedel mates differ by 2 * ano.
        Hkl obs = image(ops, static_cast<int32_t>(rng.below(static_cast<uint32_t>(nsym))), u.rep);
        const bool minus = (rng.next() >> 63) != 0;
        if (minus) obs = {-obs.h, -obs.k, -obs.l};
        const double side = minus ? 1.0 - ano : 1.0 + ano;
        const double ival = itrue * side;
        const double sigma = 0.08 * ival + 20.0 * falloff + 1.0;
        const double iobs = d.scale * (ival + sigma * rng.normal());
        // The misfit draw is made only when misfits > 0, so a zero rate leaves the stream
        // unchanged.
        const bool misfit = opt.misfits > 0 && rng.uniform() < opt.misfits;
        const double sig_out = misfit ? -1.0 : d.scale * sigma;
        const double xd = 3000.0 * rng.uniform(), yd = 3000.0 * rng.uniform();
        const double zd = 1.0 + 899.0 * rng.uniform(), rlp = 0.5 + 0.5 * rng.uniform();
        // Widths add to 74 columns, so all ten values fall within the first 80.
        w.line(format(buf, "%6d%6d%6d%11.3E%11.3E%7.1f%7.1f%7.1f%7.4f%6d", obs.h, obs.k, obs.l,
                      iobs, sig_out, xd, yd, zd, rlp, i + 1));
        ++st.lines;
        if (misfit) {
          ++st.misfits;
        } else {
          accepted = true;
        }
      }
      // A data set counts only if at least one of its lines is not a misfit.
      contributors += accepted;
    }
    // Each unique reflection adds c(c - 1)/2 pairs of contributing data sets: 4 contributors give
    // 6.
    st.pair_updates += static_cast<int64_t>(contributors) * (contributors - 1) / 2;
    // Counts unique reflections with any line written, misfit-only ones included.
    st.nuniq += st.lines > lines_before;
  }
  w.line("!END_OF_DATA");
  return st;
}

}  // namespace kt
