// The host link of the XML generations' system data: the order of the items
// on receive and send as tables, each item's exchanges (SystemXmlHostRecords.h,
// SystemXmlHostTrace.h) followed on receive by its element, the clears of an
// overwriting send, and the transfer's result.
#include "convert/systemxml/SystemXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/keyboard/KeyboardXmlFamily.h"
#include "convert/label/FormatXmlFamily.h"
#include "convert/logo/LogoXmlFamily.h"
#include "convert/plu/PluXmlFamily.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/systemxml/SystemXmlEmailNutrient.h"
#include "convert/systemxml/SystemXmlHostRecords.h"
#include "convert/systemxml/SystemXmlHostTrace.h"
#include "convert/systemxml/SystemXmlLink.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "convert/systemxml/SystemXmlRecordItems.h"
#include "convert/systemxml/SystemXmlAdditions.h"
#include "convert/systemxml/SystemXmlSecurity.h"
#include "convert/systemxml/SystemXmlSection.h"
#include "convert/systemxml/SystemXmlSetup.h"
#include "convert/systemxml/SystemXmlSetupItems.h"
#include "convert/systemxml/SystemXmlTexts.h"
#include "convert/systemxml/SystemXmlTraceability.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;
using sysxml::ISystemXmlLink;
using sysxml::XmlHostScope;

// The family's link as the items see it; it remembers what the transfer
// has come to.
class FamilyLink final : public ISystemXmlLink {
public:
  // The link holds only a reference, so it must not outlive the family. Each transfer builds its
  // own, so a loss or failure of an earlier transfer does not block the next.
  explicit FamilyLink(CSIS_P7000& family) : m_family(family) {}

  // With a scale attached its byte order counts; without one the family's output order stands in,
  // so records can be laid out either way.
  char ByteOrder() const override
  {
    const CHComms* comms = m_family.GetComms();
    return static_cast<char>(comms != nullptr ? comms->GetTargetEndian() : m_family.GetOutputEndian());
  }

  // A fixed part of 0 makes the prefix 0 for requests that have no leading part to set apart.
  int Exchange(WORD cvn, WORD tableId, BYTE action, const std::vector<BYTE>& request, long minimumAnswer) override
  {
    return ExchangeWithFixedPart(cvn, tableId, action, request, minimumAnswer, 0);
  }

  int ExchangeWithFixedPart(WORD cvn, WORD tableId, BYTE action, const std::vector<BYTE>& request,
                            long minimumAnswer, std::size_t fixedPart) override
  {
    // A link that is gone takes no further request.
    if (m_lost != 0)
      return m_lost;
    // The request is copied whole, command header included, because HostCommsSend takes no data
    // argument and works from the family's buffer.
    m_family.SendBuffer() = request;
    // Bytes after the command header. The inner min keeps the unsigned subtraction from wrapping:
    // a request shorter than the header gives 0, not a huge size.
    const std::size_t data = request.size() - std::min(request.size(), std::size_t{CHostbase::kCommandHeaderSize});
    // The prefix can neither pass the data sent nor overflow its byte. A fixed part of 10 with 4
    // data bytes gives 4; a fixed part of 300 with 400 data bytes gives 255.
    const auto prefix = static_cast<BYTE>(std::min({fixedPart, data, std::size_t{0xFF}}));
    const int result = m_family.HostCommsSend(cvn, tableId, action, minimumAnswer, prefix, true);
    // Every exchange is noted here, which is why callers may ignore an item's result and still get
    // the right outcome from ReceiveResult.
    Note(result, action);
    return result;
  }

  // This is the family's own buffer, not a copy: take what is needed from it before the next
  // exchange.
  const std::vector<BYTE>& Reply() const override { return m_family.ReplyBuffer(); }

  // For a result an item has reached by itself. What RecordCommsError makes of it is noted without
  // an action, so a recorded 0 counts as answered without a look at the reply.
  int Record(WORD tableId, int result) override
  {
    const int recorded = m_family.RecordCommsError(tableId, result);
    Note(recorded);
    return recorded;
  }

  long SeriesCap() const override { return m_family.GetHostSeriesCap(); }

