/*
 * Checks that RouteMessage sends each listed message number to its own route and every other
 * number to kNone, and that DispatchRoutedMessage leaves the clear-modifiers and system key-up
 * routes with the game.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "mod/core/key_filter.h"

namespace {

TEST(MessageRoutes, KeysGoToTheirFiltersAndEverythingElsePasses) {
  struct Case {
    uint32_t message;
    MessageRoute route;
  } cases[] = {
      {0x0008, MessageRoute::kClearModifiers}, {0x001C, MessageRoute::kClearModifiers},
      {0x0100, MessageRoute::kKeyDown},        {0x0101, MessageRoute::kKeyUp},
      {0x0102, MessageRoute::kChar},           {0x0104, MessageRoute::kSysKeyDown},
      {0x0105, MessageRoute::kSysKeyUp},       {0x0106, MessageRoute::kSysChar},
      {0x0113, MessageRoute::kNone},           {0x0082, MessageRoute::kNone},
  };
  // The message is printed in hex on failure, so a wrong row names its own number.
  for (const Case& c : cases) EXPECT_EQ(RouteMessage(c.message), c.route) << std::hex << c.message;
  // Clearing modifiers and a system key-up never take the message from the game.
  EXPECT_FALSE(DispatchRoutedMessage(MessageRoute::kClearModifiers, 1, 0));
  EXPECT_FALSE(DispatchRoutedMessage(MessageRoute::kSysKeyUp, 0x12, 1 << 25));
  EXPECT_FALSE(DispatchRoutedMessage(MessageRoute::kSysKeyUp, 'D', 1 << 25));
}

}  // namespace
