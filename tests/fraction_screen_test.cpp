#include "calculation/fraction_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace pllcfg;

namespace {

struct scan_case {
  std::uint64_t step;
  std::uint64_t fraction;  // at the candidate before the first
  std::uint64_t below;
  std::uint64_t above;
  std::uint32_t first;
  std::uint32_t last;
};

// The jump must stop exactly where the walk stops, with the same fraction, whether or
// not a near integer lies within reach; steps near 0, 2^63 and 2^64 take the descent
// through its reflection and its longest chains of levels.
TEST(FractionScreen, JumpStopsWhereTheWalkStops) {
  constexpr int TRIALS = 6000;  // a few seconds under the CI's emulators
  std::mt19937_64 random(20261211);
  const std::uint64_t steps[] = {1,
                                 0x9E3779B97F4A7C15,  // golden ratio: the most levels
                                 std::uint64_t{1} << 63,
                                 (std::uint64_t{1} << 63) + 12345,
                                 0 - std::uint64_t{977},
                                 std::uint64_t{0x2AAAAAAAAAAAAAAB},  // about a third
                                 0};
  int compared = 0;
  for (int trial = 0; trial < TRIALS; ++trial) {
    scan_case c{};
    c.step = trial < 7 * 100 ? steps[trial % 7] + random() % 3 : random();
    c.fraction = random();
    c.below = (random() >> (20 + random() % 40)) + 1;
    // Windows from a hair to 15/16 of the circle, the widest a screen sets: the jump
    // serves any width but the open one.
    c.above = (random() >> (random() % 52)) / 16 * 15;
    c.first = 1 + static_cast<std::uint32_t>(random() % 1000);
    c.last = c.first + SCAN_BEFORE_JUMP + 1 + static_cast<std::uint32_t>(random() % 200000);
    const std::uint32_t scan =
        SHORTEST_SCAN + static_cast<std::uint32_t>(random() % SCAN_BEFORE_JUMP);
    fraction_screen screen{};
    screen.step = c.step;
    screen.below = c.below;
    screen.width = c.below + c.above;
    std::uint64_t walked = c.fraction;
    std::uint64_t jumped = c.fraction;
    std::uint64_t in_class = c.fraction;
    const std::uint32_t walk = walk_to_near_integer(screen, c.step, walked, c.first, c.last);
    const std::uint32_t jump = jump_to_near_integer(screen, c.step, jumped, c.first, c.last, scan);
    const std::uint32_t class_jump = jump_within_class(screen, c.step, in_class, c.first, c.last);
    ASSERT_EQ(walk, jump) << "step " << c.step << " fraction " << c.fraction << " window "
                          << c.below << " + " << c.above << " candidates " << c.first << " to "
                          << c.last << " scan " << scan;
    ASSERT_EQ(walked, jumped) << "step " << c.step << " fraction " << c.fraction;
    ASSERT_EQ(walk, class_jump) << "step " << c.step << " fraction " << c.fraction;
    ASSERT_EQ(walked, in_class) << "step " << c.step << " fraction " << c.fraction;
    if (walk <= c.last) ++compared;
  }
  // Both kinds of outcome were exercised: found within reach, and not.
  EXPECT_GT(compared, TRIALS / 20);
  EXPECT_LT(compared, TRIALS - TRIALS / 20);
}

// Hits placed exactly on the window's edges, where an off-by-one in the descent's
// borrows or laps would move the stop: the last shifted sum inside at either edge
// (0 and width) must be found at that candidate, and one past either edge must not be.
TEST(FractionScreen, JumpFindsHitsExactlyOnTheWindowsEdges) {
  constexpr int TRIALS = 400;
  std::mt19937_64 random(20261212);
  int stopped_on_edge = 0;
  for (int trial = 0; trial < TRIALS; ++trial) {
    fraction_screen screen{};
    screen.step = random();
    screen.below = (random() >> 44) + 1;
    screen.width = screen.below + (random() >> 44);
    const std::uint32_t first = 1 + static_cast<std::uint32_t>(random() % 100);
    const std::uint32_t target =
        first + SCAN_BEFORE_JUMP + 1 + static_cast<std::uint32_t>(random() % 100000);
    const std::uint32_t last = target + static_cast<std::uint32_t>(random() % 1000);
    // The shifted sum at candidate k is fraction + below + (k - first + 1) x step.
    const std::uint64_t edges[] = {0, screen.width, screen.width + 1, 0 - std::uint64_t{1}};
    for (int e = 0; e < 4; ++e) {
      const std::uint64_t fraction =
          edges[e] - screen.below - (std::uint64_t{target} - first + 1) * screen.step;
      std::uint64_t walked = fraction;
      std::uint64_t jumped = fraction;
      const std::uint32_t walk = walk_to_near_integer(screen, screen.step, walked, first, last);
      const std::uint32_t jump = jump_to_near_integer(screen, screen.step, jumped, first, last);
      ASSERT_EQ(walk, jump) << "step " << screen.step << " edge " << e << " window " << screen.below
                            << " + " << screen.width - screen.below << " target " << target
                            << " from " << first;
      ASSERT_EQ(walked, jumped) << "step " << screen.step << " edge " << e;
      const bool inside = e < 2;
      if (walk == target) {
        EXPECT_TRUE(inside) << "step " << screen.step << " edge " << e;
        ++stopped_on_edge;
      }
      if (inside) {
        EXPECT_LE(walk, target) << "step " << screen.step << " edge " << e;
      }
    }
  }
  // Nearly every trial's edge hits are the first within reach.
  EXPECT_GT(stopped_on_edge, TRIALS);
}

}  // namespace
