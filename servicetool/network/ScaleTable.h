// The scale table that discovery fills and the network tree and scan report
// read: one entry per valid reply of the last scan, in reply order until the
// tree is built, then in address order. Also the port table (one entry per
// distinct scale port, in order of first appearance) and the result of the
// duplicate address check.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

struct ScaleEntry
{
  QString versionText;
  QString kindLetter;
  QString portText;
  QString ipAddress;
  // (0) last two octets as one 16-bit number, (1) first two octets.
  std::array<int32_t, 2> sortKey{};
  bool dualInterface = false;
  QString secondAddress;
  QString partnerLetter; // letter of the main interface
  QString secondLetter;  // E, R or D
  QString assetId;
};

struct PortNodeEntry
{
  QString portText;
  QString nodeKey;   // "port" followed by the port text
  int nodeIndex = 0; // 0 after the last used entry
};

struct ScaleTable
{
  static constexpr int capacity = 201;

  std::array<ScaleEntry, capacity> entries;
  int scaleCount = 0; // valid entries stored
  int replyCount = 0; // replies received in the scan, valid or not

  std::array<PortNodeEntry, capacity> ports;
  int portCount = 0;

  QString duplicateAddress;
  bool duplicateFound = false;
};

namespace modSort {

// Empties every text of the scale and port tables; numbers and flags stay.
void clearScaleTable(ScaleTable& table);
// Four dotted parts, each taken as its last two hexadecimal digits:
// key(1) = a*256+b, key(0) = c*256+d. Fewer parts: both 0.
void addressToSortKey(const QString& address, std::array<int32_t, 2>& key);
// Stable ascending order by key(1), then key(0) (a bubble sort: equal keys
// keep their reply order).
void sortScaleTable(std::array<ScaleEntry, ScaleTable::capacity>& entries, int count);
// The distinct port texts in reply order.
void collectPorts(ScaleTable& table);
void computeSortKeys(ScaleTable& table);
// Tree image of a scale node: 4..11 by kind letter ". B C E L O S X", 0 for
// others, plus 8 over an "R" interface.
int scaleImageIndex(const QString& kindLetter, const QString& interfaceLetter);
// The first pair of entries with the same address: records it in the table
// and returns true. The flag is cleared first.
bool checkDuplicateAddresses(ScaleTable& table);

} // namespace modSort
