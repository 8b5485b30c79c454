// Records that the database generations from P4100 hold in their row form
// rather than spread over the block-file members: the system-parameter
// block, carcass records, AI entries, barcode formats, promotions, pack
// runs, info labels, currency rates, carcass barcodes, nutrient texts and
// the manager-security record. Numbers are held in the PC's order; the row
// layouts (SystemDatabaseLayouts.h) say how a row holds them.
#pragma once
#include "convert/system/SystemDatabaseLayoutsP5000.h"
#include "platform/types/WinTypes.h"

#include <map>
#include <string>
#include <vector>

namespace sysdata {

struct AI_TABLE_STRUCT {
  char text[31];
  WORD number;
};

struct CARCASS_RECORD {
  char lot[31];
  ULONGLONG number;
  LONG value;
  WORD date[3]; // day, month, year
  char description[421];
};

struct BCODES {
  BYTE formatNumber;
  BYTE subTable;
  BYTE type;
  BYTE secondCode;
  char format[512];
};

// A promotion as the rows hold it: name, start date and time, end date and
// time (day, month, year; hours, minutes, seconds), the day byte.
struct PROMO_RECORD {
  char name[21];
  WORD times[12];
  BYTE days;
};

struct PACK_RUN_DATE {
  WORD offset;
  BYTE type;
};

struct PACK_RUN_LEVEL {
  BYTE formatNumber;
  BYTE printMode;
  BYTE duplicateLabels;
  PACK_RUN_DATE dates[2];
  BYTE barcodeFormat;
  DWORD tare;
  DWORD targetContainers;
  DWORD targetWeight;
  DWORD targetPrice;
};

// A pack-run store entry; the level count is P5200's (P4100 and P5000 rows
// hold three levels without it).
struct PACK_RUN_STORE {
  WORD number;
  WORD numberAgain; // the row holds the number twice
  char description[21];
  BYTE typeNumber;
  char customer[9];
  ULONGLONG value;
  WORD originNumber;
  BYTE levelCount;
  PACK_RUN_LEVEL levels[3];
};

struct INFOLABEL {
  BYTE labelNumber;
  BYTE formatNumber;
  BYTE printerId;
  char text[31];
};

struct CRATES {
  BYTE rateNumber;
  LONG rate;
  BYTE decimalPlaces;
  BYTE currencySymbol; // an index of the currency table
};

struct DATABASE_FORMS {
  BYTE systemParameterBlock[19]{}; // as the row holds it
  std::vector<AI_TABLE_STRUCT> aiEntries;
  std::vector<CARCASS_RECORD> carcassRecords;
  std::vector<BCODES> barcodeFormats[3];
  std::vector<PROMO_RECORD> promotions; // by batch number
  std::vector<PACK_RUN_STORE> packRuns; // entry 0 stands in for the first
  std::vector<std::string> packRunDataNames[4]; // 1 to 3
  std::vector<INFOLABEL> infoLabels;            // by label number
  std::vector<CRATES> currencyRates;
  std::vector<std::string> carcassBarcodes;
  std::vector<std::string> nutrientTexts; // by text number
  std::vector<BYTE> managerSecurity;      // the record's bytes
  // From P5000 (SystemDatabaseLayoutsP5000.h). The 12 system settings stay in
  // systemParameterBlock at their P4100 places, so saving down keeps the carcass ones.
  DWORD weightUnitChoice = 0;                   // the converter's weight-unit bits, given at set-up
  std::vector<BCODES_P5000> barcodesP5000;      // by format number
  std::map<BYTE, VOUCHER_STRUCT> vouchers;      // by voucher number, from P5200
  std::vector<TOTALS_BATCH_WITH_REF> totalsBatches; // in reading order, from P5200
  std::vector<SCROLL_MESSAGE> scrollMessagesP6000;  // by message number
  std::vector<CRATES_P6100> currencyRatesP6100;
  std::map<BYTE, PLU_DATA_PRINT_RECORD> pluDataPrint; // by record number, P6400
};

} // namespace sysdata