  // A query counts as answered only when its reply holds something.
  void Note(int result, BYTE action = 0)
  {
    if (result == 0) {
      // A query whose reply is no longer than the command header went well but brought nothing, so
      // it is not counted. Other actions count on result 0 alone.
      if (action != 'Q' || m_family.ReplyBuffer().size() > CHostbase::kCommandHeaderSize)
        ++m_answered;
      return;
    }
    // The first loss stays, and from then on ExchangeWithFixedPart returns it without sending. The
    // code goes on to the next test, so the same result may also become the first failure.
    if (syshost::LinkIsLost(result) && m_lost == 0)
      m_lost = result;
    // Results that IsTransferFailure does not accept are dropped here and change nothing in the
    // transfer's outcome.
    if (m_firstFailure == 0 && syshost::IsTransferFailure(result))
      m_firstFailure = result;
  }

  bool Lost() const { return m_lost != 0; }
  // A receive is good when the link held and the scale answered something.
  int ReceiveResult() const
  {
    // A lost link outranks everything, even queries answered before it went, since the document is
    // then incomplete.
    if (m_lost != 0)
      return m_lost;
    // One answer is enough: with one query answered and three refused the receive is still good,
    // as a scale need not hold every item.
    if (m_answered > 0)
      return 0;
    // Nothing was answered: the first failure tells why, and without one the scale simply had no
    // records.
    return m_firstFailure != 0 ? m_firstFailure : sysxml::kNoFurtherRecord;
  }

private:
  CSIS_P7000& m_family;
  // 0 while the link holds; never set back, so a lost link stays lost for this object's life.
  int m_lost = 0;
  // Decides the result only when nothing was answered and the link held.
  int m_firstFailure = 0;
  long m_answered = 0;
};

using Receive = int (*)(ISystemXmlLink&, const XmlHostScope&, SYSTEM_DATA&);
using Send = int (*)(ISystemXmlLink&, const XmlHostScope&, const SYSTEM_DATA&);
using Write = void (*)(CSystemXmlContext&, const SYSTEM_DATA&);

// One item of the system section on the link, in the order of the receive:
// its exchanges, then (on receive) the element it completes.
struct HostItem {
  // Null: the item is skipped on receive, its element included.
  Receive receive;
  // Null: the item is skipped on send, because another row sends its data.
  Send send;
  Write write;       // null: written with a later item (the texts)
  // Compared with the converter's generation on receive and on send, so an older converter neither
  // asks for nor sends the item.
  int firstGeneration;
  bool writeOnlyWhenReceived; // the set-up is written only after a good query
};

constexpr int k7000 = gen::kP7000;

