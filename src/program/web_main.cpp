// The JavaScript module's native half (the npm package and the page): the library's calls
// on a frequency text, with the texts the program gives for it handed back in memory the
// module reads, instead of written to descriptors.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pllcfg/pllcfg.h"
#include "program/divider_words.h"
#include "program/formatted.h"
#include "text/decimal_format.h"

// Solves `length` bytes at `text` (any bytes) as `pllcfg TEXT` reads its argument, or
// `pllcfg --best TEXT` when `best` is not 0, on the board whose six texts (input 2's
// frequency, the f3 window's minimum and maximum, input 1's and output 2's frequencies,
// the outputs' tolerance, each NULL for its default) and their lengths are at
// board[0..11], and writes into `out`, one after
// another, what the program gives for it: what it prints on standard output (CR LF line ends
// included), its warning on standard error without the line feed (empty when the whole
// text was read) and its --json record without the line feed. Their lengths go to
// lengths[0..2]. Returns the exit status; or -1 when `capacity` cannot hold the three,
// with nothing written but the lengths, so that the caller may ask again with room.
namespace {

// The board's texts and lengths at board[0..11] (NULL texts for the defaults): the
// library's board, or NULL when no part is given.
const pllcfg_board* board_at(const std::uintptr_t* board, pllcfg_board& parts) {
  parts = {sizeof(pllcfg_board),
           reinterpret_cast<const char*>(board[0]),
           board[1],
           reinterpret_cast<const char*>(board[2]),
           board[3],
           reinterpret_cast<const char*>(board[4]),
           board[5],
           reinterpret_cast<const char*>(board[6]),
           board[7],
           reinterpret_cast<const char*>(board[8]),
           board[9],
           reinterpret_cast<const char*>(board[10]),
           board[11]};
  bool given = false;
  for (int k = 0; k < 12; k += 2) given = given || board[k] != 0;
  return given ? &parts : nullptr;
}

// The texts one after another into `out`, their lengths into lengths[]; false, with only
// the lengths written, when `capacity` cannot hold them all.
template <std::size_t N>
bool deliver(const std::string* const (&texts)[N], char* out, std::size_t capacity,
             std::size_t* lengths) {
  std::size_t needed = 0;
  for (std::size_t i = 0; i < N; ++i) {
    lengths[i] = texts[i]->size();
    needed += texts[i]->size();
  }
  if (needed > capacity) return false;
  for (const std::string* part : texts) {
    std::memcpy(out, part->data(), part->size());
    out += part->size();
  }
  return true;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int js_solve(const char* text, std::size_t length, int best,
                                             const std::uintptr_t* board, char* out,
                                             std::size_t capacity, std::size_t* lengths) {
  pllcfg_board parts;
  const program_texts solved = program_texts_for(
      text, length, best != 0 ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT, board_at(board, parts));
  const std::string* const texts[3] = {&solved.printed, &solved.warning, &solved.record};
  return deliver(texts, out, capacity, lengths) ? solved.exit_status : -1;
}

// The trade-off for `length` bytes at `text` on the board at board[0..11], as `pllcfg
// --best --trade-off TEXT` and `pllcfg --json --best --trade-off TEXT` give it: into
// `out`, one after another, the printed table (or message), the warning, every set's
// --json line with its line feed, the report of set number `chosen` and its --json line
// (both empty when there is no such set); their lengths to lengths[0..4]. With
// `points`, for a plot of fronts of tens of thousands of sets, the table is left out
// (the message is not) and each set's line is only "f3 error\n", the --json record's
// numbers. Returns the exit status, or -1 as js_solve does.
extern "C" EMSCRIPTEN_KEEPALIVE int js_trade_off(const char* text, std::size_t length,
                                                 const std::uintptr_t* board, std::size_t chosen,
                                                 int points, char* out, std::size_t capacity,
                                                 std::size_t* lengths) {
  pllcfg_board parts;
  const pllcfg_board* on = board_at(board, parts);
  const std::vector<pllcfg_result> sets = trade_off_records(text, length, on);
  const bool solved = sets[0].status == PLLCFG_OK;
  // A board refused prints nothing on standard output and its message on standard error.
  const bool board_refused = pllcfg_check_board(on, PLLCFG_PLAN_BEST) != PLLCFG_OK;
  const std::string printed =
      board_refused || (points != 0 && solved) ? std::string() : trade_off_printed(sets);
  const std::string warning = board_refused ? "pllcfg: " + board_error(on, PLLCFG_PLAN_BEST)
                              : said_on_standard_error(sets[0].status)
                                  ? "pllcfg: " + std::string(sets[0].message)
                                  : program_warnings(sets.back());
  std::string lines;
  // A board refused has no record, as --json prints none for it.
  for (const pllcfg_result& set : sets) {
    if (board_refused) {
      break;
    } else if (points == 0) {
      lines += formatted(pllcfg_format_json, set);
    } else if (solved) {
      char number[pllcfg::SHORTEST_CAPACITY];
      lines.append(number, pllcfg::format_shortest(set.f3_khz, false, number)) += ' ';
      lines.append(number, pllcfg::format_shortest(set.error_ppm, false, number)) += '\n';
    }
  }
  const bool known = chosen < sets.size() && solved;
  const std::string report = known ? formatted(pllcfg_format_report, sets[chosen]) : "";
  const std::string record = known ? formatted(pllcfg_format_json, sets[chosen]) : "";
  const std::string* const texts[5] = {&printed, &warning, &lines, &report, &record};
  return deliver(texts, out, capacity, lengths) ? pllcfg_exit_status(sets[0].status) : -1;
}

// A divider set checked, as `pllcfg --check [board] WORDS... TEXT` and `pllcfg --json
// --check ...` give it: `length` bytes at `text` the frequency, the board at
// board[0..11], and the dividers' `count` bytes at `dividers`: with `report` not 0, a
// report's text or NAME=VALUE lines, read as the program reads standard input; else one
// NAME=VALUE word a line, each taken whole, as the program takes its words. Writes the
// printed report (or message), the warning and the --json record, as js_solve does.
extern "C" EMSCRIPTEN_KEEPALIVE int js_check(const char* text, std::size_t length,
                                             const std::uintptr_t* board, const char* dividers,
                                             std::size_t count, int report, char* out,
                                             std::size_t capacity, std::size_t* lengths) {
  pllcfg_board parts;
  const std::string_view given(dividers, count);
  std::vector<std::string> words;
  if (report != 0) {
    words = divider_lines(given);
  } else {
    for (std::size_t from = 0; from < given.size();) {
      const std::size_t end = std::min(given.find('\n', from), given.size());
      words.emplace_back(given.substr(from, end - from));
      from = end + 1;
    }
  }
  const program_texts checked = check_texts_for(text, length, board_at(board, parts), words);
  const std::string* const texts[3] = {&checked.printed, &checked.warning, &checked.record};
  return deliver(texts, out, capacity, lengths) ? checked.exit_status : -1;
}
