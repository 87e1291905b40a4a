/*
 * pllcfg: the divider ratios of the Si5328 clock multiplier for one output frequency.
 *
 * The library behind the pllcfg program, for C99 and C++. One call reads a frequency
 * text and solves it into a pllcfg_result; two more turn that result into the exact bytes
 * the program prints: its report (or message) and its --json record.
 *
 *   pllcfg_result r;
 *   pllcfg_result_init(&r);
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
#define PLLCFG_VERSION_MINOR 4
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

#ifdef __cplusplus
extern "C" {
#endif

/* Which divider set to compute. */
typedef enum pllcfg_plan {
  /* The register contract's walk, as `pllcfg F` prints it: the frequency read in single
   * precision, N1 the smallest in the oscillator window, N2 walked upward until f3
   * would fall under 2 kHz. */
  PLLCFG_PLAN_CONTRACT = 0,
  /* As `pllcfg --best F`: of every valid divider set for the decimal exactly as typed,
   * the one whose input 2 comes closest to it, chosen in exact integers. */
  PLLCFG_PLAN_BEST = 1
} pllcfg_plan;

/* What a call found. The first group is what the program says about a frequency, each
 * with its message and exit status (pllcfg_exit_status); the second is the library's
 * own word about a call made wrongly, which the program never meets. */
typedef enum pllcfg_status {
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

  PLLCFG_INVALID_ARGUMENT = 64, /* a NULL pointer, an unknown plan, a result's size too small */
  PLLCFG_BUFFER_TOO_SMALL = 65, /* the text did not fit; its length is returned */
  PLLCFG_OUT_OF_MEMORY = 66     /* the JSON record's working memory could not be had */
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
} pllcfg_result;

/* Clears `result` and sets its size: call it once before the first pllcfg_solve. */
static inline void pllcfg_result_init(pllcfg_result* result) {
  memset(result, 0, sizeof *result);
  result->size = sizeof *result;
}

/* The library's version, as PLLCFG_VERSION_NUMBER (10400 for 1.4.0) and as text. */
PLLCFG_API unsigned pllcfg_version_number(void);
PLLCFG_API const char* pllcfg_version_string(void);

/* A status's meaning in a few words: for the program's statuses, its message without
 * the frequency ("No N2 solution found"); "unknown status" for a code not listed. */
PLLCFG_API const char* pllcfg_status_text(pllcfg_status status);

/* The exit status the program ends with for `status`: 0, 1 or 2; -1 for the library's
 * own statuses and unknown codes. */
PLLCFG_API int pllcfg_exit_status(pllcfg_status status);

/* Reads `length` bytes of `text` (any bytes: NUL ends nothing) as the program reads its
 * argument in `pllcfg TEXT`, or `pllcfg --best TEXT` with PLLCFG_PLAN_BEST: the same
 * number syntax, range checks, messages and plan. Fills `result` (up to result->size)
 * and returns its status; PLLCFG_INVALID_ARGUMENT, with `result` untouched, for a NULL
 * result, a NULL text with a nonzero length, an unknown plan or a size below that of
 * version 1.4. */
PLLCFG_API pllcfg_status pllcfg_solve(const char* text, size_t length, pllcfg_plan plan,
                                      pllcfg_result* result);

/* The exact bytes the program prints on standard output for `result`: the banner and
 * register report, or the message (after the banner for a status of 1). Lines end in
 * CR LF, as the register contract prints them, and the 808 MHz message ends with none.
 *
 * Both formatting calls write the text and a terminating NUL into `buffer` when
 * `capacity` holds them, set *length (when `length` is not NULL) to the text's length
 * without the NUL, and return PLLCFG_OK. When it does not, they write only an empty
 * string (capacity > 0), still set *length, and return PLLCFG_BUFFER_TOO_SMALL: call
 * with NULL and 0 to learn the length. PLLCFG_INVALID_ARGUMENT for a NULL result, a
 * NULL buffer with a capacity, or a result of an unknown status. */
PLLCFG_API pllcfg_status pllcfg_format_report(const pllcfg_result* result, char* buffer,
                                              size_t capacity, size_t* length);

/* The line `pllcfg --json` (with PLLCFG_PLAN_BEST, `pllcfg --json --best`) prints for
 * `result`: one JSON object and its line feed. */
PLLCFG_API pllcfg_status pllcfg_format_json(const pllcfg_result* result, char* buffer,
                                            size_t capacity, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* PLLCFG_PLLCFG_H */