// Row order is both the order on the link and the order of the elements in the file. An item with
// a null write must stand before the row that writes its data: the texts are complete only at the
// department names, the security levels only after the manager query. One send covers both
// security queries. For P7200 the report message and the quick change take part, but not the PLU
// data print (P7300) or mix and match (P7500).
constexpr HostItem kSystemItems[] = {
  {&sysxml::ReceiveSystemParameters, &sysxml::SendSystemParameters, &sysxml::WriteSystemSetup, k7000, true},
  {&sysxml::ReceiveReportMessage, nullptr, nullptr, gen::kP7200, false},
  {&sysxml::ReceiveSignOn, &sysxml::SendSignOn, nullptr, k7000, false},
  {&sysxml::ReceiveSignOff, &sysxml::SendSignOff, nullptr, k7000, false},
  {&sysxml::ReceiveStoreName, &sysxml::SendStoreName, nullptr, k7000, false},
  {&sysxml::ReceiveSalesMessages, &sysxml::SendSalesMessages, nullptr, k7000, false},
  {&sysxml::ReceiveScrollMessages, &sysxml::SendScrollMessages, nullptr, k7000, false},
  {&sysxml::ReceiveGroupNames, &sysxml::SendGroupNames, nullptr, k7000, false},
  {&sysxml::ReceiveDepartmentNames, &sysxml::SendDepartmentNames, &sysxml::WriteTexts, k7000, false},
  // The report message goes after the texts it is written with.
  {nullptr, &sysxml::SendReportMessage, nullptr, gen::kP7200, false},
  {&sysxml::ReceiveAddLabel, &sysxml::SendAddLabel, &sysxml::WriteAddLabel, k7000, false},
  {&sysxml::ReceiveBarcodeFormats, &sysxml::SendBarcodeFormats, &sysxml::WriteBarcodeFormats, k7000, false},
  {&sysxml::ReceiveTaxRates, &sysxml::SendTaxRates, &sysxml::WriteTaxRates, k7000, false},
  {&sysxml::ReceiveStoredTares, &sysxml::SendStoredTares, &sysxml::WriteStoredTares, k7000, false},
  {&sysxml::ReceiveCurrencyRates, &sysxml::SendCurrencyRates, &sysxml::WriteCurrencyRates, k7000, false},
  {&sysxml::ReceiveDepartmentAssign, &sysxml::SendDepartmentAssign, &sysxml::WriteDepartmentAssign, k7000, false},
  {&sysxml::ReceiveScrollAssign, &sysxml::SendScrollAssign, &sysxml::WriteScrollAssign, k7000, false},
  {&sysxml::ReceiveOperatorDetails, &sysxml::SendOperatorDetails, &sysxml::WriteOperatorDetails, k7000, false},
  {&sysxml::ReceiveDiscountRecords, &sysxml::SendDiscountRecords, &sysxml::WriteDiscountRecords, k7000, false},
  {&sysxml::ReceiveSalesSecurity, &sysxml::SendSecurityLevels, nullptr, k7000, false},
  {&sysxml::ReceiveManagerSecurity, nullptr, &sysxml::WriteSecurityLevels, k7000, false},
  {&sysxml::ReceivePaymentKeyRecords, &sysxml::SendPaymentKeyRecords, &sysxml::WritePaymentKeyRecords, k7000, false},
  {&sysxml::ReceivePromoBatchRecords, &sysxml::SendPromoBatchRecords, &sysxml::WritePromoBatchRecords, k7000, false},
  {&sysxml::ReceiveAccountFileRecords, &sysxml::SendAccountFileRecords, &sysxml::WriteAccountFileRecords, k7000,
   false},
  {&sysxml::ReceiveOperatorTrainingText, &sysxml::SendOperatorTrainingText, &sysxml::WriteOperatorTrainingText,
   k7000, false},
  {&sysxml::ReceivePackRunStore, &sysxml::SendPackRunStore, &sysxml::WritePackRunStore, k7000, false},
  {&sysxml::ReceivePackRunDataName, &sysxml::SendPackRunDataName, &sysxml::WritePackRunDataName, k7000, false},
  {&sysxml::ReceiveInfoLabels, &sysxml::SendInfoLabels, &sysxml::WriteInfoLabels, k7000, false},
  {&sysxml::ReceiveVouchers, &sysxml::SendVouchers, &sysxml::WriteVouchers, k7000, false},
  {&sysxml::ReceiveTotalsBatch, &sysxml::SendTotalsBatch, &sysxml::WriteTotalsBatchReport, k7000, false},
  {&sysxml::ReceivePackRunQuickChange, &sysxml::SendPackRunQuickChange, &sysxml::WritePackRunQuickChange,
   gen::kP7200, false},
  {&sysxml::ReceivePluDataPrintRecords, &sysxml::SendPluDataPrintRecords, &sysxml::WritePluDataPrintRecordsFromZero,
   gen::kP7300, false},
  {&sysxml::ReceiveMixAndMatchRecords, &sysxml::SendMixAndMatchRecords, &sysxml::WriteMixAndMatchRecords,
   gen::kP7500, false},
};

// The traceability section: schemes, table names, the seven carcass lists
// (in Tables), data names, records, AI table.
struct TraceItem {
  // Unlike in HostItem, none of the three may be null: the loops call them without a test.
  Receive receive;
  Send send;
  Write write;
};

// Head and tail are separate tables because the carcass lists, which need a type number and a
// common parent element, go between them on receive and on send.
constexpr TraceItem kTraceHead[] = {
  {&sysxml::ReceiveTraceSchemes, &sysxml::SendTraceSchemes, &sysxml::WriteTraceSchemes},
  {&sysxml::ReceiveTraceTableNames, &sysxml::SendTraceTableNames, &sysxml::WriteTraceTableNames},
};
constexpr TraceItem kTraceTail[] = {
  {&sysxml::ReceiveTraceDataNames, &sysxml::SendTraceDataNames, &sysxml::WriteTraceDataNames},
  {&sysxml::ReceiveTraceRecords, &sysxml::SendTraceRecords, &sysxml::WriteTraceRecords},
  {&sysxml::ReceiveAITable, &sysxml::SendAITable, &sysxml::WriteAITables},
};
// Types run from 0 to 6; receive, write and send all take the same number.
constexpr int kCarcassListTypes = 7;

