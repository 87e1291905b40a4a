/*
 * pllcfg: the divider ratios of the Si5328 clock multiplier for one output frequency.
 *
 * The library behind the pllcfg program, for C99 and C++. One call reads a frequency
 * text and solves it into a pllcfg_result; two more turn that result into the exact bytes
 * the program prints: its report (or message) and its --json record.
 *
 *   pllcfg_result r;
 *   pllcfg_result_init(&r);   // status PLLCFG_NOT_SOLVED until a solve fills it
 *   if (pllcfg_solve("8.13", 4, PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_OK)
 *     printf("N2_LS=%u\n", (unsigned)r.N2_LS);          // 574350
 *
 * Every call is safe from any number of threads at once: the library keeps no state,
 * allocates nothing the caller must free, and writes to no stream. A call given a NULL
 * pointer, a buffer too small or a text of any length or bytes returns a status; none
 * crashes.
 *
 * Build with `find_package(pllcfg CONFIG)` and `pllcfg::pllcfg` (or
 * `pllcfg::pllcfg_static`), or `pkg-config --cflags --libs pllcfg`.
 */
#ifndef PLLCFG_PLLCFG_H
#define PLLCFG_PLLCFG_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* The version of this header. pllcfg_version_number() gives the library's own, which a
 * program linked against a shared library may find newer than the header it was built
 * with. The major version is the shared library's soname: libpllcfg.so.1. */
#define PLLCFG_VERSION_MAJOR 1
#define PLLCFG_VERSION_MINOR 14
#define PLLCFG_VERSION_PATCH 0
#define PLLCFG_VERSION_NUMBER \
  (PLLCFG_VERSION_MAJOR * 10000 + PLLCFG_VERSION_MINOR * 100 + PLLCFG_VERSION_PATCH)
#define PLLCFG_STRINGIFY_(x) #x
#define PLLCFG_STRINGIFY(x) PLLCFG_STRINGIFY_(x)
#define PLLCFG_VERSION_STRING            \
  PLLCFG_STRINGIFY(PLLCFG_VERSION_MAJOR) \
  "." PLLCFG_STRINGIFY(PLLCFG_VERSION_MINOR) "." PLLCFG_STRINGIFY(PLLCFG_VERSION_PATCH)

/* Marks what the shared library exports; everything else in it is hidden. */
#if defined(__GNUC__) && !defined(_WIN32)
#define PLLCFG_API __attribute__((visibility("default")))
#else
#define PLLCFG_API
#endif

/* In C++ the two enumerations below have a fixed type, the one C gives them (unsigned
 * int, as GCC and Clang choose where no value is negative), so that a value outside the
 * list, which a caller may pass or a record may hold, is still a value the library can
 * read and refuse, whatever the compiler assumes (-fstrict-enums). */
#ifdef __cplusplus
#define PLLCFG_ENUM_TYPE_ : unsigned int
#else
#define PLLCFG_ENUM_TYPE_
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Which divider set to compute. */
typedef enum pllcfg_plan PLLCFG_ENUM_TYPE_ {
  /* The register contract's walk, as `pllcfg F` prints it: the frequency read in single
   * precision, N1 the smallest in the oscillator window, N2 walked upward until f3
   * would fall under 2 kHz. */
  PLLCFG_PLAN_CONTRACT = 0,
  /* As `pllcfg --best F`: of every valid divider set for the decimal exactly as typed,
   * the one whose input 2 comes closest to input 1, chosen in exact integers; on the
   * board pllcfg_solve_board is given, or input 2 at 114.285 MHz, f3 from 2 kHz up, and
   * input 1 and output 2 at F. */
  PLLCFG_PLAN_BEST = 1,
  /* Since 1.11, as `pllcfg --check`: a divider set given by the caller, checked on a
   * board (pllcfg_check_dividers fills records of it; the solving calls refuse it). */
  PLLCFG_PLAN_CHECK = 2
} pllcfg_plan;

