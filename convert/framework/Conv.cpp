// The converter chain (see Conv.h).
#include "convert/framework/Conv.h"

#include "convert/framework/ConvRoutes.h"
#include "convert/framework/Hostbase.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/xml/XmlWriter.h"

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

// The base of the chain carries all the behaviour. The later classes add a chain position, which
// selects their routes and limits, and two of them add one more family each.
TZ_IMPLEMENT_DYNAMIC(CConv_00001, CObject)

CConv_00001::CConv_00001(const CRuntimeClass* formats, const CRuntimeClass* logos, const CRuntimeClass* machine,
                         const CRuntimeClass* plu, const CRuntimeClass* wizard, const CRuntimeClass* system)
  : CConv_00001(kConv00001, ConvFamilyClasses{formats, logos, machine, plu, wizard, system, nullptr, nullptr, std::nullopt})
{
}

CConv_00001::CConv_00001(const ConvFamilyClasses& classes) : CConv_00001(kConv00001, classes) {}

// Every constructor of the chain ends up here. The position is that of the class actually being
// made, not of this base, so limits and routes are right for the final generation before any
// family exists.
CConv_00001::CConv_00001(int chainPosition, const ConvFamilyClasses& classes) : m_chainPosition(chainPosition)
{
  // The changes of every class of the chain up to this one, base first.
  if (classes.setup) {
    // With a setup given, limits and document language come from it and do not depend on the
    // stored settings. Without one the setup is read now, while the language is asked for at each
    // DocumentLanguage call.
    m_limits = GenerationEditLimits(chainPosition, *classes.setup);
    m_documentLanguage = classes.setup->language;
  } else {
    m_limits = GenerationEditLimits(chainPosition, ReadEditSetup());
  }
  // The order of these calls is the order of m_families, and so the order in which later calls go
  // round the families. Totals and keyboards follow from derived constructors.
  CreateFamily(FamilySlot::Formats, classes.formats);
  CreateFamily(FamilySlot::Logos, classes.logos);
  CreateFamily(FamilySlot::Machine, classes.machine);
  CreateFamily(FamilySlot::PLU, classes.plu);
  CreateFamily(FamilySlot::Wizard, classes.wizard);
  CreateFamily(FamilySlot::System, classes.system);
}

CConv_00001::~CConv_00001()
{
  // The plain pointers go before the objects they point to. A family that asks its owner for
  // another one while being destroyed gets null, not a deleted object.
  m_slots.fill(nullptr);
  m_families.clear();
  m_owned.clear();
}

namespace {

// Whether object, made by cls, is a family. The chains of generations are
// deep, and every converter of a conversion makes its families anew: the
// answer is kept per class.
bool IsFamily(const CRuntimeClass* cls, CObject* object)
{
  // One map per thread, so no lock is needed; each thread does the costly cast once per class.
  thread_local std::unordered_map<const CRuntimeClass*, bool> known;
  const auto found = known.find(cls);
  if (found != known.end())
    return found->second;
  const bool family = dynamic_cast<CHostbase*>(object) != nullptr;
  known.emplace(cls, family);
  return family;
}

} // namespace

void CConv_00001::CreateFamily(FamilySlot slot, const CRuntimeClass* cls)
{
  // A missing class is no error here. The slot stays null, and loading or saving through it is
  // refused later.
  if (cls == nullptr)
    return;
  std::unique_ptr<CObject> object = cls->CreateObject();
  // A class that is no family gives no object.
  if (!object || !IsFamily(cls, object.get()))
    return;
  // The plain cast is enough, as IsFamily has confirmed the type. Ownership passes straight from
  // one unique_ptr to the next.
  std::unique_ptr<CHostbase> owned(static_cast<CHostbase*>(object.release()));
  CHostbase* family = owned.get();
  // The owner is still under construction at this point: members of derived converters do not
  // exist yet, and virtual calls reach only the class whose constructor is running.
  family->SetOwner(this);
  // m_owned keeps the object alive, m_families is the list for calls to all, and m_slots finds it
  // by kind. A second family for the same slot would replace the first in m_slots only; both would
  // stay in the list.
  m_owned.push_back(std::move(owned));
  m_families.push_back(family);
  m_slots[static_cast<int>(slot)] = family;
}