constexpr const char* kTraceComment = "This file contains Traceability data";
constexpr const char* kEmailComment = "This file contains Email Alert data";
constexpr const char* kNutrientComment = "This file contains Nutrient data";

// Without an owner the limits are null and the action is the family's own, so whatever uses the
// scope must allow for null limits.
XmlHostScope ScopeOf(const CSIS_P7000& family)
{
  const CConv_00001* owner = family.GetOwner();
  return {family.GetDataGeneration(), owner != nullptr ? &owner->Limits() : nullptr,
          owner != nullptr ? owner->GetAction() : family.GetAction()};
}

// A family used without an owner has nowhere to keep a selection, so it transfers all data kinds.
int Flags(const CSIS_P7000& family)
{
  return family.GetOwner() != nullptr ? family.GetOwner()->GetDataKindFlags() : CConv_00001::kAllDataKinds;
}

// The sections of other families a system file's send hands on: the family
// reads its section, then sends what it read.
struct SentSection {
  const char* element;
  FamilySlot slot;
  int (*send)(CHostbase& family);
};

// Turns a member function of one family into the plain function pointer the table needs. The cast
// checks the class at run time: a slot filled by a family of another class sends nothing and does
// not get a wrong call.
template <typename Family, int (Family::*Send)()>
int SendWith(CHostbase& family)
{
  auto* own = dynamic_cast<Family*>(&family);
  return own != nullptr ? (own->*Send)() : syshost::kNothingSent;
}

// The order here has no effect: the sections go out in the order the file holds them.
const SentSection kSentSections[] = {
  {xmlLabelFileStr, FamilySlot::Formats, &SendWith<CFMT_P7000, &CFMT_P7000::SetLabelFiles>},
  {xmlLogoFileStr, FamilySlot::Logos, &SendWith<CLGO_P7000, &CLGO_P7000::SetLogoFiles>},
  {xmlKeyboardFileStr, FamilySlot::Keyboards, &SendWith<CKEY_P7000, &CKEY_P7000::SetKeyboardFiles>},
};

// Null for any other name, and the caller then goes on to the sections this family sends itself.
const SentSection* SentSectionNamed(const std::string& element)
{
  for (const SentSection& section : kSentSections)
    if (element == section.element)
      return &section;
  return nullptr;
}

} // namespace

// ---- Entry points ----------------------------------------------------------------

int CSIS_P7000::ReceiveWithFlags(int dataKinds, CHComms* comms, const char* path)
{
  // The flags travel through the owner: ReceiveAllData reads them back with Flags. Without an
  // owner dataKinds is dropped and everything is received.
  if (GetOwner() != nullptr)
    GetOwner()->SetDataKindFlags(dataKinds);
  return XmlOnHostReceiveAll(comms, path);
}

int CSIS_P7000::OnHostReceiveAll(CHComms* comms, const char* path)
{
  // Leaves the owner's flags as they are, so a selection made beforehand holds; the receives of
  // one data kind set their own.
  return XmlOnHostReceiveAll(comms, path);
}

int CSIS_P7000::OnHostCarcassReceiveAll(CHComms* comms, const char* path)
{
  return ReceiveWithFlags(CConv_00001::kDataKindCarcass, comms, path);
}

int CSIS_P7000::OnHostNutriReceiveAll(CHComms* comms, const char* path)
{
  // Where the converter has no nutrient definitions no query is made, and ReceiveAllData ends with
  // kNoFurtherRecord.
  return ReceiveWithFlags(CConv_00001::kDataKindNutri, comms, path);
}

int CSIS_P7000::OnHostEmailAlertReceiveAll(CHComms* comms, const char* path)
{
  return ReceiveWithFlags(CConv_00001::kDataKindEmailAlerts, comms, path);
}

int CSIS_P7000::SendWithFlags(int dataKinds, CHComms* comms, const char* path,
                              const std::function<int()>& databaseSend)
{
  // Set before the file is looked at, so the database send runs under the same selection as the
  // XML send.
  if (GetOwner() != nullptr)
    GetOwner()->SetDataKindFlags(dataKinds);
  // The file's content decides the way, not the object's generation: 0 is a database file, 1 an
  // XML file, and any other value is refused before anything goes to the scale.
  switch (VersionIsNewXmlFormat(path)) {
  case 0:
    return databaseSend();
  case 1:
    // Sections of families this converter lacks would be missing from a
    // send that reported success.
    if (sysxml::CXmlDataFile(*this).HoldsSectionWithoutFamily(path))
      return kHostKindAbsent;
    return XmlOnHostSendAll(comms, path);
  default:
    return kHostUnsupported;
  }
}

