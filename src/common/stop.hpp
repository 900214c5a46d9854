// The one way a run ends early: library code throws, main() catches, writes and sets the status.
// Library code never prints to standard error and never exits.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kt {

// A stop of the run. With a message, main() writes it as one line on standard error after
// everything already written to standard output and exits with status 1; without a message
// (the usage text) it exits with status 0.
class Stop : public std::runtime_error {
 public:
  explicit Stop(std::string message) : std::runtime_error(std::move(message)), has_message_(true) {}
  static Stop silent() { Stop s{std::string()}; s.has_message_ = false; return s; }
  bool has_message() const noexcept { return has_message_; }
  std::string_view message() const noexcept { return what(); }
  int exit_status() const noexcept { return has_message_ ? 1 : 0; }

 private:
  bool has_message_;
};

// Input the program does not check itself: a malformed number in an option value or after a
// header keyword, an output file that cannot be opened. main() writes the diagnostic, which
// names the error (and the file), on standard error and exits with status 2.
class InputError : public std::runtime_error {
 public:
  explicit InputError(std::string diagnostic) : std::runtime_error(std::move(diagnostic)) {}
  static constexpr int kExitStatus = 2;
};

[[noreturn]] inline void stop(std::string message) { throw Stop(std::move(message)); }
[[noreturn]] inline void stop_silently() { throw Stop::silent(); }
[[noreturn]] inline void input_error(std::string diagnostic) {
  throw InputError(std::move(diagnostic));
}

}  // namespace kt
