// The three ways a run ends and their exit statuses.
#include "common/stop.hpp"

#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(Stop, StatusFollowsTheKindOfEnd) {
  try {
    stop("cannot continue");
  } catch (const Stop& s) {
    EXPECT_TRUE(s.has_message());
    EXPECT_EQ(s.message(), "cannot continue");
    EXPECT_EQ(s.exit_status(), 1);
  }
  try {
    stop_silently();
  } catch (const Stop& s) {
    EXPECT_FALSE(s.has_message());
    EXPECT_EQ(s.exit_status(), 0);
  }
  EXPECT_THROW(input_error("bad number"), InputError);
  EXPECT_EQ(InputError::kExitStatus, 2);
}

}  // namespace
}  // namespace kt