/* What a call found. The first group is what the program says about a frequency, each
 * with its message and exit status (pllcfg_exit_status); the second is the library's
 * own word about a call made wrongly, which the program never meets. */
typedef enum pllcfg_status PLLCFG_ENUM_TYPE_ {
  PLLCFG_OK = 0,              /* the divider ratios were found: exit status 0 */
  PLLCFG_NO_N1_SOLUTION = 1,  /* "No N1 solution found for freq ...": 1 (never within range) */
  PLLCFG_NO_N2_SOLUTION = 2,  /* "No N2 solution found for freq ...": 1 */
  PLLCFG_NOT_A_FLOAT = 3,     /* "error in argument - not a float": 2 */
  PLLCFG_BELOW_RANGE = 4,     /* the 0.008 MHz message: 2 */
  PLLCFG_ABOVE_RANGE = 5,     /* the 808 MHz message: 2 */
  PLLCFG_TOO_MANY_DIGITS = 6, /* the best plan's 19-digit limit: 2 */
  /* A line of input longer than PLLCFG_MAX_LINE_BYTES that a reader of lines (the
   * --json filter) did not read: 2. pllcfg_solve never returns it; a reader sets it in
   * a result of its own, with the line's beginning as the argument, to format it. */
  PLLCFG_LINE_TOO_LONG = 7,
  /* Since 1.6, the board of pllcfg_solve_board (its options in the program, --ref,
   * --f3-min and --f3-max), each refused with exit status 2 before any frequency is
   * read: input 2's frequency, the window's minimum or its maximum is not a plain
   * decimal in range; the minimum is above the maximum; a board for the contract's plan. */
  PLLCFG_BAD_REFERENCE = 8,
  PLLCFG_BAD_F3_MIN = 9,
  PLLCFG_BAD_F3_MAX = 10,
  PLLCFG_EMPTY_WINDOW = 11,
  PLLCFG_BOARD_WITHOUT_BEST = 12,
  /* No valid divider set has both phase detectors in the board's window: 1. With input
   * 1 or output 2 set, the message names them too ("No plan for freq ... with input 1
   * at ..."): no N1 may divide output 2, or no N31 lock input 1 within the window. */
  PLLCFG_NO_PLAN_IN_WINDOW = 13,
  /* Since 1.8, the board's input 1 and output 2 (in the program --in1 and --out2), each
   * refused with exit status 2 as the parts above: input 1's or output 2's frequency is
   * not a plain decimal in range; input 1 or output 2 for the contract's plan. */
  PLLCFG_BAD_INPUT1 = 14,
  PLLCFG_BAD_OUTPUT2 = 15,
  PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST = 16,
  /* Since 1.11: a divider set checked (pllcfg_check_dividers) breaks a rule, which
   * broken_rules names: 1. The record holds the set and what it produces, as for
   * PLLCFG_OK, and the report names each rule broken. */
  PLLCFG_RULE_BROKEN = 17,
  /* Since 1.13: the frequency of a best plan or a check written as a ratio (plain
   * decimals joined by '*' and '/', read left to right, as "148.5/1.001") that cannot be
   * read: a number missing beside an operator, a character other than digits and one
   * point a number, a number of more than 19 significant digits, more than 16 numbers,
   * a division by zero, or a value whose numerator or denominator in lowest terms is
   * 2^64 or more: 2. A ratio out of range is PLLCFG_BELOW_RANGE or PLLCFG_ABOVE_RANGE. */
  PLLCFG_BAD_RATIO = 18,
  /* Since 1.14: the outputs' tolerance (in the program --tolerance) is not a plain
   * decimal of ppm from 0 to 100; a tolerance for the contract's plan: 2. */
  PLLCFG_BAD_TOLERANCE = 19,
  PLLCFG_TOLERANCE_WITHOUT_BEST = 20,

  PLLCFG_INVALID_ARGUMENT = 64, /* a NULL pointer, an unknown plan, a result's size too small */
  PLLCFG_BUFFER_TOO_SMALL = 65, /* the text did not fit; its length is returned */
  PLLCFG_OUT_OF_MEMORY = 66,    /* no longer returned since 1.5, which needs no memory */
  /* A record that holds no solution: pllcfg_result_init marks it so, and it stays so
   * until pllcfg_solve fills it. Neither formatting call formats it. */
  PLLCFG_NOT_SOLVED = 67
} pllcfg_status;

