// What changes in a PLU record between generations beyond fields coming and
// going, as named steps in two tables: the block generations (reading one
// generation up, writing one down, the reduction for HN-series scales) and
// the moves to and from the product editor's records. Writers run the steps
// on a copy of the record, so saving twice writes the same bytes.
#include "convert/plu/PluLayouts.h"

#include "convert/plu/PluItem.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/text/AEdit.h"
#include "platform/settings/Profile.h"
#include "platform/types/ThreadLocal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plu {

namespace {

using gensteps::Step;
using gensteps::StepContext;
using V = PLU_VALUES;

constexpr int k1 = gen::k00001;
constexpr int k1Last = gen::k00001Last;
constexpr int k2 = gen::k00002;
constexpr int k3 = gen::k00003;
constexpr int k4 = gen::k00004;
constexpr int k5 = gen::k00005;
constexpr int k6 = gen::k00006;
constexpr int k300 = gen::k00300;
constexpr int k310 = gen::k00310;
constexpr int k320 = gen::k00320;
constexpr int k330 = gen::k00330;
constexpr int k340 = gen::k00340;
constexpr int k350 = gen::k00350;
constexpr int k400 = gen::k00400;
constexpr int kP4000 = gen::kP4000;
constexpr int kP4100 = gen::kP4100;
constexpr int kP5000 = gen::kP5000;
constexpr int kP5200 = gen::kP5200;
constexpr int kP5300 = gen::kP5300;
constexpr int kP6000 = gen::kP6000;
constexpr int kP6400 = gen::kP6400;
constexpr int kEditor = kEditorGeneration;

constexpr ULONGLONG kSixDigits = 999999;
constexpr ULONGLONG kThirteenDigits = 10000000000000ULL;
// Texts an HN-series scale takes: the first two of at most 500 characters.
constexpr std::size_t kHNTextLength = 500;

// Reading ------------------------------------------------------------------

// Generation 00004 turns PLU numbers that do not fit six digits (or records
// without a barcode) into barcodes of their own number.
void BarcodeUpgradeTo00004(V& v)
{
  if (v.BarcodeFormat == 0)
    v.BarcodeFormat = static_cast<BYTE>(GetMachineBarcodeRefFromRegistry() & 0x0F);
  const BYTE department = DepartmentOf(v.PLUNumber);
  const ULONGLONG product = ProductOf(v.PLUNumber);
  if (product <= kSixDigits && v.BarcodeEnabled != 0) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%019llu", static_cast<unsigned long long>(v.BarcodeNumber));
    const std::string article = VeldraArticleNumberTemplateBased(reinterpret_cast<const BYTE*>(digits), v.BarcodeFormat);
    v.BarcodeNumber = std::strtoull(article.c_str(), nullptr, 10);
    return;
  }
  char digits[24];
  std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(product));
  if (product > kSixDigits) {
    Calculate_Check_Digit(digits);
    v.BarcodeEnabled = 2;
  }
  const ULONGLONG number = std::strtoull(digits, nullptr, 10);
  v.PLUNumber = MakePLUNumber(department, number);
  v.BarcodeNumber = number;
}

void BarcodeOver13DigitsReadsAsZero(V& v)
{
  if (v.BarcodeNumber > kMaxProductNumber)
    v.BarcodeNumber = 0;
}

void PriceMultipleFromStatus(V& v)
{
  v.PriceMultiple = v.Status != 0 ? 1 : 0;
}

// The 00350 nutrition flag is read where 00400 keeps its panel type.
void NutritionFlagBecomesPanel(V& v)
{
  v.NutriPanel = v.NutriPresent;
  v.NutriPresent = 0;
}

// The database rows -----------------------------------------------------------

// A row's record without a barcode format takes the machine's.
void BarcodeFormatOfTheMachine(V& v)
{
  if (v.BarcodeFormat == 0)
    v.BarcodeFormat = static_cast<BYTE>(GetMachineBarcodeRefFromRegistry());
}

// P5000 keeps the promotion triggers of weighed items (and the free weight
// of a weight-free promotion) in tenths of the decimal pound where P4100
// kept whole ones.
constexpr BYTE kWeightFreePromotion = 3;

