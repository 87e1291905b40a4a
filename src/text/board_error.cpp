#include "text/board_error.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "calculation/argument.h"
#include "text/messages.h"
#include "text/shown_bytes.h"

namespace pllcfg {

namespace {

// The significant digits a plain decimal's reading keeps exactly.
constexpr std::size_t MOST_DIGITS = 19;
static_assert(MOST_DIGITS == MAX_EXACT_DIGITS, "the fault names the reading's limit");

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What keeps a value from being read as a plain decimal in range, in the order a user
// would mend it: the first character that does not belong, then the number's size. A
// plain decimal (digits with at most one point) that is refused all the same is out of
// range, unless it has more significant digits than are read exactly (leading and
// trailing zeros count for nothing, as in the reading).
std::string_view fault_of(std::string_view v) {
  if (v.empty()) return "is empty";
  if (is_blank(v.front())) return "begins with a blank";
  // A sign before a number; "--in1" or "-x" is no number at all.
  if ((v.front() == '+' || v.front() == '-') && v.size() > 1 && (is_digit(v[1]) || v[1] == '.')) {
    return v.front() == '+' ? "has a sign" : "is negative";
  }
  std::size_t end = 0;
  bool point = false, digit = false;
  for (; end < v.size(); ++end) {
    if (v[end] == '.' && !point) {
      point = true;
    } else if (is_digit(v[end])) {
      digit = true;
    } else {
      break;
    }
  }
  if (!digit) return "is not a number";
  if (end < v.size()) {
    // No substr: it may throw, and the library needs nothing of the C++ runtime.
    const std::string_view rest(v.data() + end, v.size() - end);
    if (is_blank(v.back())) return "ends with a blank";
    if ((rest[0] == 'e' || rest[0] == 'E') && rest.size() > 1 &&
        (is_digit(rest[1]) || rest[1] == '+' || rest[1] == '-')) {
      return "has an exponent";
    }
    bool letters = true;
    for (const char c : rest) letters = letters && is_letter(c);
    return letters ? "has a unit after the number" : "is not a plain decimal number";
  }
  std::size_t first = 0, last = v.size();
  while (first < last && (v[first] == '0' || v[first] == '.')) ++first;
  while (last > first && (v[last - 1] == '0' || v[last - 1] == '.')) --last;
  std::size_t digits = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (is_digit(v[i])) ++digits;
  }
  return digits > MOST_DIGITS ? "has more than 19 significant digits" : "is out of range";
}

std::size_t copy(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// `value` shown between quotes, its fault, a colon: the middle of every refusal here.
std::size_t format_value_and_fault(std::string_view value, std::string_view fault, char* out) {
  std::size_t n = 0;
  out[n++] = '"';
  n += format_shown_bytes(value.data(), value.size(), out + n);
  out[n++] = '"';
  out[n++] = ' ';
  n += copy(fault, out + n);
  out[n++] = ':';
  out[n++] = ' ';
  return n;
}

}  // namespace

std::string_view ratio_fault_text(ratio_fault fault) {
  switch (fault) {
    case ratio_fault::empty_number:
      return "has an operator with no number beside it";
    case ratio_fault::not_plain:
      return "has a number that is not a plain decimal";
    case ratio_fault::too_many_digits:
      return "has a number of more than 19 significant digits";
    case ratio_fault::too_many_numbers:
      return "joins more than 16 numbers";
    case ratio_fault::division_by_zero:
      return "divides by zero";
    case ratio_fault::too_large:
      return "has a term of 2^64 or more in lowest terms";
    case ratio_fault::none:
    case ratio_fault::not_a_ratio:
      break;
  }
  return "is out of range";
}

std::size_t format_ratio_error(std::string_view argument, char* out) {
  // Its longest: 26 + 47 + 38 bytes, under PLLCFG_MESSAGE_CAPACITY.
  std::size_t n = copy("error in argument - ratio ", out);
  n += copy(ratio_fault_text(read_ratio(argument).fault), out + n);
  return n + copy(": use plain decimals joined by * and /", out + n);
}

std::size_t format_board_error(const pllcfg_board& b, pllcfg_status status, char* out) {
  // The part of the board each value's refusal names.
  static constexpr struct {
    pllcfg_status status;
    const char* pllcfg_board::*text;
    std::size_t pllcfg_board::*length;
  } PARTS[] = {
      {PLLCFG_BAD_REFERENCE, &pllcfg_board::reference_mhz, &pllcfg_board::reference_mhz_length},
      {PLLCFG_BAD_F3_MIN, &pllcfg_board::f3_min_khz, &pllcfg_board::f3_min_khz_length},
      {PLLCFG_BAD_F3_MAX, &pllcfg_board::f3_max_khz, &pllcfg_board::f3_max_khz_length},
      {PLLCFG_BAD_INPUT1, &pllcfg_board::input1_mhz, &pllcfg_board::input1_mhz_length},
      {PLLCFG_BAD_OUTPUT2, &pllcfg_board::output2_mhz, &pllcfg_board::output2_mhz_length},
      {PLLCFG_BAD_TOLERANCE, &pllcfg_board::tolerance_ppm, &pllcfg_board::tolerance_ppm_length},
  };
  const std::string_view rule = board_message(status);
  const auto* part = std::find_if(std::begin(PARTS), std::end(PARTS),
                                  [status](const auto& p) { return p.status == status; });
  if (part == std::end(PARTS)) return copy(rule, out);
  // A part refused was given, so its text is not NULL.
  const std::string_view value(b.*part->text, b.*part->length);
  // "error in option --in1 - " and the rule after it, with the value between them. A
  // frequency may be a ratio (the window's ends may not), held to its own rule unless it
  // is only out of range.
  const std::size_t option_end = rule.find(" - ") + 3;
  std::size_t n = copy({rule.data(), option_end}, out);
  const bool frequency =
      status != PLLCFG_BAD_F3_MIN && status != PLLCFG_BAD_F3_MAX && status != PLLCFG_BAD_TOLERANCE;
  if (frequency && looks_like_ratio(value)) {
    const ratio_fault fault = read_ratio(value).fault;
    n += format_value_and_fault(value, ratio_fault_text(fault), out + n);
    if (fault != ratio_fault::none) return n + copy(RATIO_RULE, out + n);
  } else {
    n += format_value_and_fault(value, fault_of(value), out + n);
  }
  return n + copy({rule.data() + option_end, rule.size() - option_end}, out + n);
}

}  // namespace pllcfg
