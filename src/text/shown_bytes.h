// Bytes a user typed, shown inside a one-line message: escaped as C would write them and
// cut, so that any bytes make one short line.
#pragma once

#include <cstddef>

namespace pllcfg {

// The most bytes shown; more are cut and followed by "...".
inline constexpr std::size_t SHOWN_BYTES = 40;
// The most a shown text takes: four characters a byte, and the "...".
inline constexpr std::size_t SHOWN_CAPACITY = 4 * SHOWN_BYTES + 3;

// Writes `length` bytes of `data` into `out` (SHOWN_CAPACITY bytes at most): printable
// ASCII as it is, '"' and '\' behind a '\', any other byte as \xHH. Returns the length.
std::size_t format_shown_bytes(const char* data, std::size_t length, char* out);

}  // namespace pllcfg