std::string CConv_00001::DocumentLanguage() const
{
  // A language from the setup wins over the program-wide one.
  return m_documentLanguage ? m_documentLanguage->Get() : CXmlWriter::GetLanguageString();
}

// Passes the version and action to every family and completes the limits. The connected scale's
// version string has to be set beforehand, since the families receive it here.
void CConv_00001::Initialise(int versionIndex, DWORD cvnSpecifics, int action, int scaleType, int dataKindFlags)
{
  m_action = action;
  m_dataKindFlags = dataKindFlags;
  // Set before the overrides at the end, which are given the same limits.
  m_limits.versionIndex = versionIndex;
  m_limits.scaleType = scaleType;
  for (CHostbase* family : m_families) {
    // Each family gets the version string before its PostInitialise, so that it can use it there.
    family->SetConnectedScaleVersionString(m_connectedScaleVersion);
    family->PostInitialise(versionIndex, cvnSpecifics, action);
  }
  // The Initialise of every generation from 00340 (HN output) and P7000 (LK
  // output) sets its overrides after its base's.
  ApplyOutputLimitOverrides(m_limits, m_chainPosition, action);
}

// Hands one block to the family its route names. False means the block does not fit the file, its
// family is missing or the family refused it; a block that fits but has no route is passed over
// with true.
bool CConv_00001::LoadDataBlock(int scaleType, BYTE letter, BYTE* data, std::size_t length, int blockVersion,
                                int convert)
{
  const ConvBlockRoute* route = nullptr;
  CHostbase* family = nullptr;
  if (!RouteBlock(scaleType, letter, convert, route, family))
    return false;
  // A null family after a successful RouteBlock means there is no route either, so the test must
  // come before route->kind is read.
  return family == nullptr ||
         family->LoadQSeriesBlock(QSeriesBlock{route->kind, data, length, convert, blockVersion, scaleType});
}

// The counterpart of LoadDataBlock for a run of lent blocks, with the same routing and the same
// meaning of the result.
bool CConv_00001::LoadLentBlocks(int scaleType, const LentBlocks& run, int convert)
{
  const ConvBlockRoute* route = nullptr;
  CHostbase* family = nullptr;
  if (!RouteBlock(scaleType, run.letter, convert, route, family))
    return false;
  return family == nullptr || family->TakeLentBlocks(route->kind, run, convert != 0);
}

bool CConv_00001::RouteBlock(int scaleType, BYTE letter, int convert, const ConvBlockRoute*& route,
                             CHostbase*& family) const
{
  // There are three outcomes: false for a block that must not be accepted, true with both pointers
  // null for one to pass over, and true with both set for one to deliver.
  route = FindBlockRoute(m_chainPosition, scaleType, letter, convert);
  family = nullptr;
  // Asked even when there is no route, so the file type can also refuse an unknown block. It
  // relies on the letter stored by SetHeaderParamsAll, which must therefore be called before
  // blocks are loaded.
  if (!BlockFitsFile(m_fileTypeLetter, scaleType, route))
    return false;
  if (route == nullptr)
    return true;
  family = GetFamily(route->slot);
  // Without the family's object the block would be lost with the next save.
  return family != nullptr;
}

// Looks up the letter's save route, checks that it is allowed and calls the matching save method
// of its family. The family's result is returned unchanged.
int CConv_00001::OpenFileToSaveTo(const char* path, BYTE letter, CGradProgressCtrl* progress, int downgrade)
{
  const ConvSaveRoute* route = FindSaveRoute(m_chainPosition, letter);
  if (route == nullptr)
    return 0;
  // Tells the zeros below apart: a closed gate or a missing family sets kErrorKindNotAllowed,
  // while the case that shows a message leaves 0.
  m_error = 0;
  if (route->action == ConvSaveAction::Message) {
    TzMessageBox(GetLangString(3, "notAValidDCUFile", 5516), TZ_MB_OK);
    return 0;
  }
  // The gate is read from the limits as they stand now, so overrides made by Initialise count. A
  // limit of 0 closes it.
  if (route->gated && GetEditLimit(m_limits, route->gate) == 0) {
    m_error = kErrorKindNotAllowed;
    return 0;
  }
  // A negative value in the route means that the flags stay as they are. They are changed before
  // the family is called.
  if (route->dataKindFlags >= 0)
    m_dataKindFlags = route->dataKindFlags;
  CHostbase* family = GetFamily(route->slot);
  if (family == nullptr) {
    // The generation has no object for the letter (its class is not loaded).
    m_error = kErrorKindNotAllowed;
    return 0;
  }
  switch (route->entry) {
  // Whole leaves the switch for the general save below; each partial save returns from its own
  // case.
  case ConvSaveEntry::Whole:
    break;
  case ConvSaveEntry::JustCarcass:
    return family->OpenFileToSaveJustCarcass(path, progress, downgrade);
  case ConvSaveEntry::JustNutri:
    return family->OpenFileToSaveJustNutri(path, progress, downgrade);
  case ConvSaveEntry::JustEmailAlerts:
    return family->OpenFileToSaveJustEmailAlerts(path, progress, downgrade);
  }
  return family->OpenFileToSaveTo(path, progress, downgrade);
}

