// Line reader and free-form scanner of the reflection file.
#include "input/free_read.hpp"

#include <cerrno>        // errno of a failed read
#include <charconv>      // std::from_chars, locale-free
#include <cstring>       // std::memchr, std::memmove, std::memcpy
#include <limits>        // infinity
#include <system_error>  // std::errc

namespace kt {

LineReader::LineReader(std::FILE* file, std::size_t capacity)
    : file_(file), capacity_(capacity < kKeep ? kKeep : capacity), buf_(new char[capacity_]) {}

bool LineReader::refill() {
  if (eof_ || error_ != 0) return false;
  // The last line is about to be overwritten: keep a copy of its start.
  if (!last_.empty() && last_.data() >= buf_.get() && last_.data() < buf_.get() + capacity_) {
    const std::size_t n = last_.size() < kKeep ? last_.size() : kKeep;
    std::memcpy(kept_, last_.data(), n);
    last_ = std::string_view(kept_, n);
  }
  if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == capacity_) return true;  // the caller cuts an over-long line
  const std::size_t got = std::fread(buf_.get() + end_, 1, capacity_ - end_, file_);
  end_ += got;
  if (got == 0) {
    if (std::ferror(file_)) {
      error_ = errno != 0 ? errno : EIO;
    } else {
      eof_ = true;
    }
    return false;
  }
  return true;
}

int LineReader::next(std::string_view& line) {
  for (;;) {
    char* data = buf_.get();
    const char* nl = static_cast<const char*>(std::memchr(data + pos_, '\n', end_ - pos_));
    if (nl != nullptr) {
      const std::size_t at = static_cast<std::size_t>(nl - data);
      std::size_t len = at - pos_;
      if (len > 0 && data[pos_ + len - 1] == '\r') --len;
      line = std::string_view(data + pos_, len);
      pos_ = at + 1;
      break;
    }
    if (pos_ == 0 && end_ == capacity_) {
      // A line longer than the buffer: keep its start, drop the rest up to its line feed.
      std::memcpy(kept_, data, kKeep);
      last_ = line = std::string_view(kept_, kKeep);
      pos_ = end_;
      while (refill()) {
        const char* f = static_cast<const char*>(std::memchr(buf_.get(), '\n', end_));
        if (f != nullptr) {
          pos_ = static_cast<std::size_t>(f - buf_.get()) + 1;
          break;
        }
        pos_ = end_;
      }
      break;
    }
    if (!refill()) {
      if (error_ != 0) return error_;
      if (pos_ < end_) {  // a last line without a line feed
        std::size_t len = end_ - pos_;
        if (data[pos_ + len - 1] == '\r') --len;
        line = std::string_view(data + pos_, len);
        pos_ = end_;
        break;
      }
      return -1;
    }
  }
  last_ = line;
  ++line_number_;
  return 0;
}

void LineReader::give_back() {
  const long unread = static_cast<long>(end_ - pos_);
  if (unread > 0 && std::fseek(file_, -unread, SEEK_CUR) == 0) {
    pos_ = end_ = 0;
  }
}

bool parse_integer(std::string_view tok, int32_t& v) {
  std::size_t i = 0;
  bool neg = false;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) neg = tok[i++] == '-';
  if (i == tok.size()) return false;
  int64_t acc = 0;
  for (; i < tok.size(); ++i) {
    if (!is_digit(tok[i])) return false;
    acc = acc * 10 + (tok[i] - '0');
    if (acc > int64_t{2147483648}) return false;
  }
  if (neg) acc = -acc;
  if (acc > int64_t{2147483647}) return false;
  v = static_cast<int32_t>(acc);
  return true;
}

