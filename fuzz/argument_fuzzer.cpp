// Feeds arbitrary bytes to the whole program and checks what must hold for every input.
// As one argument: the output is exactly one of the program's shapes, the exit status
// matches it, and an accepted frequency lies in 0.008 to 808 MHz. Behind a first byte
// of 1, as the arguments of --json (split at each NUL); behind a 2, as its standard
// input: every line printed is valid JSON, one per frequency, with the status and
// message the one-argument form gives, and the exit status is the largest of them.
// Behind a 3, as the arguments of --json --best: the same against --best's text form,
// and every solved record a valid divider set. Behind a 4, through the library's calls:
// the next byte sizes the caller's buffer, the rest is the text, solved in both plans;
// statuses and lengths agree, nothing is written past what a call promised, and the
// report is the program's own. Behind a 5, as --json --best on a board: the first three
// words (split at each NUL) are --ref, --f3-min and --f3-max (empty: not given), the rest
// frequencies; a board the library refuses is refused before any line, and every solved
// record has both phase detectors in the window, the board's values and the text form's
// status. Behind a 6, the trade-off through the library: the next byte sizes the array,
// then the board's three words and the frequency, as for a 5.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/frequency_check.h"
#include "expected_messages.h"
#include "program/command_line.h"
#include "program/console.h"
#include "program/diagnostics.h"
#include "program/json_lines.h"
#include "text/exit_status.h"
#include "text/report.h"

using namespace pllcfg;

