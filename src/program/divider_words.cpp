/*
 * Turns divider settings written as NAME=VALUE into a pllcfg_dividers record. divider_lines picks,
 * from free text such as a pasted report, the lines shaped like such words. read_divider_words
 * looks each name up in NAMES, refuses unknown, repeated, non-numeric or out-of-range values and
 * missing required names, and returns the first error as text, or empty text on success.
 */
#include "program/divider_words.h"

#include <cstdint>

namespace {

// Each name, where its value goes, the largest value taken (every divider of the chip
// is below 2^21; past its register's range a value is checked and breaks that rule), and
// whether it is needed.
struct divider_name {
  std::string_view name;
  std::uint32_t pllcfg_dividers::*value;
  std::uint32_t most;
  // NC2_LS, N1 and N2 may be left out; they then stay 0.
  bool required;
};
constexpr std::uint32_t MOST = 16777215;  // 2^24 - 1
// N1_HS and N2_HS are refused above this.
constexpr std::uint32_t MOST_HIGH_SPEED = 99;
constexpr divider_name NAMES[] = {
    {"N1_HS", &pllcfg_dividers::N1_HS, MOST_HIGH_SPEED, true},
    {"NC1_LS", &pllcfg_dividers::NC1_LS, MOST, true},
    {"NC2_LS", &pllcfg_dividers::NC2_LS, MOST, false},
    {"N2_HS", &pllcfg_dividers::N2_HS, MOST_HIGH_SPEED, true},
    {"N2_LS", &pllcfg_dividers::N2_LS, MOST, true},
    {"N31", &pllcfg_dividers::N31, MOST, true},
    {"N32", &pllcfg_dividers::N32, MOST, true},
    {"N1", &pllcfg_dividers::N1, MOST, false},
    {"N2", &pllcfg_dividers::N2, MOST, false},
};

bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<std::string> divider_lines(std::string_view input) {
  std::vector<std::string> words;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    // With no line feed left, the rest is the last line, so input without a final line feed still
    // yields its last word.
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    // One carriage return is dropped at each end, so a report's CR LF lines read as plain ones.
    if (line.starts_with('\r')) line.remove_prefix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    // A line with no '=' or an empty name is skipped.
    if (equals == 0 || equals == std::string_view::npos) continue;
    bool word = true;
    for (std::size_t i = 0; i < equals && word; ++i) word = is_name_character(line[i]);
    // The value may be empty here ("N31=" is kept); read_divider_words refuses it.
    for (std::size_t i = equals + 1; i < line.size() && word; ++i) {
      word = line[i] != ' ' && line[i] != '\t';
    }
    if (word) words.emplace_back(line);
  }
  return words;
}

std::string read_divider_words(const std::vector<std::string>& words, pllcfg_dividers& dividers) {
  // Cleared first, so optional dividers not given stay 0 and nothing of an earlier call remains.
  dividers = pllcfg_dividers{};
  dividers.size = sizeof dividers;
  bool given[sizeof NAMES / sizeof NAMES[0]] = {};
  for (const std::string& word : words) {
    const std::string quoted = "error in divider '" + word + "' - ";
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
      return quoted + "a divider is NAME=VALUE, as N31=542";
    }
    const std::string_view name = std::string_view(word).substr(0, equals);
    const std::string_view value = std::string_view(word).substr(equals + 1);
    std::size_t at = 0;
    while (at < std::size(NAMES) && NAMES[at].name != name) ++at;
    if (at == std::size(NAMES)) {
      return quoted +
             "unknown name: the names are N1_HS, NC1_LS, NC2_LS, N2_HS, N2_LS, N31, N32, N1 "
             "and N2";
    }
    if (given[at]) return quoted + std::string(name) + " given twice";
    const divider_name& d = NAMES[at];
    std::uint64_t number = 0;
    // Nine digits keep the sum far inside 64 bits; any ten-digit value exceeds MOST, so refusing
    // it loses nothing.
    bool whole = !value.empty() && value.size() <= 9;
    for (const char c : value) {
      whole = whole && c >= '0' && c <= '9';
      if (whole) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Zero, a sign, a point or an excess all give one message: "N1_HS=100" gets "N1_HS is a whole
    // number from 1 to 99".
    if (!whole || number < 1 || number > d.most) {
      return quoted + std::string(name) + " is a whole number from 1 to " + std::to_string(d.most);
    }
    dividers.*d.value = static_cast<std::uint32_t>(number);
    given[at] = true;
  }
  // Only the first missing name, in table order, is reported.
  for (std::size_t i = 0; i < std::size(NAMES); ++i) {
    if (NAMES[i].required && !given[i]) {
      return "error in dividers - " + std::string(NAMES[i].name) +
             " is missing: N1_HS, NC1_LS, N2_HS, N2_LS, N31 and N32 are needed";
    }
  }
  return {};
}
