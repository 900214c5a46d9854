// Test support: running the real program (or a tool) in a scratch folder and reading what it
// left behind.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace kt::test {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs program with args in dir, standard output and error into the named files, no standard
// input. With a time limit the program is killed after that many seconds (status 124 then).
// Returns the exit status, or -1 when a signal ended the program (a sanitizer abort among them).
inline int run_command(const std::filesystem::path& dir, const std::string& program,
                       const std::vector<std::string>& args, const std::filesystem::path& out,
                       const std::filesystem::path& err, int time_limit_seconds = 0) {
  std::string cmd = "cd " + shell_quote(dir.string()) + " && ";
  if (time_limit_seconds > 0) cmd += "timeout -k 5 " + std::to_string(time_limit_seconds) + " ";
  cmd += shell_quote(program);
  for (const auto& a : args) cmd += ' ' + shell_quote(a);
  cmd += " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string()) + " </dev/null";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct Outcome {
  std::string out, err;
  int status = -1;
};

// A fresh folder per test, removed afterwards; the program's standard output and error go to
// files beside it, so the folder holds only what the program wrote.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    path_ = mkdtemp(tmpl.data());
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove(path_.string() + ".out", ec);
    std::filesystem::remove(path_.string() + ".err", ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes the file and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return (path_ / name).string();
  }

  Outcome run(const std::string& program, const std::vector<std::string>& args,
              int time_limit_seconds = 0) const {
    const std::filesystem::path out = path_.string() + ".out", err = path_.string() + ".err";
    Outcome r;
    r.status = run_command(path_, program, args, out, err, time_limit_seconds);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }

  // Names of everything in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kt::test