void ToTenths(V& v)
{
  if (v.Status != 0)
    return;
  v.PromotionTrigger1 *= 10;
  v.PromotionTrigger2 *= 10;
  if (v.PromotionType == kWeightFreePromotion)
    v.PromotionPrice1 = static_cast<LONG>(static_cast<DWORD>(v.PromotionPrice1) * 10);
}

void FromTenths(V& v)
{
  if (v.Status != 0)
    return;
  v.PromotionTrigger1 /= 10;
  v.PromotionTrigger2 /= 10;
  if (v.PromotionType == kWeightFreePromotion)
    v.PromotionPrice1 = static_cast<LONG>(static_cast<DWORD>(v.PromotionPrice1) / 10);
}

// P5000 takes its scheme from its own rows only.
void SchemeStartsAtOne(V& v)
{
  v.Scheme = 1;
}

void TradingModeFromStatusType(V& v)
{
  v.TradingMode = static_cast<BYTE>(StatusToProductType(v.Status));
}

void PromotionTypesUpTo5(V& v)
{
  if (v.PromotionType > 5)
    v.PromotionType = 0;
}

// P5000 has no percentage off (6) and no reductions (13 to 15).
void PromotionTypesOfP5000(V& v)
{
  switch (v.PromotionType) {
  case 6:
  case 13:
  case 14:
  case 15:
    v.PromotionType = 0;
    break;
  default:
    break;
  }
}

void StatusFromTradingModeOfRow(V& v)
{
  v.Status = static_cast<BYTE>(ProductTypeToStatus(v.TradingMode));
}

// P5300 scales know no line breaks in the short text and no text effects.
constexpr std::size_t kShortTextLength = 16;

// Whether the texts are as a P5300 scale takes them already: most are, and
// a look at them costs far less than copying and packing them again.
bool TextsFitP5300(const CPLUItem& item)
{
  TZ_THREAD_LOCAL std::vector<std::string_view> views;
  item.ViewTexts(views);
  if (views.empty() || views[0].size() > kShortTextLength ||
      views[0].find_first_of("\n\f") != std::string_view::npos)
    return false;
  return std::none_of(views.begin(), views.end(), [](std::string_view text) {
    return text.find(static_cast<char>(CAEdit::EFFECT_OPEN)) != std::string_view::npos;
  });
}

void TextsOfP5300(V&, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  if (TextsFitP5300(item))
    return;
  std::vector<std::string> texts = item.Texts();
  if (texts.empty())
    throw std::invalid_argument("a P6000 record without its short text");
  std::string& first = texts[0];
  first.erase(std::remove_if(first.begin(), first.end(), [](char c) { return c == '\n' || c == '\f'; }),
              first.end());
  for (std::string& text : texts)
    CAEdit::RemoveEffectsFromString(text);
  if (first.size() > kShortTextLength)
    first.resize(kShortTextLength);
  item.SetTexts(texts);
}

// Writing down ---------------------------------------------------------------

// The 00001 record: the long text is its only text, a promotion it does not
// know is none.
void WriteAs00001(V& v, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  if (v.PromotionType > 1)
    v.PromotionType = 0;
  const std::string text(item.Text(1));
  v.RecordCode = 65;
  v.TextLength = static_cast<WORD>(text.size());
  v.Reserved = 0;
  v.Department = 0;
  item.SetTexts({text, std::string()});
}

// Generation 00003 has no barcodes made of PLU numbers.
void ModifyForBarcode(V& v)
{
  const ULONGLONG product = ProductOf(v.PLUNumber);
  switch (v.BarcodeEnabled) {
  case 2:
    if (product > kSixDigits)
      v.PLUNumber = MakePLUNumber(DepartmentOf(v.PLUNumber), product / 10);
    v.BarcodeNumber /= 10;
    v.BarcodeEnabled = 0;
    break;
  case 1:
    if (v.BarcodeFormat != 0) {
      v.BarcodeNumber = VeldraExtractArticleNumber(v.BarcodeNumber, v.BarcodeFormat);
      break;
    }
    [[fallthrough]];
  default:
    v.BarcodeNumber = product;
    break;
  }
}

