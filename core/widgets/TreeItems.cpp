/*
 * Builds a tree item completely before attaching it, so the view receives it with its text, data
 * and image numbers in place.
 */
#include "core/widgets/TreeItems.h"

#include <QTreeWidget>

static_assert(kTreeItemDataRole == Qt::UserRole);

QTreeWidgetItem* AddTreeItem(QTreeWidget* tree, QTreeWidgetItem* parent, const std::string& text,
                             QTreeWidgetItem* insertAfter, int selectedImage, int image, LPARAM data)
{
  if (!tree)
    return nullptr;
  QTreeWidgetItem* root = parent ? parent : tree->invisibleRootItem();
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(text));
  item->setData(0, kTreeItemDataRole, QVariant::fromValue<qlonglong>(data));
  item->setData(0, kTreeItemImageRole, image);
  item->setData(0, kTreeItemSelectedImageRole, selectedImage);
  // indexOfChild gives -1 for an item under another parent, which leads to appending; a sibling at
  // 2 puts the new item at 3.
  const int after = insertAfter ? root->indexOfChild(insertAfter) : -1;
  if (after >= 0)
    root->insertChild(after + 1, item);
  else
    root->addChild(item);
  return item;
}
