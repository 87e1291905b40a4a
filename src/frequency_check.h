// Whether one frequency argument is accepted, judged as the one-argument form judges it.
#pragma once

#include <string_view>

// The accepted range of the requested frequency (MHz). The lower bound is tested on
// the widened value against the double nearest 0.008, the upper one in single
// precision, so 808.00003 (which reads as 808.0f) is still accepted.
inline constexpr double LOWEST_MHZ = 0.008;
inline constexpr float HIGHEST_MHZ = 808.0f;

struct frequency_check {
  int status;           // EXIT_REPORT when accepted, else EXIT_USAGE
  const char* message;  // the text printed on refusal, its line end (if any) included
  double mhz;           // the requested frequency F when accepted
};

// Reads `argument` and checks it: not a number first, then the lower bound, then the
// upper one, each with its own message.
frequency_check check_frequency(std::string_view argument);