// The database sends are called by their qualified names: a virtual call
// would come back here and never end.
int CSIS_P7000::OnHostSendAll(CHComms* comms, const char* path)
{
  // Sets all kinds, which undoes a narrower selection left by an earlier send of one kind. The
  // lambda may capture by reference because it runs before this call returns.
  return SendWithFlags(CConv_00001::kAllDataKinds, comms, path,
                       [&] { return CSIS_P6400::OnHostSendAll(comms, path); });
}

int CSIS_P7000::OnHostCarcassSendAll(CHComms* comms, const char* path)
{
  return SendWithFlags(CConv_00001::kDataKindCarcass, comms, path,
                       [&] { return CSIS_P6400::OnHostCarcassSendAll(comms, path); });
}

int CSIS_P7000::OnHostNutriSendAll(CHComms* comms, const char* path)
{
  return SendWithFlags(CConv_00001::kDataKindNutri, comms, path,
                       [&] { return CSIS_P6400::OnHostNutriSendAll(comms, path); });
}

int CSIS_P7000::OnHostEmailAlertSendAll(CHComms* comms, const char* path)
{
  return SendWithFlags(CConv_00001::kDataKindEmailAlerts, comms, path,
                       [&] { return CSIS_P6400::OnHostEmailAlertSendAll(comms, path); });
}

// ---- Receiving -------------------------------------------------------------------

