#include "text/json_record.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "calculation/text_part.h"
#include "text/check_lines.h"
#include "text/decimal_format.h"
#include "text/messages.h"
#include "text/printf_text.h"

namespace pllcfg {

namespace {

// The record is written here, key by key, rather than through the JSON library's
// serializer: that asks the C library for the process's locale (localeconv) on every
// record, which no call of a library safe from any thread may do. The bytes are the
// serializer's own: the same shortest digits (its own digit generation, below), the
// same escapes and the same U+FFFD for bytes that are not UTF-8.
struct json_writer {
  char* out;  // nullptr: count only
  std::size_t length = 0;

  void put(char c) {
    if (out != nullptr) out[length] = c;
    ++length;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
};

// The length of the UTF-8 sequence that `text` starts with when it is well formed, else
// 0, and in `valid` the length of its longest prefix that can still begin one: the
// "maximal subpart" that one U+FFFD replaces, after which reading starts again.
std::size_t utf8_sequence(std::string_view text, std::size_t& valid) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  valid = 1;
  if (lead < 0x80) return 1;
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range, as the lead allows
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < size; ++i) {
    if (i >= text.size()) return 0;
    const unsigned char next = byte(i);
    if (i == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return 0;
    valid = i + 1;
  }
  return size;
}

void put_string(json_writer& w, std::string_view text) {
  // The characters JSON escapes with a letter, those letters, and the other control
  // characters' digits, written as \u00XX in lower case.
  static constexpr std::string_view ESCAPED = "\b\t\n\f\r\"\\", LETTERS = "btnfr\"\\";
  static constexpr char HEX[] = "0123456789abcdef";
  w.put('"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t valid = 0;
    const std::size_t size = utf8_sequence(part_of(text, i), valid);
    if (size == 0) {
      w.put("\xEF\xBF\xBD");
      i += valid;
      continue;
    }
    const char c = text[i];
    if (const std::size_t k = ESCAPED.find(c); k != std::string_view::npos) {
      w.put('\\');
      w.put(LETTERS[k]);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      w.put("\\u00");
      w.put(HEX[c >> 4]);
      w.put(HEX[c & 0xF]);
    } else {
      w.put(part_of(text, i, size));
    }
    i += size;
  }
  w.put('"');
}

void put_number(json_writer& w, double value) {
  if (!std::isfinite(value)) {
    w.put("null");
    return;
  }
  char digits[SHORTEST_CAPACITY];
  w.put({digits, format_shortest(value, false, digits)});
}

void put_integer(json_writer& w, std::int64_t value) {
  if (value < 0) w.put('-');
  char digits[20];
  // The magnitude, computed in unsigned arithmetic, where no value overflows.
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  w.put({digits, format_unsigned(magnitude, digits)});
}

template <typename Integer>
void put_integers(json_writer& w, const Integer (&values)[4]) {
  w.put('[');
  for (int k = 0; k < 4; ++k) {
    if (k > 0) w.put(',');
    put_integer(w, values[k]);
  }
  w.put(']');
}

// `"name":`, after the comma that parts it from the field before.
void put_key(json_writer& w, std::string_view name) {
  w.put(w.length > 1 ? ",\"" : "\"");
  w.put(name);
  w.put("\":");
}

std::string_view text_of(const char* data, std::size_t length) {
  return length == 0 ? std::string_view() : std::string_view(data, length);
}

void put_solution(json_writer& w, const pllcfg_result& r) {
  const struct {
    const char* name;
    double value;
  } values[] = {{"frequency_mhz", r.frequency_mhz},
                {"fosc_mhz", r.fosc_mhz},
                {"f3_khz", r.f3_khz},
                {"lbw_khz", r.lbw_khz},
                {"error_ppm", r.error_ppm}};
  for (const auto& v : values) {
    put_key(w, v.name);
    put_number(w, v.value);
  }
  if (r.typed_error_ppm >= 0.0) {
    put_key(w, "typed_error_ppm");
    put_number(w, r.typed_error_ppm);
  }
  if (r.typed_fosc_outside_window != 0) {
    put_key(w, "typed_fosc_outside_window");
    w.put("true");
  }
  const struct {
    const char* name;
    std::uint32_t value;
  } dividers[] = {{"N1", r.N1},       {"N1_HS", r.N1_HS}, {"NC1_LS", r.NC1_LS}, {"N2", r.N2},
                  {"N2_HS", r.N2_HS}, {"N2_LS", r.N2_LS}, {"N31", r.N31},       {"N32", r.N32},
                  {"N33", r.N33},     {"N34", r.N34}};
  for (const auto& d : dividers) {
    put_key(w, d.name);
    put_integer(w, d.value);
  }
  put_key(w, "output_low_speed_dividers");
  put_integers(w, r.output_low_speed_dividers);
  put_key(w, "input_range_codes");
  put_integers(w, r.input_range_codes);
}

// A check's own fields after the set's: the rules broken, by name, what the outputs run
// at, and how far each input may drift ([low, high] in MHz, null where none keeps both
// windows).
void put_check(json_writer& w, const pllcfg_result& r) {
  put_key(w, "broken");
  w.put('[');
  bool first = true;
  for (int bit = 0; rule_name(bit) != nullptr; ++bit) {
    if ((r.broken_rules & (std::uint32_t{1} << bit)) == 0) continue;
    if (!first) w.put(',');
    put_string(w, rule_name(bit));
    first = false;
  }
  w.put(']');
  put_key(w, "output1_actual_mhz");
  put_number(w, r.output1_actual_mhz);
  put_key(w, "output2_actual_mhz");
  put_number(w, r.output2_actual_mhz);
  const struct {
    const char* name;
    const double* ends;
  } ranges[] = {{"input1_range_mhz", r.input1_range_mhz},
                {"input2_range_mhz", r.input2_range_mhz},
                {"input1_range_ppm", r.input1_range_ppm},
                {"input2_range_ppm", r.input2_range_ppm}};
  const bool empty[] = {r.input1_range_mhz[0] > r.input1_range_mhz[1],
                        r.input2_range_mhz[0] > r.input2_range_mhz[1]};
  for (int i = 0; i < 4; ++i) {
    put_key(w, ranges[i].name);
    if (empty[i % 2]) {
      w.put("null");
      continue;
    }
    w.put('[');
    put_number(w, ranges[i].ends[0]);
    w.put(',');
    put_number(w, ranges[i].ends[1]);
    w.put(']');
  }
}

}  // namespace

std::size_t write_json_line(const pllcfg_result& r, char* out) {
  if (!is_program_status(r.status)) return 0;
  json_writer w{out};
  // Keys in the order a person reads them.
  w.put('{');
  put_key(w, "argument");
  put_string(w, text_of(r.argument, r.argument_length));
  put_key(w, "status");
  put_integer(w, exit_status_of(r.status));
  if (r.plan == PLLCFG_PLAN_BEST) {
    put_key(w, "plan");
    w.put("\"best\"");
  } else if (r.plan == PLLCFG_PLAN_CHECK) {
    put_key(w, "plan");
    w.put("\"check\"");
  }
  if (r.board_given != 0) {
    put_key(w, "reference_mhz");
    put_number(w, r.reference_mhz);
    put_key(w, "f3_min_khz");
    put_number(w, r.f3_min_khz);
    put_key(w, "f3_max_khz");
    if (r.f3_max_khz > 0.0) {
      put_number(w, r.f3_max_khz);
    } else {
      w.put("null");
    }
    // Only where set: the records of other boards stay as they were.
    if (r.input1_mhz > 0.0) {
      put_key(w, "input1_mhz");
      put_number(w, r.input1_mhz);
    }
    if (r.output2_mhz > 0.0) {
      put_key(w, "output2_mhz");
      put_number(w, r.output2_mhz);
    }
  }
  // With a tolerance given, 0 too: its value here, the outputs' errors after the plan.
  const bool tolerance = r.plan == PLLCFG_PLAN_BEST && r.tolerance_given != 0;
  if (tolerance) {
    put_key(w, "tolerance_ppm");
    put_number(w, r.tolerance_ppm);
  }
  if (r.unread_length != 0) {
    put_key(w, "unread");
    put_string(w, text_of(r.unread, r.unread_length));
  }
  if (r.plan == PLLCFG_PLAN_CHECK && (r.status == PLLCFG_OK || r.status == PLLCFG_RULE_BROKEN)) {
    put_solution(w, r);
    put_check(w, r);
  } else if (r.status == PLLCFG_OK) {
    put_solution(w, r);
    if (tolerance) {
      put_key(w, "output1_error_ppm");
      put_number(w, r.output1_error_ppm);
      put_key(w, "output2_error_ppm");
      put_number(w, r.output2_error_ppm);
    }
  } else {
    // The message as the text form prints it, less its line end.
    char message[MAX_FORMATTED_LENGTH];
    std::string_view text(message, format_message(r, message));
    if (text.ends_with('\n')) text.remove_suffix(1);
    put_key(w, "error");
    put_string(w, text);
  }
  w.put("}\n");
  return w.length;
}

}  // namespace pllcfg