// Generation 00005 has no price multiple: a price per multiple becomes the
// price of one (a multiple of 0 counts as 1).
void DividePricesByMultiple(V& v)
{
  const LONG divisor = v.Status == 1 && v.PriceMultiple != 0 ? v.PriceMultiple : 1;
  v.StandardPrice /= divisor;
  v.PromotionPrice1 /= divisor;
}

void PromotionTypesOf00006(V& v)
{
  if (v.PromotionType > 2)
    v.PromotionType = 0;
}

void BarcodesOf00330(V& v)
{
  if (v.BarcodeFormat >= 10)
    v.BarcodeFormat = 0;
  v.BarcodeNumber %= kThirteenDigits;
}

void DateType3HasNoOffsetIn00340(V& v)
{
  for (SELL_BY_DATE& date : v.Dates)
    if (date.Type == 3)
      date.Offset = 0;
}

// The 00350 nutrition block from the 00400 panel: the ten values both know.
void NutritionAs00350(V& v, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  v.NutriPresent = v.NutriPanel != 0 ? 1 : 0;
  NUTRI_DETAILS fixed{};
  const FLEX_NUTRI_DETAILS panel = item.Panel();
  fixed.Format = panel.FormatNumber == 100 || panel.FormatNumber == 102 ? 1 : 0;
  // A manually entered amount has no number: an empty text reads back as one.
  if (panel.ManualEntryAmount == 0)
    std::snprintf(fixed.ServingSize, sizeof fixed.ServingSize, "%d", panel.ServingSize);
  for (const auto& [nutrient, value] : kSharedNutrients)
    fixed.Values[value] = panel.Nutrients[nutrient].PerServing;
  item.SetNutri(fixed);
}

// The HN series' limits (00340 and 00350 written for an HN scale).
void ConvertToHN(V& v, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  const int departmentLimit = context.limits ? context.limits->maxDepartments : 0;
  const int formatLimit = context.limits ? context.limits->maxLabelFormats : 0;
  v.PLUNumber = MakePLUNumber(GetAlternativeDept(DepartmentOf(v.PLUNumber), departmentLimit), v.PLUNumber);
  if (v.GroupNumber > 9)
    v.GroupNumber = 0;
  if (v.FormatNumber > formatLimit)
    v.FormatNumber = 0;
  if (v.BarcodeFormat >= 10)
    v.BarcodeFormat = 0;
  for (std::size_t i = 1; i <= 2 && i < item.TextCount(); ++i)
    if (item.Text(i).size() > kHNTextLength)
      item.SetText(i, item.Text(i).substr(0, kHNTextLength));
  if (item.TextCount() > 3)
    item.SetText(3, {});
  if (v.Tax1 > 3)
    v.Tax1 = 0;
  v.Tax2 = 0;
  if (v.PromotionMessage > 20)
    v.PromotionMessage = 0;
  v.PromotionNumber = 0;
  v.PromotionPrice2 = 0;
  v.PromotionTrigger2 = 0;
  if (v.SalesMessage[0] > 20)
    v.SalesMessage[0] = 0;
  v.SalesMessage[1] = 0;
  if (v.TareNumber > 9)
    v.TareNumber = 0;
  v.LotNumberOn = 0;
  v.Dates[1] = SELL_BY_DATE{0, 0};
  v.LogoType = 0;
  v.Logo = 0;
  v.TraceRecord = 0xFFFF;
}

// The HN series' limits in the database generations: those of 00340, with
// the label formats an HN scale has whatever the limits say.
constexpr BYTE kHNLabelFormats = 15;

void ConvertToHNOfDatabase(V& v, const StepContext& context)
{
  StepContext own = context;
  EDIT_LIMITS limits = context.limits ? *context.limits : EDIT_LIMITS{};
  limits.maxLabelFormats = kHNLabelFormats;
  own.limits = &limits;
  ConvertToHN(v, own);
}

