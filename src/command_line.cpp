#include "command_line.h"

#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "divider_plan.h"
#include "frequency_check.h"
#include "json_lines.h"

namespace {

// The one-argument form, byte for byte as the register contract prints it.
int plain_form(int argc, const char* const* argv) {
  if (argc != 2) {
    console_print(
        "The requested frequency must be provided for proper use of this program:\n"
        "\tUsage: pllcfg.exe <frequency_in_mhz>\n"
        "\tExample: pllset.exe 8.13\n");
    return EXIT_USAGE;
  }
  const frequency_check check = check_frequency(argv[1]);
  if (check.status != EXIT_REPORT) {
    console_print(check.message);
    return check.status;
  }
  divider_plan plan{};
  plan.out_freq[0] = check.mhz;
  console_print("These are the register values for the Si5328:\n");
  return plan_setup(plan) == 0 ? EXIT_REPORT : EXIT_NO_SOLUTION;
}

// Help for people at a terminal, with plain line feeds like any other Unix tool's.
constexpr std::string_view HELP =
    "Usage: pllcfg FREQUENCY\n"
    "       pllcfg --json [FREQUENCY...]\n"
    "\n"
    "Computes the divider registers of the Si5328 clock multiplier for an output\n"
    "frequency in MHz, from 0.008 to 808.\n"
    "\n"
    "  pllcfg FREQUENCY        print the register report (CR LF line ends)\n"
    "                            pllcfg 8.13\n"
    "  pllcfg --json FREQ...   print one JSON object per frequency, one per line;\n"
    "                          with no FREQ, read frequencies from standard input\n"
    "                            seq 1 0.25 800 | pllcfg --json\n"
    "  -h, --help              print this help and exit\n"
    "      --version           print the version and exit\n"
    "\n"
    "Exit status: 0 the registers were found (with --json: for every frequency);\n"
    "1 no divider solution exists, or standard output could not be written;\n"
    "2 usage error, or a frequency that is not a number or out of range.\n"
    "\n"
    "The manual page, man pllcfg, explains the report and every JSON field.\n";

constexpr std::string_view VERSION_LINE = "pllcfg " PLLCFG_VERSION "\n";

// The forms that begin with an option: every text beginning with "--", and "-h", which
// the one-argument form refuses as not a number.
bool is_option(const char* argument) {
  return std::strncmp(argument, "--", 2) == 0 || std::strcmp(argument, "-h") == 0;
}

int option_form(int argc, const char* const* argv) {
  const std::string_view option = argv[1];
  if (option == "--json") return run_json_lines(argv + 2, argc - 2);
  if (option == "--help" || option == "-h") {
    console_write(HELP);
    return EXIT_REPORT;
  }
  if (option == "--version") {
    console_write(VERSION_LINE);
    return EXIT_REPORT;
  }
  console_diagnose("pllcfg: unknown option '" + std::string(option) +
                   "'\nTry 'pllcfg --help' for more information.");
  return EXIT_USAGE;
}

}  // namespace

int run_command_line(int argc, const char* const* argv) {
  const bool with_option = argc >= 2 && is_option(argv[1]);
  const int status = with_option ? option_form(argc, argv) : plain_form(argc, argv);
  const int failure = console_failure();
  if (failure == 0) return status;
  char line[256] = "pllcfg: write error: ";
  std::strncat(line, std::strerror(failure), sizeof line - std::strlen(line) - 1);
  console_diagnose(line);
  // The one-argument form keeps its usage status; a script reading JSON lines needs to
  // know that they stopped.
  return status == EXIT_USAGE && !with_option ? EXIT_USAGE : EXIT_WRITE_ERROR;
}
