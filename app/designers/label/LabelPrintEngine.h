// The label print engine: renders a label format with its field contents into
// a 1-bit image in print-head dots, without windows. Positions come in label
// units of 0.1 mm with the y axis upward; prResFactor1 / prResFactor2 dots
// make one unit.
//
// Fields keep the label's own orientation: a format turned 90 degrees (label
// rotation 1) is laid out with its long side along x and the finished image is
// turned a quarter clockwise so that its width runs across the head; rotation 2
// turns the image half way. A field's rotation r turns its contents r quarters
// clockwise inside its rectangle.
#pragma once
#include "app/designers/label/BarcodeSymbol.h"
#include "app/designers/label/DefaultLabelFormats.h"
#include "app/designers/label/DefaultLogos.h"
#include "app/designers/label/EngineRecords.h"
#include "platform/types/WinTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace QSPrinterWrapper {

class PrintWrapper {
public:
  bool PerimeterBox = false; // a one-dot frame round the whole image
  LANGUAGE Language = LANGUAGE_ENGLISH;
  SCALEVARIANT ScaleVariant = SCALE_STANDARD;
  bool ConvertToM = false;

  // Field usages the engine draws other than as text.
  static constexpr int kUsageBarcode = 10;
  static constexpr int kUsageLogo = 21;
  static constexpr int kUsageLine = 26;
  static constexpr int kUsageBox = 27;
  static constexpr int kUsageCross = 28;
  static constexpr int kFontCount = 34; // '0' to '9' and 'A' to 'X'
  static constexpr int kUsageCount = 75;

  void InitEngine();
  void SetupFont() {}
  void SetupLanguage() {}
  // Both head types print at prResFactor1 / prResFactor2 dots per unit.
  void SetPrintheadResolution(int headType) { m_headType = headType != 0 ? HEAD_TYPE_1 : HEAD_TYPE_0; }
  HEADTYPES HeadType() const { return m_headType; }
  void SetupStorename(const QString& storeName) { m_storeName = storeName; }
  // One example text per usage code (kUsageCount entries); entry 0 is the
  // store name. Numbers are written with '.' whatever the locale.
  void get_fieldExampleText(QStringList& texts, bool designer) const;

  // Starts a format: drops the fields, logos and barcode kinds of the last.
  void SetLabelFormat(int rotation, int width, const QString& description);
  // The bitmap of the logo field with this index (copied).
  void LoadLogo(const bmp_template* logo, int fieldIndex);
  // The barcode type (the templates' numbers) of the barcode field with this
  // index; without it the kind follows the text (GuessBarcodeKind).
  void SetBarcodeType(int fieldIndex, int barcodeType);
  void SetLabelField(int usage, int rotation, int xLeft, int yTop, int xRight, int yBottom, char font,
                     const QString& text, int parameter, int fieldIndex);

  // A field drawn crossed, and why.
  struct FieldProblem {
    int fieldIndex;
    QString reason;
  };

  // The rendered image (1 = printed dot), null when the format has no extent.
  // A barcode that cannot be drawn (a text its type cannot carry, a field too
  // small for its symbol) shows as a crossed field; problems, when given,
  // receive why.
  QImage Render(std::vector<FieldProblem>* problems = nullptr) const;
  // The same as bytes laid out as get_InternalBitmap tells; null when none.
  std::unique_ptr<BYTE[]> CreateImage();
  // The crossed fields of the last CreateImage.
  const std::vector<FieldProblem>& FieldProblems() const { return m_problems; }
  BITMAP get_InternalBitmap() const { return m_bitmap; }

  // The built-in logo of a number (100 to 102) for the head set last, or for
  // a head type; null for other numbers.
  const bmp_template* GetLogoDefault(int number) const { return DefaultLogo(number, m_headType); }
  static const bmp_template* GetLogoDefault(int number, HEADTYPES headType) { return DefaultLogo(number, headType); }
  static const ONE_FORMAT_DEF* GetDefaultLabelFormat(SCALEVARIANT variant, int number)
  {
    return DefaultLabelFormat(variant, number);
  }

  // The carcass tables of the scale's meat labels are not drawn by this engine.
  void InitCarcassTables() {}

  // Fields keep the label's own orientation, so a new field is never turned.
  static int UsageToRotation(int usage, int labelRotation);
  static int AsciiFontToIndex(char font);
  static char IndexFontToAscii(int index);
  // The height in dots of a font's capitals and digits line.
  static int FontDots(char font);
  static void Compat_RemoveBracketsFromAIBarcode(char* buffer);

  // Label units to dots, truncated.
  static int Dots(int units);

private:
  struct Field {
    int usage;
    int rotation;
    int xLeft, yTop, xRight, yBottom;
    char font;
    QString text;
    int parameter;
    int index;
  };

  HEADTYPES m_headType = HEAD_TYPE_1;
  QString m_storeName;
  int m_rotation = 0;
  int m_width = 0;
  QString m_description;
  std::vector<Field> m_fields;
  std::map<int, bmp_template> m_logos;
  std::map<int, BarcodeKind> m_barcodeKinds;
  BITMAP m_bitmap;
  std::vector<FieldProblem> m_problems;
};

} // namespace QSPrinterWrapper
