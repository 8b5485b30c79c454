// Record and text imports of the JR8845 and JR5573 PLU files. One reader per
// line serves every generation: what a generation takes besides the fields
// all of them share is a rule of JRRules, chosen by the record's generation.
#include "convert/plu/PluJRImport.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/plu/PluLayouts.h"
#include "core/barcode/BarcodeFormats.h"
#include "core/datafile/DCUFields.h"
#include "core/datafile/JR5573Flags.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace plu {

namespace {

// A field of a record block or nutrition part: its first character and its
// width.
struct Pos {
  std::size_t at;
  std::size_t width;
  constexpr std::size_t end() const { return at + width; }
};

// JR8845 record block, from the first character of the block's fields.
namespace jr8845 {
constexpr Pos kDepartment{0, 1};
constexpr Pos kPLUNumber{1, 6};
constexpr Pos kDateCode[2] = {{7, 1}, {12, 1}};
constexpr Pos kDateOffset[2] = {{8, 4}, {13, 4}};
constexpr Pos kBarcode{17, 13};
constexpr Pos kPrice{30, 6};
constexpr Pos kPromotionPrice{36, 6};
constexpr Pos kPromotionPrice2{42, 6};
constexpr Pos kTripWeight{48, 7};
constexpr Pos kNetWeightSource{55, 7}; // also the second trip weight
constexpr Pos kPriceMultiple{62, 2};
constexpr Pos kGroupNumber{64, 2};
constexpr Pos kTareNumber{66, 2};
constexpr Pos kTax1{68, 1};
constexpr Pos kTax2{69, 1};
constexpr Pos kTripQuantity{72, 2};
constexpr Pos kNetWeightSelector{74, 2}; // also the second trip quantity
constexpr Pos kFreeCount{76, 2};
constexpr Pos kFreeWeight{78, 7};
constexpr Pos kFormatNumber{85, 2};
constexpr Pos kBarcodeFormat{87, 1};
constexpr Pos kSalesMessage[2] = {{88, 2}, {90, 2}};
constexpr Pos kDepartmentNumber{92, 1};
constexpr Pos kPromotionSelector{94, 1};
constexpr Pos kPromotionMessage{95, 2};
constexpr Pos kPromotionNumber{106, 2};
// Block version 3 has no promotion number and its flags three characters on.
constexpr UINT kVersionWithoutPromotionNumber = 3;
constexpr Pos kFlags{108, 4};
constexpr Pos kFlagsOfVersion3{111, 4};
// The flags are the last field read: a block that holds them holds the rest.
static_assert(kPromotionNumber.end() <= kFlags.at && kFreeWeight.end() <= kFlags.at);
} // namespace jr8845

// JR5573 record block.
namespace jr5573 {
constexpr Pos kPLUNumber{0, 6};
constexpr Pos kDateOffset{7, 3};
constexpr Pos kBarcode{10, 6};
constexpr Pos kPrice{16, 6};
constexpr Pos kTareNumber{22, 1};
constexpr Pos kTax{25, 1};
constexpr Pos kStatus{26, 1};
constexpr Pos kFlags{27, 1};
// Its article number: seven zeros before the six barcode characters.
constexpr std::string_view kArticleLead = "0000000";
constexpr BYTE kArticleBarcodeFormat = 0;
constexpr BYTE kBarcodeFormat = 1;
constexpr WORD kRecordCode00001 = 65;
} // namespace jr5573

constexpr WORD kJR8845RecordCode00001 = 4;

// JR8845 nutrition part: serving texts, the two digits, then the values in
// the order of NUTRI_DETAILS::Values.
namespace nutri {
constexpr Pos kServingSize{0, 20};
constexpr Pos kServingsPerContainer{20, 10};
constexpr Pos kFormat{30, 1};
constexpr Pos kOrder{31, 1};
constexpr Pos kValues[20] = {
  {36, 4}, {32, 4},                     // fat calories, calories
  {40, 4}, {44, 3}, {47, 4}, {51, 3},   // total fat, saturated fat
  {54, 4}, {58, 3}, {61, 4}, {65, 3},   // cholesterol, sodium
  {68, 4}, {72, 3}, {75, 4}, {79, 3},   // carbohydrate, fibre
  {82, 4}, {86, 4},                     // sugars, protein
  {90, 3}, {93, 3}, {96, 3}, {99, 3},   // vitamins A and C, calcium, iron
};
static_assert(kValues[19].end() == kJRNutriPartSize);
} // namespace nutri

// The characters of a block or part; a field that does not fit in them reads
// as 0 or empty, so no read goes past their end.
class Fields {
public:
  Fields(const void* data, std::size_t length) : m_data(static_cast<const BYTE*>(data)), m_length(data ? length : 0) {}

