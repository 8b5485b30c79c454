// The support tool's toolbar with 32 x 32 full-colour button images: the
// plain images show under the pointer, toned-down copies at rest and greyed
// copies when a command is disabled. Tooltips come from the translation hook.
#pragma once
#include "platform/types/WinTypes.h"
#include "controls/widgets/ImageList.h"
#include "tz418L1_export.h"

#include <QImage>
#include <QToolBar>

#include <string>

class QAction;

class TZ418L1_EXPORT CToolBar24 : public QToolBar {
  Q_OBJECT
public:
  static constexpr int IMAGE_SIZE = 32;
  static constexpr int MAX_TOOLTIP = 80;
  // The tooltip of a command id (the translation object's UpdateToolTips).
  using ToolTipSource = std::string (*)(UINT commandId);

  explicit CToolBar24(QWidget* parent = nullptr);
  ~CToolBar24() override;

  // Cuts the strip into 32 x 32 images for the buttons, in the order of the
  // toolbar's actions (separators take none); mask pixels become transparent,
  // tone tints the rest and disabled copies. False when the strip holds no image.
  bool SetFullColorImage(const QImage& strip, COLORREF mask, COLORREF tone);
  // The same from the bitmap resource of that number (see LoadBitmapResource).
  bool SetFullColorImage(UINT bitmapId, COLORREF mask, COLORREF tone);
  // On: the first time the bar floats, its floating window loses the close box.
  void RemoveClose(bool remove) { m_removeClose = remove; }
  bool IsCloseRemoved() const { return m_closeRemoved; }
  // Repaints the frame, background and gripper.
  void EraseNonClient();

  // A button with its command id (kept as the action's data).
  QAction* AddButton(UINT commandId, const QString& text);
  // Refreshes the buttons' tooltips from the source; without one they stay.
  void UpdateToolTips();
  static void SetToolTipSource(ToolTipSource source);

  const CImageList& NormalImages() const { return m_normal; }
  const CImageList& HotImages() const { return m_hot; }
  const CImageList& DisabledImages() const { return m_disabled; }

  // The image kit's copies: disabled (grey, blended into tone) and inactive
  // (the colours drawn a quarter of the way towards tone).
  static QImage MakeDisabled(const QImage& image, COLORREF tone);
  static QImage MakeNotActive(const QImage& image, COLORREF tone);

  // Floating or docked (the toolbar's own topLevelChanged); public for tests.
  void OnFloatingChanged(bool floating);

protected:
  void paintEvent(QPaintEvent* event) override;
  void actionEvent(QActionEvent* event) override;

private:
  void ApplyImages();
  void UpdateToolTip(QAction* action);

  CImageList m_normal;
  CImageList m_hot;
  CImageList m_disabled;
  bool m_removeClose = false;
  bool m_closeRemoved = false;
};
