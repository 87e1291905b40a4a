// The public C API: the calculation and its texts behind plain C calls that keep no
// state, so that any number of threads may call them at once.
#include "pllcfg/pllcfg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calculation/best_plan.h"
#include "calculation/divider_check.h"
#include "calculation/divider_plan.h"
#include "calculation/frequency_check.h"
#include "calculation/search_setup.h"
#include "calculation/text_part.h"
#include "text/board_error.h"
#include "text/f3_limit_warning.h"
#include "text/json_record.h"
#include "text/messages.h"
#include "text/report.h"
#include "text/shown_bytes.h"
#include "text/unread_warning.h"

namespace {

using namespace pllcfg;

// The record of the first 1.4.0, the first version: it ends where typed_error_ppm, added
// later in 1.4, begins (304 bytes on x86-64; a test builds a program on that header). A
// caller's record is at least this; fields added later lie past it, and only as much of
// the record as its size says is read or written.
constexpr std::size_t FIRST_RESULT_SIZE = offsetof(pllcfg_result, typed_error_ppm);
// The record of 1.6, the first that holds a board: pllcfg_solve_board needs this much.
constexpr std::size_t BOARD_RESULT_SIZE = offsetof(pllcfg_result, f3_max_khz) + sizeof(double);
// The record of 1.8, the first that holds input 1 and output 2: a board that sets either
// needs this much.
constexpr std::size_t FREQUENCY_PLAN_RESULT_SIZE =
    offsetof(pllcfg_result, output2_mhz) + sizeof(double);
// The record of 1.11, the first that holds a check's rules and ranges: a check needs
// this much.
constexpr std::size_t CHECK_RESULT_SIZE =
    offsetof(pllcfg_result, input2_range_ppm) + sizeof(pllcfg_result::input2_range_ppm);
// The record of 1.14, the first that holds the outputs' errors: a board that gives a
// tolerance needs this much.
constexpr std::size_t TOLERANCE_RESULT_SIZE =
    offsetof(pllcfg_result, output2_error_ppm) + sizeof(double);
// The board of 1.6, the first: its three parts. A board this size sets no input 1 or
// output 2.
constexpr std::size_t FIRST_BOARD_SIZE = offsetof(pllcfg_board, input1_mhz);

// A part of a text as a caller may have set it: NULL only when empty.
bool text_part(const char* data, std::size_t length) { return data != nullptr || length == 0; }

bool known_plan(pllcfg_plan plan) {
  return plan == PLLCFG_PLAN_CONTRACT || plan == PLLCFG_PLAN_BEST;
}

// A record's plan, as the formatting calls take it: a check's too.
bool formattable_plan(pllcfg_plan plan) { return known_plan(plan) || plan == PLLCFG_PLAN_CHECK; }

// The caller's record as far as it reaches; a field past its end reads as a record of
// that older version leaves it: a typed error not known. False when it is too small to be
// a record at all.
bool read_result(const pllcfg_result* given, pllcfg_result& r) {
  r = pllcfg_result{};
  r.typed_error_ppm = -1.0;
  if (given->size < FIRST_RESULT_SIZE) return false;
  std::memcpy(&r, given, std::min(given->size, sizeof r));
  // 1.6's board_given lies in the tail padding of 1.5's record, which a 1.5 program may
  // leave holding anything: a record too small for the whole board has none.
  if (given->size < BOARD_RESULT_SIZE) r.board_given = 0;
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
  for (const std::uint32_t divider :
       {r.N1, r.N1_HS, r.NC1_LS, r.N2, r.N2_HS, r.N2_LS, r.N31, r.N32}) {
    if (divider == 0) return false;
  }
  return true;
}

void fill_solution(pllcfg_result& r, const divider_plan& plan, const solver_values& values) {
  r.fosc_mhz = values.fosc;
  r.f3_khz = values.f3;
  r.lbw_khz = values.lbw;
  r.error_ppm = values.error_ppm;
  r.input2_f3_khz = values.f3_input2;
  r.output1_error_ppm = values.output1_error_ppm;
  r.output2_error_ppm = values.output2_error_ppm;
  r.output1_actual_mhz = values.output1_mhz;
  r.output2_actual_mhz = values.output2_mhz;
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

// The caller's board as far as its size reaches, parts past it at their defaults; false
// when it is too small to be a board, or a part is NULL with a length.
bool read_board(const pllcfg_board* given, pllcfg_board& b) {
  b = pllcfg_board{};
  if (given->size < FIRST_BOARD_SIZE) return false;
  std::memcpy(&b, given, std::min(given->size, sizeof b));
  b.size = sizeof b;
  return text_part(b.reference_mhz, b.reference_mhz_length) &&
         text_part(b.f3_min_khz, b.f3_min_khz_length) &&
         text_part(b.f3_max_khz, b.f3_max_khz_length) &&
         text_part(b.input1_mhz, b.input1_mhz_length) &&
         text_part(b.output2_mhz, b.output2_mhz_length) &&
         text_part(b.tolerance_ppm, b.tolerance_ppm_length);
}

// A caller's array of records of its own size, each read and written as bytes: the
// caller's records may be of an earlier, smaller version than this library's.
struct records {
  pllcfg_result* first;
  std::size_t capacity;
  std::size_t size;

  char* at(std::size_t i) const { return reinterpret_cast<char*>(first) + i * size; }
  void put(std::size_t i, pllcfg_result r) const {
    r.size = size;
    std::memcpy(at(i), &r, std::min(size, sizeof r));
  }
  // A set's dividers, kept in the record's own N31 and N32 until its plan is written.
  void put_set(std::size_t i, const trade_off_set& set) const {
    std::memcpy(at(i) + offsetof(pllcfg_result, N31), &set.n31, sizeof set.n31);
    std::memcpy(at(i) + offsetof(pllcfg_result, N32), &set.n32, sizeof set.n32);
  }
  trade_off_set set_at(std::size_t i) const {
    trade_off_set set{};
    std::memcpy(&set.n31, at(i) + offsetof(pllcfg_result, N31), sizeof set.n31);
    std::memcpy(&set.n32, at(i) + offsetof(pllcfg_result, N32), sizeof set.n32);
    return set;
  }
};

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

// The checks both formatting calls make before they format: PLLCFG_OK when `result` may
// be formatted, read into `r`.
pllcfg_status readable(const pllcfg_result* result, char* buffer, std::size_t capacity,
                       pllcfg_result& r) {
  if (result == nullptr || (buffer == nullptr && capacity != 0) || !read_result(result, r)) {
    return PLLCFG_INVALID_ARGUMENT;
  }
  if (r.status == PLLCFG_NOT_SOLVED ||
      ((r.status == PLLCFG_OK || r.status == PLLCFG_RULE_BROKEN) && !holds_dividers(r))) {
    return PLLCFG_NOT_SOLVED;
  }
  const bool well_formed = is_program_status(r.status) && formattable_plan(r.plan) &&
                           (r.status != PLLCFG_RULE_BROKEN || r.plan == PLLCFG_PLAN_CHECK) &&
                           text_part(r.argument, r.argument_length) &&
                           text_part(r.number, r.number_length) &&
                           text_part(r.unread, r.unread_length);
  return well_formed ? PLLCFG_OK : PLLCFG_INVALID_ARGUMENT;
}

// A text of at most `Capacity` bytes that `format` writes for a record that may be
// formatted, delivered into the caller's buffer as the formatting calls promise.
template <std::size_t Capacity>
pllcfg_status format_bounded(const pllcfg_result* result, char* buffer, std::size_t capacity,
                             std::size_t* length,
                             std::size_t (*format)(const pllcfg_result&, char*)) {
  pllcfg_result r;
  if (const pllcfg_status refused = readable(result, buffer, capacity, r); refused != PLLCFG_OK) {
    return refused;
  }
  char text[Capacity];
  const std::size_t size = format(r, text);
  return deliver(
      size, [&](char* out) { std::memcpy(out, text, size); }, buffer, capacity, length);
}

// The program's warnings for a record, one a line, in the order it prints them: text
// left unread, then an f3 chosen with no upper limit. Both fit WARNING_CAPACITY.
std::size_t format_warnings(const pllcfg_result& r, char* out) {
  static_assert(F3_LIMIT_WARNING_CAPACITY < WARNING_CAPACITY - 4 * SHOWN_CAPACITY - 64,
                "room for both warnings");
  std::size_t n = format_unread_warning(r, out);
  char f3[F3_LIMIT_WARNING_CAPACITY];
  if (const std::size_t m = format_f3_limit_warning(r, f3); m > 0) {
    if (n > 0) out[n++] = '\n';
    std::memcpy(out + n, f3, m);
    n += m;
  }
  return n;
}

// The board a call was given, read as far as its size reaches (the defaults for NULL);
// false when it cannot be read.
bool board_given(const pllcfg_board* board, pllcfg_board& b) {
  if (board == nullptr) {
    b = pllcfg_board{};
    b.size = sizeof b;
    return true;
  }
  return read_board(board, b);
}

// What a best plan's search worked out, kept for the trade-off's sets.
struct kept_search {
  board on;
  search_setup setup;
};

// The plan for a frequency accepted by `check`, into `r`: its solution, or the status of
// the stage that found none. A best plan's search is kept in `keep` when it is given.
void solve_accepted(const frequency_check& check, const board& on, bool best, pllcfg_result& r,
                    kept_search* keep) {
  divider_plan p{};
  p.out_freq[0] = check.mhz;
  solver_values values{};
  int solved;
  if (!best) {
    solved = plan_setup(p, values);
  } else if (keep == nullptr) {
    solved = best_plan(check.exact, on, p, values);
  } else {
    keep->on = on;
    prepare(check.exact, on, keep->setup);
    solved = best_plan(keep->setup, on, p, values);
  }
  r.frequency_mhz = p.out_freq[0];
  if (solved != 0) {
    // The stage that failed left its sentinel; only the contract's walk has two, and
    // only a window narrower than the default leaves the best plan without a set.
    r.status = best                          ? PLLCFG_NO_PLAN_IN_WINDOW
               : p.N1_HS == NO_N1_HIGH_SPEED ? PLLCFG_NO_N1_SOLUTION
                                             : PLLCFG_NO_N2_SOLUTION;
    return;
  }
  fill_solution(r, p, values);
  // Against the board's reference for the best plan (its own error); the contract's
  // input 2 is always at 114.285 MHz.
  r.typed_error_ppm = !check.exact_known ? -1.0
                      : best             ? values.error_ppm
                                         : exact_error_ppm(check.exact, p.N31, p.N32);
  r.typed_fosc_outside_window =
      check.exact_known && !exact_fosc_in_window(check.exact, p.N1) ? 1 : 0;
}

// A record of the caller's size for `plan`, pointing at the caller's text.
pllcfg_result fresh_record(std::size_t size, pllcfg_plan plan, std::string_view argument) {
  pllcfg_result r{};
  r.size = size;
  r.plan = plan;
  point_at(argument, r.argument, r.argument_length);
  return r;
}

// The board a best plan or a check was given, as the record shows it.
void put_board(pllcfg_result& r, const board_check& on) {
  r.board_given = on.given ? 1 : 0;
  r.reference_mhz = on.reference_mhz;
  r.f3_min_khz = on.f3_min_khz;
  r.f3_max_khz = on.f3_max_khz;
  r.input1_mhz = on.input1_mhz;
  r.output2_mhz = on.output2_mhz;
  // A tolerance of 0 chooses and prints as none; only its record says it was given.
  if (on.tolerance_ppm > 0.0) r.board_given = 1;
  r.tolerance_given = on.tolerance_given ? 1 : 0;
  r.tolerance_ppm = on.tolerance_ppm;
}

// The parts of the argument read and the frequency's status.
void put_frequency(pllcfg_result& r, const frequency_check& check) {
  point_at(check.number, r.number, r.number_length);
  point_at(check.unread, r.unread, r.unread_length);
  r.status = check.status;
}

// The record's message, without its line end, and the record into the caller's, as far
// as its size says; returns its status.
pllcfg_status deliver_record(pllcfg_result& r, pllcfg_result* result) {
  char message[MAX_FORMATTED_LENGTH];
  std::string_view said(message, format_message(r, message));
  if (r.status == PLLCFG_RULE_BROKEN) said = pllcfg_status_text(r.status);
  if (said.ends_with('\n')) said.remove_suffix(1);
  said = part_of(said, 0, sizeof r.message - 1);
  std::memcpy(r.message, said.data(), said.size());
  write_result(r, result);
  return r.status;
}

// pllcfg_solve_board, keeping a best plan's search in `keep` when it is given.
pllcfg_status solve_board(const char* text, size_t length, pllcfg_plan plan,
                          const pllcfg_board* board, pllcfg_result* result, kept_search* keep) {
  pllcfg_board parts;
  const bool readable_board = board_given(board, parts);
  const bool sets_frequency_plan =
      readable_board && (parts.input1_mhz != nullptr || parts.output2_mhz != nullptr);
  const bool sets_tolerance = readable_board && parts.tolerance_ppm != nullptr;
  if (result == nullptr || result->size < FIRST_RESULT_SIZE ||
      (board != nullptr && result->size < BOARD_RESULT_SIZE) ||
      (sets_frequency_plan && result->size < FREQUENCY_PLAN_RESULT_SIZE) ||
      (sets_tolerance && result->size < TOLERANCE_RESULT_SIZE)) {
    return PLLCFG_INVALID_ARGUMENT;
  }
  if ((text == nullptr && length != 0) || !known_plan(plan) || !readable_board) {
    mark_not_solved(result);
    return PLLCFG_INVALID_ARGUMENT;
  }
  const std::string_view argument =
      text == nullptr ? std::string_view() : std::string_view(text, length);
  pllcfg_result r = fresh_record(result->size, plan, argument);
  const bool best = plan == PLLCFG_PLAN_BEST;
  const board_check on = check_board(parts, plan);
  if (on.status != PLLCFG_OK) {
    r.status = on.status;
  } else {
    if (best) put_board(r, on);
    const frequency_check check =
        best ? check_exact_frequency(argument) : check_frequency(argument);
    put_frequency(r, check);
    if (check.status == PLLCFG_OK) solve_accepted(check, on.exact, best, r, keep);
  }
  return deliver_record(r, result);
}

// The caller's divider set, each divider in its range; false when it cannot be read.
bool read_dividers(const pllcfg_dividers* given, typed_dividers& d) {
  if (given == nullptr || given->size < sizeof(pllcfg_dividers)) return false;
  pllcfg_dividers v;
  std::memcpy(&v, given, sizeof v);
  d = {v.N1_HS, v.NC1_LS, v.NC2_LS == 0 ? v.NC1_LS : v.NC2_LS, v.N2_HS, v.N2_LS, v.N31, v.N32,
       v.N1,    v.N2};
  const auto within = [](std::uint32_t value, std::uint32_t least, std::uint32_t most) {
    return value >= least && value <= most;
  };
  return within(d.N1_HS, 1, MOST_TYPED_HIGH_SPEED) && within(d.N2_HS, 1, MOST_TYPED_HIGH_SPEED) &&
         within(d.NC1_LS, 1, MOST_TYPED_DIVIDER) && within(d.NC2_LS, 1, MOST_TYPED_DIVIDER) &&
         within(d.N2_LS, 1, MOST_TYPED_DIVIDER) && within(d.N31, 1, MOST_TYPED_DIVIDER) &&
         within(d.N32, 1, MOST_TYPED_DIVIDER) && within(d.N1, 0, MOST_TYPED_DIVIDER) &&
         within(d.N2, 0, MOST_TYPED_DIVIDER);
}

// The record of a set checked: the set as given, what it produces, the rules it breaks.
void fill_check(pllcfg_result& r, const exact_mhz& requested, const board& on,
                const typed_dividers& d) {
  const checked_set c = check_dividers(requested, on, d);
  r.status = c.broken == 0 ? PLLCFG_OK : PLLCFG_RULE_BROKEN;
  r.frequency_mhz = nearest_double_of(requested);
  r.fosc_mhz = c.fosc;
  r.f3_khz = c.f3;
  r.lbw_khz = c.lbw;
  r.error_ppm = r.typed_error_ppm = c.error_ppm;
  r.input2_f3_khz = c.f3_input2;
  r.N1_HS = d.N1_HS;
  r.NC1_LS = d.NC1_LS;
  r.N1 = d.N1 != 0 ? d.N1 : d.N1_HS * d.NC1_LS;  // below 2^31 (MOST_TYPED_HIGH_SPEED)
  r.N2_HS = d.N2_HS;
  r.N2_LS = d.N2_LS;
  r.N2 = d.N2 != 0 ? d.N2 : d.N2_HS * d.N2_LS;
  r.N31 = r.N33 = r.N34 = d.N31;
  r.N32 = d.N32;
  for (std::uint32_t& ls : r.output_low_speed_dividers) ls = d.NC1_LS;
  r.output_low_speed_dividers[1] = d.NC2_LS;
  for (std::int32_t& code : r.input_range_codes) code = c.input1_rate_code;
  r.input_range_codes[1] = c.input2_rate_code;
  r.broken_rules = c.broken;
  r.output1_actual_mhz = c.output1_mhz;
  r.output2_actual_mhz = c.output2_mhz;
  const drift_range* ranges[] = {&c.input1, &c.input2};
  double* mhz[] = {r.input1_range_mhz, r.input2_range_mhz};
  double* ppm[] = {r.input1_range_ppm, r.input2_range_ppm};
  for (int i = 0; i < 2; ++i) {
    mhz[i][0] = ranges[i]->low_mhz;
    mhz[i][1] = ranges[i]->high_mhz;
    // Where no frequency keeps both windows the ends are crossed, also where the two
    // exact ends round to one double.
    if (ranges[i]->empty && mhz[i][0] <= mhz[i][1]) mhz[i][1] = std::nextafter(mhz[i][0], 0.0);
    ppm[i][0] = ranges[i]->low_ppm;
    ppm[i][1] = ranges[i]->high_ppm;
  }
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
    case PLLCFG_BAD_RATIO:
      return "error in argument - a ratio that cannot be read";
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
    case PLLCFG_NO_PLAN_IN_WINDOW:
      return "No plan in this window";
    case PLLCFG_RULE_BROKEN:
      return "the divider set breaks a rule";
    case PLLCFG_BAD_REFERENCE:
    case PLLCFG_BAD_F3_MIN:
    case PLLCFG_BAD_F3_MAX:
    case PLLCFG_EMPTY_WINDOW:
    case PLLCFG_BOARD_WITHOUT_BEST:
    case PLLCFG_BAD_INPUT1:
    case PLLCFG_BAD_OUTPUT2:
    case PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST:
    case PLLCFG_BAD_TOLERANCE:
    case PLLCFG_TOLERANCE_WITHOUT_BEST:
      // Each a whole literal, so its view ends at a NUL.
      return board_message(status).data();
  }
  return "unknown status";
}

int pllcfg_exit_status(pllcfg_status status) { return exit_status_of(status); }

pllcfg_status pllcfg_solve(const char* text, size_t length, pllcfg_plan plan,
                           pllcfg_result* result) {
  return pllcfg_solve_board(text, length, plan, nullptr, result);
}

pllcfg_status pllcfg_check_board(const pllcfg_board* board, pllcfg_plan plan) {
  // An unknown plan is refused as pllcfg_solve_board refuses it, with a board or without.
  pllcfg_board b;
  if (!formattable_plan(plan) || !board_given(board, b)) return PLLCFG_INVALID_ARGUMENT;
  return check_board(b, plan).status;
}

pllcfg_status pllcfg_solve_board(const char* text, size_t length, pllcfg_plan plan,
                                 const pllcfg_board* board, pllcfg_result* result) {
  return solve_board(text, length, plan, board, result, nullptr);
}

pllcfg_status pllcfg_check_dividers(const char* text, size_t length, const pllcfg_board* board,
                                    const pllcfg_dividers* dividers, pllcfg_result* result) {
  if (result == nullptr || result->size < CHECK_RESULT_SIZE) return PLLCFG_INVALID_ARGUMENT;
  pllcfg_board parts;
  typed_dividers d{};
  if ((text == nullptr && length != 0) || !board_given(board, parts) ||
      !read_dividers(dividers, d)) {
    mark_not_solved(result);
    return PLLCFG_INVALID_ARGUMENT;
  }
  const std::string_view argument =
      text == nullptr ? std::string_view() : std::string_view(text, length);
  pllcfg_result r = fresh_record(result->size, PLLCFG_PLAN_CHECK, argument);
  // The board as the best plan takes it, but for the tolerance.
  const board_check on = check_board(parts, PLLCFG_PLAN_CHECK);
  if (on.status != PLLCFG_OK) {
    r.status = on.status;
  } else {
    put_board(r, on);
    const frequency_check check = check_exact_frequency(argument);
    put_frequency(r, check);
    if (check.status == PLLCFG_OK) fill_check(r, check.exact, on.exact, d);
  }
  return deliver_record(r, result);
}

pllcfg_status pllcfg_trade_off(const char* text, size_t length, const pllcfg_board* board,
                               pllcfg_result* results, size_t capacity, size_t result_size,
                               size_t* count) {
  pllcfg_board parts;
  if (count == nullptr || (results == nullptr && capacity != 0) ||
      result_size < BOARD_RESULT_SIZE || (text == nullptr && length != 0) ||
      !board_given(board, parts) ||
      ((parts.input1_mhz != nullptr || parts.output2_mhz != nullptr) &&
       result_size < FREQUENCY_PLAN_RESULT_SIZE) ||
      (parts.tolerance_ppm != nullptr && result_size < TOLERANCE_RESULT_SIZE)) {
    return PLLCFG_INVALID_ARGUMENT;
  }
  *count = 0;
  // The best plan first: its checks, messages and record are every set's but for the
  // plan, and a refusal is the whole answer.
  // Its search is kept: the walk starts from its set, and each set's plan is filled from
  // it.
  pllcfg_result best;
  pllcfg_result_init(&best);
  kept_search search;
  const pllcfg_status status = solve_board(text, length, PLLCFG_PLAN_BEST, board, &best, &search);
  records caller{results, capacity, result_size};
  if (status != PLLCFG_OK) {
    // Only where the caller gave room: with none, results may be NULL.
    if (capacity > 0) caller.put(0, best);
    return status;
  }
  const trade_off_set best_set{best.N31, best.N32};
  // The sets come from the last to the first, and only their dividers are kept, in the
  // caller's own records, until all are known: the k-th found goes to record k and the
  // list is turned round; when they do not all fit, a second pass puts the first
  // `capacity` in place.
  struct placing {
    records* to;
    std::size_t found, total;  // total: 0 in the first pass
  } place{&caller, 0, 0};
  const trade_off_visit keep = [](void* context, const trade_off_set& set) {
    placing& p = *static_cast<placing*>(context);
    const std::size_t at = p.total == 0 ? p.found : p.total - 1 - p.found;
    if (at < p.to->capacity) p.to->put_set(at, set);
    ++p.found;
  };
  const std::size_t total = walk_trade_off(search.setup, best_set, keep, &place);
  if (total <= capacity) {
    for (std::size_t i = 0, j = total; i + 1 < j; ++i, --j) {
      const trade_off_set first = caller.set_at(i);
      caller.put_set(i, caller.set_at(j - 1));
      caller.put_set(j - 1, first);
    }
  } else {
    place = {&caller, 0, total};
    walk_trade_off(search.setup, best_set, keep, &place);
  }
  for (std::size_t i = 0; i < std::min(total, capacity); ++i) {
    divider_plan p{};
    solver_values values{};
    plan_of_set(search.setup, search.on, caller.set_at(i), p, values);
    pllcfg_result r = best;
    fill_solution(r, p, values);
    r.typed_error_ppm = values.error_ppm;
    caller.put(i, r);
  }
  *count = total;
  return total <= capacity ? PLLCFG_OK : PLLCFG_BUFFER_TOO_SMALL;
}

pllcfg_status pllcfg_format_report(const pllcfg_result* result, char* buffer, size_t capacity,
                                   size_t* length) {
  return format_bounded<PRINTED_CAPACITY>(result, buffer, capacity, length, format_printed);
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

pllcfg_status pllcfg_format_warning(const pllcfg_result* result, char* buffer, size_t capacity,
                                    size_t* length) {
  return format_bounded<WARNING_CAPACITY>(result, buffer, capacity, length, format_warnings);
}

pllcfg_status pllcfg_format_board_error(const pllcfg_board* board, pllcfg_plan plan, char* buffer,
                                        size_t capacity, size_t* length) {
  pllcfg_board b;
  if (!formattable_plan(plan) || !board_given(board, b) || (buffer == nullptr && capacity != 0)) {
    return PLLCFG_INVALID_ARGUMENT;
  }
  const pllcfg_status status = check_board(b, plan).status;
  char text[BOARD_ERROR_CAPACITY];
  const std::size_t size = status == PLLCFG_OK ? 0 : format_board_error(b, status, text);
  return deliver(
      size, [&](char* out) { std::memcpy(out, text, size); }, buffer, capacity, length);
}

}  // extern "C"