  bool Holds(Pos p) const { return p.end() <= m_length; }
  LONG Signed(Pos p) const
  {
    return Holds(p) ? ReadAsciiToBinary(m_data + p.at, static_cast<BYTE>(p.width)) : 0;
  }
  DWORD Unsigned(Pos p) const { return static_cast<DWORD>(std::max<LONG>(0, Signed(p))); }
  BYTE Byte(Pos p) const { return static_cast<BYTE>(Unsigned(p)); }
  // The characters as they stand, up to a NUL.
  std::string Chars(Pos p) const
  {
    if (!Holds(p))
      return {};
    const auto* text = reinterpret_cast<const char*>(m_data + p.at);
    return std::string(text, strnlen(text, p.width));
  }
  // The characters of the field that are present, NULs included.
  std::string_view Present(Pos p) const
  {
    if (p.at >= m_length)
      return {};
    return {reinterpret_cast<const char*>(m_data + p.at), std::min(p.width, m_length - p.at)};
  }

private:
  const BYTE* m_data;
  std::size_t m_length;
};

// What a generation's import takes beyond the fields every generation shares.
struct JRRules {
  bool first;            // 00001: record code, department, its own promotion, article and text forms
  bool from00002;        // group number, tax 2, promotion message, nutrition, texts 0 to 3
  bool promotionNumber;  // 00003 on
  bool priceMultiple;    // 00006 on
  bool promotionKinds;   // 00320 on: promotion types 3 to 5, trip values by type
  bool secondPromotion;  // 00340 on
  bool nutriPanel;       // 00400: the nutrition flag is the panel type
  bool displayText0;     // JR5573, 00003 on: text 0 from the display form of the text
  std::size_t text0Limit; // JR5573: its length
};

bool Supported(int generation)
{
  return generation >= gen::k00001 && generation <= gen::k00400;
}

JRRules RulesOf(int g)
{
  JRRules r{};
  r.first = g <= gen::k00001Last;
  r.from00002 = g >= gen::k00002;
  r.promotionNumber = g >= gen::k00003;
  r.priceMultiple = g >= gen::k00006;
  r.promotionKinds = g >= gen::k00320;
  r.secondPromotion = g >= gen::k00340;
  r.nutriPanel = g >= gen::k00400;
  r.displayText0 = g >= gen::k00003;
  r.text0Limit = g >= gen::k00006 ? kJRTextLimit : 16;
  return r;
}

// Texts a record of the generation must hold for the import: the 00001 text
// 0, or texts 0 to 3.
std::size_t TextsNeeded(const JRRules& rules)
{
  return rules.first ? 1 : 4;
}

WORD LengthField(std::size_t length)
{
  return static_cast<WORD>(std::min<std::size_t>(length, std::numeric_limits<WORD>::max()));
}

// A text block's characters from first on, up to a NUL.
void AppendFrom(const BYTE* data, std::size_t length, std::size_t first, std::string& pending)
{
  if (!data || length <= first)
    return;
  const auto* text = reinterpret_cast<const char*>(data + first);
  pending.append(text, strnlen(text, length - first));
}

// The piece of rest up to its first SO (all of it without one), rest going
// on after that SO.
std::string_view TakeUpToSO(std::string_view& rest)
{
  const std::size_t so = rest.find(kJRSO);
  const std::string_view piece = rest.substr(0, so);
  rest = so == std::string_view::npos ? std::string_view{} : rest.substr(so + 1);
  return piece;
}

} // namespace

