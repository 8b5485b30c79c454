// The host link of the XML generations' system data against the simulated
// scale: a receive asks the items in their order with each generation's
// record versions and writes what came into the file; a scale that answers
// nothing, or stops answering, gives a failure and no file; a send goes
// section by section in the order of the file, clearing first only when it
// overwrites.
#include "convert/systemxml/SystemXmlFamily.h"
#include "convert/systemxml/SystemXmlHostRecords.h"
#include "convert/system/SystemTraceRows.h"
#include "convert/systemxml/SystemXmlSecurity.h"
#include "tests/convert/system/SystemHostTestSupport.h"

#include <algorithm>

namespace {

using namespace tztest;

constexpr int kSystemAndTrace = CConv_00001::kDataKindSystem;
constexpr int kAllKinds = CConv_00001::kAllDataKinds & ~CConv_00001::kDataKindKeyboards;

// The table ids in the order they were first asked for, with the action.
std::vector<int> Order(const std::vector<HostPacket>& packets, BYTE action)
{
  std::vector<int> order;
  for (const HostPacket& p : packets)
    if (p.header.action == action && std::find(order.begin(), order.end(), p.header.command) == order.end())
      order.push_back(p.header.command);
  return order;
}

// The system items of a generation's receive, in order.
std::vector<int> SystemOrder(int generation)
{
  std::vector<int> order = {86};
  if (generation >= gen::kP7200)
    order.push_back(126);
  for (const int id : {1, 2, 3, 6, 45, 70, 39, 4, 7, 20, 19, 15, 40, 44, 60, 62, 64, 96, 72, 82, 79, 61, 103, 104, 106,
                       112, 114})
    order.push_back(id);
  if (generation >= gen::kP7200)
    order.push_back(124);
  if (generation >= gen::kP7300)
    order.push_back(127);
  if (generation >= gen::kP7500)
    order.push_back(125);
  return order;
}

const std::vector<int> kTraceOrder = {111, 110, 109, 83, 118, 108};
const std::vector<int> kNutrientOrder = {98, 99};
const std::vector<int> kEmailOrder = {115, 116};

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts)
{
  std::vector<int> out;
  for (const std::vector<int>& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

class SystemXmlHost : public HostLinkFixture {
protected:
  CSIS_P7000& XmlHostFamily(int generation, int flags, int overwrite = 0)
  {
    auto* family = dynamic_cast<CSIS_P7000*>(&HostFamily(generation, flags, overwrite));
    if (family == nullptr)
      throw std::runtime_error("no XML system family");
    // Small counts keep the receive short.
    EDIT_LIMITS& limits = family->GetOwner()->Limits();
    limits.maxSalesMessages = 1;
    limits.maxGroups = 1;
    limits.maxDepartments = 1;
    limits.maxScrollMessages = 1;
    limits.maxTaxRates = 1;
    limits.maxStoredTares = 1;
    limits.maxBarcodeFormats = 1;
    limits.maxOperators = 1;
    limits.maxDiscounts = 1;
    limits.maxPaymentKeys = 1;
    limits.maxTraceabilitySchemes = 1;
    limits.maxLogos = 1;
    limits.logoLimit1 = 0;
    limits.logoLimit2 = 0;
    limits.maxLabelFormats = 0;
    return *family;
  }
};

TEST_F(SystemXmlHost, AReceiveAsksEachGenerationsItemsInOrderAndWritesWhatCame)
{
  // Sign-on line 0 and tax rate 0 are what the scale holds.
  scale.SetPrefixLength(1, 1);
  scale.SetRecord(1, Raw({0}), Text("Hello from the scale"));
  // Every tax-rate query finds the table's one record: the rate, then its number.
  scale.SetTable(20, Raw({0, 0, 0x06, 0xD6, 0}));
  for (const int generation : {gen::kP7000, gen::kP7100, gen::kP7200, gen::kP7300, gen::kP7500, gen::kP7700}) {
    SCOPED_TRACE(generation);
    scale.ClearReceivedPackets();
    CSIS_P7000& family = XmlHostFamily(generation, kAllKinds);
    const std::string path = Path("received.xml");
    ASSERT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);
    const std::vector<HostPacket> packets = Packets();
    // The PLU family's store (13) comes first; the logos (37), label formats
    // (29) and touch keyboards (120) before the e-mail alerts, each family
    // asking with its own record versions.
    EXPECT_EQ(Order(packets, 'Q'),
              Joined({{13}, SystemOrder(generation), kTraceOrder, kNutrientOrder, {37, 29, 120}, kEmailOrder}));
    for (const HostPacket& p : packets) {
      EXPECT_EQ(p.header.action, 'Q');
      if (p.header.command == 13 || p.header.command == 37 || p.header.command == 29 || p.header.command == 120)
        continue;
      EXPECT_EQ(p.header.cvn, sysxml::XmlHostRecordVersion(static_cast<WORD>(p.header.command), generation))
        << p.header.command;
    }
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("<SignOn Ref=\"0\" Val=\"Hello from the scale\"/>"), std::string::npos);
    EXPECT_NE(text.find("<TaxRate Ref=\"0\" Val=\"1750\"/>"), std::string::npos);
    // The set-up is written only when the scale gave it.
    EXPECT_EQ(text.find("<SystemSetup"), std::string::npos);
    m_converters.clear();
  }
  // Versions that differ between the generations.
  EXPECT_EQ(sysxml::XmlHostRecordVersion(72, gen::kP7000), 11);
  EXPECT_EQ(sysxml::XmlHostRecordVersion(72, gen::kP7100), 7100);
  EXPECT_EQ(sysxml::XmlHostRecordVersion(86, gen::kP7300), 7300);
  EXPECT_EQ(sysxml::XmlHostRecordVersion(86, gen::kP7700), 7700);
}