namespace {

const std::string_view ARGUMENT_ERRORS[] = {NOT_A_FLOAT, TOO_LOW, TOO_HIGH};

[[noreturn]] void fail(const char* what, const std::string& out) {
  std::fprintf(stderr, "property violated: %s\noutput: %s\n", what, out.c_str());
  std::abort();
}

void check_report(const std::string& out, std::string_view report) {
  // scanf lets any white space match a line end, so the numbers are read leniently and
  // the exact bytes are then compared with the report printed again from them.
  double freq, fosc, f3, lbw;
  std::int32_t n1, n1_hs, nc1_ls, n2, n2_hs, n2_ls, n31, n32;
  const std::string text(report);
  if (std::sscanf(text.c_str(),
                  "\r\n\rFreq=%lfMHz fosc=%lfMHz f3=%lfKHz LBW=%lfKHz N1=%d N1_HS=%d NC1_LS=%d "
                  "N2=%d N2_HS=%d N2_LS=%d N31=%d N32=%d",
                  &freq, &fosc, &f3, &lbw, &n1, &n1_hs, &nc1_ls, &n2, &n2_hs, &n2_ls, &n31,
                  &n32) != 12) {
    fail("report shape", out);
  }
  char again[MAX_FORMATTED_LENGTH];
  std::string wire;
  for (char c : std::string_view(
           again, format_text(REPORT_FORMAT,
                              {freq, fosc, f3, lbw, n1, n1_hs, nc1_ls, n2, n2_hs, n2_ls, n31, n32},
                              again))) {
    if (c == '\n') wire += '\r';
    wire += c;
  }
  if (wire != text) fail("report bytes", out);
  if (freq < LOWEST_MHZ || freq > HIGHEST_MHZ) fail("accepted frequency out of range", out);
  if (fosc < 4850.0 || fosc > 5670.0) fail("oscillator outside its window", out);
  if (f3 < 2.0) fail("f3 below the 2 kHz floor", out);
  if (std::int64_t{n1} != std::int64_t{n1_hs} * nc1_ls ||
      std::int64_t{n2} != std::int64_t{n2_hs} * n2_ls) {
    fail("divider products", out);
  }
  if (std::int64_t{n31} * n1 != n2) fail("input 1 does not reproduce fosc", out);
}

void check(const std::string& out, int status) {
  if (status == EXIT_USAGE) {
    for (std::string_view message : ARGUMENT_ERRORS) {
      if (out == message) return;
    }
    fail("argument error shape", out);
  }
  const std::string_view banner = BANNER;
  if (out.compare(0, banner.size(), banner) != 0) fail("banner", out);
  const std::string_view rest = std::string_view(out).substr(banner.size());
  if (status == EXIT_REPORT) return check_report(out, rest);
  if (status != EXIT_NO_SOLUTION) fail("exit status", out);
  double freq = 0.0;
  char line_end[3] = {};
  if (rest.size() != 45 ||
      std::sscanf(std::string(rest).c_str(), "No N2 solution found for freq %13lf%2c", &freq,
                  line_end) != 2 ||
      std::strcmp(line_end, "\r\n") != 0 || freq < LOWEST_MHZ || freq > HIGHEST_MHZ) {
    fail("no-solution shape", out);
  }
}

struct plain_run {
  std::string out;
  int status;
  std::string err;
};

// An option: help and version on standard output, an unknown one only on standard error.
void check_option(const std::string& option, const std::string& out, int status) {
  if (option == "--help" || option == "-h") {
    if (status != EXIT_REPORT || !out.starts_with("Usage: pllcfg")) fail("help", out);
  } else if (option == "--version") {
    if (status != EXIT_REPORT || !out.starts_with("pllcfg ")) fail("version", out);
  } else if (option == "--best") {
    // Said on standard error: with --best the contract's usage text is not the answer.
    if (status != EXIT_USAGE || !out.empty()) fail("--best without a frequency", out);
  } else if (status != EXIT_USAGE || !out.empty()) {
    fail("unknown option", out);
  }
}

// The program on `argv`, its standard output and error captured.
plain_run run_captured(const std::vector<const char*>& argv, std::string* err = nullptr) {
  plain_run run;
  std::string ignored;
  console_capture(&run.out);
  console_capture_diagnostics(err != nullptr ? err : &ignored);
  run.status = run_command_line(static_cast<int>(argv.size()), argv.data());
  console_capture(nullptr);
  console_capture_diagnostics(nullptr);
  return run;
}

plain_run run_plain(const std::string& argument, bool best = false) {
  std::string err;
  plain_run run = best ? run_captured({"pllcfg", "--best", argument.c_str()}, &err)
                       : run_captured({"pllcfg", argument.c_str()}, &err);
  run.err = err;
  return run;
}

// A solved --best record holds a valid divider set for its frequency.
void check_best_record(const nlohmann::json& r, const std::string& out) {
  const double f = r["frequency_mhz"], fosc = r["fosc_mhz"], f3 = r["f3_khz"];
  const std::int64_t n1 = r["N1"], n2 = r["N2"], n31 = r["N31"], n32 = r["N32"];
  if (fosc < 4850.0 || fosc > 5670.0) fail("best: oscillator outside its window", out);
  if (f3 < 2.0 || n32 < 1 || n32 > 57142) fail("best: f3 below the floor", out);
  if (n1 != std::int64_t{r["N1_HS"]} * std::int64_t{r["NC1_LS"]} ||
      n2 != std::int64_t{r["N2_HS"]} * std::int64_t{r["N2_LS"]} || n31 * n1 != n2) {
    fail("best: divider products", out);
  }
  if (std::int64_t{r["N2_LS"]} % 2 != 0 || f < LOWEST_MHZ || f > 808.0) fail("best: ranges", out);
}

// Every line of `out` a JSON object for the next of `arguments` (nullptr: any), with
// the one-argument form's status and message; the exit status the largest of them.
void check_json_lines(const std::string& out, int status, const std::vector<std::string>* arguments,
                      std::size_t lines_expected, bool best = false) {
  if (!out.empty() && out.back() != '\n') fail("last JSON line without its line feed", out);
  int worst = 0;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < out.size(); ++lines) {
    const std::size_t end = out.find('\n', at);
    const auto record = nlohmann::json::parse(out.substr(at, end - at), nullptr, false);
    at = end + 1;
    if (record.is_discarded() || !record.is_object()) fail("a line that is not a JSON object", out);
    const auto line_status = record.value("status", -1);
    if (line_status < 0 || line_status > 2) fail("a record's status", out);
    worst = std::max(worst, line_status);
    if (line_status == 0 && (!record.contains("N2") || !record.contains("fosc_mhz"))) {
      fail("a solved record without its values", out);
    }
    if (line_status != 0 && !record.contains("error"))
      fail("a failed record without a message", out);
    if (best && line_status == 0) check_best_record(record, out);
    if (arguments == nullptr || lines >= arguments->size()) continue;
    // The one-argument form on the same text. Texts that begin as options there are
    // no numbers either, and would run the option instead; with --best, so would a dash
    // and a letter, which that form refuses as an unknown option.
    const std::string& argument = (*arguments)[lines];
    const bool option = argument.starts_with("--") || argument == "-h" ||
                        (best && looks_like_option(argument.c_str()));
    // An option-like word that is written as a ratio is refused as one in the records.
    const plain_run plain = !option ? run_plain(argument, best)
                            : best && argument.find_first_of("*/") != std::string::npos
                                ? plain_run{record["error"], EXIT_USAGE, ""}
                                : plain_run{NOT_A_FLOAT, EXIT_USAGE, ""};
    if (plain.status != line_status) fail("a record's status differs from the plain form", out);
    // A ratio refused says its message on standard error alone, the others on standard
    // output as the contract does.
    const std::string& said = plain.out.empty() ? plain.err : plain.out;
    if (line_status != 0 && said.find(record["error"].get<std::string>()) == std::string::npos) {
      fail("a record's message differs from the plain form", out);
    }
  }
  if (lines != lines_expected) fail("not one line per frequency", out);
  if (status != worst) fail("exit status is not the largest record status", out);
}

