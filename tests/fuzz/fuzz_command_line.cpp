// Fuzz target: the command line. The input is the argument list, one argument per line.

#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "driver/run_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t pos = 0;
  while (pos <= text.size() && args.size() < 64) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::ostringstream out;
  try {
    kt::read_command_line(args, out);
  } catch (const kt::Stop&) {
  } catch (const kt::InputError&) {
  }
  return 0;
}
