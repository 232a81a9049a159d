#include <gtest/gtest.h>
int ferroxPlaceholder();
TEST(PlaceholderTest, Links) { EXPECT_EQ(ferroxPlaceholder(), 1); }