namespace {

// The parts of a token of real form: [sign] digits [. digits] [E|D [sign] digits]. `mantissa`
// holds the digits as an integer while it stays at most 2^24 (else `exact` is false), `scale`
// the power of ten that multiplies it.
struct RealParts {
  bool negative = false;
  bool exact = true;
  uint32_t mantissa = 0;
  int64_t scale = 0;
};

bool split_real(std::string_view tok, RealParts& r) {
  std::size_t i = 0;
  const std::size_t n = tok.size();
  if (i < n && (tok[i] == '+' || tok[i] == '-')) r.negative = tok[i++] == '-';
  std::size_t digits = 0;
  for (; i < n && is_digit(tok[i]); ++i, ++digits) {
    const uint32_t m = r.mantissa * 10 + static_cast<uint32_t>(tok[i] - '0');
    if (m > (1u << 24) || !r.exact) {
      r.exact = false;
    } else {
      r.mantissa = m;
    }
  }
  if (i < n && tok[i] == '.') {
    for (++i; i < n && is_digit(tok[i]); ++i, ++digits) {
      const uint32_t m = r.mantissa * 10 + static_cast<uint32_t>(tok[i] - '0');
      if (m > (1u << 24) || !r.exact) {
        r.exact = false;
      } else {
        r.mantissa = m;
        --r.scale;
      }
    }
  }
  if (digits == 0) return false;
  if (i == n) return true;
  const char e = tok[i];
  if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
  ++i;
  bool eneg = false;
  if (i < n && (tok[i] == '+' || tok[i] == '-')) eneg = tok[i++] == '-';
  if (i == n) return false;
  int64_t ex = 0;
  for (; i < n; ++i) {
    if (!is_digit(tok[i])) return false;
    if (ex < 100000) ex = ex * 10 + (tok[i] - '0');
  }
  r.scale += eneg ? -ex : ex;
  return true;
}

// Slow path: a correctly rounded conversion of the whole token.
float convert_slow(std::string_view tok) {
  char buf[256];
  std::size_t n = 0;
  std::size_t i = tok[0] == '+' ? 1 : 0;
  bool negative_exponent = false;
  for (; i < tok.size() && n < sizeof buf; ++i) {
    char c = tok[i];
    if (c == 'D' || c == 'd' || c == 'E') c = 'e';
    if (c == '-' && n > 0 && buf[n - 1] == 'e') negative_exponent = true;
    buf[n++] = c;
  }
  float v = 0.0f;
  auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
  if (r.ec == std::errc()) return v;
  // Out of the single-precision range: go through double, else saturate.
  double d = 0.0;
  r = std::from_chars(buf, buf + n, d, std::chars_format::general);
  if (r.ec == std::errc()) return static_cast<float>(d);
  const float mag = negative_exponent ? 0.0f : std::numeric_limits<float>::infinity();
  return buf[0] == '-' ? -mag : mag;
}

// Exact fast path: a mantissa of at most 2^24 and a power of ten up to 10^10 are both exact
// floats, so one multiplication or division rounds correctly.
bool convert_fast(const RealParts& r, float& v) {
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                     1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (!r.exact || r.scale < -10 || r.scale > 10) return false;
  const float m = static_cast<float>(r.mantissa);
  v = r.scale >= 0 ? m * kPow10[r.scale] : m / kPow10[-r.scale];
  if (r.negative) v = -v;
  return true;
}

}  // namespace

bool is_real_form(std::string_view tok) {
  RealParts r;
  return split_real(tok, r);
}

float convert_real(std::string_view tok) {
  RealParts r;
  float v = 0.0f;
  if (split_real(tok, r) && convert_fast(r, v)) return v;
  return convert_slow(tok);
}

FreeScanner::Status FreeScanner::real(float& v) {
  const Status s = start();
  if (s != Status::Ok) return s;
  const std::string_view tok = token();
  RealParts r;
  if (!split_real(tok, r)) return Status::Malformed;
  if (!convert_fast(r, v)) v = convert_slow(tok);
  return Status::Ok;
}

namespace {

// A fast reading of the common data line: blank-separated values of plain form (integers of at
// most 9 digits, reals the exact conversion handles). False for anything else, which the
// general scanner then reads; where this returns true both give the same values.
class PlainLine {
 public:
  PlainLine(const char* p, const char* end) : p_(p), end_(end) {}