void check_json_arguments(std::string_view data, bool best) {
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at <= data.size() && arguments.size() < 16;) {
    const std::size_t end = std::min(data.find('\0', at), data.size());
    arguments.emplace_back(data.substr(at, end - at));
    at = end + 1;
  }
  // A first word that is an option makes it another form: --best the one a first byte
  // of 3 covers, the others those of the plain modes.
  if (arguments.front().starts_with("--") || arguments.front() == "-h") return;
  std::vector<const char*> argv = {"pllcfg", "--json"};
  if (best) argv.push_back("--best");
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const plain_run run = run_captured(argv);
  check_json_lines(run.out, run.status, &arguments, arguments.size(), best);
}

// A solved record on a board: its divider products, input 1 locked and output 2 divided
// with valid dividers, and both f3 in the window (the record's doubles, each within a
// rounding of the exact values the library compares).
void check_board_record(const nlohmann::json& r, const std::string& out) {
  const std::int64_t n1 = r["N1"], n2 = r["N2"], n31 = r["N31"], n32 = r["N32"];
  const std::int64_t nc2 = r["output_low_speed_dividers"][1], n2_ls = r["N2_LS"];
  if (n1 != std::int64_t{r["N1_HS"]} * std::int64_t{r["NC1_LS"]} ||
      n2 != std::int64_t{r["N2_HS"]} * n2_ls || n2_ls % 2 != 0 || n31 < 1 || n32 < 1 ||
      (nc2 != 1 && nc2 % 2 != 0)) {
    fail("board: divider products", out);
  }
  constexpr double ROUNDING = 1e-12;
  const double fosc = r["fosc_mhz"], low = r["f3_min_khz"];
  if (fosc < 4850.0 || fosc > 5670.0) fail("board: oscillator outside its window", out);
  const double input1 = r.value("input1_mhz", double{r["frequency_mhz"]});
  const double output2 = r.value("output2_mhz", double{r["frequency_mhz"]});
  if (std::abs(fosc * static_cast<double>(n31) - static_cast<double>(n2) * input1) >
      1e-9 * static_cast<double>(n2) * input1) {
    fail("board: input 1 not locked", out);
  }
  if (std::abs(fosc / static_cast<double>(std::int64_t{r["N1_HS"]} * nc2) - output2) >
      1e-9 * output2) {
    fail("board: output 2 not at its frequency", out);
  }
  const double f3[2] = {r["f3_khz"],
                        1000.0 * double{r["reference_mhz"]} / static_cast<double>(n32)};
  for (double f : f3) {
    if (f < low * (1 - ROUNDING)) fail("board: f3 below the window", out);
    if (!r["f3_max_khz"].is_null() && f > double{r["f3_max_khz"]} * (1 + ROUNDING)) {
      fail("board: f3 above the window", out);
    }
  }
}

