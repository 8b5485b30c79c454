// What the system-data objects of the XML generations (P7000 on) hold beyond
// the records of the database generations: the system set-up in its XML
// form, the security values P7000 to P7200 keep apart from the security
// lists, the pack-run quick change and report message (P7200), and the
// mix-and-match records (P7500). Kept free of the row code so that
// SYSTEM_DATA can hold it.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace sysdata {

// The system set-up of every XML generation in one record, in the order of
// the host record (table 86): P7000 holds the first twelve settings, P7200
// adds the auto log-off time-out, P7300 the promotion formats and the PLU
// transaction interlock, P7400 hides values (the seventh on the wire), P7700
// the largest manual tare.
struct XML_SYSTEM_SETUP {
  BYTE accountEntry;
  BYTE twoPeriods;
  BYTE cashingUp;
  BYTE detailCash;
  BYTE productTotals;
  BYTE packRunTotals;
  BYTE hideValues; // P7400
  BYTE receiptTotalWeightPrinting;
  BYTE lastSubtotalDisplay;
  BYTE productLockedInPrepack;
  BYTE securityLogLevel;
  BYTE subtotalReceipts;
  BYTE customerNumbers;
  BYTE autoLogOffTimeout;  // P7200
  BYTE promoLabelFormat;   // P7300; 255 when none was set
  BYTE promoBarcodeFormat; // P7300
  BYTE pluTransInterlock;  // P7300
  LONG maxManualTare;      // P7700
};

// The pack-run quick change of P7200 on: label format, date offset, targets 1 to 3.
inline constexpr std::size_t kPackRunQuickChangeBytes = 5;

// A mix-and-match record of P7500 on (193 bytes on the wire).
inline constexpr std::size_t kMixAndMatchProducts = 20;
inline constexpr std::size_t kMixAndMatchRecordSize = 193;
struct MIX_AND_MATCH_RECORD {
  DWORD triggerQuantity;
  LONG price;
  DWORD pluCount;
  // Low 56 bits the PLU number, top byte the department.
  ULONGLONG products[kMixAndMatchProducts];
  char description[21];
};

struct XML_GENERATION_DATA {
  XML_SYSTEM_SETUP setup{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};
  // P7000 to P7200 keep sales state 32 and manager states 941, 1413 and
  // 1414 apart from the security lists; from P7300 they stand in the lists.
  BYTE salesV64Level = 1;
  BYTE managerV64Levels[3] = {0, 1, 0};
  bool hasPackRunQuickChange = false;
  BYTE packRunQuickChange[kPackRunQuickChangeBytes] = {1, 1, 1, 1, 1};
  std::vector<std::string> reportMessages; // only entry 0 is used
  std::map<DWORD, MIX_AND_MATCH_RECORD> mixAndMatch; // by record number
};

} // namespace sysdata
