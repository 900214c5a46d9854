// Text output of the whole program: free-form records (list output) and fixed-layout records.
// Every line the program writes, to standard output or to a file, goes through these writers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace kt {

// The text without trailing blanks.
inline std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One item of a free-form statement. Construct from exactly these types; a 64-bit or unsigned
// integer does not convert implicitly (cast it to int32_t on purpose).
class FreeItem {
 public:
  enum class Kind { Integer, Logical, Single, Double, Text };
  FreeItem(int32_t v) : kind_(Kind::Integer), i_(v) {}
  FreeItem(bool v) : kind_(Kind::Logical), b_(v) {}
  FreeItem(float v) : kind_(Kind::Single), f_(v) {}
  FreeItem(double v) : kind_(Kind::Double), d_(v) {}
  FreeItem(const char* s) : kind_(Kind::Text), s_(s) {}
  FreeItem(std::string_view s) : kind_(Kind::Text), s_(s) {}
  FreeItem(const std::string& s) : kind_(Kind::Text), s_(s) {}
  FreeItem(long) = delete;
  FreeItem(long long) = delete;
  FreeItem(unsigned) = delete;
  FreeItem(unsigned long) = delete;
  FreeItem(unsigned long long) = delete;

  Kind kind() const { return kind_; }
  int32_t integer() const { return i_; }
  bool logical() const { return b_; }
  float single() const { return f_; }
  double dbl() const { return d_; }
  std::string_view text() const { return s_; }

 private:
  Kind kind_;
  int32_t i_ = 0;
  bool b_ = false;
  float f_ = 0.0f;
  double d_ = 0.0;
  std::string_view s_;
};

// The field of one real in free form: 15 columns for single, 24 for double precision.
std::string free_real(float v);
std::string free_real(double v);
// The 12-column field of one integer in free form.
std::string free_integer(int32_t v);

// Builds one free-form statement item by item (for statements whose items come from a loop).
// The result is one or more records, each ended by a line feed.
class FreeStatement {
 public:
  FreeStatement& operator<<(const FreeItem& item);
  // The finished records; a statement without items is one record holding one blank.
  std::string str() const;

 private:
  void new_record();
  std::string done_;     // finished records, each with its line feed
  std::string current_;  // the record being filled
  bool last_was_number_ = false;
};

std::string free_format(std::span<const FreeItem> items);
inline std::string free_format(std::initializer_list<FreeItem> items) {
  return free_format(std::span<const FreeItem>(items.begin(), items.size()));
}
// Writes one free-form statement: write_free(out, {"ier=", ier});
void write_free(std::ostream& out, std::initializer_list<FreeItem> items);
void write_free(std::ostream& out, std::span<const FreeItem> items);

// One fixed-layout record, built field by field from a format list such as
// (" dmin is",F5.2): Fixed().a(" dmin is").f(reslim2, 5, 2).
// A value too wide for its field fills the field with asterisks.
class Fixed {
 public:
  Fixed& a(std::string_view text);        // A: text at its full length
  Fixed& i(int64_t v, int w);             // Iw; w == 0 is I0 (as few columns as needed)
  Fixed& f(double v, int w, int d);       // Fw.d; pass a float as it is (widened exactly)
  Fixed& t(int column);                   // Tc: continue at 1-based column c
  Fixed& tr(int n);                       // TRn: leave n blanks
  Fixed& x(int n) { return tr(n); }       // nX
  // Repeat counts: 9I6 is .i_repeat(values, 6).
  Fixed& i_repeat(std::span<const int32_t> values, int w);
  Fixed& f_repeat(std::span<const float> values, int w, int d);
  const std::string& str() const { return record_; }

 private:
  void put(std::string_view s);
  std::string record_;
  std::size_t pos_ = 0;
};

// Writes the record and its line feed.
void write_fixed(std::ostream& out, const Fixed& record);

// The Iw and Fw.d fields on their own (asterisks when too wide).
std::string fixed_integer(int64_t v, int w);
std::string fixed_real(double v, int w, int d);

}  // namespace kt
