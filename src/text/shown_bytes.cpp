/*
 * Escapes up to SHOWN_BYTES bytes of user input so they fit one line, and marks a cut with "...".
 */
#include "text/shown_bytes.h"

#include <cstring>

namespace pllcfg {

std::size_t format_shown_bytes(const char* data, std::size_t length, char* out) {
  constexpr char HEX[] = "0123456789abcdef";
  std::size_t n = 0;
  for (std::size_t i = 0; i < length && i < SHOWN_BYTES; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    if (c == '"' || c == '\\') {
      out[n++] = '\\';
      out[n++] = static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out[n++] = static_cast<char>(c);
    } else {
      out[n++] = '\\';
      out[n++] = 'x';
      // High nibble first, in lowercase: the byte 0x07 becomes \x07.
      out[n++] = HEX[c >> 4];
      out[n++] = HEX[c & 15];
    }
  }
  // Tests the full length, not the count shown, so exactly 40 bytes show whole with no "...".
  if (length > SHOWN_BYTES) {
    std::memcpy(out + n, "...", 3);
    n += 3;
  }
  return n;
}

}  // namespace pllcfg