/* The longest line the --json filter reads as a frequency (see PLLCFG_LINE_TOO_LONG). */
#define PLLCFG_MAX_LINE_BYTES 4096

/* Room for the longest message, its terminating NUL included. */
#define PLLCFG_MESSAGE_CAPACITY 128

/* One frequency solved: everything a `pllcfg --json` record holds.
 *
 * It may grow at its end in later versions. `size` says how much of it the caller has:
 * set it to sizeof(pllcfg_result) before the first call (pllcfg_result_init does), and
 * a newer library fills and reads only that much of it. */
typedef struct pllcfg_result {
  size_t size;
  pllcfg_plan plan;
  pllcfg_status status;
  /* The text given to pllcfg_solve, the part of it read as the number, and the text
   * after that number when it holds more than blanks. They point into the caller's
   * text, valid as long as it is; a part of length 0 is NULL. */
  const char* argument;
  size_t argument_length;
  const char* number;
  size_t number_length;
  const char* unread;
  size_t unread_length;
  /* The program's message for a status other than PLLCFG_OK, without its line end;
   * empty for PLLCFG_OK. */
  char message[PLLCFG_MESSAGE_CAPACITY];

  /* The values only with PLLCFG_OK, zero otherwise; but frequency_mhz also with the two
   * no-solution statuses, whose message names it. Frequencies in MHz, f3 and LBW in
   * kHz, the error in ppm, each the double the program prints. */
  double frequency_mhz; /* F: as read in single precision (contract), or the decimal typed (best) */
  double fosc_mhz;      /* the oscillator, F x N1, 4850 to 5670 MHz */
  double f3_khz;        /* the phase detector, fosc / N2, never below 2 kHz */
  double lbw_khz;       /* f3 / 25 */
  double error_ppm;     /* how far the output that input 2 (114.285 MHz) gives lies from F */
  /* The divider ratios, with the register names the report prints. */
  uint32_t N1, N1_HS, NC1_LS;  /* output: N1 = N1_HS x NC1_LS */
  uint32_t N2, N2_HS, N2_LS;   /* feedback: N2 = N2_HS x N2_LS */
  uint32_t N31, N32, N33, N34; /* inputs 1-4; N31 x N1 = N2 */
  uint32_t output_low_speed_dividers[4];
  int32_t input_range_codes[4]; /* 0 below 27 MHz, then 54, 105, 215, 435; else 5 */
  /* Input 2's error in ppm against F exactly as typed, |114.285 x N31 / N32 - F| / F
   * for the decimal text itself, computed exactly and rounded once: the one measure on
   * which the two plans compare (for the best plan it is error_ppm; the contract's
   * error_ppm is against F as read in single precision). -1 for a text of more than 19
   * significant digits, which has no exact F here. */
  double typed_error_ppm;
  /* 1 when fosc for F exactly as typed, F x N1, lies outside 4850 to 5670 MHz. The
   * contract's plan keeps fosc in the window for F as read in single precision; for a
   * few texts the decimal typed lies just outside it (28 of the 992,001 texts of the
   * 1 Hz steps from 0.008 to 1 MHz, by at most 43 ppb). Never for the best plan. */
  int32_t typed_fosc_outside_window;
  /* Since 1.6. The board the best plan was chosen for, when pllcfg_solve_board was
   * given any part of one (board_given 1; otherwise 0, for the defaults: input 2 at
   * 114.285 MHz, f3 from 2 kHz up): the doubles nearest the decimals given, in MHz and
   * kHz, f3_max_khz 0 for no maximum. The text forms print it after the report. */
  int32_t board_given;
  double reference_mhz;
  double f3_min_khz;
  double f3_max_khz;
  /* Since 1.8. Input 1's and output 2's frequencies when the board sets them (the
   * doubles nearest the decimals given, in MHz), else 0: at F. The report then prints
   * NC2_LS (output_low_speed_dividers[1]) after NC1_LS when output 2 is set. */
  double input1_mhz;
  double output2_mhz;
  /* Since 1.8. Input 2's phase detector, reference / N32 in kHz, for the best plan (the
   * double nearest its exact value, as f3_khz is input 1's); 0 for the contract's plan. */
  double input2_f3_khz;
  /* Since 1.11. For a check (plan PLLCFG_PLAN_CHECK): the rules the set breaks, the
   * pllcfg_rule bits, 0 when it keeps them all; and the frequencies its outputs 1 and 2
   * run at, fosc / (N1_HS x NC1_LS) and fosc / (N1_HS x NC2_LS), with fosc = input 1 x
   * N2 / N31 locked to input 1. Zero for the plans. */
  uint32_t broken_rules;
  double output1_actual_mhz;
  double output2_actual_mhz;
  /* Since 1.11, for a check: how far each input may drift, with these dividers, while
   * fosc stays from 4850 to 5670 MHz and that input's f3 in the window:
   * [low, high] in MHz (input 1: from max(4850 x N31 / N2, f3 minimum x N31 / 1000) to
   * min(5670 x N31 / N2, f3 maximum x N31 / 1000); input 2 the same with N32), the
   * doubles nearest the exact ends, and the same ends in ppm from the input's frequency.
   * Where no frequency keeps both windows (a set that breaks a rule), low > high. Zero
   * for the plans. */
  double input1_range_mhz[2];
  double input2_range_mhz[2];
  double input1_range_ppm[2];
  double input2_range_ppm[2];
  /* Since 1.14. For a best plan on a board that gives the outputs' tolerance
   * (tolerance_given 1): the tolerance in ppm, and how far outputs 1 and 2 lie from their
   * frequencies after the dividers, (achieved - wanted) / wanted in ppm, signed, the
   * double nearest the exact value (0 where exact); output1_actual_mhz and
   * output2_actual_mhz then hold what they run at. Zero otherwise. */
  int32_t tolerance_given;
  double tolerance_ppm;
  double output1_error_ppm;
  double output2_error_ppm;
} pllcfg_result;

