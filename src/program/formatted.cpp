#include "program/formatted.h"

#include <vector>

#include "program/diagnostics.h"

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

program_texts program_texts_for(const char* text, std::size_t length, pllcfg_plan plan,
                                const pllcfg_board* board) {
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve_board(text, length, plan, board, &result);
  const bool board_refused = pllcfg_check_board(board, plan) != PLLCFG_OK;
  program_texts texts{
      pllcfg_exit_status(result.status),
      board_refused ? std::string() : formatted(pllcfg_format_report, result),
      board_refused ? "pllcfg: " + std::string(result.message) : unread_warning(result),
      formatted(pllcfg_format_json, result)};
  if (!texts.record.empty() && texts.record.back() == '\n') texts.record.pop_back();
  return texts;
}
