// The scales of the wizard's to-upgrade tree (root, port items, scale items
// whose text starts with the address), as the upgrade reads them.
#pragma once
#include "app/network/TreeNetEx.h"

#include <string>
#include <vector>

class CScaleIPID;
class CNetTreeCtrl;

namespace upgrade {

struct UpgradeScale {
  HTREEITEM item = nullptr;          // the scale item
  std::string ip;                    // the item text cut to its address
  std::string firmware;              // the version child's text
  const CScaleIPID* record = nullptr; // the discovery record, may be null
};

// Every scale item of the tree, port by port, in tree order.
std::vector<UpgradeScale> CollectScales(const QTreeWidget* tree);
// The same sorted by ascending numeric IPv4 address.
std::vector<UpgradeScale> CollectScalesByAddress(const QTreeWidget* tree);
// Whether the tree's root holds at least one port item.
bool HasPortItem(const QTreeWidget* tree);
// Removes the scale whose address is ip (and its port when left empty); true
// when one was removed.
bool RemoveScaleByAddress(QTreeWidget* tree, const std::string& ip);

} // namespace upgrade