/* Since 1.11: the rules a checked divider set may break, bits of broken_rules. */
typedef enum pllcfg_rule PLLCFG_ENUM_TYPE_ {
  PLLCFG_RULE_N1_HS = 1,       /* N1_HS from 6 to 11 */
  PLLCFG_RULE_NC1_LS = 2,      /* NC1_LS 1 or even, up to 2^20 - 2 */
  PLLCFG_RULE_NC2_LS = 4,      /* NC2_LS 1 or even, up to 2^20 - 2 */
  PLLCFG_RULE_N2_HS = 8,       /* N2_HS from 4 to 11 */
  PLLCFG_RULE_N2_LS = 16,      /* N2_LS even, from 2 to 2^20 */
  PLLCFG_RULE_N1 = 32,         /* N1, where given, is N1_HS x NC1_LS */
  PLLCFG_RULE_N2 = 64,         /* N2, where given, is N2_HS x N2_LS */
  PLLCFG_RULE_FOSC = 128,      /* fosc from 4850 to 5670 MHz */
  PLLCFG_RULE_F3 = 256,        /* input 1's f3 (input 1 / N31) in the window */
  PLLCFG_RULE_F3_INPUT2 = 512, /* input 2's f3 (its frequency / N32) in the window */
  PLLCFG_RULE_OUTPUT1 = 1024,  /* output 1 at F exactly */
  PLLCFG_RULE_OUTPUT2 = 2048   /* output 2 at its frequency (F unless set) exactly */
} pllcfg_rule;

