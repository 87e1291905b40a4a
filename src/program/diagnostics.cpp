#include "program/diagnostics.h"

#include "program/formatted.h"

std::string unread_warning(const pllcfg_result& r) { return formatted(pllcfg_format_warning, r); }

bool looks_like_option(const char* word) {
  return word[0] == '-' && word[1] != '\0' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}
