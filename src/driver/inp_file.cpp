// Cluster input files.
#include "driver/inp_file.hpp"

#include "common/text.hpp"
#include "driver/clusters.hpp"

namespace kt {

// I1 gives one column, so clusters 1 to 9 give names like "KORVEL.3.INP". A wider number would
// fill the field with an asterisk.
std::string inp_name(int32_t n) { return Fixed().a("KORVEL.").i(n, 1).a(".INP").str(); }

std::string pdb_name(int32_t n) { return Fixed().a("zub.").i(n, 1).a(".pdb").str(); }

void write_inp_header(std::ostream& file, int32_t n, const std::array<float, 6>& cell,
                      int32_t spgnum, bool friedlaw) {
  // Six F9.3 fields; for example, 78.5 is written as "   78.500".
  write_fixed(file, Fixed().a("UNIT_CELL_CONSTANTS=").f_repeat(cell, 9, 3));
  write_fixed(file, Fixed().a("SPACE_GROUP_NUMBER=").i(spgnum, 4));
  write_fixed(file, Fixed().a("OUTPUT_FILE=KORVEL.").i(n, 1).a(".HKL"));
  if (!friedlaw) write_fixed(file, Fixed().a("FRIEDEL'S_LAW=FALSE"));
  write_fixed(file, Fixed().a("SAVE_CORRECTION_IMAGES=FALSE"));
  write_fixed(file, Fixed().a("PRINT_CORRELATIONS=FALSE"));
  write_fixed(file, Fixed().a("WFAC1=1.25 ! VOQ/KORVEL defaults are 1.0/1.5"));
}

void write_member_entry(std::ostream& file, int32_t j, int32_t iset, std::string_view inputfile,
                        float length, float angle, int32_t label, float weight) {
  write_fixed(file, Fixed().a("INPUT_FILE=").a(trim_right(inputfile)));
  // The length is written in F10.3 and the angle in degrees in F8.1. The label keeps its sign, so
  // halo members show a negative cluster.
  write_fixed(file, Fixed()
                        .a("!new, old ISET=")
                        .i(j, 7)
                        .i(iset, 7)
                        .a(" length=CC*,angle,cluster=")
                        .f(length, 10, 3)
                        .f(angle_degrees(angle), 8, 1)
                        .i(label, 7));
  // Written already commented out, with 00 00 as the range.
  write_fixed(file, Fixed().a("!INCLUDE_RESOLUTION_RANGE=00 00"));
  write_fixed(file, Fixed().a("WEIGHT=").f(weight, 10, 3));
}

}  // namespace kt