/* Since 1.11: a divider set to check, with the register names the report prints, each
 * from 1 to 16777215 (2^24 - 1), N1_HS and N2_HS to 99: every divider of the chip is
 * below 2^21, and a value past its register's range is checked and breaks that rule.
 * Set `size` to sizeof(pllcfg_dividers). */
typedef struct pllcfg_dividers {
  size_t size;
  uint32_t N1_HS, NC1_LS;
  uint32_t NC2_LS; /* output 2's; 0: as NC1_LS */
  uint32_t N2_HS, N2_LS;
  uint32_t N31, N32;
  uint32_t N1, N2; /* 0 where not given; else checked against the products */
} pllcfg_dividers;

/* Since 1.6: the board a best plan is chosen for, the frequency of input 2 and the
 * window both phase detectors must lie in, ends included (input 1's f3 = in1 / N31, the
 * one the report prints, and input 2's reference / N32); since 1.8 also the
 * frequencies of input 1 (inputs 3 and 4 follow it) and of output 2 (outputs 3 and 4
 * stay at F). Each is a text of `length` bytes, a plain decimal (digits with at most
 * one point, as "25" or "38.88", of at most 19 significant digits), or NULL for its
 * default. Set `size` to sizeof(pllcfg_board), as `pllcfg_board board = {sizeof
 * board};` does; a board of 1.6's size has no input 1 or output 2. */
typedef struct pllcfg_board {
  size_t size;
  const char* reference_mhz; /* 0.008 to 808 MHz; default 114.285 */
  size_t reference_mhz_length;
  const char* f3_min_khz; /* at least 2 kHz, the chip's floor; default 2 */
  size_t f3_min_khz_length;
  const char* f3_max_khz; /* at least the minimum; default none */
  size_t f3_max_khz_length;
  const char* input1_mhz; /* since 1.8: 0.008 to 808 MHz; default F */
  size_t input1_mhz_length;
  const char* output2_mhz; /* since 1.8: 0.008 to 808 MHz; default F */
  size_t output2_mhz_length;
  /* Since 1.14: how far each output may lie from its frequency, a plain decimal of ppm
   * from 0 to 100; default 0, both exact. Above 0, a set is valid when |fosc / (N1_HS x
   * NC1_LS) - F| <= PPM x 10^-6 x F, and output 2 the same with its own NC2_LS (NC1_LS
   * where output 2 is not set); the best plan is then chosen by the lowest input 2 error,
   * the smaller N31, the lower output 1 error, the lower output 2 error, the smaller N1,
   * N1_HS, N32, N2, N2_HS and NC2_LS. A board that gives it needs a result of 1.14's
   * size. */
  const char* tolerance_ppm;
  size_t tolerance_ppm_length;
} pllcfg_board;

/* Clears `result`, sets its size and marks it PLLCFG_NOT_SOLVED: call it once before
 * the first pllcfg_solve. A record set up otherwise (zeroed, or only its size set)
 * holds no divider: the formatting calls take it for what it is, PLLCFG_NOT_SOLVED. */
static inline void pllcfg_result_init(pllcfg_result* result) {
  memset(result, 0, sizeof *result);
  result->size = sizeof *result;
  result->status = PLLCFG_NOT_SOLVED;
}

/* The library's version, as PLLCFG_VERSION_NUMBER (11400 for 1.14.0) and as text. */
PLLCFG_API unsigned pllcfg_version_number(void);
PLLCFG_API const char* pllcfg_version_string(void);

/* A status's meaning in a few words: for the program's statuses, its message without
 * the frequency ("No N2 solution found"), the whole message for a board's; "unknown
 * status" for a code not listed. */
PLLCFG_API const char* pllcfg_status_text(pllcfg_status status);

/* The exit status the program ends with for `status`: 0, 1 or 2; -1 for the library's
 * own statuses and unknown codes. */
PLLCFG_API int pllcfg_exit_status(pllcfg_status status);

