#include "program/diagnostics.h"

#include <string_view>

namespace {

// Escaped as C would write them, and cut, so that any bytes make one short line.
std::string escaped(const char* data, std::size_t length) {
  constexpr std::size_t SHOWN = 40;
  const std::string_view text = length == 0 ? std::string_view() : std::string_view(data, length);
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      constexpr char HEX[] = "0123456789abcdef";
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  if (text.size() > SHOWN) out += "...";
  return out;
}

}  // namespace

std::string unread_warning(const pllcfg_result& r) {
  if (r.unread_length == 0) return {};
  return "pllcfg: warning: read \"" + escaped(r.argument, r.argument_length) + "\" as " +
         escaped(r.number, r.number_length) + " MHz; \"" + escaped(r.unread, r.unread_length) +
         "\" was not read";
}

bool looks_like_option(const char* word) {
  return word[0] == '-' && word[1] != '\0' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}
