// The command line of korvel_tessaronde: one pass over the arguments, left to right.
#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "common/stop.hpp"
#include "common/text.hpp"
#include "driver/run_settings.hpp"
#include "input/free_read.hpp"  // is_digit, parse_integer: the reflection reader's number forms

namespace kt {

namespace {

// write_usage writes each string as its own record, at full length.
constexpr const char* kUsage[] = {
    "usage: korvel_tessaronde -dmin <lowres> -dmax <highres> -nbin <nbin> -mode <1 or 2> -dim "
    "<dim> -clu <#> -cen <#,#,#,...> -<aAisw> KORVEL_FILE_NAME",
    "highres, lowres and nbin (default=1 for low, and 10 for high multiplicity) have the usual "
    "meanings.",
    "The default of highres and lowres is the COMMON resolution range of all datasets in "
    "KORVEL_FILE.",
    "mode can be 1 (equal volumes of resolution shells) or 2 (increasing volumes; default).",
    "dim is number of dimensions (default 3).",
    "clu (by default 1) is number of clusters.",
    "cen (by default automatically) is a set of cluster centers (up to 9) specified by their ISET.",
    "cen must be specified after clu, and the number of values given must match clu.",
    " -a: use anomalous (instead of isomorphous) signal only (unsuitable for partial datasets)",
    " -A: account for anomalous signal by separating I+ and I- (suitable for partial datasets)",
    " -i: write individual pseudo-PDB files to visualize clusters",
    " -s: scale (default 1) for WEIGHT=1/cos(scale*angle) values written to KORVEL.*.INP file(s)",
    " -w: no weighting of intensities with their sigmas",
    "The KORVEL.?.INP output files have angles [deg] w.r.t. cluster centers",
};

// One target of a free-form value list.
struct Target {
  // read_list parses an integer when integer is set, otherwise a real into *real.
  int32_t* integer = nullptr;  // exactly one of the two is set
  float* real = nullptr;
};

std::string quoted(std::string_view s) {
  std::string r(1, '"');
  r.append(s);
  r += '"';
  return r;
}

// An integer or decimal fraction with an optional sign, optionally followed by an exponent
// (E or D, then an integer with an optional sign).
bool parse_real(std::string_view s, float& v) {
  // t is a normalised copy for from_chars, which accepts neither a leading '+' nor a D exponent. A
  // '+' sign is dropped, and E, e, D and d all become 'e'. For example, "-1.5D+2" becomes
  // "-1.5e+2", which reads as -150.
  std::string t;
  std::size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    if (s[p] == '-') t += '-';
    ++p;
  }
  std::size_t mantissa_digits = 0;
  while (p < s.size() && is_digit(s[p])) t += s[p++], ++mantissa_digits;
  if (p < s.size() && s[p] == '.') {
    t += s[p++];
    while (p < s.size() && is_digit(s[p])) t += s[p++], ++mantissa_digits;
  }
  // At least one digit is needed before or after the point: ".5" and "5." pass, but "." and "-"
  // fail.
  if (mantissa_digits == 0) return false;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
    t += 'e';
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) t += s[p++];
    std::size_t exponent_digits = 0;
    while (p < s.size() && is_digit(s[p])) t += s[p++], ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Any leftover character, such as "2.5x", rejects the whole item.
  if (p != s.size()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // A value beyond the range of float sets ec, so the item is rejected rather than clamped.
  return ec == std::errc() && end == t.data() + t.size();
}

// Reads a free-form list into the targets in order: items are separated by commas or blanks,
// an empty item between commas leaves its target unchanged, a slash ends the list.
void read_list(std::string_view text, std::span<const Target> targets, std::string_view option) {
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  // Each pass consumes one target, including an empty item. With zero targets (-cen with NUMCLUS
  // 0), nothing is read.
  for (std::size_t k = 0; k < targets.size(); ++k) {
    skip_blanks();
    // The text ran out before every target got a value or an empty item. For example, "3,5" for
    // three centres stops with "ends after 2 of 3 items".
    if (pos >= text.size()) {
      input_error("value of option " + std::string(option) + " ends after " + std::to_string(k) +
                  " of " + std::to_string(targets.size()) + " items: " + quoted(text));
    }
    // A slash ends the list early, and the remaining targets keep their values.
    if (text[pos] == '/') return;
    // A comma where an item should start is an empty item. In "1,,3", target 0 gets 1, target 1 is
    // skipped, and target 2 gets 3.
    if (text[pos] == ',') {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '/') ++end;
    std::string_view item = text.substr(pos, end - pos);
    const Target& t = targets[k];
    bool ok = t.integer ? parse_integer(item, *t.integer) : parse_real(item, *t.real);
    if (!ok) {
      input_error(std::string(t.integer ? "malformed integer " : "malformed real ") + quoted(item) +
                  " in the value of option " + std::string(option) + ": " + quoted(text));
    }
    pos = end;
    skip_blanks();
    // One comma after an item is its separator, so "1, 2" and "1 2" read the same.
    if (pos < text.size() && text[pos] == ',') ++pos;
  }
}

// kArgLength bounds every argument before any matching or parsing.
std::string cut(const std::string& arg) { return arg.substr(0, std::min(arg.size(), kArgLength)); }

// A prefix match against either the exact lowercase key or, when allowed, its all-uppercase form;
// mixed case fails. "-DMIN=2" matches "-dmin" but "-Dmin" does not. Being a prefix test,
// "-dimension" matches "-dim".
bool all_upper_or_lower_match(std::string_view arg, std::string_view lower, bool upper_allowed) {
  if (arg.size() < lower.size()) return false;
  std::string_view head = arg.substr(0, lower.size());
  if (head == lower) return true;
  if (!upper_allowed) return false;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    char c = lower[k];
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (head[k] != u) return false;
  }
  return true;
}

