// The printer A/D channels a scale can plot: which channels are listed for a
// CPU type (and in production mode), under which text, and the plot file each
// one is sent as. Pure data and rules; the printer tab shows the list.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace AtoD {

constexpr int noChannel = -1;
constexpr int listSize = 11;

// One row of the channel table.
struct ChannelRow
{
  int channel;
  const char* textKey;       // ATOD_CHANNELS key; null: the literal name below
  int textNumber;            // its missing-text number
  const char* cpu80Key;      // the key used for CPU type 80 instead, or null
  int cpu80Number;
  const char* literalName;   // profile channels carry a fixed name
  const char* fileName;      // the plot file the scale writes
};

// The rows in the order they are listed.
const std::vector<ChannelRow>& channelRows();

// Whether a row is listed for the CPU type (99: not yet determined).
bool isListed(int channel, int cpuType, bool productionMode);

// One entry of the combo box: its channel and the text to show.
struct ListEntry
{
  int channel;
  QString text;
};

// The list for the CPU type, in table order, with its texts looked up.
std::vector<ListEntry> buildChannelList(int cpuType, bool productionMode);

// The channel per list position; noChannel where the list has none.
using ChannelTable = std::array<int, listSize>;
ChannelTable channelTableOf(const std::vector<ListEntry>& list);

// The first list position holding the channel, or -1.
int findChannelIndex(const ChannelTable& table, int channel);

// The plain name of the channel's plot file; empty for a channel not in the table.
QString getAtoDChannelFile(int channel);

// The channel as the scale reads it: upper-case hexadecimal, no leading zeros.
QByteArray channelArgument(int channel);

bool isTemperatureChannel(int channel);
bool isDotResistanceChannel(int channel);

} // namespace AtoD
