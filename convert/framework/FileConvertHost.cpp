// Host transfers: each operation moves one data kind between the in-name file
// and the scale through the family of the current converter that owns it.
// The routes are a table: the family, the limit that must mark the kind
// present, and the family operation.
#include "convert/framework/FileConvert.h"

#include "convert/framework/Conv.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/Hostbase.h"
#include "core/datafile/CancelException.h"

#include <exception>

namespace conv {

// One row of the transfer table. Rows are aggregates filled in field order, so a new field or a
// changed order must be carried through every constant below. The gate is a pointer to member: a
// row names a limit without holding a value, and the limit is looked up in the current converter
// at each transfer.
struct HostRoute {
  BYTE letter; // the receive's header letter (0xFF: none)
  FamilySlot family;
  edit_limits::u8 EDIT_LIMITS::*gate; // null: always present
  // One signature for every operation, so that receives, sends and deletes can sit in the same
  // table. An adapter leaves unnamed the arguments its operation has no use for.
  int (*call)(CHostbase& family, CHComms* comms, const char* path, long selection);
};

} // namespace conv

namespace {

using conv::HostRoute;

// Also stands in every send and delete row, where the letter is never read: only HostReceive
// passes it on, to SetupReceive.
constexpr BYTE kNoLetter = 0xFF;

int ReceiveAll(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostReceiveAll(c, p); }
int SendAll(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostSendAll(c, p); }
// Drops the path, as a delete moves no file, and is the one adapter that uses the selection,
// narrowed to int.
int DeleteAll(CHostbase& f, CHComms* c, const char*, long selection)
{
  return f.OnHostDeleteAll(c, static_cast<int>(selection));
}
// Carcass, nutrient and e-mail alert data belong to the system family, whose OnHostReceiveAll and
// OnHostSendAll already serve the system routes. These kinds therefore need operations of their
// own.
int CarcassReceive(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostCarcassReceiveAll(c, p); }
int CarcassSend(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostCarcassSendAll(c, p); }
int NutriReceive(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostNutriReceiveAll(c, p); }
int NutriSend(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostNutriSendAll(c, p); }
int EmailReceive(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostEmailAlertReceiveAll(c, p); }
int EmailSend(CHostbase& f, CHComms* c, const char* p, long) { return f.OnHostEmailAlertSendAll(c, p); }

// Receives.
constexpr HostRoute kPLUReceive{'P', FamilySlot::PLU, nullptr, ReceiveAll};
constexpr HostRoute kWizardReceive{'A', FamilySlot::Wizard, nullptr, ReceiveAll};
constexpr HostRoute kSystemReceive{'S', FamilySlot::System, nullptr, ReceiveAll};
constexpr HostRoute kMachineReceive{'D', FamilySlot::Machine, nullptr, ReceiveAll};
constexpr HostRoute kLabelsReceive{'F', FamilySlot::Formats, nullptr, ReceiveAll};
constexpr HostRoute kCarcassReceive{'B', FamilySlot::System, nullptr, CarcassReceive};
// Ungated and gated rows can share a family: with nutrientData at 0 this route reports the kind
// absent, while kSystemReceive on the same converter still runs.
constexpr HostRoute kNutriReceive{'C', FamilySlot::System, &EDIT_LIMITS::nutrientData, NutriReceive};
constexpr HostRoute kEmailReceive{'E', FamilySlot::System, &EDIT_LIMITS::emailAlerts, EmailReceive};
constexpr HostRoute kLogosReceive{'L', FamilySlot::Logos, &EDIT_LIMITS::logos, ReceiveAll};
constexpr HostRoute kKeyboardReceive{'G', FamilySlot::Keyboards, &EDIT_LIMITS::keyboards, ReceiveAll};
constexpr HostRoute kTotalsReceive{kNoLetter, FamilySlot::Totals, &EDIT_LIMITS::totals, ReceiveAll};
// Sends and deletes.
constexpr HostRoute kPLUSend{kNoLetter, FamilySlot::PLU, nullptr, SendAll};
constexpr HostRoute kWizardSend{kNoLetter, FamilySlot::Wizard, nullptr, SendAll};
constexpr HostRoute kSystemSend{kNoLetter, FamilySlot::System, nullptr, SendAll};
constexpr HostRoute kMachineSend{kNoLetter, FamilySlot::Machine, nullptr, SendAll};
constexpr HostRoute kLabelsSend{kNoLetter, FamilySlot::Formats, nullptr, SendAll};
constexpr HostRoute kCarcassSend{kNoLetter, FamilySlot::System, nullptr, CarcassSend};
constexpr HostRoute kNutriSend{kNoLetter, FamilySlot::System, &EDIT_LIMITS::nutrientData, NutriSend};
constexpr HostRoute kLogosSend{kNoLetter, FamilySlot::Logos, &EDIT_LIMITS::logos, SendAll};
constexpr HostRoute kEmailSend{kNoLetter, FamilySlot::System, &EDIT_LIMITS::emailAlerts, EmailSend};
constexpr HostRoute kKeyboardSend{kNoLetter, FamilySlot::Keyboards, &EDIT_LIMITS::keyboards, SendAll};
constexpr HostRoute kLogosDelete{kNoLetter, FamilySlot::Logos, nullptr, DeleteAll};
constexpr HostRoute kKeyboardReset{kNoLetter, FamilySlot::Keyboards, &EDIT_LIMITS::keyboards, DeleteAll};

// The selection of a totals receive: the period in the high word, bit 0
// clears the totals after reading.
constexpr long kPeriodUnit = 65536;

// Turns exceptions from the family into host results, so callers only have to look at the returned
// int. A cancel keeps the host code it carries; any other standard exception becomes
// kHostUnsupported.
int Run(const HostRoute& route, CHostbase& family, CHComms* comms, const std::string& path, long selection)
{
  try {
    return route.call(family, comms, path.c_str(), selection);
  } catch (const CCancelException& cancel) {
    return static_cast<int>(cancel.m_hostMsg);
  } catch (const std::exception&) {
    return kHostUnsupported;
  }
}

} // namespace

