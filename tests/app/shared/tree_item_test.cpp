/*
 * Checks how text is cut at a separator: the result runs from the text's beginning, and a missing
 * separator gives empty text.
 */
#include "app/shared/tree_item.h"

#include <gtest/gtest.h>

TEST(TextBeforeSeparator, TakesTheTextBeforeTheFirstSeparator) {
  EXPECT_EQ(TextBeforeSeparator("123|Button|a|b", "|"), "123");
  EXPECT_EQ(TextBeforeSeparator("-5|x", "|"), "-5");
  EXPECT_EQ(TextBeforeSeparator("no separator", "|"), "");
  EXPECT_EQ(TextBeforeSeparator("", "|"), "");
  EXPECT_EQ(TextBeforeSeparator("|lead", "|"), "");
  // The search from position 3 passes over the separator at 2 and stops at 4.
  EXPECT_EQ(TextBeforeSeparator("a|b|c", "|", 3), "a|b") << "a start past the first one";
  EXPECT_EQ(TextBeforeSeparator("a|b", "|", -4), "a") << "a start below 1 counts as 1";
}
