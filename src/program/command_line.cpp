#include "program/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "program/console.h"
#include "program/diagnostics.h"
#include "program/divider_words.h"
#include "program/formatted.h"
#include "program/json_lines.h"
#include "text/exit_status.h"
#include "text/messages.h"

using pllcfg::EXIT_READ_ERROR;
using pllcfg::EXIT_REPORT;
using pllcfg::EXIT_USAGE;
using pllcfg::EXIT_WRITE_ERROR;

namespace {

// Help for people at a terminal, with plain line feeds like any other Unix tool's.
constexpr std::string_view HELP =
    "Usage: pllcfg [--best [--trade-off] [BOARD]] FREQUENCY\n"
    "       pllcfg --json [--best [--trade-off] [BOARD]] [FREQUENCY...]\n"
    "       pllcfg [--json] --check [BOARD] [NAME=VALUE...] FREQUENCY\n"
    "\n"
    "Computes the divider ratios of the Si5328 clock multiplier for an output\n"
    "frequency in MHz, from 0.008 to 808.\n"
    "\n"
    "  pllcfg FREQUENCY        print the register report (CR LF line ends), chosen\n"
    "                          by the register contract's walk: the smallest N1, then\n"
    "                          N2 upward while input 2 comes nearer, until f3 would\n"
    "                          fall under 2 kHz\n"
    "                            pllcfg 8.13\n"
    "  --best                  the valid divider set whose input 2 comes closest to\n"
    "                          input 1, the frequency as typed unless --in1 sets it,\n"
    "                          chosen exactly; on the default board it has one for\n"
    "                          every frequency in the range\n"
    "                            pllcfg --best 8.13\n"
    "                          Its frequencies, FREQUENCY and the board's, may be\n"
    "                          exact ratios: plain decimals joined by * and /, read\n"
    "                          left to right (video's 148.5/1.001, 500/3)\n"
    "                            pllcfg --best --in1 27 148.5/1.001\n"
    "  BOARD, for --best only: the board the best plan is chosen for, each value a\n"
    "  plain decimal number; both phase detectors' f3 (input 1's frequency / N31,\n"
    "  and input 2's / N32) must lie in the window, ends included\n"
    "  --ref MHZ               input 2's frequency, 0.008 to 808 (default 114.285)\n"
    "  --f3-min KHZ            the lowest f3, at least 2 (default 2)\n"
    "  --f3-max KHZ            the highest f3 (default none: pllcfg knows only the\n"
    "                          2 kHz floor; the upper limit of your part's phase\n"
    "                          detector is yours to give here)\n"
    "                            pllcfg --best --ref 25 --f3-min 100 --f3-max 200 155.52\n"
    "  --in1 MHZ               input 1's frequency, 0.008 to 808 (default FREQUENCY);\n"
    "                          inputs 3 and 4 follow it\n"
    "  --out2 MHZ              output 2's frequency, 0.008 to 808 (default\n"
    "                          FREQUENCY); the report adds NC2_LS\n"
    "                            pllcfg --best --in1 125 156.25\n"
    "  --tolerance PPM         each output within PPM x 10^-6 of its frequency, 0 to\n"
    "                          100 (default 0: exact); input 1 still locks exactly.\n"
    "                          The report adds what the outputs run at and their\n"
    "                          errors, the records output1_error_ppm and\n"
    "                          output2_error_ppm\n"
    "                            pllcfg --best --in1 27 --tolerance 0.01 148.351648\n"
    "                          A board with no valid set gives \"No plan ...\", exit\n"
    "                          status 1\n"
    "  --trade-off             with --best: every set that no other beats on both\n"
    "                          a higher f3 and a lower error, highest f3 first, one\n"
    "                          line each (with --json, one record each); the last is\n"
    "                          the best plan\n"
    "                            pllcfg --best --trade-off 8.13\n"
    "  --check                 check a divider set of your own on the board (BOARD as\n"
    "                          for --best): the report for these dividers, locked to\n"
    "                          input 1, a line for each rule the set breaks, and how far\n"
    "                          each input may drift with fosc and its f3 in their\n"
    "                          windows; exit status 1 when a rule is broken. NAME=VALUE\n"
    "                          for N1_HS, NC1_LS, N2_HS, N2_LS, N31 and N32, and\n"
    "                          NC2_LS (default NC1_LS), N1 and N2 (checked as products);\n"
    "                          with none, read from standard input, a report's lines too\n"
    "                            pllcfg --check N1_HS=6 NC1_LS=100 N2_HS=4 N2_LS=81300 \\\n"
    "                              N31=542 N32=7619 8.13\n"
    "                            pllcfg --best 8.13 | pllcfg --check 8.13\n"
    "  --json                  one JSON object per frequency, one per line; with no\n"
    "                          FREQUENCY, one per line of standard input\n"
    "                            seq 1 0.25 800 | pllcfg --json\n"
    "  -h, --help              print this help and exit\n"
    "      --version           print the version and exit\n"
    "\n"
    "Options go before the frequencies, in any order; --help and --version may stand\n"
    "anywhere among them, and the words after them are ignored. Text after a number\n"
    "is not read: a warning (or the JSON field \"unread\") names it, and the status\n"
    "stays as without it.\n"
    "\n"
    "Exit status: 0 the ratios were found (with --json: for every frequency), or a\n"
    "set checked keeps every rule; 1 the register contract's walk found none, the\n"
    "best plan found none on its board, a set checked breaks a rule, standard\n"
    "output could not be written, or standard input could not be read; 2 usage\n"
    "error, a board option or a divider refused, or a frequency that is not a\n"
    "number or out of range (also when the usage text could not be written). With\n"
    "--json, --best, --help or --version a reader that goes away ends the run\n"
    "quietly, as filters do, unless SIGPIPE is ignored or blocked.\n"
    "\n"
    "The manual page, man pllcfg, explains the report and every JSON field.\n";

// The contract's walk gives one plan, so there is nothing to trade.
constexpr char TRADE_OFF_WITHOUT_BEST[] =
    "error in options - --trade-off needs --best: the register contract gives one plan";

// A check is of the caller's set; the plans find one.
constexpr char CHECK_WITH_PLAN[] =
    "error in options - --check checks the dividers given; --best and --trade-off find them";

constexpr std::string_view VERSION_LINE = "pllcfg " PLLCFG_VERSION_STRING "\n";

// The words that are options: every text beginning with "--", and "-h", which the
// one-argument form refuses as not a number.
bool is_option(std::string_view word) { return word.starts_with("--") || word == "-h"; }

// The board options of the best plan, each taking a value: --ref MHZ (or --ref=MHZ).
struct board_option {
  std::string_view name;
  const char* pllcfg_board::*text;
  std::size_t pllcfg_board::*length;
};
constexpr board_option BOARD_OPTIONS[] = {
    {"--ref", &pllcfg_board::reference_mhz, &pllcfg_board::reference_mhz_length},
    {"--f3-min", &pllcfg_board::f3_min_khz, &pllcfg_board::f3_min_khz_length},
    {"--f3-max", &pllcfg_board::f3_max_khz, &pllcfg_board::f3_max_khz_length},
    {"--in1", &pllcfg_board::input1_mhz, &pllcfg_board::input1_mhz_length},
    {"--out2", &pllcfg_board::output2_mhz, &pllcfg_board::output2_mhz_length},
    {"--tolerance", &pllcfg_board::tolerance_ppm, &pllcfg_board::tolerance_ppm_length},
};

// The options read before the first frequency. --help, --version and an unknown option
// end the reading where they stand: the first of them decides, and what follows it is
// ignored. A repeated flag counts once; a board option given twice, or without its
// value, is an error. "--" ends the options.
struct options {
  bool json = false;
  bool best = false;
  bool trade_off = false;
  bool check = false;
  pllcfg_board board{
      sizeof(pllcfg_board), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
  bool board_given = false;
  std::string_view final_option;  // --help, -h, --version or an unknown option
  std::string error;              // a board option's misuse
  int first_frequency = 1;        // index of the first word after the options
  bool ended = false;             // "--" ended them: what follows is meant as frequencies
};

// Reads the board option at argv[i] (with its value, after "=" or as the next word)
// into `o`; returns false when argv[i] is none.
bool read_board_option(options& o, int argc, const char* const* argv, int& i) {
  const std::string_view word = argv[i];
  for (const board_option& option : BOARD_OPTIONS) {
    if (!word.starts_with(option.name)) continue;
    const std::string_view rest = word.substr(option.name.size());
    if (!rest.empty() && !rest.starts_with('=')) continue;
    const char* value = nullptr;
    if (!rest.empty()) {
      value = argv[i] + option.name.size() + 1;
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    if (value == nullptr) {
      o.error = "option '" + std::string(option.name) + "' needs a value";
    } else if (o.board.*option.text != nullptr) {
      o.error = "option '" + std::string(option.name) + "' given twice";
    } else {
      o.board.*option.text = value;
      o.board.*option.length = std::strlen(value);
      o.board_given = true;
    }
    return true;
  }
  return false;
}

options read_options(int argc, const char* const* argv) {
  options o;
  int i = 1;
  for (; i < argc && is_option(argv[i]) && o.error.empty(); ++i) {
    const std::string_view word = argv[i];
    if (word == "--") {
      ++i;
      o.ended = true;
      break;
    }
    if (word == "--json") {
      o.json = true;
    } else if (word == "--best") {
      o.best = true;
    } else if (word == "--trade-off") {
      o.trade_off = true;
    } else if (word == "--check") {
      o.check = true;
    } else if (!read_board_option(o, argc, argv, i)) {
      o.final_option = word;
      break;
    }
  }
  o.first_frequency = i;
  return o;
}

// Standard error's hint for options written after a frequency: the same command with
// them moved to the front, after the options already there. Said only where an option
// does follow a frequency, so it never repeats the command as typed; returns whether it
// was said.
bool hint_misplaced_options(int argc, const char* const* argv, int first_frequency) {
  std::string leading, moved, frequencies;
  for (int i = 1; i < first_frequency; ++i) (leading += ' ') += argv[i];
  for (int i = first_frequency; i < argc; ++i) {
    const bool misplaced = looks_like_option(argv[i]) && !frequencies.empty();
    ((misplaced ? moved : frequencies) += ' ') += argv[i];
    // A board option's value, as the next word, moves with it.
    const bool takes_value = std::any_of(std::begin(BOARD_OPTIONS), std::end(BOARD_OPTIONS),
                                         [&](const board_option& o) { return o.name == argv[i]; });
    if (misplaced && takes_value && i + 1 < argc) (moved += ' ') += argv[++i];
  }
  if (moved.empty()) return false;
  console_diagnose("pllcfg: options go before the frequency: pllcfg" + leading + moved +
                   frequencies);
  return true;
}

// What is wrong with the words after the options of a form not bound to the register
// contract's usage text (--best, --trade-off), which takes exactly one frequency: said
// on standard error, as other tools say a usage error. Empty when there is one
// frequency to read. After "--" (`ended`) every word is meant as a frequency.
std::string usage_error(int argc, const char* const* argv, int first, bool ended) {
  const int count = argc - first;
  const char* const more = "\nTry 'pllcfg --help' for more information.";
  if (count == 0) {
    return std::string("pllcfg: no frequency given: the frequency in MHz goes after the options") +
           more;
  }
  // A dash and a letter is neither a number nor one of the options, which begin with "--".
  if (!ended && looks_like_option(argv[first])) {
    return "pllcfg: unknown option '" + std::string(argv[first]) + "'" + more;
  }
  if (count > 1) {
    std::string words;
    for (int i = first; i < argc; ++i) (words += ' ') += argv[i];
    return "pllcfg: one frequency is read without --json, and " + std::to_string(count) +
           " words were given:" + words + more;
  }
  return {};
}

// The text form of either plan for the frequencies from argv[first], which must be one:
// the banner and report, or a message, byte for byte as the register contract prints
// them, and on standard error a warning for text after the number. Anything but one
// frequency gets the contract's usage text, or with --best and --trade-off (`own_usage`)
// a message on standard error.
int text_form(int argc, const char* const* argv, int first, pllcfg_plan plan,
              const pllcfg_board* board = nullptr, bool hint = true, bool trade_off = false,
              bool own_usage = false) {
  if (own_usage) {
    if (const std::string error = usage_error(argc, argv, first, !hint); !error.empty()) {
      if (!hint || !hint_misplaced_options(argc, argv, first)) console_diagnose(error);
      return EXIT_USAGE;
    }
  } else if (argc - first != 1) {
    console_print(pllcfg::USAGE);
    if (hint) hint_misplaced_options(argc, argv, first);
    return EXIT_USAGE;
  }
  if (trade_off) {
    const std::vector<pllcfg_result> sets =
        trade_off_records(argv[first], std::strlen(argv[first]), board);
    // Every set shares the text read; the last is the best plan's, whose f3 --best warns of.
    const std::string warning = said_on_standard_error(sets[0].status)
                                    ? "pllcfg: " + std::string(sets[0].message)
                                    : program_warnings(sets.back());
    if (!warning.empty()) console_diagnose(warning);
    print_trade_off(sets, console_write);
    return pllcfg_exit_status(sets[0].status);
  }
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve_board(argv[first], std::strlen(argv[first]), plan, board, &result);
  if (said_on_standard_error(result.status)) {
    console_diagnose("pllcfg: " + std::string(result.message));
    return pllcfg_exit_status(result.status);
  }
  const std::string warning = program_warnings(result);
  if (!warning.empty()) console_diagnose(warning);
  console_write(formatted(pllcfg_format_report, result));
  return pllcfg_exit_status(result.status);
}

// --check: the words after the options are the dividers, NAME=VALUE, and last the
// frequency; without divider words the dividers come from standard input (a report's
// lines among them). The record or the report of the check, or on standard error what is
// wrong with a divider, status 2 and nothing on standard output.
int check_form(int argc, const char* const* argv, int first, const pllcfg_board* board, bool json,
               bool ended) {
  if (first >= argc) {
    console_diagnose(
        "pllcfg: no frequency given: the frequency in MHz goes after the dividers\n"
        "Try 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  // A dash and a letter is neither a number nor one of the options, which begin with "--".
  if (!ended && looks_like_option(argv[argc - 1])) {
    console_diagnose("pllcfg: unknown option '" + std::string(argv[argc - 1]) +
                     "'\nTry 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  std::vector<std::string> words(argv + first, argv + argc - 1);
  for (const std::string& word : words) {
    if (!ended && looks_like_option(word.c_str())) {
      console_diagnose("pllcfg: options go before the dividers: '" + word +
                       "'\nTry 'pllcfg --help' for more information.");
      return EXIT_USAGE;
    }
  }
  if (words.empty()) {
    std::string input;
    if (!console_read_all(input)) {
      console_diagnose("pllcfg: standard input could not be read");
      return EXIT_READ_ERROR;
    }
    words = divider_lines(input);
  }
  const char* text = argv[argc - 1];
  const program_texts checked = check_texts_for(text, std::strlen(text), board, words);
  if (checked.record.empty()) {  // the words refused
    console_diagnose(checked.warning + "\nTry 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  if (!checked.warning.empty()) console_diagnose(checked.warning);
  console_write(json ? checked.record + "\n" : checked.printed);
  return checked.exit_status;
}

// The forms that begin with an option: --help and --version, wherever they stand among
// the options; --json and --best, in any order, and then the frequencies. After the
// options every word is a frequency text, whatever it looks like.
int option_form(int argc, const char* const* argv) {
  const options o = read_options(argc, argv);
  if (o.final_option == "--help" || o.final_option == "-h") {
    console_write(HELP);
    return EXIT_REPORT;
  }
  if (o.final_option == "--version") {
    console_write(VERSION_LINE);
    return EXIT_REPORT;
  }
  if (!o.final_option.empty()) {
    console_diagnose("pllcfg: unknown option '" + std::string(o.final_option) +
                     "'\nTry 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  // A check takes the board as the best plan does, but for the tolerance.
  const pllcfg_plan plan = o.best ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT;
  const pllcfg_plan board_plan = o.check ? PLLCFG_PLAN_CHECK : plan;
  // The board is judged once, before any frequency: a refusal is the whole run's.
  const pllcfg_status board_status = pllcfg_check_board(&o.board, board_plan);
  std::string refusal = o.error;
  if (refusal.empty() && o.check && (o.best || o.trade_off)) refusal = CHECK_WITH_PLAN;
  if (refusal.empty() && board_status != PLLCFG_OK) refusal = board_error(&o.board, board_plan);
  if (refusal.empty() && o.trade_off && !o.best) refusal = TRADE_OFF_WITHOUT_BEST;
  if (!refusal.empty()) {
    console_diagnose("pllcfg: " + refusal + "\nTry 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  const pllcfg_board* board = o.board_given ? &o.board : nullptr;
  if (o.check) return check_form(argc, argv, o.first_frequency, board, o.json, o.ended);
  if (!o.json) {
    return text_form(argc, argv, o.first_frequency, plan, board, !o.ended, o.trade_off,
                     o.best || o.trade_off);
  }
  for (int i = o.first_frequency; i < argc && !o.ended; ++i) {
    if (looks_like_option(argv[i])) {
      console_diagnose("pllcfg: options go before the frequencies; '" + std::string(argv[i]) +
                       "' is read as a frequency");
      break;
    }
  }
  return run_json_lines(argv + o.first_frequency, argc - o.first_frequency, plan, board,
                        o.trade_off);
}

}  // namespace

int run_command_line(int argc, const char* const* argv) {
  // A lone "--" is the one-argument form's argument, which it refuses as not a number, as
  // it always has: it ends options only where there are words after it.
  const bool with_option =
      argc >= 2 && is_option(argv[1]) && !(argc == 2 && std::string_view(argv[1]) == "--");
  // The forms for scripts end quietly when their reader goes away, as filters do; the
  // one-argument form reports it, as it always has.
  console_quiet_broken_pipe(with_option);
  const int status =
      with_option ? option_form(argc, argv) : text_form(argc, argv, 1, PLLCFG_PLAN_CONTRACT);
  const int failure = console_failure();
  if (failure == 0) return status;
  // Still here after a broken pipe: the caller ignores or blocks SIGPIPE, or the form
  // reports it; either way it is a write error like any other.
  char line[256] = "pllcfg: write error: ";
  std::strncat(line, std::strerror(failure), sizeof line - std::strlen(line) - 1);
  console_diagnose(line);
  // The one-argument form keeps its usage status; a script reading JSON lines needs to
  // know that they stopped.
  return status == EXIT_USAGE && !with_option ? EXIT_USAGE : EXIT_WRITE_ERROR;
}