// Also null when no converter has been built. Although const, it changes the families: the error
// map is handed to them here, so each transfer uses the map set last.
CHostbase* CFileConvert::HostFamily(const HostRoute& route) const
{
  if (!m_converter)
    return nullptr;
  // The null test must come first, as applying a null member pointer is undefined. An absent kind
  // leaves here before any family has been touched.
  if (route.gate && m_converter->Limits().*route.gate == 0)
    return nullptr;
  // A system transfer also runs the other families' tables: all record.
  m_converter->SetCommsErrorMapAll(m_commsErrorMap);
  return m_converter->GetFamily(route.family);
}

// Takes the header type from the current action and the generation from the converter index, so
// both must be settled before the call. Does nothing without a converter.
void CFileConvert::SetupReceive(BYTE letter)
{
  if (!m_converter)
    return;
  m_converter->SetHeaderParamsAll(letter, GetOutHeaderType(m_action), m_converterIndex);
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), GetProgress(), 0);
  m_converter->SetDataKindFlags(m_saveLoadTypes);
  m_converter->SetAction(m_action);
}

// The common settings go in first, then those of prepare, then the transfer runs. Keeping prepare
// last means the set-up for all families cannot overwrite what it set on this one.
int CFileConvert::HostReceive(const HostRoute& route, const std::function<void(CHostbase&)>& prepare)
{
  CHostbase* family = HostFamily(route);
  if (!family)
    return kHostKindAbsent;
  SetupReceive(route.letter);
  // The received file replaces the in-name whatever the user's file mode.
  family->SetHostParams(m_ownerWindow.data(), 1);
  if (prepare)
    prepare(*family);
  // The selection is always 0 here; a receive that has one hands it over through prepare.
  return Run(route, *family, m_comms, m_inName, 0);
}

