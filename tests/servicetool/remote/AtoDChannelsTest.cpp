// The printer A/D channel list per CPU type and production mode, and the
// names and arguments a fetch uses.
#include "servicetool/remote/AtoDChannels.h"

#include "tests/servicetool/ServiceToolTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AtoDChannelList : public sttest::ServiceToolTest
{
};

// Each case builds the list once, splits it into channels and texts to compare both in order, then
// makes the channel table from the same list and looks every channel up in it.
TEST_F(AtoDChannelList, ListsTheChannelsOfTheCpuTypeInTableOrder)
{
  // Without a language file each text shows its number, which tells the key.
  const struct {
    // CPU type 80 has its own texts for channels 3 and 1, numbers 759 and 760 where the other
    // types use 750 and 752. Type 99 lists channels 0 to 8, and production mode adds 9 and 10 for
    // both types tried with it.
    int cpuType;
    bool production;
    std::vector<int> channels;
    // Runs parallel to channels: the number at an index is the text of the channel at that index.
    std::vector<int> textNumbers; // 0: a literal profile name
  } cases[] = {
      {80, false, {3, 1, 0, 8}, {759, 760, 753, 758}},
      {85, false, {3, 1, 0, 7}, {750, 752, 753, 757}},
      {5, false, {3, 2, 1, 0, 4, 5, 6}, {750, 751, 752, 753, 754, 755, 756}},
      {99, false, {3, 2, 1, 0, 4, 5, 6, 7, 8}, {750, 751, 752, 753, 754, 755, 756, 757, 758}},
      {10, false, {3, 2, 1, 0}, {750, 751, 752, 753}},
      {8, false, {3, 2, 1, 0}, {750, 751, 752, 753}},
      {80, true, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10}, {759, 751, 760, 753, 754, 755, 756, 757, 758, 0, 0}},
      {10, true, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10}, {750, 751, 752, 753, 754, 755, 756, 757, 758, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CPU type " << c.cpuType << (c.production ? ", production" : ""));
    const std::vector<AtoD::ListEntry> list = AtoD::buildChannelList(c.cpuType, c.production);
    std::vector<int> channels;
    std::vector<QString> texts;
    std::vector<QString> expectedTexts;
    for (const AtoD::ListEntry& entry : list) {
      channels.push_back(entry.channel);
      texts.push_back(entry.text);
    }
    for (int number : c.textNumbers)
      expectedTexts.push_back(language::missingText(number));
    // Channels 9 and 10 have fixed English names and no text number. Their zeros stand at indexes
    // 9 and 10 in both production cases, so the expected texts are replaced there.
    if (c.production) {
      expectedTexts[9] = QStringLiteral("Profile Channel 1");
      expectedTexts[10] = QStringLiteral("Profile Channel 2");
    }
    EXPECT_EQ(channels, c.channels);
    EXPECT_EQ(texts, expectedTexts);

    // The table holds the list's channels and -1 after them.
    const AtoD::ChannelTable table = AtoD::channelTableOf(list);
    // For type 80 outside production the table starts 3, 1, 0, 8 and holds -1 from index 4 on.
    for (size_t i = 0; i < table.size(); ++i)
      EXPECT_EQ(table[i], i < c.channels.size() ? c.channels[i] : AtoD::noChannel) << i;
    // A lookup gives the position in the list, not the channel: for type 80 channel 8 is found at
    // 3.
    for (size_t i = 0; i < c.channels.size(); ++i)
      EXPECT_EQ(AtoD::findChannelIndex(table, c.channels[i]), int(i));
  }
}

TEST_F(AtoDChannelList, FindsNoPositionForAChannelNotListed)
{
  // This list has four entries and leaves out channel 2. Looking up noChannel therefore finds the
  // first free position, 4, so a result of 0 or more means a listed channel only if the channel
  // asked for is a real one.
  const AtoD::ChannelTable table = AtoD::channelTableOf(AtoD::buildChannelList(80, false));
  EXPECT_EQ(AtoD::findChannelIndex(table, 2), -1);
  EXPECT_EQ(AtoD::findChannelIndex(table, 11), -1);
  // The free positions hold -1, which is no channel either.
  EXPECT_EQ(AtoD::findChannelIndex(table, AtoD::noChannel), 4);
}

TEST_F(AtoDChannelList, NamesTheFileAndArgumentOfEachChannel)
{
  // The argument is the channel in upper-case hexadecimal without leading zeros, so 10 becomes
  // "A", while -1 stays "-1". Channels outside 0 to 10 have no file name but still get an
  // argument, as 11 gives "B".
  const struct {
    int channel;
    const char* file;
    const char* argument;
  } cases[] = {
      {0, "dotres.plt", "0"},    {1, "lbledge.plt", "1"},   {2, "lbltake.plt", "2"},
      {3, "temper.plt", "3"},    {4, "P2papout.plt", "4"},  {5, "P2temper.plt", "5"},
      {6, "P2dotres.plt", "6"},  {7, "Battery.plt", "7"},   {8, "Headvolts.plt", "8"},
      {9, "profch1.plt", "9"},   {10, "profch2.plt", "A"},  {11, "", "B"},
      {-1, "", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(AtoD::getAtoDChannelFile(c.channel), QString::fromLatin1(c.file));
    EXPECT_EQ(AtoD::channelArgument(c.channel), QByteArray(c.argument));
  }
  EXPECT_EQ(AtoD::channelArgument(255), "FF");
  // Runs one past the valid channels at both ends, so that -1 and 11 are shown to belong to
  // neither kind.
  for (int channel = -1; channel <= 11; ++channel) {
    EXPECT_EQ(AtoD::isTemperatureChannel(channel), channel == 3 || channel == 5) << channel;
    EXPECT_EQ(AtoD::isDotResistanceChannel(channel), channel == 0 || channel == 6) << channel;
  }
}

} // namespace
