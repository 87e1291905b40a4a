#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "best_plan.h"
#include "console.h"
#include "divider_plan.h"
#include "frequency_check.h"
#include "json_lines.h"
#include "report.h"

namespace {

constexpr char USAGE[] =
    "The requested frequency must be provided for proper use of this program:\n"
    "\tUsage: pllcfg.exe <frequency_in_mhz>\n"
    "\tExample: pllset.exe 8.13\n";

// Help for people at a terminal, with plain line feeds like any other Unix tool's.
constexpr std::string_view HELP =
    "Usage: pllcfg [--best] FREQUENCY\n"
    "       pllcfg --json [--best] [FREQUENCY...]\n"
    "\n"
    "Computes the divider ratios of the Si5328 clock multiplier for an output\n"
    "frequency in MHz, from 0.008 to 808.\n"
    "\n"
    "  pllcfg FREQUENCY        print the register report (CR LF line ends)\n"
    "                            pllcfg 8.13\n"
    "  --best                  the valid divider set whose input 2 comes closest to\n"
    "                          the frequency as typed, chosen exactly, instead of the\n"
    "                          register contract's walk\n"
    "                            pllcfg --best 8.13\n"
    "  --json                  one JSON object per frequency, one per line; with no\n"
    "                          FREQUENCY, one per line of standard input\n"
    "                            seq 1 0.25 800 | pllcfg --json\n"
    "  -h, --help              print this help and exit, ignoring other words\n"
    "      --version           print the version and exit, ignoring other words\n"
    "\n"
    "Options go before the frequencies. Text after a number is not read: a warning\n"
    "(or the JSON field \"unread\") names it.\n"
    "\n"
    "Exit status: 0 the registers were found (with --json: for every frequency);\n"
    "1 no divider solution exists, standard output could not be written, or\n"
    "standard input could not be read; 2 usage error, or a frequency that is not a\n"
    "number or out of range (also when the usage text could not be written).\n"
    "With --json, --best, --help or --version a reader that goes away ends the run\n"
    "quietly, as filters do.\n"
    "\n"
    "The manual page, man pllcfg, explains the report and every JSON field.\n";

constexpr std::string_view VERSION_LINE = "pllcfg " PLLCFG_VERSION "\n";

// The words that are options: every text beginning with "--", and "-h", which the
// one-argument form refuses as not a number.
bool is_option(std::string_view word) { return word.starts_with("--") || word == "-h"; }

// A word meant as an option rather than a number: a dash and then no digit or point.
bool looks_like_option(std::string_view word) {
  return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') &&
         word[1] != '.';
}

// Standard error's hint for options written after a frequency: the same words with the
// options first. Said only where there are both.
void hint_misplaced_options(int argc, const char* const* argv) {
  std::string options, others;
  for (int i = 1; i < argc; ++i) {
    std::string& to = looks_like_option(argv[i]) ? options : others;
    to += ' ';
    to += argv[i];
  }
  if (options.empty() || others.empty()) return;
  console_diagnose("pllcfg: options go before the frequency: pllcfg" + options + others);
}

// The text form of either plan for the `count` frequencies in `words`, which must be one:
// the banner and report, or a message, byte for byte as the register contract prints
// them.
int text_form(const char* const* words, int count, plan_kind kind, int argc,
              const char* const* argv) {
  if (count != 1) {
    console_print(USAGE);
    hint_misplaced_options(argc, argv);
    return EXIT_USAGE;
  }
  const bool best = kind == plan_kind::best;
  const frequency_check check = best ? check_exact_frequency(words[0]) : check_frequency(words[0]);
  const std::string warning = unread_warning(check, words[0]);
  if (!warning.empty()) console_diagnose(warning);
  if (check.status != EXIT_REPORT) {
    console_print(check.message);
    return check.status;
  }
  divider_plan plan{};
  plan.out_freq[0] = check.mhz;
  console_print("These are the register values for the Si5328:\n");
  if (!best) return plan_setup(plan) == 0 ? EXIT_REPORT : EXIT_NO_SOLUTION;
  solver_values values{};
  if (best_plan(check.exact, plan, values) != 0) return EXIT_NO_SOLUTION;
  print_report(plan, values.fosc, values.f3, values.lbw);
  return EXIT_REPORT;
}

// The forms that begin with an option: --help and --version, which ignore the words
// after them; --json and --best, in either order, and then the frequencies. After them
// every word is a frequency text, whatever it looks like.
int option_form(int argc, const char* const* argv) {
  const std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    console_write(HELP);
    return EXIT_REPORT;
  }
  if (option == "--version") {
    console_write(VERSION_LINE);
    return EXIT_REPORT;
  }
  if (option != "--json" && option != "--best") {
    console_diagnose("pllcfg: unknown option '" + std::string(option) +
                     "'\nTry 'pllcfg --help' for more information.");
    return EXIT_USAGE;
  }
  const std::string_view other = option == "--json" ? "--best" : "--json";
  const bool both = argc >= 3 && argv[2] == other;
  const int first = both ? 3 : 2;
  const plan_kind kind = option == "--best" || both ? plan_kind::best : plan_kind::contract;
  if (option == "--best" && !both) return text_form(argv + first, argc - first, kind, argc, argv);
  for (int i = first; i < argc; ++i) {
    if (looks_like_option(argv[i])) {
      console_diagnose("pllcfg: options go before the frequencies; '" + std::string(argv[i]) +
                       "' is read as a frequency");
      break;
    }
  }
  return run_json_lines(argv + first, argc - first, kind);
}

}  // namespace

int run_text_form(const char* argument, plan_kind kind) {
  const char* argv[] = {"pllcfg", argument, nullptr};
  return text_form(argv + 1, 1, kind, 2, argv);
}

int run_command_line(int argc, const char* const* argv) {
  const bool with_option = argc >= 2 && is_option(argv[1]);
  // The forms for scripts end quietly when their reader goes away, as filters do; the
  // one-argument form reports it, as it always has.
  console_quiet_broken_pipe(with_option);
  const int status = with_option ? option_form(argc, argv)
                                 : text_form(argv + 1, argc - 1, plan_kind::contract, argc, argv);
  const int failure = console_failure();
  if (failure == 0) return status;
  if (!(failure == EPIPE && with_option)) {
    char line[256] = "pllcfg: write error: ";
    std::strncat(line, std::strerror(failure), sizeof line - std::strlen(line) - 1);
    console_diagnose(line);
  }
  // The one-argument form keeps its usage status; a script reading JSON lines needs to
  // know that they stopped.
  return status == EXIT_USAGE && !with_option ? EXIT_USAGE : EXIT_WRITE_ERROR;
}
