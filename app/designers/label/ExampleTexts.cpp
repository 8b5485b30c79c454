#include "app/designers/label/ExampleTexts.h"

#include "app/designers/label/LabelPrintEngine.h"
#include "app/editors/setup/DiaInternat.h"
#include "controls/barcode/BarcodeCombo.h"
#include "convert/plu/PluItem.h"
#include "convert/system/SystemFamily.h"
#include "core/app/RegistryReaders.h"
#include "core/barcode/BarcodeDefaults.h"
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "core/print/PrintValueFormat.h"
#include "core/text/TextHelpers.h"

#include <QDate>
#include <QImage>

#include <algorithm>
#include <iterator>
#include <string>

namespace exampletexts {

namespace {

using QSPrinterWrapper::bmp_template;
using QSPrinterWrapper::PrintWrapper;

// Room for the widest field the formatters write, its extras and the NUL.
constexpr std::size_t kFieldBuffer = 64;
constexpr int kLongestRecordText = 2000;

template <std::size_t N>
int Clamped(int index, const int (&table)[N])
{
  return table[std::clamp(index, 0, static_cast<int>(N) - 1)];
}

void SetEntry(QStringList& texts, int entry, const QString& text)
{
  if (entry < texts.size())
    texts[entry] = text;
}

QString Price(int digitsSetting, int decimals, char decimalPoint)
{
  char out[kFieldBuffer] = {};
  FormatPrnPrice(out, Clamped(digitsSetting, kPriceExamples), static_cast<BYTE>(decimals), nullptr,
                 static_cast<BYTE>(std::clamp(digitsSetting, 0, 4) + 4), decimalPoint, 0, 0);
  return QString::fromLatin1(out);
}

// The currency symbol of the setting; '|' stands for the pound sign, which
// the scale's example fonts lack.
QString CurrencySymbol(int currency)
{
  constexpr int kCount = static_cast<int>(std::size(CSIS_00002::Currency_TBL));
  const char* symbol = CSIS_00002::Currency_TBL[std::clamp(currency, 0, kCount - 1)];
  if (static_cast<unsigned char>(symbol[0]) == 0xA3)
    return QStringLiteral("|");
  return QString::fromLatin1(symbol, static_cast<qsizetype>(strnlen(symbol, sizeof(CSIS_00002::Currency_TBL[0]))));
}

} // namespace

QStringList LoadExampleTexts(PrintWrapper& engine, bool designer)
{
  QStringList texts;
  engine.SetupStorename(QStringLiteral("Store name line 1"));
  engine.get_fieldExampleText(texts, designer);

  const CDiaInternat settings;
  const char point = settings.GetDecimalPoint();
  const int capacity = settings.Get(CDiaInternat::kCapacity);

  char weight[kFieldBuffer] = {};
  FormatPrnWeight(static_cast<BYTE>(capacity + 1), weight, Clamped(capacity, kWeightExamples), 0, 6, 0, point);
  SetEntry(texts, kWeight, QString::fromLatin1(weight));
  SetEntry(texts, kUnitPrice,
           Price(settings.Get(CDiaInternat::kItemDigits), settings.Get(CDiaInternat::kItemDP), point));
  SetEntry(texts, kTotalPrice,
           Price(settings.Get(CDiaInternat::kTotalDigits), settings.Get(CDiaInternat::kTotalDP), point));

  const int language = RegGetEditorDefaultLang();
  const QDate today = QDate::currentDate();
  const VELDRA_DATE date{static_cast<WORD>(today.day()), static_cast<WORD>(today.month()),
                         static_cast<WORD>(today.year())};
  char dateText[kFieldBuffer] = {};
  FormatDate(dateText, &date, static_cast<BYTE>(settings.Get(CDiaInternat::kDateFormat)),
             static_cast<BYTE>(settings.Get(CDiaInternat::kAlphaDate)),
             static_cast<BYTE>(settings.Get(CDiaInternat::kDPDate)), language == 1 ? 1 : 0);
  SetEntry(texts, kSellByDate, QString::fromLatin1(dateText));
  SetEntry(texts, kPackedDate, QString::fromLatin1(dateText));

  // Other languages keep the engine's symbols: the settings' are Latin.
  if (language == 0) {
    const bool pounds = capacity <= 2;
    SetEntry(texts, kWeightSymbol,
             capacity == 0 ? QStringLiteral("lb  oz") : pounds ? QStringLiteral("lb") : QStringLiteral("kg"));
    const QString currency = CurrencySymbol(settings.Get(CDiaInternat::kCurrency));
    SetEntry(texts, kUnitPriceSymbol, currency + (pounds ? QStringLiteral("/lb") : QStringLiteral("/kg")));
    SetEntry(texts, kTotalPriceSymbol, currency);
  }
  return texts;
}

void ApplyRecordTexts(QStringList& texts, const CPLUItem& record, int language)
{
  const qsizetype count = std::min(texts.size(), static_cast<qsizetype>(record.TextCount()));
  for (qsizetype i = 1; i < count; ++i) {
    const std::u16string text =
      FormatPLUDescription(std::string(record.Text(static_cast<std::size_t>(i))), kLongestRecordText, language);
    texts[i] = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  }
}

BarcodeExample GetBarcodeExample(int parameter, int scaleType)
{
  BarcodeExample example;
  if (parameter != 0) {
    const std::string stored = CBarcodeCombo::GetBarTemplate(scaleType, parameter);
    example.format = stored.empty() || stored[0] < '0' ? 0 : stored[0] - '0';
  } else {
    example.format = RegGetDefaultBarcodeFormat();
  }
  std::string data = RegGetBarcodeDefaultString(example.format, scaleType);
  if (example.format == 5 || example.format == 12) {
    data.push_back('\0');
    PrintWrapper::Compat_RemoveBracketsFromAIBarcode(data.data());
    data.resize(std::char_traits<char>::length(data.c_str()));
  } else if ((example.format == 13 || example.format == 14) && !data.empty()) {
    data.insert(1, "01");
  }
  // The engine takes the data; the type travels beside it.
  if (!data.empty())
    data.erase(0, 1);
  example.data = QString::fromLatin1(data);
  return example;
}

int LogoNumberFor(int parameter, const CPLUItem* record)
{
  switch (parameter) {
  case 252: return 101;
  case 253: return 100;
  case 254: return 102;
  case 255:
    if (!record)
      return 255;
    switch (record->values.LogoType) {
    case 0: return -1;
    case 1: return 102;
    case 2:
    case 3: return record->values.Logo;
    default: return 255;
    }
  default: return parameter;
  }
}

bool LogoBitmapFor(int number, const PrintWrapper& engine, const CDIBPicture* picture, bmp_template& bitmap)
{
  if (number < 0)
    return false;
  if (picture && picture->GetAt(number) && picture->GetAt(number)->GetDib()) {
    CDib dib(*picture->GetAt(number)->GetDib());
    if (dib.CreateDeviceBitmap()) {
      const QImage image = dib.GetDeviceBitmap().convertToFormat(QImage::Format_Grayscale8);
      bitmap = bmp_template{};
      bitmap.width = image.width();
      bitmap.height = image.height();
      const int rowBytes = (image.width() + 7) / 8;
      bitmap.bits.assign(static_cast<std::size_t>(rowBytes) * image.height(), 0);
      for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
          if (line[x] < 128)
            bitmap.bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
      return true;
    }
  }
  if (const bmp_template* builtIn = engine.GetLogoDefault(number)) {
    bitmap = *builtIn;
    return true;
  }
  return false;
}

} // namespace exampletexts
