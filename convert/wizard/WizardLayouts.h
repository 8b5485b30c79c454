// Wizard data, the data kind of the type letter 'A': one record per scale
// with the printer, network and modem settings, the sales mode, the motor
// steps of the two printers and the running sequence numbers. Its layout in
// the block file ('R' block), the binary record of the database row and of
// host table 17, and the XML section is one table (WizardLayouts.cpp); the
// generation steps beside it are small named functions.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <span>

// The family's values, kept by every CWIZ_ class. The modem user name and
// password are secrets: kept as the formats carry them, never logged or shown.
struct WIZARD_VALUES {
  char m_szModemInit[41];     // modem initialisation string, at most 40 characters
  char m_szModemUser[17];     // at most 16
  char m_szModemPassword[17]; // at most 16
  BYTE m_nNetworkMode;        // 0..3
  BYTE m_nNetworkNode;        // 0..maxAssignments
  BYTE m_nPrinterMode;        // 1..4
  BYTE m_nSalesMode;
  ULONGLONG m_nMotorSteps[2]; // printer 1, printer 2
  LONG m_nTransactionNumber;
  DWORD m_nCustomerNumber;
  LONG m_nConsecutiveLabel;
  LONG m_nConsecutiveSSCC;
};

namespace wizard {

// Version indexes of the family's generations (the layouts' generations).
inline constexpr int kGen00003 = gen::k00003;
inline constexpr int kGen00004 = gen::k00004;
inline constexpr int kGen00005 = gen::k00005;
inline constexpr int kGen00006 = gen::k00006;
inline constexpr int kGen00300 = gen::k00300;
inline constexpr int kGen00310 = gen::k00310;
inline constexpr int kGen00320 = gen::k00320;
inline constexpr int kGen00330 = gen::k00330;
inline constexpr int kGen00340 = gen::k00340;
inline constexpr int kGen00350 = gen::k00350;
inline constexpr int kGen00400 = gen::k00400;
inline constexpr int kGenP4000 = gen::kP4000;
inline constexpr int kGenP4100 = gen::kP4100;
inline constexpr int kGenP6000 = gen::kP6000;
inline constexpr int kGenP6100 = gen::kP6100;
inline constexpr int kGenP7000 = gen::kP7000;
inline constexpr int kGenP7100 = gen::kP7100;

inline constexpr BYTE kBlockLetter = 'R';
inline constexpr BYTE kFileTypeLetter = 'A';
// Host table "WIZARD DATA", the reboot command and the destination of both.
inline constexpr WORD kWizardTable = 17;
inline constexpr WORD kRebootCommand = 18;
inline constexpr WORD kRebootCVN = 4000;
inline constexpr BYTE kRebootData = 1;
inline constexpr BYTE kDestination = 253;
inline constexpr DWORD kReplyTimeoutMs = 10000;
inline constexpr int kRebootPacketRetries = 1;
// The writer's byte of the database file's version record.
inline constexpr BYTE kVersionRecordValue = 45;

// The record in all its forms.
TZ418CNV_EXPORT const reclayout::Layout& WizardLayout();

// The steps between the record's generations, as data (GenerationSteps.h):
// 00005 reads its own block as a 00004 one and writes its own with the sales
// fields at fixed values; the step from 00310 to 00320 turns to hardware
// flow control. Every other transition only adds or drops fields.
TZ418CNV_EXPORT std::span<const gensteps::GenerationStep<WIZARD_VALUES>> WizardSteps();

// 00310 to 00320: the first "&K0" of the initialisation string becomes "&K3"
// (hardware flow control); later ones, and a string without it, stay.
TZ418CNV_EXPORT void FlowControlK0ToK3(WIZARD_VALUES& values);
// 00005 files carry the sales mode and printer 1's motor steps at fixed values.
TZ418CNV_EXPORT void FixedSalesFieldsOf00005(WIZARD_VALUES& values);

} // namespace wizard
