// The objects a key layout is drawn from: the common key object (font, fill
// and text colour, frame, line width, text format, UTF-16 text, type code)
// and the texts, lines, rectangles and images drawn on a key, with the
// factory that makes each of them from its type code. Key buttons are in
// KeyButton.h.
#pragma once
#include "core/text/TextDrawing.h"
#include "keyboard/designer/KeyFont.h"
#include "keyboard/diagram/DiagramEntity.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "Tz418L2_export.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPainter;

// Type codes kept in every key object and written to the keyboard file.
inline constexpr int KEYOBJ_OBJECT = 0;
inline constexpr int KEYOBJ_BUTTON = 1;
inline constexpr int KEYOBJ_TEXT = 2;
inline constexpr int KEYOBJ_LINE = 3;
inline constexpr int KEYOBJ_RECT = 4;
inline constexpr int KEYOBJ_IMAGE = 5;

// Text format flags beside those of core/text/TextDrawing.h.
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT kKeyDefaultFormat = DT_NOPREFIX | DT_WORDBREAK | DT_CENTER;

// Sent to the objects of a page before it is left: the first object with a
// showing property dialog hides it and ends the delivery.
inline constexpr int OBJCMD_CLOSEPROPERTIES = 109;

// UTF-16 code units, always ending in one 0.
using CWordArray = std::vector<WCHAR>;

class TZ418L2_EXPORT CKeyObject : public CDiagramEntity {
public:
  CKeyObject();
  ~CKeyObject() override;

  std::unique_ptr<CDiagramEntity> Clone() override;
  using CDiagramEntity::Copy;
  BOOL DoMessage(UINT msg, CDiagramEntity* sender, QWidget* from = nullptr) override;
  void Draw(QPainter* painter, CRect rect) override;

  // Background and frame (when the background is on), then the text.
  virtual void DrawAnObject(QPainter* painter, const CRect& rect, double zoom);
  virtual void DrawText(QPainter* painter, const CRect& rect, double zoom);
  // The entity copy, then the group and every key field of the source.
  virtual void Copy(CKeyObject* source);
  virtual bool From(int type) const;
  // Key fields back to their defaults, group 0, unselected; the type stays.
  virtual void ResetToDefault();
  virtual void GetText(CWordArray& text) const;
  // Null is taken as the empty text.
  virtual void SetText(const WCHAR* text);

  LOGFONT GetFont() const { return m_font; }
  void SetFont(const LOGFONT& font) { m_font = font; }
  COLORREF GetColour() const { return m_colour; }
  void SetColour(COLORREF colour) { m_colour = colour; }
  COLORREF GetBorderColour() const { return m_borderColour; }
  void SetBorderColour(COLORREF colour) { m_borderColour = colour; }
  UINT GetFormat() const { return m_format; }
  // DT_NOPREFIX is always added.
  void SetFormat(UINT format) { m_format = format | DT_NOPREFIX; }
  int GetLineWidth() const { return m_lineWidth; }
  void SetLineWidth(int width) { m_lineWidth = width; }
  bool IsBackgroundAllowed() const { return m_background; }
  void AllowBackground(bool allow) { m_background = allow; }
  BOOL GetBorder() const { return m_border; }
  void SetBorder(BOOL border) { m_border = border; }
  int GetKeyType() const { return m_keyType; }
  bool IsModifiable() const { return m_modifiable; }
  void SetModifiable(bool modifiable) { m_modifiable = modifiable; }

  // The text without its terminator, in the two forms callers use.
  std::u16string GetTextString() const;
  QString GetQText() const;
  void SetQText(const QString& text);
  bool HasText() const { return m_text.size() > 1; }

  double GetWidth() const { return GetRight() - GetLeft(); }
  double GetHeight() const { return GetBottom() - GetTop(); }
  // Height times zoom, rounded by adding 0.5 and truncating.
  LOGFONT GetZoomedFont(double zoom) const;
  // The four sides times zoom, rounded by adding 0.5 and truncating.
  CRect GetZoomRect(double zoom) const;

