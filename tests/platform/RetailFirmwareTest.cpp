// Which firmware texts of discovery replies are the retail application's.
#include "platform/utl/RetailFirmware.h"

#include <gtest/gtest.h>

namespace {

TEST(RetailFirmware, TheProductLineAndAModelMakeRetailFirmware)
{
  const std::pair<const char*, int> cases[] = {
    {"Veldra Q v75.01", 1},
    {"Veldra LK v77.00 build 12", 1},
    {"  Veldra HN-240 v60.00 ", 1},
    {"Veldra\tQ", 1},
    {"Veldra", 0},                // no model
    {"Veldra   ", 0},
    {"VeldraQ v75.01", 0},        // not the product line's name
    {"veldra Q v75.01", 0},
    {"Boot 11-00012", 0},         // a boot loader
    {"Test firmware Veldra Q", 0},
    {"", 0},
  };
  for (const auto& [text, retail] : cases)
    EXPECT_EQ(IsRetailFirmware(text), retail) << '"' << text << '"';
}

} // namespace