TEST_F(SystemXmlHost, AScaleThatGivesNothingMakesNoFile)
{
  {
    SCOPED_TRACE("every query answered without a record");
    CSIS_P7000& family = XmlHostFamily(gen::kP7300, kSystemAndTrace);
    const std::string path = Path("nothing.xml");
    EXPECT_NE(family.OnHostReceiveAll(&comms, path.c_str()), 0);
    EXPECT_EQ(Entries(), std::set<std::string>{});
  }
  {
    SCOPED_TRACE("a scale that stops answering");
    scale.ClearReceivedPackets();
    scale.InjectFault(fakescale::Fault::CloseConnection, 1000);
    CSIS_P7000& family = XmlHostFamily(gen::kP7300, kSystemAndTrace);
    const std::string path = Path("silent.xml");
    EXPECT_NE(family.OnHostCarcassReceiveAll(&comms, path.c_str()), 0);
    EXPECT_EQ(Entries(), std::set<std::string>{});
    // The lost link takes no further request.
    for (const HostPacket& p : Packets())
      EXPECT_EQ(p.header.command, sysdata::kTraceSchemeTable);
    scale.ClearFaults();
  }
}

TEST_F(SystemXmlHost, ASendGoesInTheFilesOrderAndClearsOnlyWhenItOverwrites)
{
  CSIS_00002& source = System(gen::kP7300, 0, kAllKinds);
  source.Data() = SampleDatabaseSystem();
  sysxml::InitialiseSecurity(source.Data(), gen::kP7300);
  source.Data().xml.hasPackRunQuickChange = true;
  const std::string file = Save(source, "send.xml");

  // The scale gives back the key of a traceability record (what its clear sends).
  scale.SetPrefixLength(sysdata::kTraceRecordTable, 88);
  for (const int overwrite : {0, 1}) {
    SCOPED_TRACE(overwrite);
    scale.ClearReceivedPackets();
    CSIS_P7000& family = XmlHostFamily(gen::kP7300, kAllKinds, overwrite);
    EXPECT_EQ(family.OnHostSendAll(&comms, file.c_str()), 0);
    EXPECT_TRUE(m_failures.empty());
    const std::vector<HostPacket> packets = Packets();
    const std::vector<int> clears = Order(packets, 'C');
    EXPECT_EQ(clears.empty(), overwrite == 0);
    // Every clear comes before the first update.
    const auto firstUpdate = std::find_if(packets.begin(), packets.end(),
                                          [](const HostPacket& p) { return p.header.action == 'U'; });
    EXPECT_TRUE(std::none_of(firstUpdate, packets.end(), [](const HostPacket& p) { return p.header.action == 'C'; }));
    // The items the sample holds, in their order (the report message would
    // follow the texts); then the other sections.
    const std::vector<int> updates = Order(packets, 'U');
    const std::vector<int> expected = {86, 1,  2,   3,   6,   45,  70,  39,  4,   20,  19, 15, 40, 44, 60, 62,
                                       64, 79, 61, 103, 112, 114, 124, 127, 111, 110, 109, 83, 118, 87, 98, 115,
                                       116};
    EXPECT_EQ(updates, expected);
    m_converters.clear();
  }
}

