// The machine-data family's XML generations: files through the machine
// section and the keyboard family's, and the host link of such files.
#include "convert/machine/MachineXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/keyboard/KeyboardXmlFamily.h"
#include "convert/layout/RecordLayout.h"
#include "convert/machine/MachineRecords.h"
#include "convert/machine/MachineXmlSection.h"
#include "convert/system/SystemHostCatalogue.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

bool LKSeries(int action)
{
  return gensteps::HasBit(gensteps::kLKSeriesActions, action);
}

// Ends the documents of the families that began one, however a read ends:
// complete only when told so.
class Documents {
public:
  // The deleted copy constructor below suppresses the implicit default constructor, so it has to
  // be declared.
  Documents() = default;
  ~Documents()
  {
    // This runs on each return from ReadXmlFile. After an early one m_complete is still false, and
    // the families are told that their document was not read whole.
    for (sysxml::IXmlSectionFamily* family : m_begun)
      family->XmlEndDocument(m_complete);
  }
  // A copy would end the same documents a second time.
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  void Begin(sysxml::IXmlSectionFamily& family)
  {
    // A file may hold several sections of one family. They share one document, since a second
    // begin would start the family's pending data afresh.
    for (const sysxml::IXmlSectionFamily* begun : m_begun)
      if (begun == &family)
        return;
    family.XmlBeginDocument();
    m_begun.push_back(&family);
  }
  void Complete() { m_complete = true; }

private:
  std::vector<sysxml::IXmlSectionFamily*> m_begun;
  bool m_complete = false;
};

// The first failure of the tables of a transfer, and whether the link is gone.
class LinkResults {
public:
  void Note(int result)
  {
    // Failure and loss are kept apart: a table that fails while the link stands is remembered, but
    // the transfer goes on to the next table.
    if (m_failure == 0 && syshost::IsTransferFailure(result))
      m_failure = result;
    if (m_lost == 0 && syshost::LinkIsLost(result))
      m_lost = result;
  }
  bool Lost() const { return m_lost != 0; }
  int LostResult() const { return m_lost; }
  int First() const { return m_failure; }

private:
  int m_failure = 0;
  int m_lost = 0;
};

} // namespace

TZ_IMPLEMENT_DYNCREATE(CMAC_P7000, CMAC_P6100)

CMAC_P7000::CMAC_P7000() = default;

int CMAC_P7000::Generation() const
{
  return gen::kP7000;
}

// ---- Files -----------------------------------------------------------------------

int CMAC_P7000::OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // downgrade set: the file is of the family's own generation.
  if (GetReadGeneration(downgrade == 0) < gen::kP7000)
    return CHostbase::OpenFileToLoadFrom(path, progress, downgrade);
  return XmlOpenFileToLoadFrom(path, progress, downgrade != 0);
}

int CMAC_P7000::OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade)
{
  // The flag is set before the write generation is asked for, as that answer decides between a
  // database file and an XML file.
  SetDowngrade(downgrade);
  if (GetWriteGeneration() < gen::kP7000)
    return SaveDatabaseFile(path, progress, downgrade);
  return XmlOpenFileToSaveTo(path, progress, downgrade != 0) ? 1 : 0;
}

int CMAC_P7000::LoadFile()
{
  // Loading and converting share one reader and differ only in the flag, which selects the
  // generation the file is read in and the steps run afterwards.
  return ReadXmlFile(false);
}

int CMAC_P7000::ConvertFile()
{
  return ReadXmlFile(true);
}

int CMAC_P7000::ReadXmlFile(bool convert)
{
  CXmlReader& reader = Reader();
  InitCommsCounters(0);
  // A comment or instruction before the root is no section.
  while (reader.GetValidElementName().empty())
    XmlReadNodeUIUpdate();
  // This is the root's depth. The loop below ends when the reader is back at it, so one node must
  // be read first or the loop would end before it began.
  const int depth = reader.GetDepth();
  auto* keyboards = dynamic_cast<sysxml::IXmlSectionFamily*>(KeyboardFamily());
  Documents documents;
  XmlReadNodeUIUpdate();
  while (reader.GetDepth() != depth) {
    // Only direct children of the root are sections. An element with another name leaves result at
    // 0 and is passed over.
    if (reader.GetDepth() == depth + 1) {
      const std::string name = reader.GetValidElementName();
      int result = 0;
      if (name == xmlMachineFileStr) {
        documents.Begin(*this);
        result = XmlLoadSection(name, !convert);
      } else if (name == xmlKeyboardFileStr) {
        // Without the family the keyboards would be lost with the next save.
        if (keyboards == nullptr)
          return kLoadDataError;
        documents.Begin(*keyboards);
        result = keyboards->XmlLoadSection(name, !convert);
      }
      // Returning here skips Complete(), so the destructor of documents has the sections read so
      // far thrown away instead of half a file taken over.
      if (result != 0)
        return result;
    }
    XmlReadNodeUIUpdate();
  }
  documents.Complete();
  return 0;
}

