// The main program of korvel_tessaronde: the command line, then every stage of the run in order
// with the checks between them, and the output files.
#pragma once

#include <ostream>  // standard output of the run
#include <string>   // arguments
#include <vector>   // arguments

namespace kt {

// Runs the whole program on the arguments (without the program name). Returns after a normal
// end; throws Stop (with or without message) or InputError.
void korvelcluster(const std::vector<std::string>& args, std::ostream& out);

}  // namespace kt
