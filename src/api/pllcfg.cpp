// The public C API: the calculation and its texts behind plain C calls that keep no
// state, so that any number of threads may call them at once.
#include "pllcfg/pllcfg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calculation/best_plan.h"
#include "calculation/divider_plan.h"
#include "calculation/frequency_check.h"
#include "calculation/text_part.h"
#include "text/json_record.h"
#include "text/messages.h"
#include "text/report.h"

namespace {

using namespace pllcfg;

// The record of the first 1.4.0, the first version: it ends where typed_error_ppm, added
// later in 1.4, begins (304 bytes on x86-64; a test builds
// a program on that header). A caller's record is at least this; fields added later lie
// past it, and only as much of the record as its size says is read or written.
constexpr std::size_t FIRST_RESULT_SIZE = offsetof(pllcfg_result, typed_error_ppm);

bool known_plan(pllcfg_plan plan) {
  return plan == PLLCFG_PLAN_CONTRACT || plan == PLLCFG_PLAN_BEST;
}

// The caller's record as far as it reaches; a field past its end reads as a record of
// that older version leaves it: a typed error not known. False when it is too small to be
// a record at all.
bool read_result(const pllcfg_result* given, pllcfg_result& r) {
  r = pllcfg_result{};
  r.typed_error_ppm = -1.0;
  if (given->size < FIRST_RESULT_SIZE) return false;
  std::memcpy(&r, given, std::min(given->size, sizeof r));
  return true;
}

void write_result(const pllcfg_result& r, pllcfg_result* to) {
  std::memcpy(to, &r, std::min(to->size, sizeof r));
}

// A record with no solution of the call that last used it, as pllcfg_result_init leaves
// one: a refused call marks the caller's record so, when it can, rather than leave a
// solution of an earlier call in it for a caller who did not check.
void mark_not_solved(pllcfg_result* result) {
  pllcfg_result r{};
  r.size = result->size;
  r.status = PLLCFG_NOT_SOLVED;
  write_result(r, result);
}

// A solution has every divider at 1 or more: a record marked PLLCFG_OK with a zero
// divider was zeroed or made by hand (pllcfg_result r = {sizeof r}), never solved.
bool holds_dividers(const pllcfg_result& r) {
  for (const std::uint32_t divider : {r.N1, r.N1_HS, r.NC1_LS, r.N2, r.N2_HS, r.N2_LS, r.N31, r.N32}) {
    if (divider == 0) return false;
  }
  return true;
}

void fill_solution(pllcfg_result& r, const divider_plan& plan, const solver_values& values) {
  r.fosc_mhz = values.fosc;
  r.f3_khz = values.f3;
  r.lbw_khz = values.lbw;
  r.error_ppm = values.error_ppm;
  r.N1 = plan.N1;
  r.N1_HS = plan.N1_HS;
  r.NC1_LS = plan.NC1_LS;
  r.N2 = plan.N2;
  r.N2_HS = plan.N2_HS;
  r.N2_LS = plan.N2_LS;
  r.N31 = plan.N31;
  r.N32 = plan.N32;
  r.N33 = plan.N33;
  r.N34 = plan.N34;
  for (int k = 0; k < 4; ++k) {
    r.output_low_speed_dividers[k] = plan.NC_LS_out[k];
    r.input_range_codes[k] = plan.in_rate_code[k];
  }
}

// A part of the caller's text as the record holds it: NULL when empty.
void point_at(std::string_view part, const char*& data, std::size_t& length) {
  data = part.empty() ? nullptr : part.data();
  length = part.size();
}

// A text of `needed` bytes into the caller's buffer as the two formatting calls
// promise: `write(out)` writes it, only once it is known to fit.
template <typename Write>
pllcfg_status deliver(std::size_t needed, Write write, char* buffer, std::size_t capacity,
                      std::size_t* length) {
  if (length != nullptr) *length = needed;
  if (needed >= capacity) {
    if (capacity > 0) buffer[0] = '\0';
    return PLLCFG_BUFFER_TOO_SMALL;
  }
  write(buffer);
  buffer[needed] = '\0';
  return PLLCFG_OK;
}

// A part of the text as a caller may have set it: NULL only when empty.
bool text_part(const char* data, std::size_t length) { return data != nullptr || length == 0; }

// The checks both formatting calls make before they format: PLLCFG_OK when `result` may
// be formatted, read into `r`.
pllcfg_status readable(const pllcfg_result* result, char* buffer, std::size_t capacity,
                       pllcfg_result& r) {
  if (result == nullptr || (buffer == nullptr && capacity != 0) || !read_result(result, r)) {
    return PLLCFG_INVALID_ARGUMENT;
  }
  if (r.status == PLLCFG_NOT_SOLVED || (r.status == PLLCFG_OK && !holds_dividers(r))) {
    return PLLCFG_NOT_SOLVED;
  }
  const bool well_formed = is_program_status(r.status) && known_plan(r.plan) &&
                           text_part(r.argument, r.argument_length) &&
                           text_part(r.number, r.number_length) &&
                           text_part(r.unread, r.unread_length);
  return well_formed ? PLLCFG_OK : PLLCFG_INVALID_ARGUMENT;
}

}  // namespace

