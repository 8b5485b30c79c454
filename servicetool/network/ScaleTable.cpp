/*
 * Orders and indexes the scale table in place, keeping no state of its own. The steps build on
 * each other: computeSortKeys must run after the addresses are stored and before sortScaleTable,
 * which compares nothing but the keys, and collectPorts follows the entry order at the time of its
 * call.
 */
#include "servicetool/network/ScaleTable.h"

#include <QStringList>

#include <utility>

namespace modSort {

void clearScaleTable(ScaleTable& table)
{
  for (ScaleEntry& e : table.entries) {
    e.versionText.clear();
    e.kindLetter.clear();
    e.portText.clear();
    e.ipAddress.clear();
    e.secondAddress.clear();
    e.partnerLetter.clear();
    e.secondLetter.clear();
    e.assetId.clear();
  }
  for (PortNodeEntry& p : table.ports) {
    p.portText.clear();
    p.nodeKey.clear();
  }
}

void addressToSortKey(const QString& address, std::array<int32_t, 2>& key)
{
  const QStringList parts = address.split(u'.');
  if (parts.size() < 4) {
    key = {0, 0};
    return;
  }
  // Each part as two hexadecimal digits, only the last two kept: the key is
  // the value of the byte below 256 even for a part above 255.
  auto byteOf = [&parts](int i) { return int32_t(parts[i].toLongLong() & 0xFF); };
  key[1] = byteOf(0) * 256 + byteOf(1);
  key[0] = byteOf(2) * 256 + byteOf(3);
}

void sortScaleTable(std::array<ScaleEntry, ScaleTable::capacity>& entries, int count)
{
  for (int last = count - 2; last >= 0; --last)
    for (int i = 0; i <= last; ++i) {
      const auto& a = entries[std::size_t(i)].sortKey;
      const auto& b = entries[std::size_t(i + 1)].sortKey;
      if (a[1] > b[1] || (a[1] == b[1] && a[0] > b[0]))
        std::swap(entries[std::size_t(i)], entries[std::size_t(i + 1)]);
    }
}

// The port table cannot overflow while scaleCount is within capacity: it has as many slots as the
// entry table and gains at most one per entry.
void collectPorts(ScaleTable& table)
{
  table.portCount = 0;
  for (int i = 0; i < table.scaleCount; ++i) {
    const QString& port = table.entries[std::size_t(i)].portText;
    bool known = false;
    for (int p = 0; p < table.portCount && !known; ++p)
      known = table.ports[std::size_t(p)].portText == port;
    if (!known)
      table.ports[std::size_t(table.portCount++)].portText = port;
  }
}

void computeSortKeys(ScaleTable& table)
{
  for (int i = 0; i < table.scaleCount; ++i) {
    ScaleEntry& e = table.entries[std::size_t(i)];
    addressToSortKey(e.ipAddress, e.sortKey);
  }
}

// Kind "C" is at position 2, giving 4 + 2 = 6, or 14 over an "R" interface.
int scaleImageIndex(const QString& kindLetter, const QString& interfaceLetter)
{
  static const QString kinds = QStringLiteral(".BCELOSX");
  int image = 0;
  if (kindLetter.size() == 1) {
    const qsizetype at = kinds.indexOf(kindLetter[0]);
    if (at >= 0)
      image = 4 + int(at);
  }
  if (interfaceLetter == QLatin1String("R"))
    image += 8;
  return image;
}

// duplicateAddress keeps its old text when no pair is found, so readers must test duplicateFound
// first.
bool checkDuplicateAddresses(ScaleTable& table)
{
  table.duplicateFound = false;
  for (int i = 0; i < table.scaleCount; ++i)
    for (int j = 0; j < table.scaleCount; ++j)
      if (j != i && table.entries[std::size_t(i)].ipAddress == table.entries[std::size_t(j)].ipAddress) {
        table.duplicateAddress = table.entries[std::size_t(i)].ipAddress;
        table.duplicateFound = true;
        return true;
      }
  return false;
}

} // namespace modSort