// ---- Text blocks -------------------------------------------------------------

void AppendJR8845Text(const BYTE* data, std::size_t length, std::string& pending)
{
  AppendFrom(data, length, 0, pending);
}

void AppendJR5573Text(const BYTE* data, std::size_t length, std::string& pending)
{
  // The first six characters carry nothing of the text.
  AppendFrom(data, length, 6, pending);
}

// ---- Mappings ----------------------------------------------------------------

BYTE JR8845StatusToVeldra(WORD flags)
{
  if (flags & kJRWeighed)
    return 0;
  return (flags & kJRPriceBase) ? 2 : 1;
}

BYTE JR8845BarcodeEnableToVeldra(WORD flags)
{
  return (flags & kJRBarcodeEnabled) ? 1 : 0;
}

BYTE JR8845PriceBaseToVeldra(WORD flags)
{
  return (flags & kJRPriceBase) ? 1 : 0;
}

BYTE JR8845CarcassToVeldra(WORD flags)
{
  return (flags & kJRCarcass) ? 1 : 0;
}

BYTE JR8845NonZeroTotalToVeldra(WORD flags)
{
  return (flags & kJRNonZeroTotal) ? 1 : 0;
}

BYTE JR8845NutriPresentToVeldra(WORD flags)
{
  return (flags & kJRNutriPresent) ? 1 : 0;
}

BYTE JR8845PromoMsgCondToVeldra(WORD flags)
{
  return (flags & kJRPromoMsgConditional) ? 1 : 0;
}

BYTE JR8845PromoToVeldra(BYTE selector, WORD flags, int generation)
{
  if (!(flags & kJRPromotionOn))
    return 0;
  const JRRules rules = RulesOf(generation);
  if (rules.promotionKinds) {
    // Selectors 0 to 5; 6 and above have no promotion type.
    static constexpr BYTE kTypes[] = {1, 5, 4, 3, 1, 2};
    return selector < std::size(kTypes) ? kTypes[selector] : 0;
  }
  if (selector == 0)
    return 1;
  return rules.from00002 && selector == 5 ? 2 : 0;
}

BYTE JR8845DateTypeToVeldra(BYTE code)
{
  static constexpr BYTE kTypes[] = {1, 2, 3, 0};
  return code < std::size(kTypes) ? kTypes[code] : 0;
}

WORD JR8845DateOffsetToVeldra(DWORD tenths)
{
  return static_cast<WORD>(tenths / 10 + (tenths % 10 > 4 ? 1 : 0));
}

DWORD JR8845TripValueToVeldra(WORD flags, DWORD weight, DWORD quantity)
{
  if (!(flags & kJRWeighed))
    return static_cast<WORD>(quantity);
  return (flags & kJRDivisor18) ? weight / 18 : weight / 4;
}

DWORD JR8845TripValueToVeldra(WORD flags, DWORD weight, DWORD quantity, BYTE promotionType)
{
  // A type 4 promotion counts items, weighed or not.
  constexpr BYTE kCountPromotion = 4;
  if ((flags & kJRWeighed) && promotionType != kCountPromotion)
    return (flags & kJRDivisor18) ? weight / 18 : weight >> 2;
  return quantity;
}

WORD JR8845WeightBreak2ToVeldraNet(WORD flags, DWORD weight, DWORD selector)
{
  if ((flags & kJRWeighed) || weight == 0 || selector != 0)
    return 0;
  return static_cast<WORD>((flags & kJRDivisor18) ? weight / 18 : weight / 4);
}

