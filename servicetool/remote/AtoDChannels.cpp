/*
 * Derives the channel list and its lookups from one fixed table of rows. buildChannelList walks
 * the rows, drops those isListed refuses and picks a text for the rest; channelTableOf then keeps
 * just the channel numbers by list position, which findChannelIndex searches. Row order, not
 * channel number, sets the position on screen. File names are looked up in the full table, whether
 * or not the channel is listed.
 */
#include "servicetool/remote/AtoDChannels.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnectionState.h"

namespace AtoD {

namespace {


} // namespace

const std::vector<ChannelRow>& channelRows()
{
  static const std::vector<ChannelRow> rows = {
    {3, "ATODP1Temperature", 750, "ATODTemperature", 759, nullptr, "temper.plt"},
    {2, "ATODP1LabelTaken", 751, nullptr, 0, nullptr, "lbltake.plt"},
    {1, "ATODP1LabelEdge", 752, "ATODLabelEdge", 760, nullptr, "lbledge.plt"},
    {0, "ATODP1DotResistance", 753, nullptr, 0, nullptr, "dotres.plt"},
    {4, "ATODP2PaperOut", 754, nullptr, 0, nullptr, "P2papout.plt"},
    {5, "ATODP2Temperature", 755, nullptr, 0, nullptr, "P2temper.plt"},
    {6, "ATODP2DotResistance", 756, nullptr, 0, nullptr, "P2dotres.plt"},
    {7, "ATODBatteryVolts", 757, nullptr, 0, nullptr, "Battery.plt"},
    {8, "ATODPrintheadVolts", 758, nullptr, 0, nullptr, "Headvolts.plt"},
    {9, nullptr, 0, nullptr, 0, "Profile Channel 1", "profch1.plt"},
    {10, nullptr, 0, nullptr, 0, "Profile Channel 2", "profch2.plt"},
  };
  return rows;
}

bool isListed(int channel, int cpuType, bool productionMode)
{
  // An undetermined CPU type hides only the two profile channels, so nothing a connected scale
  // might have is missing. Production mode lists all channels from 0 to 10.
  const bool unknown = cpuType == ScaleConnectionState::kCpuTypeUnknown;
  switch (channel) {
  case 3:
  case 1:
  case 0:
    return true;
  case 2:
    return (cpuType != ScaleConnectionState::kCpuTypeHn855T && cpuType != ScaleConnectionState::kCpuTypeLkFamily) || productionMode;
  case 4:
  case 5:
  case 6:
    return cpuType == ScaleConnectionState::kCpuTypePpc855T || unknown || productionMode;
  case 7:
    return cpuType == ScaleConnectionState::kCpuTypeHn855T || unknown || productionMode;
  case 8:
    return cpuType == ScaleConnectionState::kCpuTypeLkFamily || unknown || productionMode;
  case 9:
  case 10:
    return productionMode;
  default:
    return false;
  }
}

std::vector<ListEntry> buildChannelList(int cpuType, bool productionMode)
{
  const QString section = QStringLiteral("ATOD_CHANNELS");
  std::vector<ListEntry> list;
  for (const ChannelRow& row : channelRows()) {
    if (!isListed(row.channel, cpuType, productionMode))
      continue;
    QString text;
    // A fixed name wins, then the CPU-specific key, then the general one. For kCpuTypeLkFamily,
    // channel 3 takes ATODTemperature (759) instead of ATODP1Temperature (750).
    if (row.literalName)
      text = QString::fromLatin1(row.literalName);
    else if (row.cpu80Key && cpuType == ScaleConnectionState::kCpuTypeLkFamily)
      text = language::text(section, QString::fromLatin1(row.cpu80Key), row.cpu80Number);
    else
      text = language::text(section, QString::fromLatin1(row.textKey), row.textNumber);
    list.push_back({row.channel, text});
  }
  return list;
}

ChannelTable channelTableOf(const std::vector<ListEntry>& list)
{
  ChannelTable table;
  // Filled first so that positions past a short list hold noChannel. A list of channels 3, 1, 0, 8
  // gives those four and then seven times -1, and channel 8 is found at index 3.
  table.fill(noChannel);
  for (size_t i = 0; i < list.size() && i < table.size(); ++i)
    table[i] = list[i].channel;
  return table;
}

int findChannelIndex(const ChannelTable& table, int channel)
{
  for (int i = 0; i < listSize; ++i)
    if (table[i] == channel)
      return i;
  return -1;
}

QString getAtoDChannelFile(int channel)
{
  for (const ChannelRow& row : channelRows())
    if (row.channel == channel)
      return QString::fromLatin1(row.fileName);
  return QString();
}

QByteArray channelArgument(int channel)
{
  // Channel 9 becomes "9" and channel 10 becomes "A".
  return QByteArray::number(channel, 16).toUpper();
}

bool isTemperatureChannel(int channel) { return channel == 3 || channel == 5; }

bool isDotResistanceChannel(int channel) { return channel == 0 || channel == 6; }

} // namespace AtoD