// Loads a file in up to two parts: the route's own family, then the keyboards where the route asks
// for them. The result is 0 after a good load and also for a letter without a route.
int CConv_00001::OpenFileToLoadFrom(const char* path, BYTE letter, CGradProgressCtrl* progress, int downgrade)
{
  const ConvLoadRoute* route = FindLoadRoute(m_chainPosition, letter);
  if (route == nullptr)
    return 0;
  if (route->dataKindFlags >= 0)
    m_dataKindFlags = route->dataKindFlags;
  int result = 0;
  // Count stands for no family of its own. The result then stays 0, and a route with thenKeyboards
  // loads the keyboards alone.
  if (route->slot != FamilySlot::Count) {
    CHostbase* family = GetFamily(route->slot);
    if (family == nullptr)
      return kHostMissing;
    switch (route->entry) {
    case ConvLoadEntry::Whole:
      result = family->OpenFileToLoadFrom(path, progress, downgrade);
      break;
    case ConvLoadEntry::Nutri:
      result = family->OpenNutriFileToLoadFrom(path, progress, downgrade);
      break;
    case ConvLoadEntry::Email:
      result = family->OpenEmailFileToLoadFrom(path, progress, downgrade);
      break;
    }
  }
  // The keyboards of a system or machine file follow only a load that went
  // well, so that a failure or a cancel of the first part is not lost.
  if (route->thenKeyboards && result == 0) {
    CHostbase* keyboards = GetFamily(FamilySlot::Keyboards);
    if (keyboards != nullptr)
      result = keyboards->OpenFileToLoadFrom(path, progress, downgrade);
    else if (route->slot != FamilySlot::System)
      result = kHostMissing;
    // A system file's own load has already refused a keyboard table that no
    // family here could take; without one there is nothing more to load.
  }
  return result;
}

// Gives the save row followed by the load row, or an empty string unless the letter is both saved
// and loaded whole by slot's family, with no keyboards after it and no closed gate.
std::string CConv_00001::FileRoutesForm(BYTE letter, FamilySlot slot) const
{
  const ConvSaveRoute* save = FindSaveRoute(m_chainPosition, letter);
  const ConvLoadRoute* load = FindLoadRoute(m_chainPosition, letter);
  if (save == nullptr || load == nullptr || save->action != ConvSaveAction::Family || save->slot != slot ||
      save->entry != ConvSaveEntry::Whole || load->slot != slot || load->entry != ConvLoadEntry::Whole ||
      load->thenKeyboards || (save->gated && GetEditLimit(m_limits, save->gate) == 0))
    return {};
  return CHostbase::RowForm(save) + CHostbase::RowForm(load);
}

namespace {

// The block routes that lead to slot's family at a chain position, as a
// form. The routes are constant tables: each form is worked out once, not
// by looking up every block type at every pass.
const std::string& BlockRoutesOf(int chainPosition, FamilySlot slot, bool convert)
{
  // The lock is held while a form is built, so a second thread asking for the same one waits and
  // never sees it half made.
  static std::mutex mutex;
  static std::map<std::tuple<int, FamilySlot, bool>, std::string> forms;
  const std::lock_guard<std::mutex> lock(mutex);
  // Adds an empty string if the key is new. An empty result is remembered as well, because made
  // tells new from old and not the string's content.
  const auto [at, made] = forms.try_emplace({chainPosition, slot, convert});
  if (made) {
    // Passes stand between files of the first scale type.
    for (int block = 0; block <= 0xFF; ++block) {
      // block is an int because a BYTE would wrap from 255 to 0 and the loop would never end.
      const ConvBlockRoute* route = FindBlockRoute(chainPosition, 0, static_cast<BYTE>(block), convert ? 1 : 0);
      if (route != nullptr && route->slot == slot)
        at->second += CHostbase::RowForm(route);
    }
  }
  // A form once made never changes, and the map's entries stay where they are.
  return at->second;
}

} // namespace

