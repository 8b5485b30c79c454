// The folder bar at the left of the editor views (window class "TZ418Outbar"):
// a stack of folder buttons, one of them open, showing large icons with labels
// or a child window of its own. A thin window over COutlookModel; the owner
// hears of changes through the message WM_USER + 1 (wParam the code, lParam
// the selection record or the folder) and may veto a selection.
#pragma once
#include "controls/widgets/OutlookModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

class QPainter;

class TZ418L1_EXPORT COutlookCtrl : public QWidget {
  Q_OBJECT
public:
  using CBarFolder = COutlookModel::CBarFolder;
  using CBarItem = COutlookModel::CBarItem;

  static const char* const OUTBAR_CLASSNAME;
  static constexpr UINT WM_OUTBAR_NOTIFY = 0x0401;
  static constexpr int TIMER_HOT = 1;
  static constexpr int TIMER_SCROLL = 2;
  static constexpr int TIMER_PULSE = 3;
  static constexpr int TIMER_ANIMATION = 4;
  static constexpr int HOT_INTERVAL_MS = 100;
  static constexpr int SCROLL_INTERVAL_MS = 300;

  // Enters the window class "TZ418Outbar" unless it exists, so that dialogs
  // can place a bar by name; the first bar made does it. True for the call
  // that did.
  static bool RegisterOutbarClass();

  explicit COutlookCtrl(QWidget* parent = nullptr);
  ~COutlookCtrl() override;

  // Sets the flags and geometry; parent becomes the owner.
  bool Create(DWORD style, const QRect& rect, QWidget* parent, int id, DWORD flags = COutlookModel::kInitialFlags);
  QObject* GetOwner() const;

  // Folders.
  int AddFolder(const char* name, DWORD data);
  void RemoveFolder(int folder);
  int GetFolderCount() const { return m_model.GetFolderCount(); }
  void SetSelFolder(int folder);
  int GetSelFolder() const { return m_model.GetSelFolder(); }
  DWORD GetFolderData(int folder = -1) const { return m_model.GetFolderData(folder); }
  QWidget* GetFolderChild(int folder = -1) const { return m_model.GetFolderChild(folder); }
  // A child window (the caller's) shown over the item area while the folder is open.
  void AddFolderBar(const char* name, QWidget* child, DWORD data = 0);
  CImageList* SetFolderImageList(int folder, CImageList* list);
  CImageList* GetFolderImageList(int folder) { return m_model.GetFolderImageList(folder); }

  // Items.
  void* InsertItem(int folder, int index, const char* text, int image = -1, DWORD data = 0);
  void RemoveItem(int folder, int item);
  void RemoveItem(int item) { RemoveItem(GetSelFolder(), item); }
  bool DeleteItem(void* handle);
  int GetItemCount(int folder) const { return m_model.GetItemCount(folder); }
  int GetItemCount() const { return m_model.GetItemCount(); }
  DWORD GetItemData(int folder, int item) const { return m_model.GetItemData(folder, item); }
  DWORD GetItemData(int item) const { return m_model.GetItemData(item); }
  void SetItemData(int folder, int item, DWORD data) { m_model.SetItemData(folder, item, data); }
  void SetItemData(int item, DWORD data) { m_model.SetItemData(item, data); }
  int GetItemImage(int folder, int item) const { return m_model.GetItemImage(folder, item); }
  int GetItemImage(int item) const { return m_model.GetItemImage(item); }
  void SetItemImage(int folder, int item, int image);
  void SetItemImage(int item, int image) { SetItemImage(GetSelFolder(), item, image); }
  std::string GetItemText(int folder, int item) const { return m_model.GetItemText(folder, item); }
  std::string GetItemText(int item) const { return m_model.GetItemText(item); }
  bool IsValidItem(int item) const { return m_model.IsValidItem(item); }

  // Selection.
  bool SelectItem(int item);
  void SetSelItem(int item);
  int GetSelItem() const { return m_model.GetSelItem(); }
  int GetLastItem() const { return m_model.GetLastItem(); }
  void SetLastItem(int item) { m_model.SetLastItem(item); }

  // Looks. The image list loads bitmapId24 (size x size, full colour) on a
  // display of more than 256 colours, else bitmapId; nonzero on success.
  BOOL SetImageList(UINT bitmapId, UINT bitmapId24, int size, int grow, COLORREF mask);
  BOOL SetImageList(const QImage& bitmap, const QImage& bitmap24, int size, int grow, COLORREF mask);
  void EnableAnimation(bool enable) { m_model.EnableAnimation(enable); }
  void SetAnimationTickCount(long tick) { m_model.SetAnimationTickCount(tick); }
  long GetAnimationTickCount() const { return m_model.GetAnimationTickCount(); }
  // The selected icon's pulse every ms milliseconds; 0 stops it.
  void SetAnimSelHighlight(int ms);
  void ModifyFlag(const DWORD& remove, const DWORD& add, UINT swpFlags = 0);
  DWORD GetFlag() const { return m_model.GetFlag(); }
  // false: the inactive colour; true: the base colour.
  void DisableControl(bool active);

  COutlookModel& Model() { return m_model; }
  const COutlookModel& Model() const { return m_model; }

  // Timer handlers, called by the bar's timers; tests call them directly.
  void OnTimer(int id);
  // The running slide: the new contents' offset, and the steps still to come.
  int AnimationOffset() const { return m_animOffset; }
  int AnimationStepsLeft() const { return static_cast<int>(m_animSteps.size()); }

  // The item area's colour now (base or inactive).
  COLORREF ItemAreaColour() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  LRESULT NotifyOwner(UINT code, LPARAM lParam);
  void PaintItemArea(QPainter& painter, const QRect& inside);
  void PaintFolder(QPainter& painter, int folder);
  void PaintFolderName(QPainter& painter, const QRect& rect, const QString& name);
  void PaintItem(QPainter& painter, int item, const QRect& inside);
  void PaintScrollButton(QPainter& painter, const QRect& rect, bool up, bool pushed);
  QPixmap ItemAreaPixmap();
  void ClearHot();

  COutlookModel m_model;
  QPointer<QObject> m_owner;
  // The press being held: a hit code and index (htNothing: none).
  int m_pressHit = COutlookModel::htNothing;
  int m_pressIndex = -1;
  QTimer m_hotTimer;
  QTimer m_scrollTimer;
  QTimer m_pulseTimer;
  QTimer m_animTimer;
  // The slide between two folders' contents.
  QPixmap m_animOld;
  QPixmap m_animNew;
  bool m_animForward = true;
  int m_animOffset = 0;
  std::vector<int> m_animSteps;
};
