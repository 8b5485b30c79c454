// The records of the system data (everything a scale needs besides its
// products): plain values structs, one per kind of record, each described by a
// layout table (SystemLayouts.h), and the lists an object of the system
// family holds (SYSTEM_DATA).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/EditorNutrient.h"
#include "convert/system/SystemDatabaseRecords.h"
#include "convert/system/SystemEmailRecords.h"
#include "convert/system/SystemTraceability.h"
#include "convert/system/SystemXmlRecords.h"
#include "core/text/SharedText.h"
#include "platform/types/WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sysdata {

// Characters (with the NUL) a text of open length keeps: far beyond what a
// scale prints in any of these places.
inline constexpr std::size_t kTextRoom = 512;

// One barcode format of a sub-table; type 5 is the EAN-128 type.
struct BARCODE_FORMAT {
  BYTE type;
  BYTE secondCode;
  char format[kTextRoom];
};

// One carcass reference: an origin, cutting or slaughter reference, a
// category, breed, type or species. The lists run to tens of thousands of
// entries with short names, so the name is held at its real size, and
// shared by the copies a conversion hands from generation to generation;
// RefName keeps it to what a text field of kTextRoom bytes holds.
struct CARCASS_REF {
  WORD number = 0;
  SharedText name;
};

// The text as a kTextRoom field keeps it: up to a NUL, at most kTextRoom - 1
// characters.
inline std::string_view RefNameView(std::string_view text)
{
  return text.substr(0, std::min(text.find('\0'), kTextRoom - 1));
}

inline SharedText RefName(std::string_view text)
{
  return SharedText(RefNameView(text));
}

// name itself when it is what RefName makes of it, a copy that shares it.
inline SharedText SharedRefName(const SharedText& name)
{
  return RefNameView(name).size() == name.size() ? name : RefName(name.view());
}

struct EURO_DATA {
  LONG valueA;
  LONG valueB;
  BYTE flag;
  char currency[kTextRoom];
  BYTE extra[4];
};

// A date of the add label, in the form of a PLU record's date.
struct ADD_LABEL_DATE {
  WORD offset;
  BYTE type;
};

struct ADD_LABEL {
  BYTE barcodeEnabled;
  ADD_LABEL_DATE dates[2];
  BYTE formatNumber;
  BYTE salesMessages[2];
  // 200 characters; the byte after them is the record's trailing 0.
  char description[201];
};

struct OPERATOR_DETAILS {
  char name[17];
  BYTE pin[9]; // up to 8 characters and a NUL
  BYTE mode;
  BYTE logState;
  BYTE security;
};

struct DISCOUNT_TABLE {
  BYTE type;
  char text[17];
  DWORD value;
  BYTE security;
};

struct PAYMENT_TABLE {
  char description[17];
  BYTE type;
  LONG conversionRate;
  LONG factor;
  BYTE currencySymbol; // an index of the currency table
  BYTE decimalPlaces;
  BYTE separator;
  LONG preset;
  LONG minimum;
  LONG maximum;
  BYTE haloSecurity;
  BYTE allowChange;
  BYTE allowRefund;
  BYTE enforce;
  BYTE openDrawer;
  BYTE security;
};

// A record whose reference starts with NUL is empty.
struct ACCOUNT_RECORD {
  char reference[9];
  char name[17];
  char status[7];
};

struct PROMO_BATCH {
  WORD values[10]; // two groups of five: the start and the end of the promotion
  BYTE flag;
  char name[21];
};

// State 255 marks a used record.
struct CARCASS_ONLINE_RECORD {
  BYTE state;
  char first[kTextRoom];
  char second[kTextRoom];
  WORD number;
  char third[kTextRoom];
};
inline constexpr BYTE kOnlineRecordUsed = 255;

struct CARC_DATANAMES {
  char code[kTextRoom];
  char name[kTextRoom];
  BYTE flag;
};

struct CARC_AI {
  char ai[kTextRoom];
  char text[kTextRoom];
};

struct CARCASS_LIMITS {
  char name[kTextRoom];
  LONG value;
  WORD values[3];
};

