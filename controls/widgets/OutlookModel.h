// The folder bar's state without a window: folders with their items, the open
// folder and the selected item, the owner's say over a selection, keys, the
// layout of buttons, items and scroll buttons, and the colours of its looks.
#pragma once
#include "platform/types/WinTypes.h"
#include "controls/widgets/ImageList.h"
#include "tz418L1_export.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class TZ418L1_EXPORT COutlookModel {
public:
  struct CBarItem {
    int iImageIndex = 0;
    std::string item;
    DWORD dwData = 0;
  };
  struct CBarFolder {
    std::string cName;
    DWORD dwData = 0;
    // Owned, so that an item's address stays its handle.
    std::vector<std::unique_ptr<CBarItem>> arItems;
    CImageList* pLargeImageList = nullptr; // the caller's
    QWidget* pChild = nullptr;             // the caller's
    int iLastSelectedItem = 0;
  };
  // The owner's notification record (7 x 32 bits), lParam of the message.
  struct OUTBAR_SELECTION {
    LONG iNewItem;
    LONG iPrevItem;
    LONG iFolder;
    LONG iPrevFolder;
    LONG reserved[3];
  };

  // Flags.
  static constexpr DWORD fAnimation = 0x40;
  static constexpr DWORD fSelHighlight = 0x80;
  static constexpr DWORD kInitialFlags = 0xFF;
  // Drawing styles (the gradient helper's values).
  static constexpr int STYLE_FLAT = 0x8001;
  static constexpr int STYLE_GRADIENT = 0x8002;
  // Notification codes, wParam of the owner's message.
  static constexpr UINT NM_OB_ITEMCLICK = 1;
  static constexpr UINT NM_FOLDERCHANGE = 5;
  static constexpr UINT NM_OB_ITEMCHANGING = 6;
  // Hit test results.
  static constexpr int htNothing = -1;
  static constexpr int htFolder = 0;
  static constexpr int htItem = 1;
  static constexpr int htUpScroll = 2;
  static constexpr int htDownScroll = 3;
  // Geometry.
  static constexpr int kFolderHeight = 22;
  static constexpr int kIconLabelGap = 3;
  static constexpr int kItemGap = 8;
  static constexpr int kItemInset = 5;
  static constexpr int kScrollInset = 5;
  static constexpr int kDefaultIconSize = 32;
  static constexpr int kMaxLabelLines = 2;

  // Sends a notification to the owner and returns its answer.
  using Notifier = std::function<LRESULT(UINT code, LPARAM lParam)>;

  COutlookModel();
  ~COutlookModel();
  COutlookModel(const COutlookModel&) = delete;
  COutlookModel& operator=(const COutlookModel&) = delete;

  void SetNotifier(Notifier notifier) { m_notify = std::move(notifier); }

  // Folders. Indexes outside the folders throw CInvalidArgException.
  int AddFolder(const char* name, DWORD data);
  void RemoveFolder(int folder);
  int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
  // Opens the folder (see the widget for the slide); false for a bad index.
  // Tells the owner (code 5), then selects the remembered item (6, then 1).
  bool SetSelFolder(int folder);
  int GetSelFolder() const { return m_openFolder; }
  const std::string& GetFolderName(int folder) const;
  // folder -1: the open one.
  DWORD GetFolderData(int folder = -1) const;
  QWidget* GetFolderChild(int folder = -1) const;
  QWidget* SetFolderChild(int folder, QWidget* child);
  CImageList* SetFolderImageList(int folder, CImageList* list);
  // The folder's list, or the bar's own without one.
  CImageList* GetFolderImageList(int folder);
  const CImageList* GetFolderImageList(int folder) const;
  CImageList& OwnImageList() { return m_imageList; }

  // Items. An index out of range appends; returns the item's handle.
  void* InsertItem(int folder, int index, const char* text, int image, DWORD data);
  void RemoveItem(int folder, int item);
  void RemoveItem(int item) { RemoveItem(m_openFolder, item); }
  // From whichever folder holds it; false when none does.
  bool DeleteItem(void* handle);
  // 0 for a bad folder.
  int GetItemCount(int folder) const;
  int GetItemCount() const { return GetItemCount(m_openFolder); }
  // GetItemData of an empty folder gives 0 and GetItemText "".
  DWORD GetItemData(int folder, int item) const;
  DWORD GetItemData(int item) const { return GetItemData(m_openFolder, item); }
  void SetItemData(int folder, int item, DWORD data);
  void SetItemData(int item, DWORD data) { SetItemData(m_openFolder, item, data); }
  int GetItemImage(int folder, int item) const;
  int GetItemImage(int item) const { return GetItemImage(m_openFolder, item); }
  void SetItemImage(int folder, int item, int image);
  void SetItemImage(int item, int image) { SetItemImage(m_openFolder, item, image); }
  std::string GetItemText(int folder, int item) const;
  std::string GetItemText(int item) const { return GetItemText(m_openFolder, item); }
  bool IsValidItem(int item) const;

  // Selection. item -1: the item last selected in the open folder.
  bool SelectItem(int item);
  // Without telling the owner.
  void SetSelItem(int item);
  int GetSelItem() const { return m_selItem; }
  int GetLastItem() const;
  void SetLastItem(int item);
  int GetPrevFolder() const { return m_prevFolder; }
  int GetPrevItem() const { return m_prevItem; }

  // Flags and timings.
  DWORD GetFlag() const { return m_flags; }
  void ModifyFlag(DWORD remove, DWORD add) { m_flags = (m_flags & ~remove) | add; }
  void EnableAnimation(bool enable) { ModifyFlag(enable ? 0 : fAnimation, enable ? fAnimation : 0); }
  void SetAnimationTickCount(long tick) { m_animationTick = tick; }
  long GetAnimationTickCount() const { return m_animationTick; }
  // Animation runs with the flag, a tick of 0 or more and a different folder.
  bool WillAnimate(int folder) const;
  bool IsAnimating() const { return m_animating; }
  void SetAnimating(bool animating) { m_animating = animating; }
  // The slide's offsets: one folder-button height per step, the last one
  // reaching distance.
  static std::vector<int> AnimationOffsets(int distance);

  // The selection pulse: counter from -1 to 10 and round again.
  void AdvancePulse();
  int PulseCounter() const { return m_pulse; }
  QPoint PulseOffset() const;

  // The folder that Page Up, Page Down, Home or End opens; -1 for none
  // (another key, the last folder already open, or a slide running).
  int KeyTargetFolder(int qtKey) const;
  // Keys other than Tab: folder keys open KeyTargetFolder, Up and Down select
  // the previous or next item and keep it in view. True when handled.
  bool OnKey(int qtKey);

  // Looks.
  int GetStyle() const { return m_style; }
  void SetStyle(int style) { m_style = style; }
  static int StyleForColourCount(long long colours);
  bool IsInactive() const { return m_inactive; }
  void SetInactive(bool inactive) { m_inactive = inactive; }
  // Base colour of a style from the button face.
  static COLORREF BaseColour(int style, COLORREF buttonFace);
  // The base with its lightness set to 0.75.
  static COLORREF InactiveColour(COLORREF base);
  // The flat buttons' inner frame colour under visual themes.
  static COLORREF ThemeColour(bool themed, COLORREF highlight, COLORREF buttonFace);

  // Geometry of a client area of the given size, labels in the given font.
  // A window gives its own size through the source, so the layout always
  // follows the window, also while it is hidden.
  void SetClientSize(const QSize& size) { m_client = size; }
  void SetClientSizeSource(std::function<QSize()> source) { m_clientSource = std::move(source); }
  QSize GetClientSize() const { return m_clientSource ? m_clientSource() : m_client; }
  void SetFont(const QFont& font) { m_font = font; }
  const QFont& GetFont() const { return m_font; }
  QRect GetFolderRect(int folder) const;
  QRect GetInsideRect() const;
  // Icon size of the open folder's image list.
  QSize GetIconSize() const;
  // Label area width and the label's wrapped height.
  QSize GetLabelSize(int item) const;
  QSize GetItemSize(int item) const;
  // Items of the open folder; empty rectangles for items above the first visible one.
  QRect GetItemRect(int item) const;
  QRect GetIconRect(int item) const;
  QRect GetLabelRect(int item) const;
  // First and last item at least partly inside the item area; last < first when none.
  void GetVisibleRange(int& first, int& last) const;
  int GetFirstVisible() const { return m_firstItem; }
  void SetFirstVisible(int item);
  bool IsUpScrollShown() const;
  bool IsDownScrollShown() const;
  QRect GetUpScrollRect() const;
  QRect GetDownScrollRect() const;
  // Scrolls by delta items within the folder; false when nothing moved.
  bool ScrollItems(int delta);
  // One of the ht codes; index is the folder or item hit.
  int HitTestEx(const QPoint& point, int& index) const;
  // Marks of the pointer (-1: none); true when they changed.
  bool SetHot(int folder, int item);
  int GetHotFolder() const { return m_hotFolder; }
  int GetHotItem() const { return m_hotItem; }

private:
  CBarFolder& Folder(int folder);
  const CBarFolder& Folder(int folder) const;
  const CBarItem& Item(int folder, int item) const;
  CBarItem& Item(int folder, int item);
  LRESULT Notify(UINT code, LPARAM lParam) const;
  void EnsureVisible(int item);
  int ScrollArrowSize() const;
  void PlaceOpenChild(bool show);

  std::vector<std::unique_ptr<CBarFolder>> m_folders;
  Notifier m_notify;
  CImageList m_imageList;
  int m_openFolder = 0;
  int m_firstItem = 0;
  int m_selItem = -1;
  int m_prevFolder = -1;
  int m_prevItem = -1;
  DWORD m_flags = kInitialFlags;
  long m_animationTick = 10;
  bool m_animating = false;
  int m_pulse = -1;
  int m_hotFolder = -1;
  int m_hotItem = -1;
  int m_style = STYLE_GRADIENT;
  bool m_inactive = false;
  QSize m_client;
  std::function<QSize()> m_clientSource;
  QFont m_font;
};