// Sets no header, unlike a receive, and passes no progress bar. The overwrite option applies here,
// where a receive always passes 1.
int CFileConvert::HostSendOrDelete(const HostRoute& route, const std::function<void(CHostbase&)>& prepare,
                                   long selection)
{
  CHostbase* family = HostFamily(route);
  if (!family)
    return kHostKindAbsent;
  family->SetHostParams(m_ownerWindow.data(), GetOverwriteOption());
  m_converter->SetOutputParamsAll(static_cast<char>(GetOutputEndian()), nullptr, 0);
  if (prepare)
    prepare(*family);
  return Run(route, *family, m_comms, m_inName, selection);
}

int CFileConvert::OnHostPLUReceiveAll() { return HostReceive(kPLUReceive); }
int CFileConvert::OnHostWizardReceiveAll() { return HostReceive(kWizardReceive); }
int CFileConvert::OnHostSystemReceiveAll() { return HostReceive(kSystemReceive); }
int CFileConvert::OnHostMachineReceiveAll() { return HostReceive(kMachineReceive); }
int CFileConvert::OnHostLabelsReceiveAll() { return HostReceive(kLabelsReceive); }
int CFileConvert::OnHostCarcassReceiveAll() { return HostReceive(kCarcassReceive); }
int CFileConvert::OnHostNutriReceiveAll() { return HostReceive(kNutriReceive); }
int CFileConvert::OnHostEmailAlertReceiveAll() { return HostReceive(kEmailReceive); }
int CFileConvert::OnHostLogosReceiveAll() { return HostReceive(kLogosReceive); }
int CFileConvert::OnHostKeyboardReceiveAll() { return HostReceive(kKeyboardReceive); }

int CFileConvert::OnHostTotalsReceiveAll(long selection)
{
  return HostReceive(kTotalsReceive, [selection](CHostbase& family) {
    // For example, 131073 is 2 * 65536 + 1: period 2, totals cleared after reading. 131072 gives
    // the same period and leaves the totals alone.
    family.SetTotalsSelection(static_cast<int>(selection / kPeriodUnit), (selection & 1) != 0);
  });
}

int CFileConvert::OnHostPLUSendAll() { return HostSendOrDelete(kPLUSend); }
int CFileConvert::OnHostWizardSendAll() { return HostSendOrDelete(kWizardSend); }

int CFileConvert::OnHostSystemSendAll(BYTE sendId)
{
  // The shared call signature has no place for the id, so it is set on the family just before the
  // transfer runs.
  return HostSendOrDelete(kSystemSend, [sendId](CHostbase& family) { family.SetSendID(sendId); });
}

int CFileConvert::OnHostMachineSendAll() { return HostSendOrDelete(kMachineSend); }
int CFileConvert::OnHostLabelsSendAll() { return HostSendOrDelete(kLabelsSend); }
int CFileConvert::OnHostCarcassSendAll() { return HostSendOrDelete(kCarcassSend); }
int CFileConvert::OnHostNutriSendAll() { return HostSendOrDelete(kNutriSend); }
int CFileConvert::OnHostLogosSendAll() { return HostSendOrDelete(kLogosSend); }
int CFileConvert::OnHostEmailAlertSendAll() { return HostSendOrDelete(kEmailSend); }
int CFileConvert::OnHostKeyboardSendAll() { return HostSendOrDelete(kKeyboardSend); }
int CFileConvert::OnHostLogosDeleteAll() { return HostSendOrDelete(kLogosDelete); }

// A reset runs as the keyboard family's delete. The empty braces stand for no prepare step; the
// selection travels as the call's last argument.
int CFileConvert::OnHostKeyboardReset(long selection) { return HostSendOrDelete(kKeyboardReset, {}, selection); }
