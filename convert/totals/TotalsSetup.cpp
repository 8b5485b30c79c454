// What a totals receive reads before the totals: the scale's configuration
// (weight unit, price decimals, currency) and its name tables.
#include "convert/totals/TotalsFamily.h"

#include "convert/framework/Conv.h"
#include "convert/system/SystemDatabaseFamily.h"
#include "convert/totals/TotalsLayouts.h"
#include "convert/totals/TotalsReplyParts.h"

#include <iterator>

namespace {

using namespace totals;

constexpr WORD kTotalsCVN = 11;
constexpr WORD kCapacityCVN = 5000;
constexpr WORD kPackRunNamesCVN = 4000;

constexpr WORD kConfigCommand = 38;
constexpr WORD kDepartmentNamesCommand = 39;
constexpr WORD kDiscountRecordCommand = 62;
constexpr WORD kGroupNamesCommand = 70;
constexpr WORD kPackRunNameCommand = 104;
constexpr WORD kCapacityCommand = 113;

constexpr BYTE kAsciiZero = 0x30;
constexpr BYTE kMostPriceDecimals = 3;
constexpr BYTE kPriceDecimalsInstead = 2;
constexpr std::size_t kGroupNames = 100;
constexpr std::size_t kDepartmentNames = 100;
constexpr std::size_t kDiscountNames = 21;
// A discount record's name: data bytes 2 to 18.
constexpr std::size_t kDiscountNameAt = 2;
constexpr std::size_t kDiscountNameChars = 17;
constexpr std::size_t kNameAt = 1;
constexpr std::size_t kPackRunNameRequest = 19;

// Weight-unit codes of the scale's configuration.
constexpr BYTE kUnitFromCapacity = 0;
constexpr BYTE kUnitOunces = 1;
constexpr BYTE kUnitPoundsLast = 3;

const EDIT_LIMITS* LimitsOf(const CTOT_P5000& family)
{
  const CConv_00001* owner = family.GetOwner();
  return owner != nullptr ? &owner->Limits() : nullptr;
}

// The currency symbol of an entry number; a number beyond the table has none.
std::string CurrencySymbol(int entry)
{
  return entry >= 0 && entry < static_cast<int>(std::size(CSIS_00002::Currency_TBL)) ? CSIS_00002::Currency_TBL[entry]
                                                                                        : std::string();
}

} // namespace

int CTOT_P5000::GetConfigByte(BYTE group, BYTE item, BYTE& value)
{
  value = 0;
  const BYTE data[] = {group, item, 0};
  const int result = SendRequest(kTotalsCVN, kConfigCommand, 'Q', data);
  if (result != 0)
    return result;
  CONFIG_REPLY reply{};
  if (!ReplyParts(*this).Part(ConfigReplyLayout(), reply).Whole())
    return kHostShortReply;
  // The scale answers with an ASCII digit.
  value = static_cast<BYTE>(reply.value - kAsciiZero);
  UpdateUI();
  return 0;
}

int CTOT_P5000::GetFormattingInfo()
{
  struct ConfigItem {
    BYTE group;
    BYTE item;
  };
  // Weight unit, (not used), price decimals, (not used), currency digits d1 and d2.
  constexpr ConfigItem kItems[] = {{1, 1}, {1, 15}, {2, 3}, {2, 4}, {2, 5}, {2, 6}};
  BYTE values[std::size(kItems)] = {};
  for (std::size_t i = 0; i < std::size(kItems); ++i) {
    const int result = GetConfigByte(kItems[i].group, kItems[i].item, values[i]);
    if (result != 0)
      return result;
  }
  m_weightUnit = values[0];
  const BYTE priceDecimals = values[2];
  Format().SetPriceDecimals(priceDecimals > kMostPriceDecimals ? kPriceDecimalsInstead : priceDecimals);
  m_labels.currencySymbol = CurrencySymbol(values[4] * 10 + values[5]);

  if (m_weightUnit == kUnitFromCapacity) {
    const int result = SendRequest(kCapacityCVN, kCapacityCommand, 'Q', {});
    if (result != 0)
      return result;
    // The decimals are a byte: the reply's byte order does not touch them.
    CAPACITY_REPLY capacity{};
    if (!ReplyParts(*this).Part(CapacityReplyLayout(), capacity).Whole())
      return kHostShortReply;
    Format().SetWeightDecimals(capacity.weightDecimals);
    m_labels.weightSymbol.clear();
  } else if (m_weightUnit == kUnitOunces) {
    m_labels.weightSymbol = "oz";
    Format().SetWeightDecimals(0);
  } else if (m_weightUnit <= kUnitPoundsLast) {
    m_labels.weightSymbol = "lb";
    Format().SetWeightDecimals(2);
  } else {
    m_labels.weightSymbol = "kg";
    Format().SetWeightDecimals(m_weightUnit == 15 || m_weightUnit == 16 ? 2 : 3);
  }
  return 0;
}