/* Reads `length` bytes of `text` (any bytes: NUL ends nothing) as the program reads its
 * argument in `pllcfg TEXT`, or `pllcfg --best TEXT` with PLLCFG_PLAN_BEST: the same
 * number syntax, range checks, messages and plan. Fills `result` (up to result->size)
 * and returns its status. PLLCFG_INVALID_ARGUMENT for a NULL text with a nonzero length
 * or an unknown plan, with `result` cleared and marked PLLCFG_NOT_SOLVED, so that no
 * earlier solution stays in it; and for a NULL result or a size below that of the first
 * version 1.4.0's record, with `result` untouched. */
PLLCFG_API pllcfg_status pllcfg_solve(const char* text, size_t length, pllcfg_plan plan,
                                      pllcfg_result* result);

/* Since 1.6: pllcfg_solve for the best plan on `board` (NULL: the defaults, as
 * pllcfg_solve). A board refused (pllcfg_check_board) is the status and message of
 * `result`; a frequency with no valid set in the window, PLLCFG_NO_PLAN_IN_WINDOW. A
 * result smaller than version 1.6's, which cannot hold the board, is refused as
 * PLLCFG_INVALID_ARGUMENT, untouched, when a board is given; so is one smaller than
 * 1.8's when the board sets input 1 or output 2, and one smaller than 1.14's when it
 * gives the outputs' tolerance. */
PLLCFG_API pllcfg_status pllcfg_solve_board(const char* text, size_t length, pllcfg_plan plan,
                                            const pllcfg_board* board, pllcfg_result* result);

/* Since 1.6: whether pllcfg_solve_board takes `board` for `plan`: PLLCFG_OK (for a NULL
 * board too), or the status that refuses it, whose pllcfg_status_text is the message
 * the program prints; PLLCFG_INVALID_ARGUMENT for a size below the first
 * pllcfg_board's, a text NULL with a length, or a plan that is neither of the two. Since
 * 1.14 also for PLLCFG_PLAN_CHECK, the board pllcfg_check_dividers takes: every part but
 * the tolerance (PLLCFG_TOLERANCE_WITHOUT_BEST). */
PLLCFG_API pllcfg_status pllcfg_check_board(const pllcfg_board* board, pllcfg_plan plan);

/* Since 1.11, as `pllcfg --check`: checks `dividers` for the frequency `text` on
 * `board` (NULL: the defaults), which are read and refused as pllcfg_solve_board reads
 * them for the best plan. Fills `result` with the set as given (N1 and N2 as given, or
 * the products), what it produces locked to input 1 (fosc = input 1 x N2 / N31, f3,
 * LBW, input 2's f3 and error, the outputs' frequencies), the drift ranges, and the
 * rules it breaks; returns PLLCFG_OK when it keeps them all, PLLCFG_RULE_BROKEN when
 * not. PLLCFG_INVALID_ARGUMENT for a NULL result or one smaller than 1.11's (untouched),
 * NULL dividers, their size too small, a divider 0 or above 16777215, or what
 * pllcfg_solve_board refuses so (with `result` marked PLLCFG_NOT_SOLVED). */
PLLCFG_API pllcfg_status pllcfg_check_dividers(const char* text, size_t length,
                                               const pllcfg_board* board,
                                               const pllcfg_dividers* dividers,
                                               pllcfg_result* result);

/* Since 1.7: the trade-off between f3 and input 2's error, as `pllcfg --json --best
 * --trade-off TEXT` lists it: of the valid divider sets on `board` (NULL: the defaults),
 * those that no other beats on both input 1's f3 (F / N31) and input 2's error, one per
 * f3, the one the best plan prefers; from the highest f3 to the lowest error, whose set
 * is the best plan of pllcfg_solve_board. Each set is a record as pllcfg_solve_board
 * fills it for its best plan, so that both formatting calls take it.
 *
 * `results` is an array of `capacity` records of `result_size` bytes each, the size of
 * the caller's pllcfg_result (at least version 1.6's); each record written gets that
 * size, whatever it held before. *count is set to the number of sets. PLLCFG_OK when
 * all of them fit; PLLCFG_BUFFER_TOO_SMALL when they do not, with the first `capacity`
 * of them written: call again with *count records (fronts near a simple ratio, or with
 * a reference of a few kHz, run to tens of thousands of sets). When the frequency or
 * the board is refused, or no set lies in the window, *count is 0, the status is
 * returned, and results[0], if there is room for it, holds the record
 * pllcfg_solve_board gives for it. PLLCFG_INVALID_ARGUMENT, with nothing written, for a
 * NULL count, NULL results with a capacity, a smaller result_size, a NULL text with a
 * length, or a board that pllcfg_check_board finds PLLCFG_INVALID_ARGUMENT. */