// A P6000 row read into P7000: the panel's format within the default
// nutrition format of the editor.
void PanelFormatWithinTheDefault(V& v, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  if (v.NutriPanel == 0 || !context.limits)
    return;
  FLEX_NUTRI_DETAILS panel = item.Panel();
  if (panel.FormatNumber > context.limits->maxPluNutrients) {
    panel.FormatNumber = static_cast<BYTE>(context.limits->maxPluNutrients);
    item.SetPanel(panel);
  }
}

// An LK-series scale takes the departments of its templates and one panel type.
void CheckAndAdjustDataRange(V& v, const StepContext& context)
{
  const int departmentLimit = context.limits ? context.limits->maxDepartments : 0;
  v.PLUNumber = MakePLUNumber(GetAlternativeDept(DepartmentOf(v.PLUNumber), departmentLimit), v.PLUNumber);
  if (v.NutriPanel > 1)
    v.NutriPanel = 1;
}

constexpr gensteps::GenerationStep<V> kSteps[] = {
  Step<V>("00003 to 00004: PLU numbers become barcodes", k3, k4).OnRead().Do<&BarcodeUpgradeTo00004>(),
  Step<V>("00003 to 00310 own records: barcodes of 13 digits at most", k3, k3).Through(k310, k310).OwnOnly()
    .OnRead().Do<&BarcodeOver13DigitsReadsAsZero>(),
  Step<V>("00006 to 00300: barcodes of 13 digits at most", k6, k300).Through(k300, k310).OnRead()
    .Do<&BarcodeOver13DigitsReadsAsZero>(),
  Step<V>("00005 to 00006: price multiple", k5, k6).OnRead().Do<&PriceMultipleFromStatus>(),
  Step<V>("00350 to 00400: nutrition panel type", k350, k400).OnRead().Do<&NutritionFlagBecomesPanel>(),

  Step<V>("00002 to 00001", k2, k1Last).OnWrite().Do<&WriteAs00001>(),
  Step<V>("00004 to 00003: barcodes", k4, k3).OnWrite().Do<&ModifyForBarcode>(),
  Step<V>("00006 to 00005: prices of one", k6, k5).OnWrite().Do<&DividePricesByMultiple>(),
  Step<V>("00300 to 00006: promotion types", k300, k6).OnWrite().Do<&PromotionTypesOf00006>(),
  Step<V>("00340 to 00330: barcodes", k340, k330).OnWrite().Do<&BarcodesOf00330>(),
  Step<V>("00350 to 00340: dates", k350, k340).OnWrite().Do<&DateType3HasNoOffsetIn00340>(),
  Step<V>("00400 to 00350: nutrition", k400, k350).OnWrite().Do<&NutritionAs00350>(),
  Step<V>("00340 and 00350 for the HN series", k340, k340).Through(k350, k350).OwnOnly().OnWrite()
    .ForActions(gensteps::kToHNActions).Do<&ConvertToHN>(),

  // Database rows.
  Step<V>("database rows: a barcode format of the machine", kP4000, kP4000).Through(kP6400, kP6400).OnRead()
    .Settles().Do<&BarcodeFormatOfTheMachine>(),
  Step<V>("P4100 to P5000: weights in tenths", kP4100, kP5000).OnRead()
    .WithWeightUnits(gensteps::kWeightDecimalPounds).Do<&ToTenths>(),
  Step<V>("P4100 to P5000: scheme", kP4100, kP5000).OnRead().Do<&SchemeStartsAtOne>(),
  Step<V>("P5000 to P5200: trading mode", kP5000, kP5200).OnRead().Do<&TradingModeFromStatusType>(),

  Step<V>("P4100 to P4000: promotion types", kP4100, kP4000).OnWrite().Do<&PromotionTypesUpTo5>(),
  Step<V>("P5000 to P4100: weights in whole units", kP5000, kP4100).OnWrite()
    .WithWeightUnits(gensteps::kWeightDecimalPounds).Do<&FromTenths>(),
  Step<V>("P5000 to P4100: promotion types", kP5000, kP4100).OnWrite().Do<&PromotionTypesUpTo5>(),
  Step<V>("P5200 to P5000: status", kP5200, kP5000).OnWrite().Do<&StatusFromTradingModeOfRow>(),
  Step<V>("P5200 to P5000: promotion types", kP5200, kP5000).OnWrite().Do<&PromotionTypesOfP5000>(),
  Step<V>("P6000 to P5300: texts", kP6000, kP5300).OnWrite().Do<&TextsOfP5300>(),
  Step<V>("P6400 to P7000: panel format", kP6400, gen::kP7000).OnRead().Do<&PanelFormatWithinTheDefault>(),
  Step<V>("P6400 to P7000 for the LK series", kP6400, gen::kP7000).OnRead()
    .ForActions(gensteps::kLKSeriesActions).Do<&CheckAndAdjustDataRange>(),
  // The rows of the HN series: every own save, and the saves down that
  // write the own form of the generation below (not P5000's nor P5200's).
  Step<V>("P4000 to P5200 rows for the HN series", kP4000, kP4000).Through(kP5200, kP5200).OwnOnly().OnWrite()
    .ForActions(gensteps::kHNSeriesActions).Do<&ConvertToHNOfDatabase>(),
  Step<V>("P4100 down for the HN series", kP4100, kP4000).OnWrite()
    .ForActions(gensteps::kHNSeriesActions).Do<&ConvertToHNOfDatabase>(),
  Step<V>("P5300 to P6400 rows for the HN series", kP5300, kP5200).Through(kP6400, kP6400).OnWrite()
    .ForActions(gensteps::kHNSeriesActions).Do<&ConvertToHNOfDatabase>(),
};