  // Fits a measured text rectangle into a key of the given size: moved by
  // (1, 1), cut to the key less 2 at right and bottom, then centred.
  static void ClipRect(const QSize& keySize, CRect& rect);
  // Text (UTF-8) plus, unless data is -1, a second line with the data in
  // decimal or, as a character, its low byte when that is a letter or digit;
  // the object is sized to the text and centred in the key.
  void AddTextAndData(const std::string& text, const QSize& keySize, LONGLONG data, bool asCharacter);
  // Sets the text and sizes the object to it, centred in the key.
  void CalcTextFieldRect(const WCHAR* text, const QSize& keySize);

protected:
  void SetKeyType(int type) { m_keyType = type; }
  // Pen or frame width at a zoom: rounded, at least 1.
  int GetZoomedLineWidth(double zoom) const;
  // Frames the rectangle with the border colour, w pixels wide inside it.
  void FrameRect(QPainter* painter, const CRect& rect, int width) const;

private:
  // The text's size in the unzoomed font, as DT_CALCRECT measures it from
  // the rectangle (0, 0, 1, 1).
  CRect MeasureText(const QString& text) const;

  LOGFONT m_font;
  COLORREF m_colour = 0xFFFFFF;
  COLORREF m_borderColour = 0;
  UINT m_format = kKeyDefaultFormat;
  int m_lineWidth = 1;
  bool m_background = true;
  BOOL m_border = TRUE;
  int m_keyType = KEYOBJ_OBJECT;
  CWordArray m_text{0};
  bool m_modifiable = false;
};

// A text on a key: black, no background.
class TZ418L2_EXPORT CKeyText : public CKeyObject {
public:
  CKeyText();
  std::unique_ptr<CDiagramEntity> Clone() override;
  void Draw(QPainter* painter, CRect rect) override;
  static std::unique_ptr<CKeyText> CreateObject(int type);
};

// A straight line from the first corner of its rectangle to the second; the
// rectangle is never normalised, so the line keeps its direction.
class TZ418L2_EXPORT CKeyLine : public CKeyObject {
public:
  CKeyLine();
  std::unique_ptr<CDiagramEntity> Clone() override;
  using CKeyObject::SetRect;
  void SetRect(CRect rect) override;
  BOOL BodyInRect(CRect rect) const override;
  int GetHitCode(const QPoint& point, const CRect& rect) const override;
  int GetHitCode(QPoint point) const override;
  void Draw(QPainter* painter, CRect rect) override;
  Qt::CursorShape GetCursor(int hit) const override;
  void DrawAnObject(QPainter* painter, const CRect& rect, double zoom) override;
  static std::unique_ptr<CKeyLine> CreateObject(int type);

protected:
  void DrawSelectionMarkers(QPainter* painter, CRect rect) const override;
};

// A filled, framed rectangle on a key.
class TZ418L2_EXPORT CKeyRect : public CKeyObject {
public:
  CKeyRect();
  std::unique_ptr<CDiagramEntity> Clone() override;
  void Draw(QPainter* painter, CRect rect) override;
  static std::unique_ptr<CKeyRect> CreateObject(int type);
};

// Why an image file was refused.
enum class KeyImageError {
  None,
  NotFound,
  NotRegularFile,
  TooLarge,
  NotImage,
};

// A picture on a key; its title records the file it came from.
class TZ418L2_EXPORT CKeyImage : public CKeyObject {
public:
  // Limits on what a picture file may be: pictures come from keyboard files
  // that may be foreign.
  static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;

  CKeyImage();
  std::unique_ptr<CDiagramEntity> Clone() override;
  void Draw(QPainter* painter, CRect rect) override;
  void DrawAnObject(QPainter* painter, const CRect& rect, double zoom) override;
  using CKeyObject::Copy;
  void Copy(CKeyObject* source) override;
  static std::unique_ptr<CKeyImage> CreateObject(int type);

  // Loads a regular image file of at most kMaxFileBytes and kMaxSide pixels
  // a side. A relative path is taken from baseFolder when one is given (the
  // keyboard file's folder). On success the title becomes the path as
  // given; on failure the object is unchanged and error tells why.
  bool LoadFromFile(const std::string& path, const std::string& baseFolder = std::string(),
                    KeyImageError* error = nullptr);

  // Null when the object has no bitmap.
  const QImage& GetImage() const { return m_image; }
  void SetImage(const QImage& image) { m_image = image; }

private:
  QImage m_image;
};

class TZ418L2_EXPORT CKeyFactory {
public:
  // The object of the type code, null for any code but 1 to 5.
  static std::unique_ptr<CKeyObject> Create(int type);
};