// Null unless the letter's file is saved whole by slot's family and its gate is open. As the gate
// depends on m_limits, the answer can change with Initialise.
const ConvSaveRoute* CConv_00001::WholeSaveRoute(BYTE letter, FamilySlot slot) const
{
  const ConvSaveRoute* save = FindSaveRoute(m_chainPosition, letter);
  if (save == nullptr || save->action != ConvSaveAction::Family || save->slot != slot ||
      save->entry != ConvSaveEntry::Whole || (save->gated && GetEditLimit(m_limits, save->gate) == 0))
    return nullptr;
  return save;
}

std::string CConv_00001::BlockRoutesForm(BYTE letter, FamilySlot slot, bool convert) const
{
  const ConvSaveRoute* save = WholeSaveRoute(letter, slot);
  if (save == nullptr)
    return {};
  // The gate was checked for this converter just above. It cannot be part of the shared block
  // form, which is kept per chain position and knows nothing of a converter's limits.
  return CHostbase::RowForm(save) + BlockRoutesOf(m_chainPosition, slot, convert);
}

bool CConv_00001::SavesWholeFileOf(BYTE letter, FamilySlot slot) const
{
  return WholeSaveRoute(letter, slot) != nullptr;
}

// Asks about a file type given by the caller, not the one stored in m_fileTypeLetter, so it can be
// used without setting header parameters. Unlike RouteBlock, it answers false for a block without
// a route.
bool CConv_00001::TakesBlocksAs(BYTE fileLetter, BYTE blockLetter, bool convert, FamilySlot slot,
                                QSeriesBlockKind kind) const
{
  // Passes stand between files of the first scale type.
  const ConvBlockRoute* route = FindBlockRoute(m_chainPosition, 0, blockLetter, convert ? 1 : 0);
  return route != nullptr && route->slot == slot && route->kind == kind && BlockFitsFile(fileLetter, 0, route);
}

// Makes the change to the data kind flags that OpenFileToLoadFrom would make for this letter,
// without opening a file.
void CConv_00001::SetUpLoadOf(BYTE letter)
{
  const ConvLoadRoute* route = FindLoadRoute(m_chainPosition, letter);
  if (route != nullptr && route->dataKindFlags >= 0)
    m_dataKindFlags = route->dataKindFlags;
}

// Returns the first family, in order of creation, whose class is cls or derives from it. A null
// class, as from a name that is not registered, finds nothing.
CHostbase* CConv_00001::FindFamilyObject(const CRuntimeClass* cls) const
{
  if (cls == nullptr)
    return nullptr;
  for (CHostbase* family : m_families)
    if (family->IsKindOf(cls))
      return family;
  return nullptr;
}

CHostbase* CConv_00001::GetFamily(FamilySlot slot) const
{
  const int i = static_cast<int>(slot);
  // Count is one past the last slot and gives null, so a route without a family can be passed in
  // as it is.
  return i >= 0 && i < static_cast<int>(FamilySlot::Count) ? m_slots[i] : nullptr;
}

namespace {

// The base class of each family, by name. The classes are registered before
// any converter is made: the names are looked up once, not at every call.
enum class BaseClass { PLU, Formats, Keyboards, Logos, Machine, System, Totals, Wizard, Count };
// Must stand in the order of BaseClass, whose values are the indexes.
constexpr const char* kBaseClassNames[] = {"CPLU_00001", "CFMT_00001", "CKEY_P5200", "CLGO_00001",
                                           "CMAC_00002", "CSIS_00002", "CTOT_P5000", "CWIZ_00003"};
// Checks the number of names only; two names swapped would still compile.
static_assert(std::size(kBaseClassNames) == static_cast<std::size_t>(BaseClass::Count));

const CRuntimeClass* BaseClassOf(BaseClass which)
{
  // Filled at the first call, once for the whole run. A class registered after that would stay
  // null here.
  static const auto classes = [] {
    std::array<const CRuntimeClass*, std::size(kBaseClassNames)> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = CRuntimeClass::FromName(kBaseClassNames[i]);
    return all;
  }();
  return classes[static_cast<std::size_t>(which)];
}

} // namespace

