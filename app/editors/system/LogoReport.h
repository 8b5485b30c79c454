// The printed logo report of the logo page: a header with title, time and
// file, one framed entry per logo (thumbnail and texts, two a row), or with
// "actual size" one logo a page drawn dot for dot as the print head prints
// it, and "Page n of m".
#pragma once
#include <QFont>
#include <QRect>

#include <optional>
#include <string>

class CDIBPicture;
class CLogoObject;
class CPrintInfo;
class QPainter;

class CLogoReport {
public:
  static constexpr int kUnknownPages = -1;
  // Dots an inch of the scale's print head (7.52 a millimetre).
  static constexpr double kHeadDpi = 191.008;
  static constexpr double kScreenDpi = 96.0;

  void SetActualSize(bool actualSize) { m_bActualSize = actualSize; }
  bool ActualSize() const { return m_bActualSize; }

  // A print (not a preview) after a layout offers its page count, once, and
  // no printing to a file.
  void PreparePrinting(CPrintInfo* info);
  // Lays the picture's logos out for the device of info.
  void BeginPrinting(CDIBPicture& picture, CPrintInfo* info);
  void PrepareDC(QPainter* dc, CPrintInfo* info) const;
  void Print(CDIBPicture& picture, const std::string& filePath, QPainter* dc, CPrintInfo* info) const;
  void EndPrinting() { m_font.reset(); }

  int GetPageCount() const { return m_pageCount; }
  int LogosPerPage() const { return m_logosPerPage; }
  bool HasFont() const { return m_font.has_value(); }
  // Logical units per device pixel's inverse: device pixels a logical unit.
  double Scale() const { return m_scale; }

private:
  void DrawEntry(QPainter& dc, CLogoObject& logo, const QRect& box) const;

  bool m_bActualSize = false;
  std::optional<QFont> m_font;
  int m_pageCount = kUnknownPages;
  int m_logosPerPage = 0;
  int m_charWidth = 1;
  int m_lineHeight = 1;
  int m_entryHeight = 0;
  double m_scale = 1.0;
  std::string m_time;
};
