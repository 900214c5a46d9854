// Output text files with checked creation, writes and close.
#include "driver/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/stop.hpp"

namespace kt {

OutputFile::OutputFile(std::string_view name) : name_(name) {
  // Cleared so that fail() adds a system reason only when the failing call itself set errno.
  errno = 0;
  stream_.open(name_, std::ios::out | std::ios::trunc);
  if (!stream_.is_open()) fail("cannot create file");
}

OutputFile::~OutputFile() {
  // Only a file whose close() ran to the end survives; otherwise it is closed and deleted, also
  // when fail() threw out of a write.
  if (complete_) return;
  stream_.close();
  std::remove(name_.c_str());
}

void OutputFile::fail(const char* what) {
  std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
  // Set before input_error leaves, so a later close() returns at once.
  closed_ = true;
  input_error(std::string(what) + " \"" + name_ + "\"" + reason);
}

void OutputFile::flush() {
  errno = 0;
  stream_.flush();
  if (!stream_) fail("error writing file");
}

void OutputFile::close() {
  if (closed_) return;
  flush();
  closed_ = true;
  stream_.close();
  if (!stream_) fail("error closing file");
  complete_ = true;
}

}  // namespace kt