// The board of the fuzzer's first BOARD_WORDS words (an empty word leaves its part at
// the default), as the library's record and as the program's options.
constexpr std::size_t BOARD_WORDS = 5;

void board_of_words(const std::vector<std::string>& words, pllcfg_board& board,
                    std::vector<const char*>& options) {
  static const char* const OPTIONS[BOARD_WORDS] = {"--ref", "--f3-min", "--f3-max", "--in1",
                                                   "--out2"};
  board = {sizeof board, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
  const char** texts[BOARD_WORDS] = {&board.reference_mhz, &board.f3_min_khz, &board.f3_max_khz,
                                     &board.input1_mhz, &board.output2_mhz};
  std::size_t* lengths[BOARD_WORDS] = {&board.reference_mhz_length, &board.f3_min_khz_length,
                                       &board.f3_max_khz_length, &board.input1_mhz_length,
                                       &board.output2_mhz_length};
  for (std::size_t k = 0; k < BOARD_WORDS; ++k) {
    if (words[k].empty()) continue;
    options.push_back(OPTIONS[k]);
    options.push_back(words[k].c_str());
    *texts[k] = words[k].c_str();
    *lengths[k] = words[k].size();
  }
}

void check_board_arguments(std::string_view data) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= data.size() && words.size() < 14;) {
    const std::size_t end = std::min(data.find('\0', at), data.size());
    words.emplace_back(data.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() <= BOARD_WORDS || words[BOARD_WORDS].starts_with("--") ||
      words[BOARD_WORDS] == "-h") {
    return;
  }
  std::vector<const char*> board_words;
  pllcfg_board board;
  board_of_words(words, board, board_words);
  const std::vector<std::string> arguments(words.begin() + BOARD_WORDS, words.end());
  std::vector<const char*> argv = {"pllcfg", "--json", "--best"};
  argv.insert(argv.end(), board_words.begin(), board_words.end());
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::string err;
  const plain_run run = run_captured(argv, &err);
  if (pllcfg_check_board(&board, PLLCFG_PLAN_BEST) != PLLCFG_OK) {
    if (run.status != EXIT_USAGE || !run.out.empty() ||
        !err.starts_with("pllcfg: error in option")) {
      fail("board: a refused board answered", run.out + err);
    }
    return;
  }
  check_json_lines(run.out, run.status, nullptr, arguments.size());
  std::size_t line = 0;
  for (std::size_t at = 0; at < run.out.size(); ++line) {
    const std::size_t end = run.out.find('\n', at);
    const auto record = nlohmann::json::parse(run.out.substr(at, end - at), nullptr, false);
    at = end + 1;
    if (board_words.empty() != !record.contains("reference_mhz"))
      fail("board: its fields", run.out);
    if (record["status"] == 0 && !board_words.empty()) check_board_record(record, run.out);
    // The text form with the same board gives the same status.
    std::vector<const char*> text_form = {"pllcfg", "--best"};
    text_form.insert(text_form.end(), board_words.begin(), board_words.end());
    text_form.push_back("--");
    text_form.push_back(arguments[line].c_str());
    if (run_captured(text_form).status != record["status"])
      fail("board: the text form's status", run.out);
  }
}

// Standard input as the fuzzer's bytes, handed over in pieces of varying size.
struct fuzz_input {
  std::string_view rest;
  std::size_t piece;
};

long read_fuzz_input(void* context, char* buffer, std::size_t capacity) {
  auto& in = *static_cast<fuzz_input*>(context);
  const std::size_t n = std::min({in.piece, capacity, in.rest.size()});
  std::memcpy(buffer, in.rest.data(), n);
  in.rest.remove_prefix(n);
  in.piece = in.piece % 7 + 1;
  return static_cast<long>(n);
}

