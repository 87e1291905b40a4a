/*
 * Sorts words by their first two bytes only, so a lone "-" is no option.
 */
#include "program/diagnostics.h"

bool looks_like_option(const char* word) {
  return word[0] == '-' && word[1] != '\0' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}
