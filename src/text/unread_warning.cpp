/*
 * Builds the standard-error warning from three escaped slices of the result: the whole argument,
 * the part read as the number, and the unread rest, each cut at SHOWN_BYTES.
 */
#include "text/unread_warning.h"

#include <cstring>

#include "text/shown_bytes.h"

namespace pllcfg {

namespace {

std::size_t copy(const char* text, char* out) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

}  // namespace

std::size_t format_unread_warning(const pllcfg_result& r, char* out) {
  // Only unread_length decides whether a warning is written.
  if (r.unread_length == 0) return 0;
  std::size_t n = copy("pllcfg: warning: read \"", out);
  n += format_shown_bytes(r.argument, r.argument_length, out + n);
  n += copy("\" as ", out + n);
  n += format_shown_bytes(r.number, r.number_length, out + n);
  n += copy(" MHz; \"", out + n);
  n += format_shown_bytes(r.unread, r.unread_length, out + n);
  return n + copy("\" was not read", out + n);
}

}  // namespace pllcfg
