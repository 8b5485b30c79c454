/*
 * Reads the first top-level item of the tree as the root, its children as ports and their children
 * as scales, and returns a flat snapshot. Sorting and removal both build on that snapshot. Its
 * item and record pointers are borrowed, so it must not be used after the tree's items have been
 * deleted.
 */
#include "app/upgrade/UpgradeScaleList.h"

#include "app/network/NetTreeCtrl.h"
#include "app/upgrade/FirmwareNumbers.h"
#include "comms/discovery/ScaleIPID.h"

#include <algorithm>

namespace upgrade {

namespace {

// The version child: the child with the version image, else the first child.
HTREEITEM VersionChild(HTREEITEM scale)
{
  for (int i = 0; i < scale->childCount(); ++i)
    if (CTreeNetEx::GetItemImageId(scale->child(i)) == IDI_SCALE_VERSION)
      return scale->child(i);
  return nullptr;
}

} // namespace

std::vector<UpgradeScale> CollectScales(const QTreeWidget* tree)
{
  std::vector<UpgradeScale> scales;
  if (!tree || tree->topLevelItemCount() == 0)
    return scales;
  const HTREEITEM root = tree->topLevelItem(0);
  for (int p = 0; p < root->childCount(); ++p) {
    const HTREEITEM port = root->child(p);
    for (int s = 0; s < port->childCount(); ++s) {
      const HTREEITEM item = port->child(s);
      const std::string text = item->text(0).toStdString();
      if (text.empty())
        continue;
      UpgradeScale scale;
      scale.item = item;
      scale.ip = JustIP(text);
      if (const HTREEITEM version = VersionChild(item)) {
        scale.firmware = version->text(0).toStdString();
        scale.record = reinterpret_cast<const CScaleIPID*>(CTreeNetEx::GetItemData(version));
      }
      // The record's version fills in only when the version child has no text; without such a
      // child both fields stay empty.
      if (scale.firmware.empty() && scale.record)
        scale.firmware = scale.record->m_strVersion;
      scales.push_back(std::move(scale));
    }
  }
  return scales;
}

std::vector<UpgradeScale> CollectScalesByAddress(const QTreeWidget* tree)
{
  std::vector<UpgradeScale> scales = CollectScales(tree);
  std::stable_sort(scales.begin(), scales.end(), [](const UpgradeScale& a, const UpgradeScale& b) {
    return IPv4Value(a.ip) < IPv4Value(b.ip);
  });
  return scales;
}

bool HasPortItem(const QTreeWidget* tree)
{
  return tree && tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0;
}

bool RemoveScaleByAddress(QTreeWidget* tree, const std::string& ip)
{
  for (const UpgradeScale& scale : CollectScales(tree)) {
    if (scale.ip != ip)
      continue;
    // The parent has to be read before the item is deleted. Deleting also detaches the item, so
    // the child count below is already the new one.
    HTREEITEM port = scale.item->parent();
    delete scale.item;
    if (port && port->childCount() == 0)
      delete port;
    // Only the first match is removed, and the snapshot, which now holds a dangling pointer, is
    // left at once.
    return true;
  }
  return false;
}

} // namespace upgrade