int CSIS_P7000::ReceiveAllData(int)
{
  const int flags = Flags(*this);
  // The generation of the converter that owns the object, not of the class; it chooses the items
  // asked for and the form they are written in.
  const int generation = GetDataGeneration();
  const XmlHostScope scope = ScopeOf(*this);
  FamilyLink link(*this);
  CSystemXmlContext context(*this, generation);
  // One writer shared by all families, so the sections land in the document in the order they are
  // received. Each StartElement here needs its EndElement before another family writes.
  CXmlWriter& writer = CHostbase::Writer();
  SYSTEM_DATA& data = Data();
  InitCommsCounters(0);
  SetHostParamsOther(GetComms(), GetHostWindow().Get(), 0, 1);

  if ((flags & (CConv_00001::kDataKindSystem | CConv_00001::kDataKindPLU)) != 0) {
    // The cast gives null for a missing owner, an empty slot and a family of an older class alike;
    // the section is then left out.
    if (auto* plu = dynamic_cast<CPLU_P7000*>(GetOwner() != nullptr ? GetOwner()->GetFamily(FamilySlot::PLU) : nullptr)) {
      // The PLU family makes its exchanges without this link, so its result must be noted by hand.
      // A 0 counts as an answer and alone makes the whole receive good.
      const int result = plu->ReceiveAllData(-1);
      // An empty store is no failure; the section is then simply absent.
      if (result != plu::kHostNoFurtherRecord)
        link.Note(result);
    }
  }
  if ((flags & CConv_00001::kDataKindSystem) != 0 && !link.Lost()) {
    writer.StartElement(xmlSystemFileStr);
    writer.Comment("This file contains System Data");
    for (const HostItem& item : kSystemItems) {
      // Send-only rows and rows newer than the converter leave no element in the file.
      if (item.receive == nullptr || generation < item.firstGeneration)
        continue;
      const int result = item.receive(link, scope, data);
      // Only the set-up depends on its query. The other elements are written even after a failed
      // one, with what the data then holds. When the link goes midway the loop still runs out,
      // without further traffic, so the section is closed properly.
      if (item.write != nullptr && (!item.writeOnlyWhenReceived || result == 0))
        item.write(context, data);
    }
    writer.EndElement();
  }
  if ((flags & (CConv_00001::kDataKindSystem | CConv_00001::kDataKindCarcass)) != 0 && !link.Lost()) {
    writer.StartElement(xmlTraceabilityFileStr);
    writer.Comment(kTraceComment);
    for (const TraceItem& item : kTraceHead) {
      // The result is not needed here: the link noted it in the exchange.
      item.receive(link, scope, data);
      item.write(context, data);
    }
    // Opens the parent of the lists. It must be paired with WriteTraceTablesEnd, whatever the
    // queries in between return.
    sysxml::WriteTraceTablesStart(context);
    for (int type = 0; type < kCarcassListTypes; ++type) {
      sysxml::ReceiveTraceTable(link, scope, data, type);
      // A type without a list in the data gets no element.
      if (const std::vector<sysdata::CARCASS_REF>* list = sysxml::TraceTableOfType(data, type))
        sysxml::WriteTraceTable(context, type, *list);
    }
    sysxml::WriteTraceTablesEnd(context);
    for (const TraceItem& item : kTraceTail) {
      item.receive(link, scope, data);
      item.write(context, data);
    }
    writer.EndElement();
  }
  if ((flags & (CConv_00001::kDataKindSystem | CConv_00001::kDataKindNutri)) != 0 && context.NutrientDefinitions() &&
      !link.Lost()) {
    writer.StartElement(xmlNutrientFileStr);
    writer.Comment(kNutrientComment);
    // Each part is written straight after it is received, definitions before texts, and the send
    // keeps the same order.
    sysxml::ReceiveNutrientDefinitions(link, scope, data);
    sysxml::WriteNutrientDefinitions(context, data);
    sysxml::ReceiveNutrientTexts(link, scope, data);
    sysxml::WriteNutrientTexts(context, data);
    writer.EndElement();
  }
  // Logos, label formats and the touch keyboards: each family asks the scale
  // and writes its own section into the shared writer.
  const struct {
    int flags;
    FamilySlot slot;
    // Handed on unchanged as the argument of the family's ReceiveAllData.
    int which;
  } familySections[] = {
    {CConv_00001::kDataKindSystem | CConv_00001::kDataKindLogos, FamilySlot::Logos, -1},
    {CConv_00001::kDataKindSystem | CConv_00001::kDataKindFormats, FamilySlot::Formats, -1},
    {CConv_00001::kDataKindSystem | CConv_00001::kDataKindKeyboards, FamilySlot::Keyboards, 0},
  };
  for (const auto& section : familySections) {
    CHostbase* family = GetOwner() != nullptr ? GetOwner()->GetFamily(section.slot) : nullptr;
    // The link is tested anew for each family: if the logos lose it, the formats and keyboards are
    // not asked.
    if ((flags & section.flags) != 0 && family != nullptr && !link.Lost())
      link.Note(family->ReceiveAllData(section.which));
  }
  if ((flags & (CConv_00001::kDataKindSystem | CConv_00001::kDataKindEmailAlerts)) != 0 && context.EmailAlerts() &&
      !link.Lost()) {
    writer.StartElement(xmlEmailAlertFileStr);
    writer.Comment(kEmailComment);
    // Both e-mail elements are written only after a good receive, so a scale that answers neither
    // leaves a section with just its comment.
    if (sysxml::ReceiveEmailDetails(link, scope, data) == 0)
      sysxml::WriteEmailDetails(context, data);
    if (sysxml::ReceiveAlertDetails(link, scope, data) == 0)
      sysxml::WriteAlertDetails(context, data);
    writer.EndElement();
  }
  return link.ReceiveResult();
}

// ---- Sending ---------------------------------------------------------------------