void check_json_input(std::string_view data) {
  std::string input(data);
  std::size_t frequencies = 0;
  // A line ends at a line feed or a carriage return, and blank ones are skipped.
  for (std::size_t at = 0; at < input.size();) {
    std::size_t end = std::min(input.find_first_of("\n\r", at), input.size());
    std::string_view line(input.data() + at, end - at);
    if (line.find_first_not_of(" \t\v\f") != std::string_view::npos) ++frequencies;
    at = end + 1;
  }
  fuzz_input in{input, input.size() % 5 + 1};
  std::string out;
  console_capture(&out);
  const int status = run_json_lines_from(read_fuzz_input, &in, PLLCFG_PLAN_CONTRACT);
  console_capture(nullptr);
  check_json_lines(out, status, nullptr, frequencies);
}

using format_call = pllcfg_status (*)(const pllcfg_result*, char*, std::size_t, std::size_t*);

// One formatting call into a buffer of `capacity`, checked against the promise: the length
// always told, the whole text and its NUL or an empty string, nothing past either. Returns
// the whole text.
std::string check_format(format_call format, const pllcfg_result& r, std::size_t capacity) {
  std::size_t needed = 0;
  if (format(&r, nullptr, 0, &needed) != PLLCFG_BUFFER_TOO_SMALL) fail("length query", "");
  std::vector<char> buffer(std::max(capacity, needed + 1) + 8, '#');
  std::size_t length = 0;
  const pllcfg_status status = format(&r, buffer.data(), capacity, &length);
  if (length != needed) fail("length told", "");
  const bool fits = capacity > needed;
  if (status != (fits ? PLLCFG_OK : PLLCFG_BUFFER_TOO_SMALL)) fail("format status", "");
  if (capacity > 0 && std::strlen(buffer.data()) != (fits ? needed : 0)) fail("text or empty", "");
  for (std::size_t i = fits ? needed + 1 : 1; i < buffer.size(); ++i) {
    if (buffer[i] != '#') fail("a byte written past what was promised", "");
  }
  if (fits) return std::string(buffer.data(), needed);
  std::vector<char> whole(needed + 1);
  format(&r, whole.data(), whole.size(), nullptr);
  return std::string(whole.data(), needed);
}

void check_api(std::string_view data) {
  if (data.empty()) return;
  const std::size_t capacity = static_cast<unsigned char>(data[0]) * std::size_t{3};
  const std::string text(data.substr(1));
  for (pllcfg_plan plan : {PLLCFG_PLAN_CONTRACT, PLLCFG_PLAN_BEST}) {
    pllcfg_result r;
    pllcfg_result_init(&r);
    const pllcfg_status status = pllcfg_solve(text.data(), text.size(), plan, &r);
    if (status != r.status || pllcfg_exit_status(status) < 0) fail("solve's status", text);
    if (status == PLLCFG_OK && (r.fosc_mhz < 4850.0 || r.fosc_mhz > 5670.0 || r.f3_khz < 2.0 ||
                                std::uint64_t{r.N31} * r.N1 != r.N2)) {
      fail("solve's plan", text);
    }
    const std::string report = check_format(pllcfg_format_report, r, capacity);
    const std::string line = check_format(pllcfg_format_json, r, capacity);
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded() || record.value("status", -1) != pllcfg_exit_status(status)) {
      fail("the JSON record", line);
    }
    // The program on the same text, where it can be one argument that is not an option
    // (with --best, a dash and a letter is an unknown option there).
    const bool best = plan == PLLCFG_PLAN_BEST;
    if (text.find('\0') != std::string::npos || text.starts_with("--") || text == "-h" ||
        (best && looks_like_option(text.c_str()))) {
      continue;
    }
    const plain_run plain = run_plain(text, best);
    // A ratio refused: the report's message on standard error, nothing on standard output.
    const bool on_error = status == PLLCFG_BAD_RATIO;
    std::string said = report;
    while (said.ends_with('\n') || said.ends_with('\r')) said.pop_back();
    if (on_error && (!plain.out.empty() || plain.err != "pllcfg: " + said + "\n")) {
      fail("a ratio refused is not said on standard error", plain.out + plain.err);
    }
    if ((!on_error && plain.out != report) || plain.status != pllcfg_exit_status(status)) {
      fail("the library's report is not the program's", report);
    }
  }
}

