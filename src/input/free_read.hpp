// Streaming line reader for the reflection file and the free-form number scanner of one line
// (values separated by blanks or a comma; integer and real forms, E or D exponents).
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // int32_t, int64_t
#include <cstdio>       // std::FILE
#include <memory>       // the buffer
#include <string_view>  // lines and tokens

namespace kt {

// Reads the lines of a stdio file through one large buffer; a returned line is a view into it,
// valid until the next call. No allocation after construction.
class LineReader {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 22;
  explicit LineReader(std::FILE* file, std::size_t capacity = kDefaultCapacity);

  // The next line without its line feed (and without a carriage return before it). A line
  // longer than the buffer is cut to the buffer's length and its rest skipped. Returns 0 for a
  // line, -1 at the end of the file, and the positive errno of a failed read.
  int next(std::string_view& line);
  // The line returned last (at most kKeep characters), still valid after next() has failed;
  // empty before the first line.
  std::string_view last() const { return last_; }
  // 1-based number of the line returned last.
  int64_t line_number() const { return line_number_; }
  // Seeks the file back to just after the line returned last, so the file position is where a
  // line-by-line reader would stand (ignored for files that cannot seek).
  void give_back();

  static constexpr std::size_t kKeep = 256;

 private:
  bool refill();  // false when nothing more can be read
  std::FILE* file_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buf_;
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
  int64_t line_number_ = 0;
  std::string_view last_;
  char kept_[kKeep];
};

// The first `width` columns of a line (the fixed-width text buffer of a pass; the blank padding
// of shorter lines is implied).
inline std::string_view first_columns(std::string_view line, std::size_t width) {
  return line.size() > width ? line.substr(0, width) : line;
}

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }
inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Scans free-form values from left to right.
class FreeScanner {
 public:
  enum class Status { Ok, Missing, Malformed };
  explicit FreeScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  Status integer(int32_t& v);
  Status real(float& v);
  Status skip_real();  // a real whose value is not needed: its form is checked only

 private:
  Status start();  // moves to the next value
  std::string_view token();  // the value at p_, up to the next separator; p_ moves past it
  const char* p_;
  const char* end_;
  bool first_ = true;
};

// Values are separated by blanks, or by one comma with optional blanks around it; a comma
// without a value before it (two commas, or a leading comma) is refused.
inline FreeScanner::Status FreeScanner::start() {
  while (p_ < end_ && is_blank(*p_)) ++p_;
  if (!first_ && p_ < end_ && *p_ == ',') {
    ++p_;
    while (p_ < end_ && is_blank(*p_)) ++p_;
  }
  first_ = false;
  if (p_ == end_) return Status::Missing;
  return *p_ == ',' ? Status::Malformed : Status::Ok;
}

inline std::string_view FreeScanner::token() {
  const char* b = p_;
  while (p_ < end_ && !is_separator(*p_)) ++p_;
  return std::string_view(b, static_cast<std::size_t>(p_ - b));
}

// Form checks and conversions of single tokens (no surrounding separators).
bool parse_integer(std::string_view tok, int32_t& v);
bool is_real_form(std::string_view tok);

inline FreeScanner::Status FreeScanner::integer(int32_t& v) {
  const Status s = start();
  if (s != Status::Ok) return s;
  return parse_integer(token(), v) ? Status::Ok : Status::Malformed;
}

inline FreeScanner::Status FreeScanner::skip_real() {
  const Status s = start();
  if (s != Status::Ok) return s;
  return is_real_form(token()) ? Status::Ok : Status::Malformed;
}

// Converts a token of real form to the nearest single-precision value (overflow gives an
// infinity, underflow zero).
float convert_real(std::string_view tok);

// The ten values of a data line: h, k, l, intensity, sigma, four further reals and the
// data-set number. Intensity and sigma are converted only when `intensities` is set.
struct DataValues {
  int32_t ih = 0, ik = 0, il = 0;
  float fsq = 0.0f, sigma = 0.0f;
  int32_t iset = 0;
};
FreeScanner::Status read_data_values(std::string_view line, DataValues& d, bool intensities);

}  // namespace kt