void CMAC_P7000::XmlBeginDocument()
{
  // Reading works on m_pending, started from the tables held. The held tables themselves change
  // only in XmlEndDocument.
  m_pending = HeldTables();
}

int CMAC_P7000::XmlLoadSection(const std::string& element, bool sameGeneration)
{
  // A document whose reader the family has no share of is another
  // family's alone: its section is passed over.
  if (element != xmlMachineFileStr || !Reader().IsOpen())
    return 0;
  // A caller that did not begin a document still gets pending tables to read into; it must end the
  // document for them to be taken.
  if (!m_pending)
    m_pending = HeldTables();
  const bool convert = !sameGeneration;
  machine::ReadMachineFileSection(Reader(), *m_pending, GetReadGeneration(convert), XmlReadLimits(),
                                  [this] { XmlReadNodeUIUpdate(); });
  // The section is read in the file's generation first. Only then can the fields and steps of the
  // family's later generation be added without the read overwriting them.
  machine::UpgradeMachineParams(m_pending->params, ReadStepContext(convert));
  return 0;
}

void CMAC_P7000::XmlEndDocument(bool complete)
{
  // Only a document read whole gives its data.
  if (complete && m_pending)
    TakeTables(std::move(*m_pending));
  // The pending tables go in either case, so a failed read leaves nothing behind for the next
  // document.
  m_pending.reset();
}

reclayout::XmlLimits CMAC_P7000::XmlReadLimits() const
{
  return GetOwner() != nullptr ? machine::MachineXmlLimits(GetOwner()->Limits()) : reclayout::XmlLimits{};
}

machine::MachineXmlWrite CMAC_P7000::SectionWrite() const
{
  // WriteMachineSection and ProjectDataOf both take their settings from here, so a projection goes
  // by the same generations and series as the save it stands for.
  machine::MachineXmlWrite how;
  how.dataGeneration = GetDataGeneration();
  how.writtenGeneration = GetWriteGeneration();
  how.lkSeries = LKSeries(GetAction());
  return how;
}

machine::MACHINE_DATA CMAC_P7000::TablesToWrite()
{
  // These tables are taken before the correction, which is why the corrected parameters are copied
  // into them again below. Without an owner there are no limits, and the parameters go out as
  // held.
  machine::MACHINE_DATA data = HeldTables();
  // The record itself takes what the scale would be given.
  if (GetOwner() != nullptr) {
    machine::CorrectMachineParamsForXml(MachineParams(), GetOwner()->Limits());
    data.params = MachineParams();
  }
  return data;
}

void CMAC_P7000::WriteMachineSection()
{
  machine::WriteMachineFileSection(Writer(), TablesToWrite(), SectionWrite(), [this] { XmlUIUpdate(); });
}

void CMAC_P7000::UpgradeSave()
{
  WriteMachineSection();
  if (CKEY_P5200* keyboards = KeyboardFamily()) {
    // The keyboards take over the machine's downgrade flag before they write, so both sections of
    // the file are saved under the same flag.
    keyboards->SetDowngrade(GetDowngrade());
    if (GetDowngrade())
      keyboards->DowngradeSave();
    else
      keyboards->UpgradeSave();
  }
}

void CMAC_P7000::DowngradeSave()
{
  // Below P7000 the machine data is a database file instead.
  if (GetWriteGeneration() >= gen::kP7000)
    UpgradeSave();
}

