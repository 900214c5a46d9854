// Free-form and fixed-layout text output.
#include "common/text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kt {
namespace {

// Free-form output breaks records at 80 columns; each free-form integer takes a 12-column field.
constexpr std::size_t kRecordWidth = 80;
constexpr std::size_t kIntegerWidth = 12;

// A string already as wide as the field is returned whole, never truncated.
std::string right_align(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s);
  std::string r(width - s.size(), ' ');
  r.append(s);
  return r;
}

// One real in free form. digits is 7 for single and 15 for double precision; the value is
// the exact binary value of the float or double (widening a float to double is exact).
std::string free_real_digits(double v, int digits, std::size_t field, std::size_t fixed_width,
                             int exp_digits) {
  if (std::isnan(v)) return right_align("NaN", field);
  if (std::isinf(v)) return right_align(v < 0 ? "-Infinity" : "Infinity", field);
  const double mag = std::fabs(v);
  const char* sign = (v < 0) ? "-" : "";
  char buf[512];
  // Zero skips the fixed-form test and is written in exponent form: for a float, "0.0000000E+00"
  // right-aligned in 15 columns.
  if (mag != 0.0) {
    // v rounded to `digits` significant digits decides between fixed and exponent form.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, mag);
    const int e10 = std::atoi(std::strchr(buf, 'e') + 1);
    // Fixed form is used when the rounded exponent is from -1 to digits-1. Example: float 123.456
    // gives e10 2, before 3, "%.4f" gives "123.4560", right-aligned to 11 and padded to 15. For
    // 1234567, before equals digits, "%.0f" prints no point, so "." is appended.
    if (e10 >= -1 && e10 <= digits - 1) {
      const int before = e10 >= 0 ? e10 + 1 : 0;
      std::snprintf(buf, sizeof buf, "%s%.*f%s", sign, digits - before, mag,
                    digits == before ? "." : "");
      std::string s = right_align(buf, fixed_width);
      s.append(field - fixed_width, ' ');
      return s;
    }
  }
  // Exponent form: one digit, the point, `digits` digits, E, sign, exponent digits.
  std::snprintf(buf, sizeof buf, "%.*E", digits, mag);
  char* e = std::strchr(buf, 'E');
  const int e10 = std::atoi(e + 1);
  std::string s(sign);
  s.append(buf, static_cast<std::size_t>(e - buf));
  char expo[16];
  // The exponent is rebuilt with an explicit sign and at least exp_digits digits (2 for float, 3
  // for double), independent of printf's own exponent width.
  std::snprintf(expo, sizeof expo, "E%c%0*d", e10 < 0 ? '-' : '+', exp_digits, std::abs(e10));
  s.append(expo);
  return right_align(s, field);
}

}  // namespace

std::string free_real(float v) { return free_real_digits(static_cast<double>(v), 7, 15, 11, 2); }
std::string free_real(double v) { return free_real_digits(v, 15, 24, 19, 3); }

std::string free_integer(int32_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
  return right_align(buf, kIntegerWidth);
}

void FreeStatement::new_record() {
  done_.append(current_);
  done_.push_back('\n');
  current_.clear();
  last_was_number_ = false;
}

FreeStatement& FreeStatement::operator<<(const FreeItem& item) {
  if (item.kind() == FreeItem::Kind::Text) {
    std::string_view text = item.text();
    // A blank goes before text at the start of a record or after a number; text directly after
    // text is joined with no blank.
    const std::size_t lead = current_.empty() ? 1 : (last_was_number_ ? 1 : 0);
    // Text that would pass column 80 starts a new record, unless the current record is still
    // empty.
    if (!current_.empty() && current_.size() + lead + text.size() > kRecordWidth) new_record();
    if (current_.empty()) {
      // A record that begins with text has one blank before it; longer text fills the record
      // to column 80 and goes on after the next record's leading blank.
      current_.push_back(' ');
      // Text of 80 or more characters is split into 79-character pieces, each after the record's
      // leading blank.
      while (text.size() > kRecordWidth - 1) {
        current_.append(text.substr(0, kRecordWidth - 1));
        text.remove_prefix(kRecordWidth - 1);
        new_record();
        current_.push_back(' ');
      }
    } else if (last_was_number_) {
      current_.push_back(' ');
    }
    current_.append(text);
    last_was_number_ = false;
    return *this;
  }
  const std::string field = item.kind() == FreeItem::Kind::Integer ? free_integer(item.integer())
                            : item.kind() == FreeItem::Kind::Logical ? (item.logical() ? " T" : " F")
                            : item.kind() == FreeItem::Kind::Single  ? free_real(item.single())
                                                                     : free_real(item.dbl());
  // A number field is never split; it moves whole to a new record when it would pass column 80.
  if (!current_.empty() && current_.size() + field.size() > kRecordWidth) new_record();
  current_.append(field);
  last_was_number_ = true;
  return *this;
}

