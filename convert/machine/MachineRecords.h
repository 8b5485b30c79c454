// Machine data, the data kind of the type letter 'D': the scale's own
// configuration. Its records, each described once as a layout table
// (MachineLayouts.cpp) with the forms the storages carry:
//   - the machine parameter record of the database and XML generations, one
//     values struct for every generation (47 bytes in P4000 and P4100, 55 in
//     P5000, 75 in P5200 and P5300, 76 from P6000 to P7000, 78 in P7100, 79
//     from P7200), its XML element and the defaults a generation adds when
//     converting up;
//   - the dedicated key (function, value: 9 bytes, the value big-endian in
//     every row and host payload), indexed by key number;
//   - the operator keyboard entry (type, code, status), indexed by key position;
//   - the manager hot-key entry (6 bytes), kept as the raw bytes of a table;
//   - the custom menus, one on/off byte per entry.
// The block files carry the same values in their own order (MachineBlockLayouts.h).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>

namespace machine {

// The machine parameters of every generation (the record of a generation
// holds the fields its layout rows name, in their order). Multi-byte numbers
// in the PC's order; the record's byte order is the transfer's.
struct MACHINE_PARAMS {
  DWORD m_nTraceCode;
  BYTE m_nLabelFormatType[2];   // label formats 0 and 1
  BYTE m_nLabelFormatNumber[2];
  BYTE m_nLabelType;
  BYTE m_nPrintMode;
  BYTE m_nPrintSymbols;
  BYTE m_nSingleItem;
  BYTE m_nLabelBarcode;         // the machine's barcode format
  BYTE m_nReceiptBarcode;
  BYTE m_nTalonBarcode;
  BYTE m_nTalon;
  BYTE m_nEuroReceipt;
  BYTE m_nEuroLabel;
  BYTE m_nEuroWarning;
  BYTE m_nLabelDetect;
  BYTE m_nTareInterlock;
  BYTE m_nSalesKeyLayout;
  BYTE m_nManagerKeyLayout;
  BYTE m_nDuplicateReceipt;
  BYTE m_nCheckoutMode;
  BYTE m_nPOSMode;
  BYTE m_nDrawerAlarm;
  BYTE m_nDrawerOpenTime;
  BYTE m_nMapAlarm;
  BYTE m_nMessage;
  BYTE m_nDefaultOperator;
  BYTE m_nPassportLabelFormat;
  BYTE m_nSelfServiceMode;
  BYTE m_nStandardKeysInSelfService;
  BYTE m_nHeaderLogo;           // 255: none
  BYTE m_nFooterLogo;           // 255: none
  BYTE m_nBagLabel;
  BYTE m_nPrinter2Mode;
  BYTE m_nLeftMargin;
  BYTE m_nDuplicateLabel;
  BYTE m_nOneShotLabel;
  BYTE m_nRePriceLabelFormat;
  BYTE m_nRePriceBarcodeFormat;
  BYTE m_nRePriceWeighPack;
  BYTE m_nRePriceTotalsPrint;
  BYTE m_nPassportBarcode;
  BYTE m_nPrintkeySetup;
  WORD m_nLabelPrintSpeed;      // from P5000
  WORD m_nReceiptPrintSpeed;
  WORD m_nPrinter2PrintSpeed;
  BYTE m_nDisplayLogo;
  BYTE m_nDisplayLogoID;
  DWORD m_nTouchScreenID[5];    // from P5200
  BYTE m_nReceiptBarcodeHeight; // from P6000
  BYTE m_nLabelPromoMode;       // from P7100
  BYTE m_nLabelTakenMessage;
  BYTE m_nTearBarFitted;        // from P7200
};

// A dedicated key: its function and value (CMAC_00002::kb).
struct DEDICATED_KEY {
  BYTE m_nFunction;
  ULONGLONG m_nValue;
};

// An operator keyboard entry (CMAC_00002::OPER_KEYBRD). Type 3: the code is a
// dedicated-key number; 4 and 6: the code is a key function; any other type
// carries no key.
struct OPERATOR_KEY {
  BYTE m_nType;
  BYTE m_nCode;
  BYTE m_nStatus;
};

// One manager hot key as its 6 bytes of the hot-key table hold it.
struct HOT_KEY {
  WORD m_nState;
  BYTE m_nSubSequence;
  BYTE m_nSequenceState;
  BYTE m_nStateIdx;
  BYTE m_nStateByt;
};

inline constexpr BYTE kFileTypeLetter = 'D';
inline constexpr BYTE kOperatorKeyIsDedicatedKey = 3;
inline constexpr std::size_t kHotKeyBytes = 6;
inline constexpr BYTE kCustomMenuOn = 1;
// The codec's send and receive ids of the database and XML generations.
inline constexpr BYTE kHostLinkId = 253;

// The layouts: binary records (sizes and CVNs by generation), block fields
// of the dedicated key and the operator entry, XML elements.
TZ418CNV_EXPORT const reclayout::Layout& MachineParamsLayout();
TZ418CNV_EXPORT const reclayout::Layout& DedicatedKeyLayout();
TZ418CNV_EXPORT const reclayout::Layout& OperatorKeyLayout();
TZ418CNV_EXPORT const reclayout::Layout& HotKeyLayout();

// What a generation's conversion up sets beyond the fields it adds with
// their initial values: the print speeds of the HN series (80 rather than
// 100) from P5000, no label-taken message (P7100) and no tear bar (P7200)
// on the LK series.
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<MACHINE_PARAMS>> MachineParamsSteps();
// The record of context.from read into values becoming one of context.to:
// the fields the later generation adds get their initial values, then the
// steps of the transition run.
TZ418CNV_EXPORT void UpgradeMachineParams(MACHINE_PARAMS& values, const gensteps::StepContext& context);

TZ418CNV_EXPORT void HNSeriesPrintSpeeds(MACHINE_PARAMS& values);
TZ418CNV_EXPORT void NoLabelTakenMessage(MACHINE_PARAMS& values);
TZ418CNV_EXPORT void NoTearBar(MACHINE_PARAMS& values);

// The named limits of the XML bounds, from the converter's limits:
// "maxLabelFormats", "maxBarcodeFormats", "maxSalesMessages", "salesKeyLayouts"
// (machineLimit1 - 1), "managerKeyLayouts" (machineLimit2 - 1) and
// "operators" (maxOperators - 1).
TZ418CNV_EXPORT reclayout::Limits MachineXmlLimits(const EDIT_LIMITS& limits);

// Bytes of the manager hot-key table a generation writes, of its own
// generation or with the downgrade flag set; 0 before P4100. The writers
// take the own size of the generation written (RowWrite): P6000 and P6100
// with the flag set would cut the 237 entries P5300 and P6000 hold to 227.
TZ418CNV_EXPORT std::size_t HotKeyTableSize(int generation, bool downgrade);
// Custom-menu entries a database or XML generation writes at least (up to
// P5000) or exactly (from P5200), of its own generation or with the
// downgrade flag set; 0 before P4000.
TZ418CNV_EXPORT std::size_t CustomMenuRowSize(int generation, bool downgrade);

} // namespace machine