// A database file of the generation before goes as that generation sends it,
// whichever kind it holds.
TEST_F(SystemXmlHost, ADatabaseFileOfEachKindGoesAsTheDatabaseGenerationsSendIt)
{
  using Save = int (CHostbase::*)(const char*, CGradProgressCtrl*, int);
  using Send = int (CHostbase::*)(CHComms*, const char*);
  const struct {
    char letter;
    Save save;
    Send send;
    int table; // one the file's rows update
  } cases[] = {
    {'S', &CHostbase::OpenFileToSaveTo, &CHostbase::OnHostSendAll, 1},
    {'B', &CHostbase::OpenFileToSaveJustCarcass, &CHostbase::OnHostCarcassSendAll, sysdata::kTraceSchemeTable},
    {'C', &CHostbase::OpenFileToSaveJustNutri, &CHostbase::OnHostNutriSendAll, 98},
    {'E', &CHostbase::OpenFileToSaveJustEmailAlerts, &CHostbase::OnHostEmailAlertSendAll, 115},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    CSIS_00002& source = System(gen::kP6400, 0, kAllKinds);
    source.Data() = SampleDatabaseSystem();
    const std::string file = Path((std::string(1, c.letter) + ".mdb").c_str());
    ASSERT_EQ((source.*c.save)(file.c_str(), nullptr, 0), 1);
    scale.ClearReceivedPackets();
    CSIS_P7000& family = XmlHostFamily(gen::kP7000, kAllKinds);
    EXPECT_EQ((family.*c.send)(&comms, file.c_str()), 0);
    const std::vector<int> updates = Order(Packets(), 'U');
    EXPECT_NE(std::find(updates.begin(), updates.end(), c.table), updates.end());
    m_converters.clear();
  }
}

TEST_F(SystemXmlHost, AFileWithSectionsOfAnAbsentFamilySendsNothing)
{
  const std::string file = Path("labels.xml");
  WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root xmlns=\"urn:peltorundax:tz418:data\" "
            "FileType=\"SystemData\" Protocol=\"P7000\" FamilyName=\"Veldra Q\">"
            "<SystemFile><Texts><SignOn Ref=\"0\" Val=\"Hi\"/></Texts></SystemFile><LabelFile/></Root>\n");
  auto& family = dynamic_cast<CSIS_P7000&>(
    HostFamilyWithout(gen::kP7000, [](ConvFamilyClasses& c) { c.formats = nullptr; }, kAllKinds));
  EXPECT_EQ(family.OnHostSendAll(&comms, file.c_str()), kHostKindAbsent);
  EXPECT_TRUE(Packets().empty());
}

// The sections of the other families go through their own senders, in the
// file's order, after the family read its section.
TEST_F(SystemXmlHost, LabelLogoAndKeyboardSectionsGoThroughTheirFamilies)
{
  const std::string file = Path("families.xml");
  WriteAll(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root xmlns=\"urn:peltorundax:tz418:data\" "
                 "FileType=\"SystemData\" Protocol=\"P7000\" FamilyName=\"Veldra Q\">"
                 "<KeyboardFile><Keyboards><Keyboard ID=\"7\" Description=\"Fruit\" Type=\"1\" "
                 "NumberOfButtons=\"0\"/></Keyboards></KeyboardFile>"
                 "<LabelFile><LabelFormats><LabelFormat Ref=\"3\" Rotation=\"0\" Width=\"500\" "
                 "Description=\"Three\"><Fields/></LabelFormat></LabelFormats></LabelFile>"
                 "<LogoFile><Logos/></LogoFile></Root>\n");
  CSIS_P7000& family = XmlHostFamily(gen::kP7000, kAllKinds);
  EXPECT_EQ(family.OnHostSendAll(&comms, file.c_str()), 0);
  EXPECT_EQ(Order(Packets(), 'U'), (std::vector<int>{120, 29}));
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(SystemXmlHost, AFailedClearSendsNothing)
{
  CSIS_00002& source = System(gen::kP7000, 0, kAllKinds);
  source.Data() = SampleDatabaseSystem();
  const std::string file = Save(source, "send.xml");
  // The first clear, of all carcass data, fails.
  scale.SetReplyStatus(58, -1200);
  CSIS_P7000& family = XmlHostFamily(gen::kP7000, kAllKinds, 1);
  EXPECT_NE(family.OnHostSendAll(&comms, file.c_str()), 0);
  EXPECT_TRUE(Order(Packets(), 'U').empty());
}

} // namespace