// The system family reads the names; an empty or repeated name is titled by
// the key's number.
void CTOT_P5000::GetPaymentKeyDesc()
{
  m_labels.paymentKeyNames.clear();
  const EDIT_LIMITS* limits = LimitsOf(*this);
  const int keys = limits != nullptr ? limits->maxPaymentKeys : 0;
  CSIS_P4000* system =
    GetOwner() != nullptr ? dynamic_cast<CSIS_P4000*>(GetOwner()->GetSystemBaseClass()) : nullptr;
  if (system != nullptr)
    system->SetComms(GetComms());
  for (int n = 1; n <= keys && Reading(); ++n) {
    const std::string name = system != nullptr ? system->GetPaymentKeyDesc(static_cast<BYTE>(n)) : std::string();
    TotalsLabels::SetNameAt(m_labels.paymentKeyNames, static_cast<std::size_t>(n - 1), m_labels.PaymentKeyName(n, name));
    UpdateUI();
  }
}

namespace {

// Names by number 0 to last: the text at nameAt of each reply.
void ReadNames(CTOT_P5000& family, WORD command, int last, std::vector<std::string>& table, std::size_t size,
               std::size_t nameAt, std::size_t maxChars)
{
  if (table.size() < size)
    table.resize(size);
  for (int i = 0; i <= last && family.Reading(); ++i) {
    const BYTE data[] = {static_cast<BYTE>(i)};
    if (family.SendRequest(kTotalsCVN, command, 'Q', data) == 0)
      TotalsLabels::SetNameAt(table, static_cast<std::size_t>(i), TextAt(family.ReplyData(), nameAt, maxChars));
    family.UpdateUI();
  }
}

} // namespace

void CTOT_P5000::GetGroupNames()
{
  ReadNames(*this, kGroupNamesCommand, static_cast<int>(kGroupNames) - 1, m_labels.groupNames, kGroupNames, kNameAt,
            std::string::npos);
}

void CTOT_P5000::GetDepartmentNames()
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  ReadNames(*this, kDepartmentNamesCommand, limits != nullptr ? limits->maxDepartments : 0, m_labels.departmentNames,
            kDepartmentNames, kNameAt, std::string::npos);
}

void CTOT_P5000::GetDiscountNames()
{
  ReadNames(*this, kDiscountRecordCommand, static_cast<int>(kDiscountNames) - 1, m_labels.discountNames,
            kDiscountNames, kDiscountNameAt, kDiscountNameChars);
}

// Items 1 to 3 of levels 1 to 3; each reply says which level and item its
// name is, and one that names no level is left out.
void CTOT_P5000::GetPackRunDataNames()
{
  const EDIT_LIMITS* limits = LimitsOf(*this);
  if (limits == nullptr || limits->packRunDataNames == 0)
    return;
  for (BYTE level = 1; level <= kPackRunLevels; ++level) {
    for (BYTE item = 1; item <= 3 && Reading(); ++item) {
      BYTE data[kPackRunNameRequest] = {};
      data[0] = level;
      data[1] = item;
      if (SendRequest(kPackRunNamesCVN, kPackRunNameCommand, 'Q', data) != 0)
        continue;
      const std::span<const BYTE> reply = ReplyData();
      if (reply.size() < 2 || reply[0] < 1 || reply[0] > kPackRunLevels)
        continue;
      TotalsLabels::SetNameAt(m_labels.packRunNames[reply[0]], reply[1], TextAt(reply, 2, std::string::npos));
    }
  }
}
