// A static text label with its own colours and font, a solid or gradient
// background, 3-D and rotated text, flashing, and link behaviour (a click
// notifies the parent or opens the text as a web or mail address). Every
// setter returns the label, so calls chain.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTimer>

#include <optional>

class QPainter;

class TZ418L1_EXPORT CStaticEx : public QLabel {
  Q_OBJECT
public:
  enum BackFillMode { Normal = 0, Gradient = 1 };
  enum Type3D { Raised = 0, Sunken = 1 };
  enum FlashType { FlashNone = 0, FlashTextMode = 1, FlashBackgroundMode = 2 };

  // Static styles that decide the text format, and the notify style a link needs.
  static constexpr DWORD SS_LEFT = 0x0000;
  static constexpr DWORD SS_CENTER = 0x0001;
  static constexpr DWORD SS_RIGHT = 0x0002;
  static constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
  static constexpr DWORD SS_TYPEMASK = 0x001F;
  static constexpr DWORD SS_NOTIFY = 0x0100;
  static constexpr DWORD SS_CENTERIMAGE = 0x0200;
  // WM_NOTIFY code of a link click when the notify flag is set.
  static constexpr UINT NM_LINKCLICK = 0x8200;
  static constexpr int FLASH_TIMER = 1;
  static constexpr int FLASH_INTERVAL_MS = 500;

  explicit CStaticEx(QWidget* parent = nullptr, DWORD style = SS_LEFT);
  ~CStaticEx() override;

  virtual CStaticEx& SetBkColor(COLORREF low, COLORREF high = 0, BackFillMode mode = Normal);
  virtual CStaticEx& SetTextColor(COLORREF colour);
  virtual CStaticEx& SetText(const QString& text);
  virtual CStaticEx& SetFontBold(BOOL bold);
  // face: at most 31 characters are kept.
  virtual CStaticEx& SetFontName(const QString& face, BYTE charSet = 0);
  virtual CStaticEx& SetFontUnderline(BOOL underline);
  virtual CStaticEx& SetFontItalic(BOOL italic);
  virtual CStaticEx& SetFontSize(int points);
  virtual CStaticEx& SetSunken(BOOL sunken);
  virtual CStaticEx& SetBorder(BOOL border);
  virtual CStaticEx& SetTransparent(BOOL transparent);
  virtual CStaticEx& FlashText(BOOL activate);
  virtual CStaticEx& FlashBackground(BOOL activate);
  virtual CStaticEx& SetLink(BOOL link, BOOL notifyParent);
  virtual CStaticEx& SetLinkCursor(const QCursor& cursor);
  virtual CStaticEx& SetFont3D(BOOL set3D, Type3D type = Raised);
  virtual CStaticEx& SetRotationAngle(UINT angle, BOOL rotate);
  virtual CStaticEx& SetText3DHiliteColor(COLORREF colour);

  DWORD GetStyle() const { return m_style; }
  void ModifyStyle(DWORD remove, DWORD add);
  // The dialog control number of the objectName "IDC_<n>"; 0 without one.
  int GetDlgCtrlID() const;

  // What the next paint shows.
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF CurrentTextColor() const;
  COLORREF CurrentBackColor() const;
  bool IsFlashing() const { return m_flashTimer.isActive(); }
  bool FlashPhase() const { return m_flashPhase; }
  bool IsLink() const { return m_link; }
  bool IsTransparent() const { return m_transparent; }
  const QFont& LabelFont() const { return m_font; }

  // The timer handler: the flash timer toggles the phase and redraws. Called
  // by the label's own timer; tests call it directly.
  void OnTimer(int id);
  // A left-button press: notifies the parent (notify flag) or opens the text;
  // nothing unless the label is a link with the notify style.
  void OnLButtonDown();

  // Qt text flags for the static style and text.
  static int TextFlags(DWORD style, const QString& text);
  // n bands of equal width left to right (the last reaching the right edge),
  // colours stepping in 8.8 fixed point; n is cut to the width. Returns the
  // number of bands drawn.
  static int DrawGradientFill(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int n);

Q_SIGNALS:
  // The parent's WM_NOTIFY with NM_LINKCLICK, also as a signal.
  void linkClicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void Redraw();
  void ApplyFont();
  void ApplyFrame();
  void ApplyCursor();
  void PaintText(QPainter& painter, const QRect& area);
  void StartFlash(FlashType type, BOOL activate);

  DWORD m_style;
  COLORREF m_textColour;
  COLORREF m_buttonFace;
  std::optional<COLORREF> m_customBack;
  COLORREF m_backHigh = 0;
  BackFillMode m_fillMode = Normal;
  QFont m_font;
  bool m_3D = false;
  Type3D m_type3D = Raised;
  COLORREF m_hiliteColour = 0xFFFFFF;
  bool m_rotate = false;
  UINT m_angle = 0;
  bool m_transparent = false;
  bool m_sunken = false;
  bool m_border = false;
  bool m_link = true;
  bool m_notifyParent = false;
  std::optional<QCursor> m_linkCursor;
  FlashType m_flashType = FlashNone;
  bool m_flashPhase = true;
  QTimer m_flashTimer;
};
