// korvel_tessaronde: the process entry. Runs the driver and turns its stop into the exit status.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "driver/korvelcluster.hpp"

int main(int argc, char** argv) {
  // Unties the C++ streams from C stdio, so all output goes through std::cout and std::cerr and
  // the flushes below decide the order.
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  try {
    kt::korvelcluster(args, std::cout);
  } catch (const kt::Stop& s) {
    // Flushing standard output before each error line keeps any table lines already written ahead
    // of the message when both streams share a terminal.
    std::cout.flush();
    if (s.has_message()) std::cerr << s.message() << '\n';
    status = s.exit_status();
  } catch (const kt::InputError& e) {
    std::cout.flush();
    std::cerr << "korvel_tessaronde: " << e.what() << '\n';
    status = kt::InputError::kExitStatus;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "korvel_tessaronde: out of memory\n";
    status = 3;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "korvel_tessaronde: internal error: " << e.what() << '\n';
    status = 3;
  }
  // A failed write may only show in the stream state after this flush. Status 2 is set only when
  // no earlier exit status was set.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "korvel_tessaronde: error writing standard output\n";
    if (status == 0) status = 2;
  }
  return status;
}