// These go by class and not by slot: any family object that derives from the named base will do,
// whatever its generation.
CHostbase* CConv_00001::GetPLUBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::PLU)); }
CHostbase* CConv_00001::GetFormatBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Formats)); }
CHostbase* CConv_00001::GetKeyboardBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Keyboards)); }
CHostbase* CConv_00001::GetLogoBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Logos)); }
CHostbase* CConv_00001::GetMachineBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Machine)); }
CHostbase* CConv_00001::GetSystemBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::System)); }
CHostbase* CConv_00001::GetTotalsBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Totals)); }
CHostbase* CConv_00001::GetWizardBaseClass() const { return FindFamilyObject(BaseClassOf(BaseClass::Wizard)); }

void CConv_00001::SetHeaderParamsAll(BYTE letter, int scaleType, int versionIndex)
{
  // Kept for RouteBlock, which tests every block against the file type.
  m_fileTypeLetter = letter;
  for (CHostbase* family : m_families)
    family->SetHeaderParams(letter, scaleType, versionIndex);
}

// Reaches every family, also those not used for the file at hand, so it must be called again when
// a later file differs in byte order, progress control or downgrade.
void CConv_00001::SetOutputParamsAll(char byteOrder, CGradProgressCtrl* progress, int downgrade)
{
  for (CHostbase* family : m_families) {
    family->SetOutputEndian(static_cast<BYTE>(byteOrder));
    family->SetProgress(progress);
    family->SetDowngrade(downgrade);
  }
}

void CConv_00001::SetCommsErrorMapAll(CommsErrorMap* map)
{
  // All families get the same map, so they share its entries.
  for (CHostbase* family : m_families)
    family->SetCommsErrorMap(map);
}

void CConv_00001::StopFileProcessingAll()
{
  for (CHostbase* family : m_families)
    family->StopFileProcessing();
}

// --- The thin classes of the chain ---

#define TZ_CONV_SIX_ARGS formats, logos, machine, plu, wizard, system

// The first constructor starts a chain with the class's own position, the second passes on the
// position of a class derived from it. The tests compare the macro's position, not chainPosition,
// so just one level adds each family. Making a CConv_P5300 runs CConv_00001 with kConvP5300 for
// the first six, then the P5000 level adds totals and the P5200 level keyboards.
#define TZ_IMPLEMENT_CONV_CLASS(class_name, base_class_name, position)                                 \
  TZ_IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                    \
  class_name::class_name(const ConvFamilyClasses& classes) : class_name(position, classes) {}          \
  class_name::class_name(int chainPosition, const ConvFamilyClasses& classes)                          \
    : base_class_name(chainPosition, classes)                                                          \
  {                                                                                                    \
    if constexpr (position == kConvP5000)                                                              \
      CreateFamily(FamilySlot::Totals, classes.totals);                                                \
    if constexpr (position == kConvP5200)                                                              \
      CreateFamily(FamilySlot::Keyboards, classes.keyboards);                                          \
  }

// Wraps separate class arguments in a ConvFamilyClasses. Totals and keyboards are null and there
// is no setup, so the limits come from ReadEditSetup.
#define TZ_IMPLEMENT_CONV_SIX(class_name)                                                              \
  class_name::class_name(TZ_CONV_SIX_CLASSES)                                                          \
    : class_name(ConvFamilyClasses{TZ_CONV_SIX_ARGS, nullptr, nullptr, std::nullopt})                  \
  {                                                                                                    \
  }
// For the generation that has totals but no keyboards yet.
#define TZ_IMPLEMENT_CONV_SEVEN(class_name)                                                            \
  class_name::class_name(TZ_CONV_SEVEN_CLASSES)                                                        \
    : class_name(ConvFamilyClasses{TZ_CONV_SIX_ARGS, totals, nullptr, std::nullopt})                   \
  {                                                                                                    \
  }
// For the generations with all eight families.
#define TZ_IMPLEMENT_CONV_EIGHT(class_name)                                                            \
  class_name::class_name(TZ_CONV_EIGHT_CLASSES)                                                        \
    : class_name(ConvFamilyClasses{TZ_CONV_SIX_ARGS, totals, keyboards, std::nullopt})                 \
  {                                                                                                    \
  }