// The trade-off through the C API, on a board of the fuzzer's words (as for the board
// mode) and into an array of the first byte's size: a refusal is the best plan's, the
// sets fall in f3 and in error, each lies in the window, an array too small says so and
// holds the first sets, and the last set is the best plan.
void check_trade_off(std::string_view data) {
  if (data.empty()) return;
  const std::size_t capacity = static_cast<unsigned char>(data[0]) % 64;
  std::vector<std::string> words;
  for (std::size_t at = 1; at <= data.size() && words.size() <= BOARD_WORDS;) {
    const std::size_t end = std::min(data.find('\0', at), data.size());
    words.emplace_back(data.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() <= BOARD_WORDS) return;
  pllcfg_board board;
  std::vector<const char*> options;
  board_of_words(words, board, options);
  const std::string& text = words[BOARD_WORDS];
  pllcfg_result best;
  pllcfg_result_init(&best);
  const pllcfg_status best_status =
      pllcfg_solve_board(text.data(), text.size(), PLLCFG_PLAN_BEST, &board, &best);
  std::vector<pllcfg_result> sets(capacity + 1);
  std::size_t count = 0;
  const pllcfg_status status = pllcfg_trade_off(text.data(), text.size(), &board, sets.data(),
                                                capacity, sizeof sets[0], &count);
  if (best_status != PLLCFG_OK) {
    if (status != best_status || count != 0) fail("trade-off: a refusal not the best plan's", text);
    return;
  }
  if (count == 0 || status != (count <= capacity ? PLLCFG_OK : PLLCFG_BUFFER_TOO_SMALL)) {
    fail("trade-off: its status and count", text);
  }
  const std::size_t shown = std::min(count, capacity);
  for (std::size_t k = 0; k < shown; ++k) {
    const std::string line = check_format(pllcfg_format_json, sets[k], 4096);
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded() || record["status"] != 0) fail("trade-off: a record", line);
    if (!options.empty()) check_board_record(record, line);
    if (k > 0 && !(sets[k].f3_khz < sets[k - 1].f3_khz && sets[k].N31 > sets[k - 1].N31 &&
                   sets[k].error_ppm <= sets[k - 1].error_ppm)) {
      fail("trade-off: f3 and the error do not fall together", line);
    }
  }
  if (count <= capacity && (sets[count - 1].N31 != best.N31 || sets[count - 1].N32 != best.N32)) {
    fail("trade-off: the last set is not the best plan", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] == 1 || data[0] == 3)) {
    check_json_arguments(bytes.substr(1), data[0] == 3);
    return 0;
  }
  if (size > 0 && data[0] == 2) {
    check_json_input(bytes.substr(1));
    return 0;
  }
  if (size > 0 && data[0] == 4) {
    check_api(bytes.substr(1));
    return 0;
  }
  if (size > 0 && data[0] == 5) {
    check_board_arguments(bytes.substr(1));
    return 0;
  }
  if (size > 0 && data[0] == 6) {
    check_trade_off(bytes.substr(1));
    return 0;
  }
  // The platform hands over arguments as C strings: a NUL ends one.
  std::string argument(bytes);
  argument.resize(std::strlen(argument.c_str()));
  // --json alone reads standard input, which the JSON modes above stand in for.
  if (argument == "--json") return 0;
  const plain_run run = run_plain(argument);
  // A lone "--" is the one argument, a text like any other.
  if ((argument.starts_with("--") && argument != "--") || argument == "-h") {
    check_option(argument, run.out, run.status);
  } else {
    check(run.out, run.status);
  }
  return 0;
}
