// What the Si5328 allows: the oscillator's window, the divider ranges the searches try,
// and the phase detector's floor.
#pragma once

#include <cstdint>

namespace pllcfg {

// The oscillator must run between these frequencies (MHz), both ends included.
inline constexpr double OSCILLATOR_MIN_MHZ = 4850.0;
inline constexpr double OSCILLATOR_MAX_MHZ = 5670.0;
// The same as whole numbers, for the exact plans and the check, which compare integers.
inline constexpr std::uint64_t WINDOW_MIN_MHZ = 4850;
inline constexpr std::uint64_t WINDOW_MAX_MHZ = 5670;
static_assert(WINDOW_MIN_MHZ == OSCILLATOR_MIN_MHZ && WINDOW_MAX_MHZ == OSCILLATOR_MAX_MHZ,
              "one oscillator window for every plan and the check");

// N1_HS runs 6-11, N2_HS 4-11.
inline constexpr std::uint32_t FIRST_N1_HIGH_SPEED = 6;
inline constexpr std::uint32_t LAST_N1_HIGH_SPEED = 11;
inline constexpr std::uint32_t FIRST_N2_HIGH_SPEED = 4;
inline constexpr std::uint32_t LAST_N2_HIGH_SPEED = 11;

// The low-speed dividers are 20-bit registers: NC1_LS stays below 2^20 (its last
// candidate is 2^20 - 2), while N2_LS may reach 2^20 itself. The searches compare the
// candidate with the bound as doubles, which is exact for every value involved.
inline constexpr std::uint32_t LOW_SPEED_BOUND = std::uint32_t{1} << 20;
inline constexpr std::uint32_t LAST_NC1_LOW_SPEED = LOW_SPEED_BOUND - 2;
inline constexpr std::uint32_t LAST_N2_LOW_SPEED = LOW_SPEED_BOUND;

// f3 = fosc / N2 must not fall below this (kHz).
inline constexpr double PHASE_DETECTOR_FLOOR_KHZ = 2.0;

}  // namespace pllcfg
