#include "text/f3_limit_warning.h"

#include <cstring>

#include "text/printf_text.h"

namespace pllcfg {

std::size_t format_f3_limit_warning(const pllcfg_result& r, char* out) {
  // Without board options the default board's plans stay as they always printed, on
  // standard error too; a board given with a maximum has its limit applied.
  if (r.status != PLLCFG_OK || r.plan != PLLCFG_PLAN_BEST || r.board_given == 0 ||
      r.f3_max_khz > 0.0) {
    return 0;
  }
  const double f3 = r.f3_khz > r.input2_f3_khz ? r.f3_khz : r.input2_f3_khz;
  if (!(f3 > F3_FLAGGED_ABOVE_KHZ)) return 0;
  auto copy = [out](std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out + at, text, n);
    return n;
  };
  std::size_t n = copy(0, "pllcfg: warning: f3 is ");
  // Six decimals, as the report prints f3, less the zeros that end them: 25000, 2000.1.
  std::size_t digits = format_text("%lf", {f3}, out + n);
  while (out[n + digits - 1] == '0') --digits;
  if (out[n + digits - 1] == '.') --digits;
  n += digits;
  n += copy(n,
            " kHz and no upper limit was applied to it; give your phase detector's with "
            "--f3-max KHZ");
  return n;
}

}  // namespace pllcfg
