// The JavaScript module's native half (the npm package and the page): the library's calls
// on a frequency text, with the texts the program gives for it handed back in memory the
// module reads, instead of written to descriptors.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pllcfg/pllcfg.h"
#include "program/formatted.h"

// Solves `length` bytes at `text` (any bytes) as `pllcfg TEXT` reads its argument, or
// `pllcfg --best TEXT` when `best` is not 0, on the board whose three texts (input 2's
// frequency, the f3 window's minimum and maximum, each NULL for its default) and their
// lengths are at board[0..5], and writes into `out`, one after another,
// what the program gives for it: what it prints on standard output (CR LF line ends
// included), its warning on standard error without the line feed (empty when the whole
// text was read) and its --json record without the line feed. Their lengths go to
// lengths[0..2]. Returns the exit status; or -1 when `capacity` cannot hold the three,
// with nothing written but the lengths, so that the caller may ask again with room.
extern "C" EMSCRIPTEN_KEEPALIVE int js_solve(const char* text, std::size_t length, int best,
                                             const std::uintptr_t* board, char* out,
                                             std::size_t capacity, std::size_t* lengths) {
  const pllcfg_board parts{sizeof(pllcfg_board),
                           reinterpret_cast<const char*>(board[0]),
                           board[1],
                           reinterpret_cast<const char*>(board[2]),
                           board[3],
                           reinterpret_cast<const char*>(board[4]),
                           board[5]};
  const bool given = board[0] != 0 || board[2] != 0 || board[4] != 0;
  const program_texts solved = program_texts_for(
      text, length, best != 0 ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT, given ? &parts : nullptr);
  const std::string* const texts[3] = {&solved.printed, &solved.warning, &solved.record};
  std::size_t needed = 0;
  for (int i = 0; i < 3; ++i) {
    lengths[i] = texts[i]->size();
    needed += texts[i]->size();
  }
  if (needed > capacity) return -1;
  for (const std::string* part : texts) {
    std::memcpy(out, part->data(), part->size());
    out += part->size();
  }
  return solved.exit_status;
}
