// One logo of a data file: its bitmap, the .bmp image the scale receives, its
// names, its number on the scale (which is also its slot), what it is used
// for, and a thumbnail for the logo views.
#pragma once
#include "core/images/BmpHeader.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <vector>

class CDib;
class QPainter;

// What a logo is used for (bits of its usage).
enum LogoUsage : DWORD {
  LOGO_RECEIPT_HEADER = 0x01,
  LOGO_RECEIPT_FOOTER = 0x02,
  LOGO_LARGE_NUTRITION = 0x04,
  LOGO_SMALL_NUTRITION = 0x08,
  LOGO_SAFE_HANDLING = 0x10,
};

class TZ418L1_EXPORT CLogoObject {
public:
  CLogoObject();
  virtual ~CLogoObject();
  // Copies are made by assignment into a new logo: deep, thumbnail included.
  CLogoObject(const CLogoObject&) = delete;
  CLogoObject& operator=(const CLogoObject& other);

  // The logo takes the bitmap.
  void SetDib(std::unique_ptr<CDib> dib);
  CDib* GetDib() const { return m_pDib.get(); }

  // Keeps the path; the file name becomes its last part (name and extension).
  void SetPathName(const std::string& path);
  std::string GetPathName() const { return m_strPathName; }
  std::string GetFileName() const { return m_strFileName; }

  // The old reference becomes the current one, the current one n.
  void SetReference(int n);
  int GetReferenceVal() const { return m_nReference; }
  int GetOldRefVal() const { return m_nOldReference; }
  void SetOldRefVal(int n) { m_nOldReference = n; }
  // The reference the logo's data file gave it (-1: none, the logo did not
  // come from a file); a nutrition panel or safe-handling mark, which sits on
  // a number of its place, is written back with it.
  int GetFileReference() const { return m_nFileReference; }
  void SetFileReference(int n) { m_nFileReference = n; }
  std::string GetReferenceString() const { return std::to_string(m_nReference); }

  int IsModified() const { return m_nModified; }
  void SetModified(int modified) { m_nModified = modified; }
  void SetUsage(DWORD usage) { m_dwUsage = usage; }
  DWORD GetUsage() const { return m_dwUsage; }
  // A nutrition panel or safe-handling logo.
  bool IsNutriOrSafe() const;

  void SetBmpSize(QSize size) { m_bmpSize = size; }
  QSize GetBmpSize() const { return m_bmpSize; }
  void SetThumbSize(QSize size) { m_thumbSize = size; }
  QSize GetThumbSize() const { return m_thumbSize; }

  // The bitmap's size in millimetres at the label printer's resolution
  // ("Label Settings" "Printer Type": 0 is 7.5 dots a millimetre, else 8),
  // as "12.5 mm x 5.0 mm".
  std::string GetFormattedSize() const;

  // The .bmp file image of the logo that the scale receives; empty without a bitmap.
  const std::vector<BYTE>& CreateScaleBmp();
  const std::vector<BYTE>& GetScaleBmp() const { return m_scaleBmp; }

  // Makes the thumbnail for a box once and returns it: a logo narrower and
  // taller than the box keeps its width, one wider and lower keeps its
  // height; otherwise it is stretched to the box.
  const QImage& CreateThumbBmp(int boxWidth, int boxHeight);
  const QImage& GetThumbBmp() const { return m_thumb; }
  // The thumbnail's 40-byte header and 24-bit rows (bottom-up).
  const DibInfoHeader& GetThumbHeader() const { return m_thumbHeader; }
  const std::vector<BYTE>& GetThumbPixels() const { return m_thumbPixels; }

  // Draw the logo at its own size or the thumbnail at its size; the rows
  // drawn, -1 when there is nothing to draw.
  int BltBmpDib(QPainter* painter, int x, int y);
  int BltThumbDib(QPainter* painter, int x, int y) const;

private:
  // The logo resampled to the size; null when the size shrinks one way and
  // grows the other, or there is no bitmap.
  QImage ScaleBitmap(int width, int height);
  // Applies the thumbnail size rule to size in place and scales to it.
  QImage ShrinkBitmap(QSize& size);
  // The thumbnail image from its 24-bit rows.
  QImage ThumbFromPixels() const;
  const QImage* DeviceBitmap();

  std::unique_ptr<CDib> m_pDib;
  std::vector<BYTE> m_scaleBmp;
  int m_nModified = 0;
  DibInfoHeader m_thumbHeader;
  std::vector<BYTE> m_thumbPixels;
  std::string m_strFileName;
  std::string m_strPathName;
  int m_nReference = -1;
  int m_nOldReference = -1;
  int m_nFileReference = -1;
  DWORD m_dwUsage = 0;
  QImage m_thumb;
  QSize m_thumbSize{0, 0};
  QSize m_bmpSize{0, 0};
};