ULONGLONG JR8845ArticleNumberToVeldra(std::string_view article, BYTE barcodeFormat, bool first7Test)
{
  const std::string digits(article.substr(0, 13));
  const std::string text = JRArticleNumberTemplateBased(reinterpret_cast<const BYTE*>(digits.c_str()), barcodeFormat);
  // 00001 keeps six-digit article numbers only.
  if (first7Test && ReadAsciiToBinary(text.c_str(), 7) != 0)
    return 0;
  const LONGLONG number = ReadAsciiToBinaryLongLong(text.c_str(), static_cast<BYTE>(text.size()));
  return number < 0 ? 0 : static_cast<ULONGLONG>(number);
}

BYTE JR5573StatusToVeldra(BYTE digit)
{
  return digit < 3 ? digit : 0;
}

// ---- Texts ---------------------------------------------------------------------

std::string ReplaceBadJRChars(std::string_view text)
{
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80 || c == kJRDle)
      c = ' ';
  return out;
}

std::string AsciiStringToDisplay(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == static_cast<unsigned char>(kJREsc))
      ++i; // the command character goes with it
    else if (c >= 0x20 && c < 0x80)
      out += static_cast<char>(c);
  }
  return out;
}

std::string StripTextViewers(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != kJRSI)
      out += c;
  return out;
}

void RemoveNutriChars(char* buffer, std::size_t length)
{
  if (!buffer)
    return;
  std::replace(buffer, buffer + length, kJRBel, '\0');
}

std::string JR8845ConvertSpecialTextChars(std::string_view pending)
{
  std::string_view rest = pending.substr(0, kJRTextLimit);
  return StripTextViewers(TakeUpToSO(rest));
}

std::string JR8845ConvertSpecialTextChars(std::string_view pending, std::array<std::string, 4>& texts)
{
  const std::string replaced = ReplaceBadJRChars(pending.substr(0, kJRTextLimit));
  std::string_view work = replaced;
  std::string nutrition;
  if (const std::size_t bel = work.find(kJRBel); bel != std::string_view::npos) {
    nutrition = work.substr(bel + 1);
    work = work.substr(0, bel);
  }

  // Text 0: the short text between the first two SI, or the whole text when
  // there is no SI.
  std::string_view shortText = work;
  if (const std::size_t open = work.find(kJRSI); open != std::string_view::npos) {
    const std::size_t close = work.find(kJRSI, open + 1);
    shortText = close == std::string_view::npos ? std::string_view{} : work.substr(open + 1, close - open - 1);
  }
  texts[0] = AsciiStringToDisplay(shortText).substr(0, 16);

  std::string_view rest = work;
  for (std::size_t i = 1; i < texts.size(); ++i)
    texts[i] = StripTextViewers(TakeUpToSO(rest));
  return nutrition;
}

void LoadJR8845NutriToVeldra(std::string_view part, NUTRI_DETAILS& details)
{
  const Fields fields(part.data(), part.size());
  NUTRI_DETAILS n{};
  const auto copyText = [&](Pos p, char* out) {
    const std::string_view present = fields.Present(p);
    if (!present.empty())
      std::memcpy(out, present.data(), present.size());
    RemoveNutriChars(out, p.width);
    out[p.width] = '\0';
  };
  static_assert(sizeof n.ServingSize == nutri::kServingSize.width + 1);
  static_assert(sizeof n.ServingsPerContainer == nutri::kServingsPerContainer.width + 1);
  copyText(nutri::kServingSize, n.ServingSize);
  copyText(nutri::kServingsPerContainer, n.ServingsPerContainer);
  // A digit 0 gives 1: "Short Format", "Nutri Panel First".
  if (fields.Holds(nutri::kFormat))
    n.Format = fields.Unsigned(nutri::kFormat) == 0 ? 1 : 0;
  if (fields.Holds(nutri::kOrder))
    n.Order = fields.Unsigned(nutri::kOrder) == 0 ? 1 : 0;
  for (std::size_t i = 0; i < std::size(n.Values); ++i)
    n.Values[i] = static_cast<WORD>(fields.Unsigned(nutri::kValues[i]));
  details = n;
}

