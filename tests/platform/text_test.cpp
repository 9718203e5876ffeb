#include "platform/text.h"

#include <gtest/gtest.h>

TEST(Text, Placeholder) { EXPECT_EQ(platform::ToInt("12"), 12); }