std::string FreeStatement::str() const {
  std::string s = done_;
  // A statement with nothing in its last record still ends with a record holding one blank.
  s.append(current_.empty() ? std::string_view(" ") : std::string_view(current_));
  s.push_back('\n');
  return s;
}

std::string free_format(std::span<const FreeItem> items) {
  FreeStatement s;
  for (const FreeItem& item : items) s << item;
  return s.str();
}

void write_free(std::ostream& out, std::span<const FreeItem> items) { out << free_format(items); }
void write_free(std::ostream& out, std::initializer_list<FreeItem> items) {
  out << free_format(items);
}

// A width of zero or less gives the minimal digits; a value wider than w gives w asterisks.
// Example: 12345 with w 3 gives "***".
std::string fixed_integer(int64_t v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  if (w <= 0) return buf;
  const std::size_t width = static_cast<std::size_t>(w);
  std::string_view s(buf);
  if (s.size() > width) return std::string(width, '*');
  return right_align(s, width);
}

std::string fixed_real(double v, int w, int d) {
  const std::size_t width = static_cast<std::size_t>(w);
  // NaN in fewer than 3 columns, or an infinity that fits neither as "Infinity" nor as "Inf",
  // fills the field with asterisks.
  if (std::isnan(v)) return width >= 3 ? right_align("NaN", width) : std::string(width, '*');
  if (std::isinf(v)) {
    const std::string_view sign = v < 0 ? "-" : "";
    std::string s = std::string(sign) + "Infinity";
    if (s.size() > width) s = std::string(sign) + "Inf";
    return s.size() <= width ? right_align(s, width) : std::string(width, '*');
  }
  char buf[512];
  // With d 0 the point is still written: 3.0 with w 4 gives "  3.".
  std::snprintf(buf, sizeof buf, "%.*f%s", d, std::fabs(v), d == 0 ? "." : "");
  std::string digits(buf);
  // A negative zero is written like zero; a negative value that rounds to zero keeps its sign.
  const bool negative = v < 0;
  std::string s = negative ? "-" + digits : digits;
  // Example: -0.5 with w 4 and d 2 is "-0.50", five characters; dropping the zero gives "-.50",
  // which fits.
  if (s.size() > width && digits.size() >= 2 && digits[0] == '0' && digits[1] == '.') {
    // The 0 before the point is optional and goes first when the field is short.
    digits.erase(0, 1);
    s = negative ? "-" + digits : digits;
  }
  if (s.size() > width) return std::string(width, '*');
  return right_align(s, width);
}

void Fixed::put(std::string_view s) {
  // After a tab past the end, the gap is filled with blanks; after a tab back, existing characters
  // are overwritten. Example: record "abcdef", t(3), then "XY" gives "abXYef".
  if (record_.size() < pos_) record_.resize(pos_, ' ');
  const std::size_t overlap = std::min(s.size(), record_.size() - pos_);
  record_.replace(pos_, overlap, s.substr(0, overlap));
  record_.append(s.substr(overlap));
  pos_ += s.size();
}

Fixed& Fixed::a(std::string_view text) {
  put(text);
  return *this;
}

Fixed& Fixed::i(int64_t v, int w) {
  put(fixed_integer(v, w));
  return *this;
}

Fixed& Fixed::f(double v, int w, int d) {
  put(fixed_real(v, w, d));
  return *this;
}

Fixed& Fixed::t(int column) {
  // Columns are 1-based; any column of 1 or less goes to the start of the record.
  pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  return *this;
}

Fixed& Fixed::tr(int n) {
  // A negative or zero shift leaves the position unchanged.
  pos_ += static_cast<std::size_t>(n > 0 ? n : 0);
  return *this;
}

Fixed& Fixed::i_repeat(std::span<const int32_t> values, int w) {
  for (int32_t v : values) i(v, w);
  return *this;
}

Fixed& Fixed::f_repeat(std::span<const float> values, int w, int d) {
  for (float v : values) f(v, w, d);
  return *this;
}

void write_fixed(std::ostream& out, const Fixed& record) {
  out << record.str() << '\n';
}

}  // namespace kt
