// The scale tree of the shared window classes: a tree whose items carry an
// image (named by its icon resource id), a selected image and one item value,
// and whose owner sets which drag, drop and delete behaviours it offers.
#pragma once
#include "platform/types/WinTypes.h"

#include <QIcon>
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <vector>

using HTREEITEM = QTreeWidgetItem*;

// Where AddItem puts an item among its siblings (besides "after this item").
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(~quintptr(0));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(~quintptr(1));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(~quintptr(2));
// The parent of top-level items.
inline HTREEITEM const TVI_ROOT = nullptr;

// Icon resource ids of the tree's images.
inline constexpr int IDI_NO_SCALES = 1024;
inline constexpr int IDI_NETWORK_ROOT = 1026;
inline constexpr int IDI_SCALE_ONE_IF = 1028;
inline constexpr int IDI_SCALE_VERSION = 1030;
inline constexpr int IDI_SCALE_DUPLICATE = 1032;
inline constexpr int IDI_SCALE_PORT = 1033;
inline constexpr int IDI_SCALE_CPU = 1052;
inline constexpr int IDI_SCALE_PLAIN = 1058;
inline constexpr int IDI_SCALE_TWO_IF = 1070;
inline constexpr int IDI_SECOND_ADDRESS = 1071;

// Behaviour flags (CTreeNetEx::m_nBehaviour).
inline constexpr UINT TREE_DRAG_FROM = 1;   // items can be dragged from this tree
inline constexpr UINT TREE_DROP_TO = 2;     // this tree accepts drops
inline constexpr UINT TREE_DRAG_MOVE = 4;   // a drag may move (else copy only)
inline constexpr UINT TREE_ALLOW_DELETE = 8;

class CTreeNetEx : public QTreeWidget {
  Q_OBJECT
public:
  explicit CTreeNetEx(QWidget* parent = nullptr);
  ~CTreeNetEx() override;

  // Set by the tree's owner; no behaviour after construction.
  UINT m_nBehaviour = 0;

  // Adds an item under parent (TVI_ROOT: at the top) after insertAfter, or
  // TVI_FIRST, TVI_LAST, TVI_SORT (by text, case ignored). Null when parent
  // is not an item of this tree.
  HTREEITEM AddItem(HTREEITEM parent, const QString& text, HTREEITEM insertAfter, int image,
                    int selectedImage, quintptr data);

  // The image-list index of an icon resource id; -1 for an id without image.
  static int GetImageIndex(int iconId);
  // The icon resource id of an image-list index; 0 for none.
  static int GetImageId(int imageIndex);
  // Gives the tree its image list (the icons of the ids above).
  void SetImages();
  bool HasImageList() const { return !m_images.empty(); }
  // Takes another tree's image list.
  void CopyImageList(const CTreeNetEx& other);

  // Item values.
  static int GetItemImage(HTREEITEM item);          // image-list index, -1 for none
  static int GetItemSelectedImage(HTREEITEM item);
  static int GetItemImageId(HTREEITEM item);        // icon resource id, 0 for none
  static quintptr GetItemData(HTREEITEM item);
  static void SetItemData(HTREEITEM item, quintptr data);
  void SetItemImage(HTREEITEM item, int image, int selectedImage);

  // The drop-highlighted item, or null.
  HTREEITEM GetDropHilightItem() const;
  void SelectDropTarget(HTREEITEM item);

  // The control id of the tree's objectName ("IDC_<id>"), 0 when it has none.
  int GetDlgCtrlID() const;

private:
  void ApplyIcon(HTREEITEM item);

  std::vector<QIcon> m_images;
  QPersistentModelIndex m_dropHilight;  // follows deletions
};