extern "C" {

unsigned pllcfg_version_number(void) { return PLLCFG_VERSION_NUMBER; }

const char* pllcfg_version_string(void) { return PLLCFG_VERSION_STRING; }

const char* pllcfg_status_text(pllcfg_status status) {
  switch (status) {
    case PLLCFG_OK:
      return "the divider ratios were found";
    case PLLCFG_NO_N1_SOLUTION:
      return "No N1 solution found";
    case PLLCFG_NO_N2_SOLUTION:
      return "No N2 solution found";
    case PLLCFG_NOT_A_FLOAT:
      return "error in argument - not a float";
    case PLLCFG_BELOW_RANGE:
      return "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz";
    case PLLCFG_ABOVE_RANGE:
      return "error in argument - the frequency must be less than or equal to 808 MHz";
    case PLLCFG_TOO_MANY_DIGITS:
      return "error in argument - --best computes with at most 19 significant digits";
    case PLLCFG_LINE_TOO_LONG:
      return "error in input - a line longer than 4096 bytes is not read";
    case PLLCFG_INVALID_ARGUMENT:
      return "invalid argument";
    case PLLCFG_BUFFER_TOO_SMALL:
      return "buffer too small";
    case PLLCFG_OUT_OF_MEMORY:
      return "out of memory";
    case PLLCFG_NOT_SOLVED:
      return "no solution in this record";
  }
  return "unknown status";
}

int pllcfg_exit_status(pllcfg_status status) { return exit_status_of(status); }

pllcfg_status pllcfg_solve(const char* text, size_t length, pllcfg_plan plan,
                           pllcfg_result* result) {
  if (result == nullptr || result->size < FIRST_RESULT_SIZE) return PLLCFG_INVALID_ARGUMENT;
  if ((text == nullptr && length != 0) || !known_plan(plan)) {
    mark_not_solved(result);
    return PLLCFG_INVALID_ARGUMENT;
  }
  const std::string_view argument =
      text == nullptr ? std::string_view() : std::string_view(text, length);
  pllcfg_result r{};
  r.size = result->size;
  r.plan = plan;
  point_at(argument, r.argument, r.argument_length);
  const bool best = plan == PLLCFG_PLAN_BEST;
  const frequency_check check = best ? check_exact_frequency(argument) : check_frequency(argument);
  point_at(check.number, r.number, r.number_length);
  point_at(check.unread, r.unread, r.unread_length);
  r.status = check.status;
  if (check.status == PLLCFG_OK) {
    divider_plan p{};
    p.out_freq[0] = check.mhz;
    solver_values values{};
    const int solved = best ? best_plan(check.exact, p, values) : plan_setup(p, values);
    r.frequency_mhz = p.out_freq[0];
    if (solved == 0) {
      fill_solution(r, p, values);
      r.typed_error_ppm = check.exact_known ? exact_error_ppm(check.exact, p.N31, p.N32) : -1.0;
      r.typed_fosc_outside_window =
          check.exact_known && !exact_fosc_in_window(check.exact, p.N1) ? 1 : 0;
    } else {
      // The stage that failed left its sentinel; only the contract's walk has two.
      r.status =
          !best && p.N1_HS == NO_N1_HIGH_SPEED ? PLLCFG_NO_N1_SOLUTION : PLLCFG_NO_N2_SOLUTION;
    }
  }
  char message[MAX_FORMATTED_LENGTH];
  std::string_view said(message, format_message(r.status, r.frequency_mhz, message));
  if (said.ends_with('\n')) said.remove_suffix(1);
  said = part_of(said, 0, sizeof r.message - 1);
  std::memcpy(r.message, said.data(), said.size());
  write_result(r, result);
  return r.status;
}

pllcfg_status pllcfg_format_report(const pllcfg_result* result, char* buffer, size_t capacity,
                                   size_t* length) {
  pllcfg_result r;
  if (const pllcfg_status refused = readable(result, buffer, capacity, r); refused != PLLCFG_OK) {
    return refused;
  }
  char text[PRINTED_CAPACITY];
  const std::size_t size = format_printed(r, text);
  return deliver(
      size, [&](char* out) { std::memcpy(out, text, size); }, buffer, capacity, length);
}

pllcfg_status pllcfg_format_json(const pllcfg_result* result, char* buffer, size_t capacity,
                                 size_t* length) {
  pllcfg_result r;
  if (const pllcfg_status refused = readable(result, buffer, capacity, r); refused != PLLCFG_OK) {
    return refused;
  }
  // The record is as long as the caller's text: measured first, written once it fits.
  return deliver(
      write_json_line(r, nullptr), [&](char* out) { write_json_line(r, out); }, buffer, capacity,
      length);
}

}  // extern "C"
