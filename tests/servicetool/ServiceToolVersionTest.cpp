/*
 * Checks that the version text contains at least one dot.
 */
#include "servicetool/core/ServiceToolVersion.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ServiceToolVersion, IsADottedVersion)
{
  EXPECT_NE(std::strchr(ServiceToolVersionText(), '.'), nullptr);
}