int CSIS_P7000::SendAllData()
{
  // Without a link nothing is cleared or read, and the document stays where it was.
  CHComms* comms = GetComms();
  if (comms == nullptr)
    return CHComms::kNoValidReply;
  const int flags = Flags(*this);
  SetHostParamsOther(comms, GetHostWindow().Get(), GetSendID(), GetOverwriteOption());
  // An overwriting send clears first; when a clear fails nothing is sent, so
  // the scale never holds the file's data mixed with what was to go.
  if (GetOverwriteOption() != 0 && (flags & (CConv_00001::kDataKindSystem | CConv_00001::kDataKindCarcass)) != 0) {
    // The last argument says whether system data goes too: a send of carcass data alone passes
    // false.
    const int cleared = ClearScaleForOverwrite(*comms, true, (flags & CConv_00001::kDataKindSystem) != 0);
    if (cleared != 0)
      return cleared;
  }

  const int generation = GetDataGeneration();
  const XmlHostScope scope = ScopeOf(*this);
  FamilyLink link(*this);
  CXmlReader& reader = Reader();
  SYSTEM_DATA& data = Data();
  int firstFailure = 0;
  bool anySection = false;
  // Keeps the first failure but stops nothing: later items and sections are still tried, and the
  // caller learns what went wrong first. It also takes the load results of other families, which
  // the link never sees.
  const auto note = [&](int result) {
    if (firstFailure == 0 && syshost::IsTransferFailure(result))
      firstFailure = result;
  };
  // Each section is loaded through a fresh context, in the converter's generation, into the same
  // data the sends then read; a load must therefore come before its sends.
  const auto load = [&](void (*loader)(CSystemXmlContext&, SYSTEM_DATA&)) {
    CSystemXmlContext context(*this, generation);
    loader(context, data);
  };

  // The depth before the first read marks the end: if the reader starts at 1 and meets the
  // sections at 2, the read that brings it back to 1 ends the loop. A loader must therefore leave
  // the reader inside the document's root.
  const int depth = reader.GetDepth();
  XmlReadNodeUIUpdate();
  while (reader.GetDepth() != depth && !link.Lost()) {
    const std::string name = reader.GetValidElementName();
    // The file's order of sections drives the send. The data-kind flags are not asked here; they
    // matter only to the clear above.
    if (name == xmlProductFileStr) {
      if (auto* plu = dynamic_cast<CPLU_P7000*>(GetOwner() != nullptr ? GetOwner()->GetFamily(FamilySlot::PLU) : nullptr)) {
        // Begin and end enclose the load, and the end is told whether it worked. Only a section
        // that was read whole is sent; otherwise the load's result is noted in place of a send.
        plu->XmlBeginDocument();
        const int loaded = plu->XmlLoadSection(name, true);
        plu->XmlEndDocument(loaded == 0);
        note(loaded != 0 ? loaded : plu->SetProductFiles());
        // Set only when the family is there: a section nobody can send does not count as known.
        anySection = true;
      }
    } else if (const SentSection* section = SentSectionNamed(name)) {
      if (CHostbase* family = GetOwner() != nullptr ? GetOwner()->GetFamily(section->slot) : nullptr) {
        // A cast across to the section interface, as the slot gives only a CHostbase. A family
        // without that interface is passed over and the section does not count.
        if (auto* sections = dynamic_cast<sysxml::IXmlSectionFamily*>(family)) {
          sections->XmlBeginDocument();
          const int loaded = sections->XmlLoadSection(name, true);
          sections->XmlEndDocument(loaded == 0);
          note(loaded != 0 ? loaded : section->send(*family));
          anySection = true;
        }
      }
    } else if (name == xmlSystemFileStr) {
      load(&sysxml::LoadSystemSection);
      // The same table as on receive, by its send column, so the report message goes after the
      // texts here although it is received before them. After a failed item the rest are still
      // tried.
      for (const HostItem& item : kSystemItems)
        if (item.send != nullptr && generation >= item.firstGeneration)
          note(item.send(link, scope, data));
      anySection = true;
    } else if (name == xmlTraceabilityFileStr) {
      load(&sysxml::LoadTraceabilitySection);
      for (const TraceItem& item : kTraceHead)
        note(item.send(link, scope, data));
      // The carcass lists again go between head and tail, all seven types whether or not the file
      // named them.
      for (int type = 0; type < kCarcassListTypes; ++type)
        note(sysxml::SendTraceTable(link, scope, data, type));
      for (const TraceItem& item : kTraceTail)
        note(item.send(link, scope, data));
      anySection = true;
    } else if (name == xmlEmailAlertFileStr) {
      // Loaded even when the converter has no e-mail alerts, which takes the reader through the
      // section. Nothing is sent then, but the section counts as known.
      load(&sysxml::LoadEmailAlertSection);
      CSystemXmlContext context(*this, generation);
      if (context.EmailAlerts()) {
        note(sysxml::SendEmailDetails(link, scope, data));
        note(sysxml::SendAlertDetails(link, scope, data));
      }
      anySection = true;
    } else if (name == xmlNutrientFileStr) {
      load(&sysxml::LoadNutrientSection);
      note(sysxml::SendNutrientDefinitions(link, scope, data));
      note(sysxml::SendNutrientTexts(link, scope, data));
      anySection = true;
    }
    // An element of no known name comes straight here: it sends nothing and leaves anySection as
    // it was.
    XmlReadNodeUIUpdate();
  }
  // ReceiveResult tests the loss first, so it returns the lost link's result here however many
  // exchanges went well.
  if (link.Lost())
    return link.ReceiveResult();
  if (firstFailure != 0)
    return firstFailure;
  // An empty document, or one whose sections no family could take, must not pass for a good send.
  return anySection ? 0 : syshost::kNothingSent;
}