std::string CMAC_P7000::PassFormOf(int written, bool saving) const
{
  // An empty text means that there is no form to give: for a database generation, without an
  // owner's limits, or when the keyboards have none.
  if (written < gen::kP7000 || GetOwner() == nullptr)
    return {};
  const CKEY_P5200* keyboards = KeyboardFamily();
  // Missing keyboards get words of their own, because an empty text would read as a refusal two
  // lines on.
  const std::string keyboardsForm = keyboards != nullptr ? keyboards->PassFormOf(written, saving) : "no keyboards";
  if (keyboardsForm.empty())
    return {};
  const EDIT_LIMITS& limits = GetOwner()->Limits();
  // The text names what the section depends on: the layouts of the generation written, the
  // custom-menu size and the limits. A new dependency of the read or write has to be added here
  // too.
  std::string form = "MachineFile " + reclayout::LayoutFormOf(machine::MachineParamsLayout(), written) + ' ' +
                     reclayout::LayoutFormOf(machine::HotKeyLayout(), written) + ' ' +
                     std::to_string(machine::CustomMenuRowSize(written, false)) + ' ' +
                     std::to_string(limits.maxLabelFormats) + ' ' + std::to_string(limits.machineLimit1) + ' ' +
                     std::to_string(limits.machineLimit2);
  if (saving) {
    // What the write corrects and how much of the hot-key table it writes.
    form += std::string(LKSeries(GetAction()) ? " LK " : " all ") + std::to_string(limits.machineLimit3) + ' ' +
            std::to_string(machine::HotKeyTableSize(written, false));
  } else {
    // The read's bounds, and the fields it sets to their initial values.
    const gensteps::StepContext context = ReadStepContext(GetDataGeneration() != written);
    // A read on which a step would run has no form, as the text describes layouts and limits but
    // not what a step does to the values.
    if (gensteps::AnyStepRuns(machine::MachineParamsSteps(), context))
      return {};
    form += " read " + std::to_string(limits.maxBarcodeFormats) + ' ' + std::to_string(limits.maxSalesMessages) + ' ' +
            std::to_string(limits.maxOperators) + ' ' +
            reclayout::LayoutFormOf(machine::MachineParamsLayout(), GetDataGeneration());
  }
  return form + " | " + keyboardsForm;
}

bool CMAC_P7000::TakeDataAsTheyStand(CHostbase& before)
{
  // The cast also accepts the later classes derived from this one, but no family of the database
  // generations.
  auto* held = dynamic_cast<CMAC_P7000*>(&before);
  if (held == nullptr)
    return false;
  CKEY_P5200* keyboards = KeyboardFamily();
  CKEY_P5200* heldKeyboards = held->KeyboardFamily();
  // Both sides must have keyboards or both must have none. The keyboards go first because they can
  // refuse, and the machine tables are then still untouched.
  if ((keyboards == nullptr) != (heldKeyboards == nullptr) ||
      (keyboards != nullptr && !keyboards->TakeDataAsTheyStand(*heldKeyboards)))
    return false;
  TakeTables(held->HeldTables());
  return true;
}

bool CMAC_P7000::ProjectDataOf(CHostbase& before, bool convert)
{
  auto* source = dynamic_cast<CMAC_P7000*>(&before);
  // The section is read in the generation it was written in, or only the text tells.
  if (source == nullptr || before.GetWriteGeneration() < gen::kP7000 ||
      before.GetWriteGeneration() != GetReadGeneration(convert))
    return false;
  // The source's record is corrected as its save corrects it.
  machine::MACHINE_DATA read = HeldTables();
  // The projection fills a local holder, so each refusal from here on leaves this family's machine
  // tables as they were.
  if (!machine::ProjectMachineFileSection(source->TablesToWrite(), source->SectionWrite(), XmlReadLimits(), read))
    return false;
  // The keyboards' section, written beside the machine's when there are any.
  CKEY_P5200* sourceKeyboards = source->KeyboardFamily();
  if (sourceKeyboards != nullptr && !sourceKeyboards->Bucket().empty()) {
    auto* keyboards = dynamic_cast<CKEY_P7000*>(KeyboardFamily());
    // The source's keyboards need the flag that UpgradeSave would have given them, or they would
    // be projected for another generation than the machine section.
    sourceKeyboards->SetDowngrade(source->GetDowngrade());
    if (keyboards == nullptr || !keyboards->ProjectDataOf(*sourceKeyboards, convert))
      return false;
  }
  // This is the same last step as in XmlLoadSection, so projected data ends up upgraded like data
  // read from the file.
  machine::UpgradeMachineParams(read.params, ReadStepContext(convert));
  TakeTables(std::move(read));
  return true;
}

// ---- Host --------------------------------------------------------------------------

int CMAC_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  return XmlOnHostReceiveAll(comms, path);
}

int CMAC_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  return XmlOrDatabaseOnHostSendAll(comms, path);
}