// ---- Records -----------------------------------------------------------------

bool ImportJR8845Record(const BYTE* data, std::size_t length, UINT blockVersion, const std::string& pendingText,
                        CPLUItem& item)
{
  using namespace jr8845;
  const int generation = item.Generation();
  if (!Supported(generation))
    return false;
  const JRRules rules = RulesOf(generation);
  const Fields f(data, length);
  const bool version3 = blockVersion == kVersionWithoutPromotionNumber;
  const Pos flagsAt = version3 ? kFlagsOfVersion3 : kFlags;
  if (!f.Holds(flagsAt) || item.TextCount() < TextsNeeded(rules))
    return false;

  PLU_VALUES v = item.values;
  const WORD flags = static_cast<WORD>(f.Unsigned(flagsAt));

  v.PLUNumber = MakePLUNumber(f.Byte(kDepartment), f.Unsigned(kPLUNumber));
  for (std::size_t i = 0; i < 2; ++i) {
    const BYTE code = f.Byte(kDateCode[i]);
    v.Dates[i].Type = JR8845DateTypeToVeldra(code);
    // A code without a date type is no date: its offset means nothing.
    v.Dates[i].Offset = code <= 3 ? JR8845DateOffsetToVeldra(f.Unsigned(kDateOffset[i])) : 0;
  }
  v.StandardPrice = static_cast<LONG>(AdjustForNegPrice(f.Signed(kPrice), flags));
  v.PromotionPrice1 = static_cast<LONG>(AdjustForNegPrice(f.Signed(kPromotionPrice), flags));
  v.TareNumber = f.Byte(kTareNumber);
  v.FormatNumber = f.Byte(kFormatNumber);
  v.BarcodeFormat = f.Byte(kBarcodeFormat);
  for (std::size_t i = 0; i < 2; ++i)
    v.SalesMessage[i] = f.Byte(kSalesMessage[i]);
  v.Tax1 = f.Byte(kTax1);
  v.Status = JR8845StatusToVeldra(flags);
  v.BarcodeEnabled = JR8845BarcodeEnableToVeldra(flags);
  v.PriceBase = JR8845PriceBaseToVeldra(flags);
  v.TraceOn = JR8845CarcassToVeldra(flags);

  const DWORD netSource = f.Unsigned(kNetWeightSource);
  const DWORD netSelector = f.Unsigned(kNetWeightSelector);
  v.PromotionType = JR8845PromoToVeldra(f.Byte(kPromotionSelector), flags, generation);
  v.PromotionTrigger1 =
    rules.promotionKinds
      ? JR8845TripValueToVeldra(flags, f.Unsigned(kTripWeight), f.Unsigned(kTripQuantity), v.PromotionType)
      : JR8845TripValueToVeldra(flags, f.Unsigned(kTripWeight), f.Unsigned(kTripQuantity));
  v.NetWeight = JR8845WeightBreak2ToVeldraNet(flags, netSource, netSelector);

  if (rules.from00002) {
    v.Tax2 = f.Byte(kTax2);
    v.GroupNumber = f.Byte(kGroupNumber);
    v.PromotionMessage = static_cast<BYTE>(f.Unsigned(kPromotionMessage) & 0x7F);
    v.PromotionConditional = JR8845PromoMsgCondToVeldra(flags);
    if (rules.nutriPanel)
      v.NutriPanel = JR8845NutriPresentToVeldra(flags);
    else
      v.NutriPresent = JR8845NutriPresentToVeldra(flags);
  }
  if (rules.promotionNumber && !version3)
    v.PromotionNumber = f.Byte(kPromotionNumber);
  if (rules.promotionKinds) {
    // Types 3 to 5 keep something else than a price in the promotion price.
    switch (v.PromotionType) {
    case 3: v.PromotionPrice1 = static_cast<LONG>(JR8845TripValueToVeldra(flags, f.Unsigned(kFreeWeight), 0, 3)); break;
    case 4: v.PromotionPrice1 = static_cast<LONG>(f.Unsigned(kFreeCount)); break;
    case 5: v.PromotionPrice1 = 0; break;
    default: break;
    }
  }
  if (rules.secondPromotion) {
    v.PromotionPrice2 = static_cast<LONG>(AdjustForNegPrice(f.Signed(kPromotionPrice2), flags));
    v.PromotionTrigger2 = JR8845TripValueToVeldra(flags, netSource, netSelector, v.PromotionType);
  }
  if (rules.priceMultiple) {
    // A priced item always has a multiple; a weighed one none.
    const BYTE multiple = f.Byte(kPriceMultiple);
    v.PriceMultiple = v.Status == 0 ? 0 : std::max<BYTE>(multiple, 1);
  }
  if (rules.first) {
    v.RecordCode = kJR8845RecordCode00001;
    v.Department = f.Byte(kDepartmentNumber);
    v.NonZeroTotal = JR8845NonZeroTotalToVeldra(flags);
  }
  v.BarcodeNumber = JR8845ArticleNumberToVeldra(f.Chars(kBarcode), v.BarcodeFormat, rules.first);

  if (rules.first) {
    item.SetText(0, JR8845ConvertSpecialTextChars(pendingText));
    // The length of the text the record carries, as the JR5573 import gives
    // it: the older scales size the text by it.
    v.TextLength = LengthField(item.Text(0).size());
  } else {
    std::array<std::string, 4> texts;
    const std::string nutrition = JR8845ConvertSpecialTextChars(pendingText, texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
      item.SetText(i, texts[i]);
    if (JR8845NutriPresentToVeldra(flags) && !nutrition.empty()) {
      NUTRI_DETAILS nutri = item.Nutri();
      LoadJR8845NutriToVeldra(nutrition, nutri);
      item.SetNutri(nutri);
    }
  }
  item.values = v;
  return true;
}

bool ImportJR5573Record(const BYTE* data, std::size_t length, const std::string& pendingText, CPLUItem& item)
{
  using namespace jr5573;
  const int generation = item.Generation();
  if (!Supported(generation))
    return false;
  const JRRules rules = RulesOf(generation);
  const Fields f(data, length);
  // The flags digit is the last field.
  if (!f.Holds(kFlags) || item.TextCount() < 2)
    return false;

  PLU_VALUES v = item.values;
  v.PLUNumber = MakePLUNumber(0, f.Unsigned(kPLUNumber));
  const BYTE offset = static_cast<BYTE>(f.Unsigned(kDateOffset) & 0xFF);
  v.Dates[0].Offset = offset;
  v.Dates[0].Type = offset != 0 ? 1 : 0;
  const std::string article = std::string(kArticleLead) + f.Chars(kBarcode);
  v.BarcodeNumber = JR8845ArticleNumberToVeldra(article, kArticleBarcodeFormat, rules.first);
  v.StandardPrice = f.Signed(kPrice);
  v.TareNumber = f.Byte(kTareNumber);
  v.Tax1 = f.Byte(kTax);
  v.Status = JR5573StatusToVeldra(f.Byte(kStatus));
  const BYTE flags = f.Byte(kFlags);
  v.BarcodeEnabled = ::JR5573BarcodeEnableToVeldra(flags);
  v.PriceBase = ::JR5573PriceBaseToVeldra(flags);
  v.BarcodeFormat = kBarcodeFormat;
  if (rules.priceMultiple)
    v.PriceMultiple = v.Status != 0 ? 1 : 0;

  if (rules.first) {
    v.RecordCode = kRecordCode00001;
    v.TextLength = LengthField(pendingText.size());
    item.SetText(0, pendingText);
  } else {
    item.SetText(1, pendingText);
    if (rules.displayText0)
      item.SetText(0, AsciiStringToDisplay(pendingText).substr(0, rules.text0Limit));
  }
  item.values = v;
  return true;
}

} // namespace plu
