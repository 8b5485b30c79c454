// Adding items to the tree views of the file manager and the editors.
#pragma once
#include "tz418L1_export.h"

#include <QtGlobal>
#include "platform/types/WinTypes.h"
#include <string>

class QTreeWidget;
class QTreeWidgetItem;


// Where an item keeps its caller data and the numbers of its images (the
// view's image list is the caller's: it sets the icons from these numbers).
inline constexpr int kTreeItemDataRole = 0x0100;          // Qt::UserRole
inline constexpr int kTreeItemImageRole = 0x0101;         // Qt::UserRole + 1
inline constexpr int kTreeItemSelectedImageRole = 0x0102; // Qt::UserRole + 2

// Inserts an item with text (UTF-8), images and data under parent (null: at
// the top level), behind insertAfter when that is one of parent's children,
// else as parent's last child. Null when there is no tree.
TZ418L1_EXPORT QTreeWidgetItem* AddTreeItem(QTreeWidget* tree, QTreeWidgetItem* parent, const std::string& text,
                                            QTreeWidgetItem* insertAfter, int selectedImage, int image,
                                            LPARAM data);
