// An output text file of the run: created or replaced in the working directory; failures to
// create or to write it are input errors that name the file. A file that is not closed
// successfully (the run stopped while writing it) is removed, never left half-written.
#pragma once

#include <fstream>      // the stream
#include <string>       // the name
#include <string_view>  // the name

namespace kt {

class OutputFile {
 public:
  explicit OutputFile(std::string_view name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  std::ostream& stream() { return stream_; }
  const std::string& name() const { return name_; }
  // Flushes and checks that every write so far succeeded.
  void flush();
  // Flushes, closes and checks; closing twice does nothing.
  void close();

 private:
  [[noreturn]] void fail(const char* what);
  std::string name_;
  std::ofstream stream_;
  bool closed_ = false;
  bool complete_ = false;  // closed with every write checked
};

}  // namespace kt