// The editor's records ---------------------------------------------------------

void TradingModeFromStatus(V& v)
{
  v.TradingMode = v.Status;
}

void PriceMultipleOneWhenSold(V& v)
{
  if (v.Status != 0)
    v.PriceMultiple = 1;
}

void PanelFromNutritionFlag(V& v)
{
  v.NutriPanel = v.NutriPresent;
}

void NoPromotionNumber(V& v)
{
  v.PromotionNumber = 0;
}

// Generation 00001's only text is the editor's long text.
void OnlyTextToLongText(V&, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  const std::string text(item.Text(0));
  item.SetTexts({std::string(), text});
}

void LongTextToOnlyText(V&, const StepContext& context)
{
  CPLUItem& item = SubjectOf(context);
  const std::string text(item.Text(1));
  item.SetTexts({text, std::string()});
}

// A record that carries a 00001 record code gives the length of the text it
// is written with, as every writer that sets a code does; one made in the
// editor has neither.
void TextLengthWithRecordCode(V& v, const StepContext& context)
{
  if (v.RecordCode == 0)
    return;
  const std::size_t length = SubjectOf(context).Text(0).size();
  v.TextLength = static_cast<WORD>(std::min<std::size_t>(length, 0xFFFF));
}

// Generation 00400 keeps no fixed nutrition block for the editor.
void NoFixedNutrition(V&, const StepContext& context)
{
  SubjectOf(context).SetNutri(NUTRI_DETAILS{});
}

void StatusFromTradingMode(V& v)
{
  v.Status = static_cast<BYTE>(ProductTypeToStatus(v.TradingMode));
}

void Fields00001FromEditor(V& v)
{
  v.Department = DepartmentOf(v.PLUNumber);
  if (v.BarcodeEnabled == 2)
    v.BarcodeEnabled = 0;
}

void NutritionFlagFromPanelBit(V& v)
{
  v.NutriPresent = v.NutriPanel & 1;
}

void NutritionFlagFromPanel(V& v)
{
  v.NutriPresent = v.NutriPanel != 0 ? 1 : 0;
}

// P4000 and P4100 take their reserved byte 65 from the editor's barcode format byte.
void ReservedFormatByteFromEditor(V& v)
{
  v.ReservedFormatByte = v.BarcodeFormat;
}