// Each class derives from the one before it, and its constant must match its place, since routes
// and limits are looked up by it. The argument lists grow with the families: six classes up to
// P4100, seven for P5000 and eight from P5200 on.
TZ_IMPLEMENT_CONV_CLASS(CConv_00002, CConv_00001, kConv00002)
TZ_IMPLEMENT_CONV_SIX(CConv_00002)
TZ_IMPLEMENT_CONV_CLASS(CConv_00003, CConv_00002, kConv00003)
TZ_IMPLEMENT_CONV_SIX(CConv_00003)
TZ_IMPLEMENT_CONV_CLASS(CConv_00004, CConv_00003, kConv00004)
TZ_IMPLEMENT_CONV_SIX(CConv_00004)
TZ_IMPLEMENT_CONV_CLASS(CConv_00005, CConv_00004, kConv00005)
TZ_IMPLEMENT_CONV_SIX(CConv_00005)
TZ_IMPLEMENT_CONV_CLASS(CConv_00006, CConv_00005, kConv00006)
TZ_IMPLEMENT_CONV_SIX(CConv_00006)
TZ_IMPLEMENT_CONV_CLASS(CConv_00300, CConv_00006, kConv00300)
TZ_IMPLEMENT_CONV_SIX(CConv_00300)
TZ_IMPLEMENT_CONV_CLASS(CConv_00310, CConv_00300, kConv00310)
TZ_IMPLEMENT_CONV_SIX(CConv_00310)
TZ_IMPLEMENT_CONV_CLASS(CConv_00320, CConv_00310, kConv00320)
TZ_IMPLEMENT_CONV_SIX(CConv_00320)
TZ_IMPLEMENT_CONV_CLASS(CConv_00330, CConv_00320, kConv00330)
TZ_IMPLEMENT_CONV_SIX(CConv_00330)
TZ_IMPLEMENT_CONV_CLASS(CConv_00340, CConv_00330, kConv00340)
TZ_IMPLEMENT_CONV_SIX(CConv_00340)
TZ_IMPLEMENT_CONV_CLASS(CConv_00350, CConv_00340, kConv00350)
TZ_IMPLEMENT_CONV_SIX(CConv_00350)
TZ_IMPLEMENT_CONV_CLASS(CConv_00400, CConv_00350, kConv00400)
TZ_IMPLEMENT_CONV_SIX(CConv_00400)
TZ_IMPLEMENT_CONV_CLASS(CConv_P4000, CConv_00400, kConvP4000)
TZ_IMPLEMENT_CONV_SIX(CConv_P4000)
TZ_IMPLEMENT_CONV_CLASS(CConv_P4100, CConv_P4000, kConvP4100)
TZ_IMPLEMENT_CONV_SIX(CConv_P4100)
TZ_IMPLEMENT_CONV_CLASS(CConv_P5000, CConv_P4100, kConvP5000)
TZ_IMPLEMENT_CONV_SEVEN(CConv_P5000)
TZ_IMPLEMENT_CONV_CLASS(CConv_P5200, CConv_P5000, kConvP5200)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P5200)
TZ_IMPLEMENT_CONV_CLASS(CConv_P5300, CConv_P5200, kConvP5300)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P5300)
TZ_IMPLEMENT_CONV_CLASS(CConv_P6000, CConv_P5300, kConvP6000)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P6000)
TZ_IMPLEMENT_CONV_CLASS(CConv_P6100, CConv_P6000, kConvP6100)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P6100)
TZ_IMPLEMENT_CONV_CLASS(CConv_P6200, CConv_P6100, kConvP6200)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P6200)
TZ_IMPLEMENT_CONV_CLASS(CConv_P6400, CConv_P6200, kConvP6400)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P6400)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7000, CConv_P6400, kConvP7000)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7000)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7200, CConv_P7000, kConvP7200)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7200)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7300, CConv_P7200, kConvP7300)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7300)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7400, CConv_P7300, kConvP7400)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7400)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7500, CConv_P7400, kConvP7500)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7500)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7501, CConv_P7500, kConvP7501)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7501)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7600, CConv_P7501, kConvP7600)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7600)
TZ_IMPLEMENT_CONV_CLASS(CConv_P7700, CConv_P7600, kConvP7700)
TZ_IMPLEMENT_CONV_EIGHT(CConv_P7700)
