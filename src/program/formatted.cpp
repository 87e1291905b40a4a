#include "program/formatted.h"

#include <vector>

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