int CMAC_P7000::ReceiveAllData(int)
{
  // A receive works in the family's own generation, so a downgrade flag left from an earlier save
  // must not shape the file written below.
  SetDowngrade(0);
  const int generation = GetDataGeneration();
  const char order = static_cast<char>(GetOutputEndian());
  machine::MACHINE_DATA data = HeldTables();
  InitCommsCounters(3);
  LinkResults link;

  // Each request starts from a fresh header without payload, which also clears what the request
  // before left in the buffer.
  SendBuffer().assign(kCommandHeaderSize, 0);
  const int params = HostCommsSend(static_cast<WORD>(GetMachParamCVN()), machine::kMachineParamsTable, 'Q',
                                   static_cast<long>(machine::MachineRecordSize(generation)), 0, true);
  link.Note(params);
  if (params == 0)
    machine::UnpackMachineParams(ReplyData(), generation, order, data.params);

  // The next table is asked for even if the one before failed, as long as the link stands. A table
  // that fails keeps the data held before.
  if (!link.Lost()) {
    SendBuffer().assign(kCommandHeaderSize, 0);
    const int hotKeys = HostCommsSend(static_cast<WORD>(GetHotKeyCVN()), machine::kHotKeysTable, 'Q', -1, 0, true);
    link.Note(hotKeys);
    if (hotKeys == 0)
      data.hotKeys = machine::UnpackHotKeys(ReplyData(), order);
  }
  if (!link.Lost()) {
    SendBuffer().assign(kCommandHeaderSize, 0);
    const int menus =
      HostCommsSend(static_cast<WORD>(GetCustomMenusCVN()), machine::kCustomMenusTable, 'Q', -1, 0, true);
    link.Note(menus);
    if (menus == 0)
      data.menus.assign(ReplyData().begin(), ReplyData().end());
  }
  if (link.Lost())
    return link.LostResult();
  // Without the machine parameters the file is worth nothing.
  if (params != 0)
    return params;
  // The tables must be taken first, because WriteMachineSection writes what the family holds.
  TakeTables(std::move(data));
  WriteMachineSection();

  CKEY_P5200* keyboards = KeyboardFamily();
  auto* xmlKeyboards = dynamic_cast<CKEY_P7000*>(keyboards);
  if (xmlKeyboards == nullptr)
    return 0;
  xmlKeyboards->SetOutputEndian(GetOutputEndian());
  // The keyboards report into the machine's error map unless they have one of their own.
  if (xmlKeyboards->GetCommsErrorMap() == nullptr)
    xmlKeyboards->SetCommsErrorMap(GetCommsErrorMap());
  // With keyboards present, their result is the result of the whole receive.
  return xmlKeyboards->ReceiveAllData(keyboard::kFixedKind);
}

std::span<const BYTE> CMAC_P7000::ReplyData()
{
  const std::vector<BYTE>& reply = ReplyBuffer();
  // The minimum keeps the offset inside the buffer: a reply shorter than the header gives an empty
  // view. The view refers to the reply buffer and must be used before the next transfer refills
  // it.
  return std::span<const BYTE>(reply).subspan(std::min(reply.size(), std::size_t{kCommandHeaderSize}));
}

int CMAC_P7000::SendAllData()
{
  // The data sent comes from the file, so it is loaded into the family first; any load failure is
  // reported as the one code kHostUnsupported.
  if (LoadFile() != 0)
    return kHostUnsupported;
  const int generation = GetDataGeneration();
  const char order = static_cast<char>(GetOutputEndian());
  const machine::MACHINE_DATA data = HeldTables();
  InitCommsCounters(3);
  LinkResults link;
  const auto send = [&](int cvn, WORD tableId, const std::vector<BYTE>& payload) {
    // Once the link is lost the remaining calls do nothing, so the calls below need no check of
    // their own.
    if (link.Lost())
      return;
    SendBuffer().assign(kCommandHeaderSize, 0);
    SendBuffer().insert(SendBuffer().end(), payload.begin(), payload.end());
    link.Note(HostCommsSend(static_cast<WORD>(cvn), tableId, 'U', 0, 0, true));
  };
  send(GetMachParamCVN(), machine::kMachineParamsTable, machine::PackMachineParams(data.params, generation, order));
  // An empty table is left out instead of being sent as a header without payload. The parameters
  // have no such test.
  if (!data.hotKeys.empty())
    send(GetHotKeyCVN(), machine::kHotKeysTable, machine::PackHotKeys(data.hotKeys, order));
  if (!data.menus.empty())
    send(GetCustomMenusCVN(), machine::kCustomMenusTable, data.menus);
  // The result is the first failure noted, which can belong to a table before the one that lost
  // the link.
  if (link.Lost())
    return link.First();
  if (auto* keyboards = dynamic_cast<CKEY_P7000*>(KeyboardFamily())) {
    keyboards->SetOutputEndian(GetOutputEndian());
    if (keyboards->GetCommsErrorMap() == nullptr)
      keyboards->SetCommsErrorMap(GetCommsErrorMap());
    // The keyboards are sent even after a failed machine table while the link stands, and the
    // earlier failure still wins in First().
    link.Note(keyboards->SetKeyboardFiles());
  }
  return link.First();
}

// The code above chooses by generation number and not by class, so the later classes need no
// methods of their own here.
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P7100, CMAC_P7000, gen::kP7100)
CMAC_P7100::CMAC_P7100() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P7200, CMAC_P7100, gen::kP7200)
CMAC_P7200::CMAC_P7200() = default;
TZ_IMPLEMENT_MACHINE_CLASS(CMAC_P7300, CMAC_P7200, gen::kP7300)
CMAC_P7300::CMAC_P7300() = default;
