#include "text/unread_warning.h"

#include <cstring>

namespace pllcfg {

namespace {

// Escaped as C would write them, and cut, so that any bytes make one short line.
std::size_t escaped(const char* data, std::size_t length, char* out) {
  constexpr std::size_t SHOWN = 40;
  constexpr char HEX[] = "0123456789abcdef";
  std::size_t n = 0;
  for (std::size_t i = 0; i < length && i < SHOWN; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == '"' || c == '\\') {
      out[n++] = '\\';
      out[n++] = static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out[n++] = static_cast<char>(c);
    } else {
      out[n++] = '\\';
      out[n++] = 'x';
      out[n++] = HEX[c >> 4];
      out[n++] = HEX[c & 15];
    }
  }
  if (length > SHOWN) {
    std::memcpy(out + n, "...", 3);
    n += 3;
  }
  return n;
}

std::size_t copy(const char* text, char* out) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

}  // namespace

std::size_t format_unread_warning(const pllcfg_result& r, char* out) {
  if (r.unread_length == 0) return 0;
  std::size_t n = copy("pllcfg: warning: read \"", out);
  n += escaped(r.argument, r.argument_length, out + n);
  n += copy("\" as ", out + n);
  n += escaped(r.number, r.number_length, out + n);
  n += copy(" MHz; \"", out + n);
  n += escaped(r.unread, r.unread_length, out + n);
  return n + copy("\" was not read", out + n);
}

}  // namespace pllcfg