  bool integer(int32_t& v) {
    if (!skip_blanks()) return false;
    const char* p = p_;
    const bool neg = *p == '-';
    if (neg || *p == '+') ++p;
    const char* digits = p;
    int32_t acc = 0;
    while (p < end_ && is_digit(*p)) {
      if (p - digits == 9) return false;
      acc = acc * 10 + (*p++ - '0');
    }
    if (p == digits || !at_blank(p)) return false;
    v = neg ? -acc : acc;
    p_ = p;
    return true;
  }

  // A real of the form [sign] digits [. digits] [E|e|D|d [sign] digits]; with `v` set, one
  // whose digits make at most 2^24 and whose power of ten is within 10^+-10, converted by the
  // exact fast path of convert_real.
  bool real(float* v) {
    if (!skip_blanks()) return false;
    const char* p = p_;
    const bool neg = *p == '-';
    if (neg || *p == '+') ++p;
    uint64_t m = 0;
    int32_t ndigits = 0, scale = 0;
    while (p < end_ && is_digit(*p)) {
      if (ndigits == 18) return false;
      m = m * 10 + static_cast<uint64_t>(*p++ - '0');
      ++ndigits;
    }
    if (p < end_ && *p == '.') {
      ++p;
      while (p < end_ && is_digit(*p)) {
        if (ndigits == 18) return false;
        m = m * 10 + static_cast<uint64_t>(*p++ - '0');
        ++ndigits;
        --scale;
      }
    }
    if (ndigits == 0) return false;
    if (p < end_ && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
      ++p;
      const bool eneg = p < end_ && *p == '-';
      if (p < end_ && (eneg || *p == '+')) ++p;
      const char* digits = p;
      int32_t ex = 0;
      while (p < end_ && is_digit(*p)) {
        if (p - digits == 4) return false;
        ex = ex * 10 + (*p++ - '0');
      }
      if (p == digits) return false;
      scale += eneg ? -ex : ex;
    }
    if (!at_blank(p)) return false;
    if (v != nullptr) {
      if (m > (uint64_t{1} << 24)) return false;
      RealParts r;
      r.negative = neg;
      r.mantissa = static_cast<uint32_t>(m);
      r.scale = scale;
      if (!convert_fast(r, *v)) return false;
    }
    p_ = p;
    return true;
  }

 private:
  bool skip_blanks() {
    while (p_ < end_ && is_blank(*p_)) ++p_;
    return p_ < end_;
  }
  bool at_blank(const char* p) const { return p == end_ || is_blank(*p); }
  const char* p_;
  const char* end_;
};

bool plain_data_values(std::string_view line, DataValues& d, bool intensities) {
  PlainLine pl(line.data(), line.data() + line.size());
  if (!pl.integer(d.ih) || !pl.integer(d.ik) || !pl.integer(d.il)) return false;
  if (!pl.real(intensities ? &d.fsq : nullptr) || !pl.real(intensities ? &d.sigma : nullptr)) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!pl.real(nullptr)) return false;
  }
  return pl.integer(d.iset);
}

}  // namespace

FreeScanner::Status read_data_values(std::string_view line, DataValues& d, bool intensities) {
  using S = FreeScanner::Status;
  if (plain_data_values(line, d, intensities)) return S::Ok;
  FreeScanner sc(line);
  S s;
  if ((s = sc.integer(d.ih)) != S::Ok) return s;
  if ((s = sc.integer(d.ik)) != S::Ok) return s;
  if ((s = sc.integer(d.il)) != S::Ok) return s;
  if (intensities) {
    if ((s = sc.real(d.fsq)) != S::Ok) return s;
    if ((s = sc.real(d.sigma)) != S::Ok) return s;
  } else {
    if ((s = sc.skip_real()) != S::Ok) return s;
    if ((s = sc.skip_real()) != S::Ok) return s;
  }
  for (int i = 0; i < 4; ++i) {
    if ((s = sc.skip_real()) != S::Ok) return s;
  }
  return sc.integer(d.iset);
}

}  // namespace kt