PLLCFG_API pllcfg_status pllcfg_trade_off(const char* text, size_t length,
                                          const pllcfg_board* board, pllcfg_result* results,
                                          size_t capacity, size_t result_size, size_t* count);

/* The exact bytes the program prints on standard output for `result`: the banner and
 * register report, or the message (after the banner for a status of 1). Lines end in
 * CR LF, as the register contract prints them, and the 808 MHz message ends with none.
 *
 * Both formatting calls write the text and a terminating NUL into `buffer` when
 * `capacity` holds them, set *length (when `length` is not NULL) to the text's length
 * without the NUL, and return PLLCFG_OK. When it does not, they write only an empty
 * string (capacity > 0), still set *length, and return PLLCFG_BUFFER_TOO_SMALL: call
 * with NULL and 0 to learn the length. PLLCFG_NOT_SOLVED, with nothing written, for a
 * record that holds no solution; PLLCFG_INVALID_ARGUMENT for a NULL result, a NULL
 * buffer with a capacity, a result of an unknown status or plan, or a text part that is
 * NULL with a length. */
PLLCFG_API pllcfg_status pllcfg_format_report(const pllcfg_result* result, char* buffer,
                                              size_t capacity, size_t* length);

/* The line `pllcfg --json` (with PLLCFG_PLAN_BEST, `pllcfg --json --best`) prints for
 * `result`: one JSON object and its line feed. */
PLLCFG_API pllcfg_status pllcfg_format_json(const pllcfg_result* result, char* buffer,
                                            size_t capacity, size_t* length);

/* Since 1.7: the warning the program prints on standard error, without its line end,
 * when text after the number was not read, escaped and cut so that any bytes make one
 * short line: pllcfg: warning: read "8,13" as 8 MHz; ",13" was not read. Since 1.10,
 * after it on a line of its own (a "\n" between them), the warning for a best plan on a
 * board given without an f3 maximum whose f3, input 1's or input 2's, lies above 2 MHz:
 * pllcfg: warning: f3 is 25000 kHz and no upper limit was applied to it; give your
 * phase detector's with --f3-max KHZ. An empty text when neither applies. Filled and
 * returned as the formatting calls above do. */
PLLCFG_API pllcfg_status pllcfg_format_warning(const pllcfg_result* result, char* buffer,
                                               size_t capacity, size_t* length);

/* Since 1.10: the message the program prints on standard error, after "pllcfg: " and
 * without its line end, for `board` refused for `plan`: for a value refused, the
 * option, the value as given (escaped and cut as the warning's parts are) and what is
 * wrong with it, then the rule (its pllcfg_status_text past the option):
 *   error in option --in1 - "156.25MHz" has a unit after the number: input 1's frequency
 *   is a plain decimal number of MHz from 0.008 to 808, of at most 19 digits
 * and for the other refusals their pllcfg_status_text. An empty text for a board taken
 * (NULL too). PLLCFG_INVALID_ARGUMENT where pllcfg_check_board returns it; otherwise
 * filled and returned as the formatting calls above do. */
PLLCFG_API pllcfg_status pllcfg_format_board_error(const pllcfg_board* board, pllcfg_plan plan,
                                                   char* buffer, size_t capacity, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* PLLCFG_PLLCFG_H */
