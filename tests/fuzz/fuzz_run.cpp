// Fuzz target: a whole run. The first input line holds the options (blank-separated), the rest
// is the reflection file, whose name is appended to the options.

#include <unistd.h>  // chdir

#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/stop.hpp"
#include "driver/korvelcluster.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The run writes its output files into the working folder.
  return chdir(kt::fuzz::scratch_dir().c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = text.find('\n');
  const std::string_view options = text.substr(0, eol);
  const std::string_view file = eol == std::string_view::npos ? "" : text.substr(eol + 1);
  if (!kt::fuzz::data_sets_small(file)) return -1;
  std::vector<std::string> args;
  std::istringstream words{std::string(options)};
  for (std::string w; words >> w && args.size() < 16;) args.push_back(w);
  args.push_back(kt::fuzz::write_input(file));
  std::ostringstream out;
  try {
    kt::korvelcluster(args, out);
  } catch (const kt::Stop&) {
  } catch (const kt::InputError&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
