// Runs a piece of code that may stop the run and says how it ended.
#pragma once

#include <string>

#include "common/stop.hpp"

namespace kt::test {

// The message of the stop that f throws, "InputError: ..." for an input error, or "no stop".
template <class F>
std::string stop_message(F&& f) {
  try {
    f();
  } catch (const Stop& s) {
    return std::string(s.message());
  } catch (const InputError& e) {
    return std::string("InputError: ") + e.what();
  }
  return "no stop";
}

}  // namespace kt::test
