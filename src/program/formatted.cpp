/*
 * Turns the library's results into the whole texts the front ends hand on: the report, the
 * warnings on standard error and the --json record. program_texts_for and check_texts_for first
 * check the board, then solve or check the frequency, then pick which of those texts stay empty
 * from the board check and the result's status. trade_off_records fetches a whole trade-off front.
 * print_trade_off streams that front as a table through piece_writer, so the table is never held
 * whole.
 */
#include "program/formatted.h"

#include <vector>

#include "program/divider_words.h"
#include "text/exit_status.h"
#include "text/trade_off_table.h"

// Tries an 8 KiB stack buffer first. On PLLCFG_BUFFER_TOO_SMALL, the length the first call
// reported is taken as the size needed, and the call is made again into a heap buffer one byte
// longer. Any other refusal, on either call, gives an empty string.
std::string formatted(format_call format, const pllcfg_result& result) {
  char text[1 << 13];
  std::size_t length = 0;
  const pllcfg_status status = format(&result, text, sizeof text, &length);
  if (status == PLLCFG_OK) return std::string(text, length);
  if (status != PLLCFG_BUFFER_TOO_SMALL) return {};
  std::vector<char> longer(length + 1);
  if (format(&result, longer.data(), longer.size(), &length) != PLLCFG_OK) return {};
  return std::string(longer.data(), length);
}

std::string program_warnings(const pllcfg_result& r) { return formatted(pllcfg_format_warning, r); }

std::string board_error(const pllcfg_board* board, pllcfg_plan plan) {
  char text[1024];
  std::size_t length = 0;
  if (pllcfg_format_board_error(board, plan, text, sizeof text, &length) != PLLCFG_OK) return {};
  return std::string(text, length);
}

program_texts program_texts_for(const char* text, std::size_t length, pllcfg_plan plan,
                                const pllcfg_board* board) {
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve_board(text, length, plan, board, &result);
  // The board is checked apart from the solve so that a refused board blanks both standard output
  // and the record. A refused board also takes the warning's place ahead of a ratio message.
  const bool board_refused = pllcfg_check_board(board, plan) != PLLCFG_OK;
  const bool on_error = said_on_standard_error(result.status);
  program_texts texts{
      pllcfg_exit_status(result.status),
      board_refused || on_error ? std::string() : formatted(pllcfg_format_report, result),
      board_refused ? "pllcfg: " + board_error(board, plan)
      : on_error    ? "pllcfg: " + std::string(result.message)
                    : program_warnings(result),
      // A board refused is refused before any frequency: no record, as --json prints none.
      board_refused ? std::string() : formatted(pllcfg_format_json, result)};
  // The record is kept without its line feed, so the one the JSON formatter ends it with is
  // dropped here.
  if (!texts.record.empty() && texts.record.back() == '\n') texts.record.pop_back();
  return texts;
}

program_texts check_texts_for(const char* text, std::size_t length, const pllcfg_board* board,
                              const std::vector<std::string>& words) {
  // The board is refused first, as the command line refuses it before reading the words.
  if (pllcfg_check_board(board, PLLCFG_PLAN_CHECK) != PLLCFG_OK) {
    return {pllcfg::EXIT_USAGE, std::string(), "pllcfg: " + board_error(board, PLLCFG_PLAN_CHECK),
            std::string()};
  }
  // Zeroed first, so that names the words leave out stay at zero before read_divider_words fills
  // the others.
  pllcfg_dividers dividers{};
  if (const std::string error = read_divider_words(words, dividers); !error.empty()) {
    return {pllcfg::EXIT_USAGE, std::string(), "pllcfg: " + error, std::string()};
  }
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_check_dividers(text, length, board, &dividers, &result);
  const bool on_error = said_on_standard_error(result.status);
  program_texts texts{
      pllcfg_exit_status(result.status),
      on_error ? std::string() : formatted(pllcfg_format_report, result),
      on_error ? "pllcfg: " + std::string(result.message) : program_warnings(result),
      formatted(pllcfg_format_json, result)};
  // Unlike program_texts_for, a record is formatted even when the status goes to standard error,
  // since a refused board has already returned.
  if (!texts.record.empty() && texts.record.back() == '\n') texts.record.pop_back();
  return texts;
}

std::vector<pllcfg_result> trade_off_records(const char* text, std::size_t length,
                                             const pllcfg_board* board) {
  // Most fronts are a few dozen sets; a longer one is asked for again at its length.
  std::vector<pllcfg_result> records(64);
  std::size_t count = 0;
  pllcfg_status status = pllcfg_trade_off(text, length, board, records.data(), records.size(),
                                          sizeof(pllcfg_result), &count);
  // On PLLCFG_BUFFER_TOO_SMALL, count is taken as the number of sets in the front. For example, a
  // front of 300 sets grows the vector from 64 to 300 and asks once more.
  if (status == PLLCFG_BUFFER_TOO_SMALL) {
    records.resize(count);
    status = pllcfg_trade_off(text, length, board, records.data(), records.size(),
                              sizeof(pllcfg_result), &count);
  }
  // On failure only the first record is kept, the one whose status says why there is no front.
  records.resize(status == PLLCFG_OK ? count : 1);
  return records;
}

void print_trade_off(const std::vector<pllcfg_result>& records,
                     const std::function<void(std::string_view)>& write) {
  // A ratio refused prints nothing here; its message is the caller's to put on standard error.
  if (records.empty() || said_on_standard_error(records[0].status)) return;
  if (records[0].status != PLLCFG_OK) {
    write(formatted(pllcfg_format_report, records[0]));
    return;
  }
  piece_writer out(write);
  char text[pllcfg::TABLE_TEXT_CAPACITY];
  // The head takes the first set and the number of sets. The same buffer then serves each line,
  // which is safe because add appends every piece to piece_writer's own string before the buffer
  // is reused.
  out.add({text, pllcfg::format_trade_off_head(records[0], records.size(), text)});
  for (const pllcfg_result& set : records) {
    out.add({text, pllcfg::format_trade_off_line(set, text)});
  }
  out.flush();
}

std::string trade_off_printed(const std::vector<pllcfg_result>& records) {
  std::string printed;
  // Gathers every piece into one string, for callers that need the whole table in memory.
  print_trade_off(records, [&printed](std::string_view piece) { printed += piece; });
  return printed;
}
