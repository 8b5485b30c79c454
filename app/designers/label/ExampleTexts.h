// What the label preview fills a format's fields with: the engine's example
// texts with the numbers, dates and symbols of the international settings,
// the example data of a barcode field and the bitmap of a logo field.
#pragma once
#include "app/designers/label/EngineRecords.h"

#include <QString>
#include <QStringList>

class CDIBPicture;
class CPLUItem;

namespace QSPrinterWrapper {
class PrintWrapper;
}

// A document that keeps logos the preview shows in place of the built-in
// ones (the system document, found through the main window).
class CPreviewLogoSource {
public:
  virtual ~CPreviewLogoSource() = default;
  virtual const CDIBPicture* PreviewLogoPicture() const = 0;
};

namespace exampletexts {

// The example weights by capacity setting, the example prices by digits
// setting (the item and the total digits alike).
inline constexpr int kWeightExamples[] = {3199,  2999,  4999,  5999,  5998, 5998, 11998, 14995,
                                          14995, 24995, 29995, 29910, 2999, 5998, 14995, 29990};
inline constexpr int kPriceExamples[] = {1234, 12345, 123456, 1234567, 12345678};

// Usage codes of the entries the settings give.
enum Entry : int {
  kSellByDate = 5,
  kPackedDate = 6,
  kUnitPrice = 7,
  kWeight = 8,
  kTotalPrice = 9,
  kUnitPriceSymbol = 16,
  kWeightSymbol = 17,
  kTotalPriceSymbol = 18,
};

// The engine's example texts (store name set first), then the weight, the
// prices, the dates and (editor language 0 only) the symbols of the
// settings. Numbers use the settings' decimal point.
QStringList LoadExampleTexts(QSPrinterWrapper::PrintWrapper& engine, bool designer);

// The record's texts from index 1 on in place of the examples of the same
// index, as far as both reach; scale characters of the editor's language.
void ApplyRecordTexts(QStringList& texts, const CPLUItem& record, int language);

// A barcode field's example: the barcode type and the data the engine draws
// (the stored data string without its leading code character).
struct BarcodeExample {
  int format = 0;
  QString data;
};
// parameter 0: the default barcode type; otherwise the type of that barcode
// template of the scale type.
BarcodeExample GetBarcodeExample(int parameter, int scaleType);

// The logo number a logo field's parameter names: 252 to 254 the built-in
// panels, 255 the record's own choice (by its logo type: -1 none, 102, its
// logo number; 255 when it has another type or there is no record).
int LogoNumberFor(int parameter, const CPLUItem* record);

// The bitmap of logo number: the picture's logo of that number when it holds
// one, else the engine's built-in one; false when neither exists.
bool LogoBitmapFor(int number, const QSPrinterWrapper::PrintWrapper& engine, const CDIBPicture* picture,
                   QSPrinterWrapper::bmp_template& bitmap);

} // namespace exampletexts