enum class Key { Dmin, Dmax, Nbin, Mode, Dim, Clu, Cen, Scale, None };

struct KeyForm {
  Key key;
  std::string_view lower;
  bool upper_allowed;
};

// Searched in this order, and the first match wins. Every argument starting with "-s" matches
// Scale, so letter flags such as "-sw" are never looked at.
constexpr KeyForm kKeys[] = {
    {Key::Dmin, "-dmin", true}, {Key::Dmax, "-dmax", true}, {Key::Nbin, "-nbin", true},
    {Key::Mode, "-mode", true}, {Key::Dim, "-dim", true},   {Key::Clu, "-clu", true},
    {Key::Cen, "-cen", true},   {Key::Scale, "-s", false},
};

}  // namespace

void write_usage(std::ostream& out) {
  for (const char* line : kUsage) write_fixed(out, Fixed().a(line));
}

RunSettings read_command_line(const std::vector<std::string>& args_in, std::ostream& out) {
  RunSettings s;
  write_fixed(out, Fixed().a(kBanner));

  std::vector<std::string> args;
  args.reserve(args_in.size());
  for (const std::string& a : args_in) args.push_back(cut(a));
  const std::size_t n = args.size();
  // Usage appears only for no arguments, or for a single argument starting with "-h". Alongside
  // other arguments, "-h" falls through to the letter flags and sets nothing.
  if (n == 0 || (n == 1 && args[0].rfind("-h", 0) == 0)) {
    write_usage(out);
    stop_silently();
  }

  // Set when an option takes the next argument as its value, so that argument is not read as an
  // option or file name.
  bool skiparg = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (skiparg) {
      skiparg = false;
      continue;
    }
    const std::string& arg = args[i];
    const KeyForm* found = nullptr;
    for (const KeyForm& k : kKeys) {
      if (all_upper_or_lower_match(arg, k.lower, k.upper_allowed)) {
        found = &k;
        break;
      }
    }

    if (found) {
      const std::size_t len = found->lower.size();
      const std::string option = arg.substr(0, len);
      // Checked against NUMCLUS as it stands at this moment, so -clu must come earlier on the
      // command line for -cen to take its count.
      if (found->key == Key::Cen && s.NUMCLUS > static_cast<int32_t>(s.ICEN.size())) {
        stop("option " + option +
             " takes at most 9 cluster centers, but the number of "
             "clusters is " +
             std::to_string(s.NUMCLUS));
      }
      // The value text: after "=" in the same argument, else the whole next argument.
      std::string_view value;
      bool have_value = false;
      // Both "-dmin=2.5" and "-dmin 2.5" work. Extra characters after the key that are not '=', as
      // in "-dmin2", are ignored, and the next argument is taken as the value.
      if (arg.size() > len && arg[len] == '=') {
        value = std::string_view(arg).substr(len + 1);
        have_value = true;
      } else if (i + 1 < n) {
        value = args[i + 1];
        have_value = true;
        // The next argument is consumed even when it looks like an option. "-dim -a" tries to read
        // "-a" as an integer and stops with an input error.
        skiparg = true;
      }
      std::vector<Target> targets;
      switch (found->key) {
        case Key::Dmin:
          targets.push_back({nullptr, &s.RESLIM2});
          break;
        case Key::Dmax:
          targets.push_back({nullptr, &s.RESLIM1});
          break;
        case Key::Nbin:
          targets.push_back({&s.NBIN, nullptr});
          break;
        case Key::Mode:
          targets.push_back({&s.MODE, nullptr});
          break;
        case Key::Dim:
          targets.push_back({&s.JDIM, nullptr});
          break;
        case Key::Clu:
          targets.push_back({&s.NUMCLUS, nullptr});
          break;
        case Key::Cen:
          // One target per cluster, so -cen expects exactly NUMCLUS values, or a slash to end
          // early.
          for (int32_t k = 0; k < s.NUMCLUS; ++k) targets.push_back({&s.ICEN[k], nullptr});
          break;
        case Key::Scale:
          targets.push_back({nullptr, &s.WSCALE});
          break;
        case Key::None:
          break;
      }
      // When the option is the last argument there is no value, so the setting keeps its current
      // value but is still echoed below.
      if (have_value) read_list(value, targets, option);

      // The echo shows the value after reading, in fixed fields. RESLIM2 = 2.5 prints " dmin is
      // 2.50". An NBIN of 100 overflows I2 and prints "**".
      switch (found->key) {
        case Key::Dmin:
          write_fixed(out, Fixed().a(" dmin is").f(s.RESLIM2, 5, 2));
          break;
        case Key::Dmax:
          write_fixed(out, Fixed().a(" dmax is").f(s.RESLIM1, 5, 2));
          break;
        case Key::Nbin:
          write_fixed(out, Fixed().a(" nbin is").i(s.NBIN, 2));
          break;
        case Key::Mode:
          write_fixed(out, Fixed().a(" mode for resolution shells is").i(s.MODE, 2));
          break;
        case Key::Dim:
          write_fixed(out, Fixed().a(" dimension is").i(s.JDIM, 2));
          break;
        case Key::Clu:
          write_fixed(out, Fixed().a(" number of clusters is").i(s.NUMCLUS, 2));
          break;
        case Key::Cen: {
          // A negative NUMCLUS lists no centres.
          const std::size_t count = static_cast<std::size_t>(std::max(s.NUMCLUS, 0));
          write_fixed(out, Fixed()
                               .a(" cluster centers are")
                               .i_repeat(std::span<const int32_t>(s.ICEN.data(), count), 6));
          break;
        }
        case Key::Scale:
          write_fixed(out, Fixed().a(" scale for WEIGHT=1/cos(scale*angle) is").f(s.WSCALE, 5, 2));
          break;
        case Key::None:
          break;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      if (arg.find('w') != std::string::npos) {
        s.ABCDEF[6] = false;
        write_free(out, {"option -w found: sigma weighting switched off"});
      }
      if (arg.find('a') != std::string::npos) {
        s.ABCDEF[0] = false;
        write_free(out, {"option -a found: base calculations on anomalous (instead of isomorphous) "
                         "signal"});
      }
      if (arg.find('A') != std::string::npos) {
        s.ABCDEF[9] = false;
        write_free(out, {"option -A found: consider I+ and I- as separate reflections"});
      }
      if (arg.find('i') != std::string::npos) {
        s.ABCDEF[1] = false;
        write_free(out, {"option -i found: write out pseudo-PDB files to visualize clusters"});
      }
    } else {
      // Anything else is the file name; a later one replaces an earlier one.
      s.NAME = std::string(trim_right(arg));
    }
  }

  if (s.ABCDEF[6]) write_free(out, {"statistics weighted by sigma values"});
  // Both flags cleared means both -a and -A were given.
  if (!s.ABCDEF[0] && !s.ABCDEF[9]) stop("-a and -A cannot be used together");
  // An empty list-directed statement, written as a separating line.
  write_free(out, std::span<const FreeItem>());
  write_fixed(out, Fixed().a("KORVEL file is ").a(s.NAME));
  // Checked after every option is read, so only the last -dim counts.
  if (s.JDIM < 1) {
    stop("dimension " + std::to_string(s.JDIM) + " given with -dim is below 1");
  }
  return s;
}

}  // namespace kt
