/*
 * Runs DetermineCpuType on stored reply texts, with no connection involved, and checks the type,
 * sub type and firmware text it leaves in the state. When both replies are there, the firmware
 * number wins: CPU 85 with 14-2.3 gives 80.
 */
#include "servicetool/core/CpuTypeQuery.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "tests/servicetool/ScaleReplies.h"

#include <gtest/gtest.h>

namespace
{
// Firmware numbers here name their type in their first two digits.
int TypeFromNumber(const QByteArray& number)
{
  return number.left(2).toInt();
}

TEST(CpuType, FromTheReplyTexts)
{
  struct Case
  {
    QByteArray cpu;
    QByteArray firmware;
    int type;
    int subType;
    // The number is stored without its head, ends at a NUL and is cut to 30 characters.
    QByteArray firmwareAfter;
  };
  // Firmware types 3, 4, 9 and 10 all become 5, and 14 becomes 80. A sub type is kept only for CPU
  // 8, and there 7 turns into 0.
  const Case cases[] = {
    {":CPU:08:03\0"_bytes, "", 8, 3, ""},
    {":CPU:08:02\0"_bytes, "", 8, 2, ""},
    {":CPU:08:07\0"_bytes, "", 8, 0, ""},
    {":CPU:10:00\0"_bytes, "", 10, 0, ""},
    {":CPU:05:03\0"_bytes, "", 5, 0, ""},
    {":CPU:85:00\0"_bytes, "", 85, 0, ""},
    {":CPU:07:00\0"_bytes, "", 99, 0, ""}, // unknown: the next caller asks again
    {"", "", 10, 0, ""},                    // no answer at all
    {":CPU:85:00\0"_bytes, ":FIRMWARE:14-2.3", 80, 0, "14-2.3"},
    {"", ":FIRMWARE:03-1", 5, 0, "03-1"},
    {"", ":FIRMWARE:04-1", 5, 0, "04-1"},
    {"", ":FIRMWARE:09-1", 5, 0, "09-1"},
    {"", ":FIRMWARE:10-1", 5, 0, "10-1"},
    {"", ":FIRMWARE:11-1", 99, 0, "11-1"},
    {"", ":FIRMWARE:" + QByteArray(40, '1'), 99, 0, QByteArray(30, '1')},
    {"", ":FIRMWARE:14\0rest"_bytes, 80, 0, "14"},
  };
  for (const Case& c : cases)
  {
    ScaleConnectionState state;
    state.cpuReplyText = c.cpu;
    state.firmwareReplyText = c.firmware;
    CpuTypeQuery::DetermineCpuType(state, TypeFromNumber);
    EXPECT_EQ(state.scaleCpuType, c.type) << c.cpu.toStdString() << c.firmware.toStdString();
    EXPECT_EQ(state.scaleCpuSubType, c.subType) << c.cpu.toStdString();
    EXPECT_EQ(state.firmwareReplyText, c.firmwareAfter) << c.firmware.toStdString();
  }
}
} // namespace