constexpr gensteps::GenerationStep<V> kEditorSteps[] = {
  Step<V>("to the editor: trading mode", k1, kEditor).Through(kP5000, kEditor).OnRead()
    .Do<&TradingModeFromStatus>(),
  Step<V>("to the editor: price multiple", k1, kEditor).Through(k5, kEditor).OnRead()
    .Do<&PriceMultipleOneWhenSold>(),
  Step<V>("to the editor: nutrition panel", k2, kEditor).Through(k350, kEditor).OnRead()
    .Do<&PanelFromNutritionFlag>(),
  Step<V>("to the editor: promotion number", k3, kEditor).Through(k5, kEditor).OnRead().Do<&NoPromotionNumber>(),
  Step<V>("to the editor: 00001 text", k1, kEditor).Through(k1Last, kEditor).OnRead().Do<&OnlyTextToLongText>(),
  Step<V>("to the editor: 00400 to P5000 nutrition", k400, kEditor).Through(kP5000, kEditor).OnRead()
    .Do<&NoFixedNutrition>(),

  Step<V>("from the editor: status", kEditor, k1).Through(kEditor, kP5000).OnWrite().Do<&StatusFromTradingMode>(),
  Step<V>("from the editor: P4000 to P5000 nutrition", kEditor, kP4000).Through(kEditor, kP5000).OnWrite()
    .Do<&NoFixedNutrition>(),
  Step<V>("from the editor: 00001", kEditor, k1).Through(kEditor, k1Last).OnWrite().Do<&Fields00001FromEditor>(),
  Step<V>("from the editor: 00001 text", kEditor, k1).Through(kEditor, k1Last).OnWrite()
    .Do<&LongTextToOnlyText>(),
  Step<V>("from the editor: 00001 text length", kEditor, k1).Through(kEditor, k1Last).OnWrite()
    .Do<&TextLengthWithRecordCode>(),
  Step<V>("from the editor: nutrition flag to 00310", kEditor, k2).Through(kEditor, k310).OnWrite()
    .Do<&NutritionFlagFromPanelBit>(),
  Step<V>("from the editor: nutrition flag from 00320", kEditor, k320).Through(kEditor, k350).OnWrite()
    .Do<&NutritionFlagFromPanel>(),
  Step<V>("from the editor: promotion number", kEditor, k3).Through(kEditor, k5).OnWrite().Do<&NoPromotionNumber>(),
  Step<V>("from the editor: P4000 and P4100 byte 65", kEditor, kP4000).Through(kEditor, kP4100).OnWrite()
    .Do<&ReservedFormatByteFromEditor>(),
};

} // namespace

std::span<const gensteps::GenerationStep<PLU_VALUES>> PluSteps()
{
  return kSteps;
}

std::span<const gensteps::GenerationStep<PLU_VALUES>> PluEditorSteps()
{
  return kEditorSteps;
}

CPLUItem& SubjectOf(const gensteps::StepContext& context)
{
  if (!context.subject)
    throw std::logic_error("a PLU step without its record");
  return *static_cast<CPLUItem*>(context.subject);
}

int ProductTypeToStatus(int productType)
{
  switch (productType) {
  case 1:
  case 3:
  case 4:
  case 6:
    return 1;
  case 2:
    return 2;
  default:
    return 0;
  }
}

int StatusToProductType(int status)
{
  return status == 1 || status == 2 ? status : 0;
}

long AdjustForNegPrice(long price, WORD flags)
{
  return (flags & 0x40) != 0 && (flags & 0x80) == 0 ? -price : price;
}

BYTE GetAlternativeDept(BYTE department, int departmentLimit)
{
  char key[32];
  std::snprintf(key, sizeof key, "%s %03d", "Department", department);
  const int templated = GetProfileInt("Department Templates", key, -1);
  // A template outside the scale's departments counts as none.
  if (templated >= 0 && templated < departmentLimit)
    return static_cast<BYTE>(templated);
  return department < departmentLimit ? department : 0;
}

void WeightFieldsToTenths(PLU_VALUES& values)
{
  ToTenths(values);
}

void WeightFieldsFromTenths(PLU_VALUES& values)
{
  FromTenths(values);
}

bool FitsGeneration00001(const PLU_VALUES& values)
{
  return (values.PLUNumber & 0x00FFFFFF00000000ULL) == 0 && (values.PLUNumber & 0xFFFFFFFFULL) < 1000000;
}

} // namespace plu