// From P4000 a payment key carries its number (1-based); a key read from a
// block file is flagged.
struct PAYMENT_KEY {
  BYTE keyNumber;
  PAYMENT_TABLE key;
  BYTE flag;
};

// One entry of the security log, as block files of 00400 carry it.
struct SECURITY_LOG {
  WORD values[6];
  BYTE flags[2];
  WORD value;
  BYTE more[2];
};

// One nutrient definition of generation 00400.
struct NUTRIENT_STRUCT {
  BYTE unitsCode;
  BYTE decimalPlaces;
  DWORD rda;
  char name[21];
};

// The values a system file holds once: totals report configuration, account
// entry, system parameters and the carcass set-up, as every generation keeps
// them (the layout tables say which generation has which).
struct SYSTEM_SETTINGS {
  BYTE totalsReportConfig[4];
  BYTE accountEntry;
  BYTE systemParameters[4];
  char carcassSetupText[kTextRoom];
  BYTE carcassSetup[3];
  WORD carcassSetupValue;
  BYTE carcassSetupMore[2];
};

// Everything an object of the system family holds.
struct SYSTEM_DATA {
  std::vector<std::string> signOnTexts;
  std::vector<std::string> signOffTexts;
  std::vector<std::string> storeNameTexts;
  std::vector<std::string> salesMessages;
  std::vector<std::string> scrollMessages;
  std::vector<std::string> departmentNames;
  std::vector<std::string> groupNames;
  std::vector<BARCODE_FORMAT> barcodeFormats[3]; // sub-tables 0, 1, 2
  std::vector<LONG> storedTares;
  std::vector<ADD_LABEL> addLabels;
  std::vector<DWORD> taxRates;
  std::vector<EURO_DATA> euroData;
  std::vector<BYTE> departmentAssignments; // one per machine
  std::vector<BYTE> scrollAssignments;

  std::vector<OPERATOR_DETAILS> operators;
  std::vector<DISCOUNT_TABLE> discounts;
  std::vector<PAYMENT_TABLE> paymentKeys;
  std::vector<ACCOUNT_RECORD> accountRecords;
  std::string operatorTrainingText;
  std::vector<BYTE> salesSecurityLevels;
  std::vector<BYTE> managerSecurityLevels; // 00400: by function number
  int managerLevelsGeneration = -1;        // whose positions they follow (-1: the object's)
  std::vector<PROMO_BATCH> batchPromotions;

  std::vector<CARCASS_REF> carcassOrigins;
  std::vector<CARCASS_REF> cuttingReferences;
  std::vector<CARCASS_REF> slaughterReferences;
  std::vector<CARCASS_REF> carcassCategories;
  std::vector<CARCASS_REF> carcassBreeds;
  std::vector<CARCASS_REF> carcassTypes;
  std::vector<CARCASS_REF> carcassSpecies;
  std::string carcassFormat;
  std::string carcassBarcode;
  std::vector<CARCASS_ONLINE_RECORD> onlineCarcassRecords;
  std::vector<CARC_DATANAMES> carcassDataNames;
  std::vector<CARC_AI> carcassAI;       // the first AI table (00006: texts only)
  std::vector<CARC_AI> carcassSecondAI; // from 00350
  std::vector<CARCASS_LIMITS> carcassLimits;

  std::vector<NUTRIENT_STRUCT> nutrients; // by nutrient number

  // From P4000.
  std::vector<PAYMENT_KEY> numberedPaymentKeys;
  std::vector<SECURITY_LOG> securityLog;
  // From P4100: the kinds held in their row form.
  DATABASE_FORMS rows;
  // From P5000.
  EMAIL_ALERTS emailAlerts;
  TRACEABILITY_DATA traceability;
  // From P6000: the definitions by nutrient number, as the editor keeps them.
  std::vector<EDITOR_NUTRIENT> nutrientDefinitions;
  // From P7000.
  XML_GENERATION_DATA xml;

  SYSTEM_SETTINGS settings{};
};

// A new or missing operator: every field 0 but the log state.
TZ418CNV_EXPORT OPERATOR_DETAILS DefaultOperator();

} // namespace sysdata
