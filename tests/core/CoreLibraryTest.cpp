/*
 * Passes as soon as the test program builds and starts; nothing else is checked.
 */
#include <gtest/gtest.h>

TEST(CoreLibrary, Loads) { SUCCEED(); }
