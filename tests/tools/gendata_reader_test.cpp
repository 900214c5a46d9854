// Generated files read back by both passes: the planted groups of data sets and the anomalous
// signal come out of the correlations.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/stores.hpp"
#include "support/program_run.hpp"
#include "symmetry/symops.hpp"
#include "tools/gendata.hpp"

namespace kt {
namespace {

GenOptions small(int32_t spg) {
  GenOptions o;
  o.out = "x.hkl";
  o.groups_out = "x.grp";
  o.spg = spg;
  o.nsets = 6;
  o.groups = 2;
  o.nuniq = 150;
  o.dmin = 2.5;
  o.seed = 5;
  o.misfits = 0.02;
  return o;
}

struct Pass {
  KorvelItems items;
  Cross cross;
  std::vector<int32_t> group;  // per data set, 1-based groups
};

Pass read_back(const GenOptions& o, bool anomalous_mode) {
  const test::ScratchFolder dir("kt_gendata_read");
  const std::string name = (dir / "gen.hkl").string();
  Pass p;
  {
    std::ofstream hkl(name);
    std::ostringstream grp;
    generate_reflections(o, hkl, grp);
    std::istringstream g(grp.str());
    for (int32_t iset, group; g >> iset >> group;) p.group.push_back(group);
  }
  Resolution res;
  SymOps ops;
  std::ostringstream out;
  int32_t nbin = 0;
  get_nset_reso(name, nbin, p.items, res, ops, out);
  const float dlow = std::max(p.items.resmin, p.items.resmax);
  const float dhigh = std::min(p.items.resmin, p.items.resmax);
  setbin(nbin, dlow, dhigh, 2, res);
  std::FILE* unit = std::fopen(name.c_str(), "r");
  std::array<bool, 10> abcdef;
  abcdef.fill(true);
  abcdef[0] = !anomalous_mode;
  korvel_file(unit, dlow, dhigh, nbin, abcdef, p.items.nset, p.items, res, ops, p.cross, out);
  std::fclose(unit);
  return p;
}

TEST(GendataRead, SecondPassFindsThePlantedGroups) {
  GenOptions o = small(19);
  o.nsets = 9;
  o.groups = 3;
  o.nuniq = 1500;
  const Pass p = read_back(o, false);
  ASSERT_EQ(p.items.nset, 9);
  EXPECT_EQ(p.items.spgnum, 19);
  EXPECT_EQ(p.items.inputfile[3].substr(0, 15),
            "set_004_g" + std::to_string(p.group[3]) + ".hkl ");
  double within = 0, across = 0;
  int nw = 0, na = 0;
  for (int i = 0; i < 9; ++i) {
    for (int j = i + 1; j < 9; ++j) {
      const float c = p.cross.cc[static_cast<std::size_t>(i + 9 * j)];
      ASSERT_GE(c, -1.0f) << i << ' ' << j;
      if (p.group[i] == p.group[j]) {
        within += c;
        ++nw;
        EXPECT_GT(c, 0.8f);
      } else {
        across += c;
        ++na;
        EXPECT_LT(c, 0.75f);
      }
    }
  }
  EXPECT_GT(within / nw - across / na, 0.3);
}

// The planted anomalous signal is shared by every data set and follows the Friedel sides the
// reader tells apart: anomalous correlations are high with it and near zero without it.
TEST(GendataRead, AnomalousSignalFollowsTheFriedelSides) {
  for (double ano : {0.0, 0.4}) {
    SCOPED_TRACE(ano);
    GenOptions o = small(4);
    o.nsets = 4;
    o.nuniq = 2000;
    o.anomalous = ano;
    o.friedel_false = true;
    const Pass p = read_back(o, true);
    EXPECT_FALSE(p.items.friedlaw);
    double mean = 0;
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) mean += p.cross.cc[static_cast<std::size_t>(i + 4 * j)] / 6;
    }
    if (ano > 0) {
      EXPECT_GT(mean, 0.5);
    } else {
      EXPECT_LT(std::abs(mean), 0.15);
    }
  }
}

}  // namespace
}  // namespace kt
