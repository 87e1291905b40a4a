#include "text/printf_text.h"

#include "calculation/text_part.h"
#include "text/decimal_format.h"

namespace pllcfg {

namespace {

constexpr int DEFAULT_DECIMALS = 6;  // what a bare %lf prints

struct conversion {
  int width = 0;
  int decimals = DEFAULT_DECIMALS;
  bool is_integer = false;
};

// Reads "[width][.decimals]l(f|d)" from the text just past a '%'. Returns its length,
// or 0 when it is not one of the three conversions the program uses.
std::size_t parse_conversion(std::string_view text, conversion& c) {
  std::size_t i = 0;
  auto read_number = [&](int& target) {
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < MAX_WIDTH)
      value = value * 10 + (text[i++] - '0');
    target = value;
  };
  read_number(c.width);
  if (i < text.size() && text[i] == '.') {
    ++i;
    read_number(c.decimals);
  }
  if (i + 2 > text.size() || text[i] != 'l') return 0;
  if (text[i + 1] == 'f') return i + 2;
  if (text[i + 1] == 'd') {
    c.is_integer = true;
    return i + 2;
  }
  return 0;
}

}  // namespace

std::size_t format_text(std::string_view format, std::initializer_list<print_arg> args, char* out) {
  std::size_t length = 0;
  const print_arg* next = args.begin();
  // Room for the longest number keeps every append in bounds.
  const std::size_t limit = MAX_FORMATTED_LENGTH - FIXED_TEXT_CAPACITY;
  for (std::size_t i = 0; i < format.size() && length < limit; ++i) {
    conversion c;
    std::size_t used = format[i] == '%' ? parse_conversion(part_of(format, i + 1), c) : 0;
    if (used == 0) {
      out[length++] = format[i];
      continue;
    }
    i += used;
    if (next == args.end() || next->is_integer != c.is_integer) continue;
    if (c.is_integer) {
      // Right-aligned in `width`, as printf's %<width>ld.
      char digits[FIXED_TEXT_CAPACITY];
      const std::size_t size = format_integer(next->integer, digits);
      for (std::size_t k = size; k < static_cast<std::size_t>(c.width); ++k) out[length++] = ' ';
      for (std::size_t k = 0; k < size; ++k) out[length++] = digits[k];
    } else {
      length += format_fixed(next->real, c.decimals, c.width, out + length);
    }
    ++next;
  }
  return length;
}

std::size_t widen_line_ends(std::string_view text, char* out) {
  std::size_t length = 0;
  for (char c : text) {
    if (c == '\n') out[length++] = '\r';
    out[length++] = c;
  }
  return length;
}

}  // namespace pllcfg
