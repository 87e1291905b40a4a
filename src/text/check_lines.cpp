/*
 * Builds the lines `pllcfg --check` adds after a divider set's report: a "Broken:" line for each
 * rule bit set in broken_rules, then one drift-range line for each input. Every helper writes at
 * `out` with no terminator and returns its byte count, so callers chain them by adding that count
 * to their offset. The names serve the record too, through rule_name.
 */
#include "text/check_lines.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/decimal_format.h"
#include "text/printf_text.h"

namespace pllcfg {

namespace {

constexpr const char* RULE_NAMES[] = {"N1_HS", "NC1_LS", "NC2_LS", "N2_HS", "N2_LS",   "N1",
                                      "N2",    "fosc",   "f3",     "f3ref", "output1", "output2"};
constexpr int RULES = sizeof RULE_NAMES / sizeof RULE_NAMES[0];
// Ties the table's length to the highest rule bit: a rule bit added without a name here, or a name
// without a bit, stops the build.
static_assert(PLLCFG_RULE_OUTPUT2 == 1 << (RULES - 1), "a name for every rule");

std::size_t copy(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

std::size_t put_value(double value, char* out) { return format_shortest(value, true, out); }

// A whole number in decimal: a product of two typed dividers, below 2^48.
std::size_t put_whole(std::uint64_t value, char* out) {
  char digits[20];
  std::size_t count = 0;
  // A do loop, so zero still yields the digit "0"; digits come out least significant first and are
  // reversed into out.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// "2 to 200 KHz", or "2 KHz and up" for no maximum.
std::size_t put_window(const pllcfg_result& r, char* out) {
  std::size_t n = put_value(r.f3_min_khz, out);
  // A maximum of 0 or below means the window has no upper end.
  if (r.f3_max_khz > 0.0) {
    n += copy(" to ", out + n);
    n += put_value(r.f3_max_khz, out + n);
    return n + copy(" KHz", out + n);
  }
  return n + copy(" KHz and up", out + n);
}

// "\n\rBroken: " and the rule's own words.
std::size_t broken_line(const pllcfg_result& r, int bit, char* out) {
  std::size_t n = copy("\n\rBroken: ", out);
  switch (1 << bit) {
    case PLLCFG_RULE_N1_HS:
      return n + format_text("N1_HS=%ld is not from 6 to 11", {r.N1_HS}, out + n);
    case PLLCFG_RULE_NC1_LS:
      return n + format_text("NC1_LS=%ld is not 1 or even up to 1048574", {r.NC1_LS}, out + n);
    case PLLCFG_RULE_NC2_LS:
      // NC2_LS has no field of its own: it is read from the second output low-speed divider.
      return n + format_text("NC2_LS=%ld is not 1 or even up to 1048574",
                             {r.output_low_speed_dividers[1]}, out + n);
    case PLLCFG_RULE_N2_HS:
      return n + format_text("N2_HS=%ld is not from 4 to 11", {r.N2_HS}, out + n);
    case PLLCFG_RULE_N2_LS:
      return n + format_text("N2_LS=%ld is not even from 2 to 1048576", {r.N2_LS}, out + n);
    case PLLCFG_RULE_N1:
      // The product, below 2^48, printed whole.
      n += format_text("N1=%ld is not N1_HS x NC1_LS = ", {r.N1}, out + n);
      // Widened to 64 bits before multiplying, so the product is not computed in the dividers' own
      // width.
      return n + put_whole(std::uint64_t{r.N1_HS} * r.NC1_LS, out + n);
    case PLLCFG_RULE_N2:
      n += format_text("N2=%ld is not N2_HS x N2_LS = ", {r.N2}, out + n);
      return n + put_whole(std::uint64_t{r.N2_HS} * r.N2_LS, out + n);
    case PLLCFG_RULE_FOSC:
      return n + format_text("fosc=%lfMHz is not from 4850 to 5670 MHz", {r.fosc_mhz}, out + n);
    case PLLCFG_RULE_F3:
      n += format_text("f3=%lfKHz is not from ", {r.f3_khz}, out + n);
      return n + put_window(r, out + n);
    case PLLCFG_RULE_F3_INPUT2:
      n += format_text("f3ref=%lfKHz is not from ", {r.input2_f3_khz}, out + n);
      return n + put_window(r, out + n);
    case PLLCFG_RULE_OUTPUT1:
      n += format_text("output 1 runs at %lfMHz, not at ", {r.output1_actual_mhz}, out + n);
      n += put_value(r.frequency_mhz, out + n);
      return n + copy("MHz", out + n);
    case PLLCFG_RULE_OUTPUT2:
      n += format_text("output 2 runs at %lfMHz, not at ", {r.output2_actual_mhz}, out + n);
      // Output 2's target is output2_mhz when set; otherwise it runs at the asked frequency, as
      // output 1 does.
      n += put_value(r.output2_mhz > 0.0 ? r.output2_mhz : r.frequency_mhz, out + n);
      return n + copy("MHz", out + n);
    default:
      return 0;
  }
}

// "\n\rIn1 range=LOW to HIGH MHz (LOW to HIGH ppm)", the ppm signed, or "none".
std::size_t range_line(const char* name, const double* mhz, const double* ppm, char* out) {
  std::size_t n = copy("\n\r", out);
  n += copy(name, out + n);
  n += copy(" range=", out + n);
  // A low end above the high end marks an empty range.
  if (mhz[0] > mhz[1]) return n + copy("none", out + n);
  n += format_text("%lfMHz to %lfMHz (", {mhz[0], mhz[1]}, out + n);
  for (int end = 0; end < 2; ++end) {
    // Non-negative ends get an explicit '+', so 0 prints as "+0.000000"; negative ones carry their
    // own '-' from the format, giving "(-12.500000 to +30.000000ppm)".
    if (ppm[end] >= 0.0) out[n++] = '+';
    n += format_text("%lf", {ppm[end]}, out + n);
    n += copy(end == 0 ? " to " : "ppm)", out + n);
  }
  return n;
}

}  // namespace

// Out-of-range bits give nullptr, which the record writer uses to end its walk over the names.
const char* rule_name(int bit) { return bit >= 0 && bit < RULES ? RULE_NAMES[bit] : nullptr; }

std::size_t format_check_lines(const pllcfg_result& r, char* out) {
  std::size_t n = 0;
  // Bits are tested low to high, so broken rules print in RULE_NAMES order; both range lines
  // follow even when nothing is broken.
  for (int bit = 0; bit < RULES; ++bit) {
    if ((r.broken_rules & (std::uint32_t{1} << bit)) != 0) n += broken_line(r, bit, out + n);
  }
  n += range_line("In1", r.input1_range_mhz, r.input1_range_ppm, out + n);
  n += range_line("In2", r.input2_range_mhz, r.input2_range_ppm, out + n);
  return n;
}

}  // namespace pllcfg
