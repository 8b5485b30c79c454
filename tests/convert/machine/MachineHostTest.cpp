// Machine data between files and the simulated scale on 127.0.0.1: receives
// into database files (each reply a row, the fixed keyboards beside them)
// and into XML files, sends of both kinds of file with their golden
// payloads, the checks that stop a send before anything goes, and failures
// that are recorded per table or leave no file.
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/machine/MachineFixedKeyboards.h"
#include "convert/machine/MachineRows.h"
#include "convert/machine/MachineXmlFamily.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/convert/machine/MachineTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <QByteArray>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;
using Bytes8 = std::vector<BYTE>;

// Both timeouts use this value, so a case with a silent scale ends soon.
constexpr DWORD kShortWait = 300;

// One packet as the scale got it, split into the decoded header and the bytes behind it.
struct Packet {
  HostHeader header;
  QByteArray body;
};

Packet Decode(const QByteArray& raw)
{
  Packet p;
  // A packet shorter than the minimum comes back with an empty body and a default header, so
  // callers need no length check of their own.
  if (raw.size() >= fakescale::kMinPacket) {
    if (const auto header = HostHeader::Decode(raw.constData() + fakescale::kLeadBytes))
      p.header = *header;
    p.body = raw.mid(fakescale::kMinPacket);
  }
  return p;
}

// Copies the bytes from the given offset to the end. The offset must not be larger than the size,
// or the length turns out wrong. KeepFixedKeyboards uses it to cut off the row key in front of a
// record.
QByteArray ToBytes(const Bytes8& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data()) + from, static_cast<qsizetype>(bytes.size() - from));
}

Bytes8 FromBytes(const QByteArray& bytes)
{
  return Bytes8(bytes.begin(), bytes.end());
}

// The hot keys as a scale keeps them: State in its order.
QByteArray ScaleHotKeys(char order)
{
  // Two hot keys of 6 bytes: a two byte State and four single bytes. Only State depends on the
  // byte order, and 0x1234 and 0xABCD read differently when their bytes are swapped.
  std::vector<BYTE> table(12, 0);
  machine::SetHotKey(table, 0, {0x1234, 1, 2, 3, 4});
  machine::SetHotKey(table, 1, {0xABCD, 5, 6, 7, 8});
  return ToBytes(machine::PackHotKeys(table, order));
}

QByteArray Menus(std::size_t count)
{
  // Even places hold 1 and odd places 0, so a table shifted by one byte would not compare equal.
  // An odd count ends in a 1: 25 bytes hold 13 ones.
  QByteArray menus(static_cast<qsizetype>(count), '\0');
  for (qsizetype i = 0; i < menus.size(); i += 2)
    menus[i] = 1;
  return menus;
}

class MachineHostTest : public MachineFixture {
protected:
  void SetUp() override
  {
    // The base fixture is set up first. The scale is started with port 0, so the real port is
    // known only afterwards and is read back before the connection is made.
    MachineFixture::SetUp();
    ASSERT_TRUE(scale.StartHostProtocol(0));
    comms.SetHostPort(scale.HostProtocolPort());
    comms.SetWaitTimeout(kShortWait);
    comms.SetBusyPause(1);
    comms.SetBusyWaitTimeout(kShortWait);
    ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
  }

  // The scale and the connection must use the same order, so a test changes both through this one
  // call.
  void UseByteOrder(char order)
  {
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // Gives a family for the generation and byte order, with its failures going to the fixture's
  // map. The map is not emptied here, so a test that makes several calls clears it where old
  // entries would mislead.
  template <class Family = CMAC_P4000>
  Family& Connected(int index, char order)
  {
    Family& family = Machine<Family>(index, 1, order);
    family.SetCommsErrorMap(&m_failures);
    return family;
  }

  // The machine tables of a scale of generation index.
  void KeepTables(int index, char order)
  {
    // The packed record depends on the generation as well as on the byte order, so the tables have
    // to be kept again when either changes.
    scale.SetTable(24, ToBytes(machine::PackMachineParams(SampleParams(), index, order)));
    // The length is given because the bytes contain zeros, which would end a plain string. These
    // are two keys of 9 bytes: function 7 with value 0x0102 and function 0x2B with value 9. The
    // values stand high byte first in both byte orders.
    scale.SetTable(26, QByteArray("\x07\x00\x00\x00\x00\x00\x00\x01\x02\x2B\x00\x00\x00\x00\x00\x00\x00\x09", 18));
    // Two operator keys of 3 bytes, type, code and status: dedicated key 0 with status 1, and
    // function 205 (0xCD) with status 2.
    scale.SetTable(107, QByteArray("\x03\x00\x01\x04\xCD\x02", 6));
    scale.SetTable(93, ScaleHotKeys(order));
    // The menus take 28 bytes from P5200 on and 25 before.
    scale.SetTable(94, Menus(index >= gen::kP5200 ? 28 : 25));
  }

  // The scale's fixed keyboards, read one after the other within their kind.
  void KeepFixedKeyboards(const std::vector<keyboard::COMBINED>& keyboards, char order)
  {
    // The scale finds a keyboard by a 10 byte key: 9 bytes that select the kind and one character
    // for the place within it. When no further record follows, it answers with kNoData, which ends
    // the series.
    fakescale::SeriesTable series;
    series.keyLength = static_cast<int>(keyboard::kKeySize + keyboard::kTemplateSize);
    series.indexOffset = 9;
    series.indexWidth = 1;
    series.selectorLength = 9;
    series.endStatus = CHComms::kNoData;
    series.keyFromRecord = static_cast<int>(keyboard::kTemplateSize);
    // Filing starts over with each call. The P6000 test calls this a second time with no keyboards
    // and expects to receive none.
    scale.SetTable(keyboard::kKeyboardTable, QByteArray());
    scale.SetSeriesTable(keyboard::kKeyboardTable, series);
    for (const keyboard::COMBINED& k : keyboards) {
      std::vector<BYTE> key(keyboard::kKeySize, 0);
      keyboard::PackKey(keyboard::MaxRangeKey(keyboard::kFixedKind), order, key);
      // The ID is added as a decimal digit, so ID 2 is filed behind the 9 bytes as "2". The index
      // is one character wide, so IDs must stay below 10.
      QByteArray filed = ToBytes(key).left(9);
      filed.append(QByteArray::number(k.Template.ID));
      // The record is kept from the template on, without the row key that PackKeyboardRecord puts
      // in front.
      scale.SetRecord(keyboard::kKeyboardTable, filed,
                      ToBytes(keyboard::PackKeyboardRecord(keyboard::RowKeyOf(k.Template), k.Template, k.Buttons, order),
                              keyboard::kTemplateAt));
    }
  }

  static keyboard::COMBINED SmallFixed(DWORD id)
  {
    keyboard::COMBINED k;
    k.Template.ID = id;
    k.Template.Type = keyboard::kFixedKeyboard;
    // Button 0 is not counted, so 2 goes with a list of three buttons.
    k.Template.NumberOfButtons = 2;
    k.Buttons.assign(3, keyboard::KEYSTRUC{});
    k.Buttons[1].Type = 12;
    k.Buttons[1].Val = 5;
    return k;
  }

  // The first packet of each request.
  std::vector<Packet> Requests()
  {
    std::vector<Packet> requests;
    for (const QByteArray& raw : scale.ReceivedPackets()) {
      Packet p = Decode(raw);
      if (p.header.blockNumber == 1)
        requests.push_back(p);
    }
    return requests;
  }

  std::vector<int> Commands()
  {
    std::vector<int> commands;
    for (const Packet& p : Requests())
      commands.push_back(p.header.command);
    return commands;
  }

  // Members are destroyed in reverse order, so the connection goes before the scale it talks to.
  FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
};

} // namespace

TEST_F(MachineHostTest, DatabaseReceiveKeepsEachReplyAsARow)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    KeepTables(gen::kP5000, order);
    // Drops the packets of the round before, so that Requests() below sees this receive alone.
    scale.ClearReceivedPackets();
    ASSERT_EQ(Connected(gen::kP5000, order).OnHostReceiveAll(&comms, Path("received.mdb").c_str()), 0);
    EXPECT_TRUE(m_failures.empty());

    const std::vector<Packet> requests = Requests();
    ASSERT_EQ(requests.size(), 5u);
    const int commands[] = {24, 26, 107, 93, 94};
    // The version in a request belongs to the table and not to the machine: a P5000 is asked for
    // tables 107 and 94 with 4000.
    const int cvns[] = {5000, 5000, 4000, 5000, 4000};
    for (std::size_t i = 0; i < requests.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(requests[i].header.command, commands[i]);
      EXPECT_EQ(requests[i].header.cvn, cvns[i]);
      // 'Q' asks for a table. The sends further down carry 'U'.
      EXPECT_EQ(requests[i].header.action, 'Q');
      EXPECT_EQ(requests[i].header.destinationId, 253);
      EXPECT_TRUE(requests[i].body.isEmpty());
    }

    const MachineDbFile file = ReadMachineDb(Path("received.mdb"));
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.Commands(), (std::vector<short>{24, 26, 107, 93, 94}));
    for (const MachineRow& row : file.machine) {
      SCOPED_TRACE(row.command);
      EXPECT_EQ(row.endian, std::string(1, order));
      EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
      // The reply is stored byte for byte, without conversion. The row's endian field tells a
      // later load how to read it.
      EXPECT_EQ(ToBytes(row.Payload()), scale.Table(row.command));
    }

    // The file loads as the scale's data.
    auto& loaded = Machine<CMAC_P4100>(gen::kP5000);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("received.mdb").c_str(), 'D', nullptr, 1), 0);
    // The expected values are the same in both rounds, although the stored bytes differ, so this
    // covers the conversion on loading.
    EXPECT_EQ(loaded.MachineParams().m_nTraceCode, 0x01020304u);
    EXPECT_EQ(loaded.MachineParams().m_nPrinter2PrintSpeed, 0x0506);
    EXPECT_EQ(machine::HotKeyOf(loaded.HotKeys(), 1).m_nState, 0xABCD);
    ASSERT_EQ(loaded.DedicatedKeys().size(), 2u);
    EXPECT_EQ(loaded.DedicatedKeys()[0].m_nValue, 0x0102u);
    EXPECT_EQ(loaded.OperatorKeys().size(), 2u);
  }
}

TEST_F(MachineHostTest, FromP5200TheFixedKeyboardsComeBesideTheTables)
{
  UseByteOrder('N');
  KeepTables(gen::kP6000, 'N');
  KeepFixedKeyboards({SmallFixed(2), SmallFixed(3)}, 'N');
  ASSERT_EQ(Connected(gen::kP6000, 'N').OnHostReceiveAll(&comms, Path("received.mdb").c_str()), 0);
  const std::vector<int> commands = Commands();
  // The size is checked first because begin() + 4 below would be invalid on a shorter list.
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 4), (std::vector<int>{24, 26, 93, 94}));
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 107), 0) << "the operator keys live in the keyboards";
  // Each request brings one keyboard. The third is answered with kNoData, which ends the series
  // and does not count as a failure.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 120), 3) << "two keyboards and the end of them";

  const MachineDbFile file = ReadMachineDb(Path("received.mdb"));
  EXPECT_EQ(file.Commands(), (std::vector<short>{24, 26, 93, 94}));
  ASSERT_EQ(file.keyboards.size(), 2u);
  EXPECT_EQ(file.keyboards[0].command, 120);

  // A scale without fixed keyboards gives none: the receive is good.
  KeepFixedKeyboards({}, 'N');
  ASSERT_EQ(Connected(gen::kP6000, 'N').OnHostReceiveAll(&comms, Path("none.mdb").c_str()), 0);
  EXPECT_TRUE(ReadMachineDb(Path("none.mdb")).keyboards.empty());
}

TEST_F(MachineHostTest, ReceiveFailures)
{
  UseByteOrder('N');
  struct Case {
    const char* what;
    int refused;     // table answering -1200
    int shortTable;  // table whose record is one byte short
    int silent;      // requests lost from the start
    int result;
    std::vector<short> rows; // none: no file
    std::vector<int> requests;
  };
  // Table 24 is the one the file can't do without. If it is refused or short, the remaining tables
  // are still asked for, but the result is the error and no file is written. A refused table 93
  // just leaves its row out, and the result stays 0. If the scale is gone, the receive ends with
  // kNoValidReply.
  const Case cases[] = {
    {"the hot keys refused", 93, 0, 0, 0, {24, 26, 107, 94}, {24, 26, 107, 93, 94}},
    {"the machine parameters refused", 24, 0, 0, -1200, {}, {24, 26, 107, 93, 94}},
    {"the machine parameters short", 0, 24, 0, kHostShortReply, {}, {24, 26, 107, 93, 94}},
    {"the scale gone", 0, 0, 20, CHComms::kNoValidReply, {}, {24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the full tables back, since an earlier case may have left table 24 short.
    KeepTables(gen::kP5000, 'N');
    // The 54 bytes fit the P5000 machine parameters. A case that shortens another table needs a
    // length of its own.
    if (c.shortTable != 0)
      scale.SetTable(c.shortTable, scale.Table(c.shortTable).left(54));
    // Takes back the refusal of the case before. Tables 93 and 24 are the ones refused here, so a
    // case with another table has to be reset here too.
    scale.SetReplyStatus(93, 0);
    scale.SetReplyStatus(24, 0);
    if (c.refused != 0)
      scale.SetReplyStatus(c.refused, -1200);
    scale.ClearFaults();
    if (c.silent != 0) {
      // The retry count stays set, so a case added after this one would run with it as well.
      comms.SetPacketRetries(1);
      scale.InjectFault(fakescale::Fault::Silent, c.silent);
    }
    scale.ClearReceivedPackets();
    m_failures.clear();
    // A file is already there before each receive. After a failure it must be unchanged, and after
    // a success it must be replaced.
    WriteAll(Path("received.mdb"), "the old file");
    EXPECT_EQ(Connected(gen::kP5000, 'N').OnHostReceiveAll(&comms, Path("received.mdb").c_str()), c.result);
    if (c.silent == 0) {
      EXPECT_EQ(Commands(), c.requests);
    }
    if (c.rows.empty()) {
      EXPECT_EQ(ReadAll(Path("received.mdb")), "the old file");
    } else {
      EXPECT_EQ(ReadMachineDb(Path("received.mdb")).Commands(), c.rows);
    }
    // One entry in the folder means that no half written or temporary file stays behind, whether
    // the receive worked or not.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"received.mdb"}));
    if (c.refused != 0) {
      // Failures are filed by table number. The count is checked first because at() throws when
      // the entry is absent.
      ASSERT_EQ(m_failures.count(static_cast<WORD>(c.refused)), 1u);
      EXPECT_EQ(m_failures.at(static_cast<WORD>(c.refused)).result, -1200);
    }
  }
  scale.ClearFaults();
}

TEST_F(MachineHostTest, DatabaseSendGoesRowByRow)
{
  UseByteOrder('N');
  const Bytes8 record = machine::PackMachineParams(SampleParams(), gen::kP6000, 'N');
  const Bytes8 hot = FromBytes(ScaleHotKeys('N'));
  const Bytes8 menus = FromBytes(Menus(28));
  std::vector<machine::DEDICATED_KEY> keys;
  // The entries are of type 4 and refer to no dedicated key, so an empty key list is enough.
  const std::vector<keyboard::COMBINED> fixed =
    machine::BuildFixedKeyboards(std::vector<machine::OPERATOR_KEY>(10, machine::OPERATOR_KEY{4, 211, 0}), keys);
  MachineRow keyboardRow = RowOf(120, 5200, {});
  // The record already begins with its own head area, so it replaces the whole data of the row and
  // not just the payload.
  keyboardRow.data = machine::FixedKeyboardRecord(fixed[0], 'N');
  keyboardRow.destId = 253;
  WriteMachineDb(Path("send.mdb"), gen::kP6000, {RowOf(24, 6000, record), RowOf(93, 5300, hot), RowOf(94, 5200, menus)},
                 {keyboardRow});

  ASSERT_EQ(Connected(gen::kP6000, 'N').OnHostSendAll(&comms, Path("send.mdb").c_str()), 0);
  const std::vector<Packet> requests = Requests();
  ASSERT_GE(requests.size(), 4u);
  const int commands[] = {24, 93, 94, 120};
  // The version sent is the one in the row: the hot keys go out as 5300 although the file is a
  // P6000 one.
  const int cvns[] = {6000, 5300, 5200, 5200};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].header.command, commands[i]);
    EXPECT_EQ(requests[i].header.cvn, cvns[i]);
    EXPECT_EQ(requests[i].header.action, 'U');
    EXPECT_EQ(requests[i].header.destinationId, 253);
  }
  EXPECT_EQ(scale.Table(24), ToBytes(record));
  EXPECT_EQ(scale.Table(93), ToBytes(hot));
  EXPECT_EQ(scale.Table(94), ToBytes(menus));

  // A refused table: every row goes, the first failure is the answer.
  scale.SetReplyStatus(93, -1200);
  scale.ClearReceivedPackets();
  EXPECT_EQ(Connected(gen::kP6000, 'N').OnHostSendAll(&comms, Path("send.mdb").c_str()), -1200);
  // Table 93 is the second of the four rows, so four requests show that the send went on after the
  // refusal.
  EXPECT_GE(Requests().size(), 4u);
  EXPECT_EQ(m_failures.at(93).result, -1200);
  scale.SetReplyStatus(93, 0);

  // Nothing to send.
  WriteMachineDb(Path("empty.mdb"), gen::kP6000, {});
  scale.ClearReceivedPackets();
  // An empty file has its own answer, -9999, and the scale sees no packet.
  EXPECT_EQ(Connected(gen::kP6000, 'N').OnHostSendAll(&comms, Path("empty.mdb").c_str()), -9999);
  EXPECT_TRUE(scale.ReceivedPackets().isEmpty());
}

TEST_F(MachineHostTest, ASendStopsBeforeAnythingGoesOnBadRows)
{
  UseByteOrder('N');
  const Bytes8 record = machine::PackMachineParams(SampleParams(), gen::kP6000, 'N');
  MachineRow longer = RowOf(94, 5200, Bytes8(28, 1));
  longer.dataSize = 60;
  MachineRow headless = RowOf(94, 5200, {});
  headless.data.resize(10);
  MachineRow keyboardRow = RowOf(120, 5200, Bytes8(60, 0), "H");
  struct Case {
    const char* what;
    std::vector<MachineRow> rows;
    std::vector<MachineRow> keyboards;
  };
  // A good row for table 24 stands first in each case. Since the scale must receive nothing, the
  // rows and keyboards have to be checked before the first one goes out, not one by one during the
  // send.
  const Case cases[] = {
    {"a row of another byte order", {RowOf(24, 6000, record), RowOf(94, 5200, Bytes8(28, 1), "H")}, {}},
    {"a row whose size says more than it holds", {RowOf(24, 6000, record), longer}, {}},
    {"a row without its header area", {RowOf(24, 6000, record), headless}, {}},
    {"a keyboard of another byte order", {RowOf(24, 6000, record)}, {keyboardRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMachineDb(Path("bad.mdb"), gen::kP6000, c.rows, c.keyboards);
    scale.ClearReceivedPackets();
    EXPECT_EQ(Connected(gen::kP6000, 'N').OnHostSendAll(&comms, Path("bad.mdb").c_str()),
              CCancelException::kHostMsgBadData);
    EXPECT_TRUE(scale.ReceivedPackets().isEmpty());
  }
}

TEST_F(MachineHostTest, XmlReceiveWritesTheFileFromTheReplies)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    KeepTables(gen::kP7100, order);
    KeepFixedKeyboards({SmallFixed(2)}, order);
    scale.ClearReceivedPackets();
    ASSERT_EQ(Connected<CMAC_P7000>(gen::kP7100, order).OnHostReceiveAll(&comms, Path("received.xml").c_str()), 0);
    const std::vector<Packet> requests = Requests();
    // Requests for the keyboards follow these three, so the count is a lower limit.
    ASSERT_GE(requests.size(), 3u);
    const int commands[] = {24, 93, 94};
    const int cvns[] = {6300, 5300, 5200};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(requests[i].header.command, commands[i]);
      EXPECT_EQ(requests[i].header.cvn, cvns[i]);
      EXPECT_EQ(requests[i].header.action, 'Q');
    }

    auto& loaded = Machine<CMAC_P7000>(gen::kP7100);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("received.xml").c_str(), 'D', nullptr, 1), 0);
    // The sample is packed and unpacked once for P7100, so the comparison uses what that record
    // can carry and not fields it leaves out. The order 'I' has no effect on the result, because
    // it is the same both ways.
    machine::MACHINE_PARAMS expected{};
    machine::UnpackMachineParams(machine::PackMachineParams(SampleParams(), gen::kP7100, 'I'), gen::kP7100, 'I',
                                 expected);
    EXPECT_TRUE(SameParams(loaded.MachineParams(), expected));
    EXPECT_EQ(machine::HotKeyOf(loaded.HotKeys(), 0).m_nState, 0x1234);
    EXPECT_EQ(machine::HotKeyOf(loaded.HotKeys(), 1).m_nState, 0xABCD);
    // The scale sent 12 bytes, but the loaded table has its full length of 255 hot keys of 6
    // bytes.
    EXPECT_EQ(loaded.HotKeys().size(), 1530u);
    EXPECT_EQ(ToBytes(loaded.CustomMenus()), Menus(28));
    auto* keyboards = dynamic_cast<CKEY_P5200*>(m_converter->GetKeyboardBaseClass());
    ASSERT_NE(keyboards, nullptr);
    EXPECT_EQ(keyboards->Bucket().size(), 1u);
  }

  // Without the machine parameters there is no file; a failed table is recorded.
  UseByteOrder('N');
  KeepTables(gen::kP7100, 'N');
  // Table 24 is required for the XML file too: the receive gives back its error and the old file
  // stays as it was.
  scale.SetReplyStatus(24, -1200);
  WriteAll(Path("received.xml"), "the old file");
  EXPECT_EQ(Connected<CMAC_P7000>(gen::kP7100, 'N').OnHostReceiveAll(&comms, Path("received.xml").c_str()), -1200);
  EXPECT_EQ(ReadAll(Path("received.xml")), "the old file");
  EXPECT_EQ(m_failures.at(24).result, -1200);
  scale.SetReplyStatus(24, 0);
  scale.SetReplyStatus(93, -1200);
  // Removes the entry for table 24, so the map holds what the next receive records.
  m_failures.clear();
  ASSERT_EQ(Connected<CMAC_P7000>(gen::kP7100, 'N').OnHostReceiveAll(&comms, Path("received.xml").c_str()), 0);
  EXPECT_EQ(m_failures.at(93).result, -1200);
  // With the hot keys refused the file is still written in full, with zeros in their place.
  // Counting from 0, Ref 254 is the last of the 255 hot keys.
  EXPECT_NE(ReadAll(Path("received.xml")).find("<ManagerHotkey Ref=\"254\" State=\"0\""), std::string::npos);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"received.xml"}));
}

TEST_F(MachineHostTest, XmlSendGoesTableByTable)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    auto& m = Machine<CMAC_P7000>(gen::kP7200, 1, order);
    m.MachineParams() = SampleParams();
    // Two hot keys are set here, but the file is written with the full table, which shows in what
    // the scale gets below.
    std::vector<BYTE> hot(12, 0);
    machine::SetHotKey(hot, 0, {0x1234, 1, 2, 3, 4});
    machine::SetHotKey(hot, 1, {0xABCD, 5, 6, 7, 8});
    m.HotKeys() = hot;
    m.CustomMenus() = FromBytes(Menus(28));
    // The file to send is made by the family's own save, so this test also covers the way from the
    // object through XML to the scale.
    ASSERT_EQ(m.OpenFileToSaveTo(Path("send.xml").c_str(), nullptr, 0), 1);

    scale.ClearReceivedPackets();
    ASSERT_EQ(Connected<CMAC_P7000>(gen::kP7200, order).OnHostSendAll(&comms, Path("send.xml").c_str()), 0);
    const std::vector<Packet> requests = Requests();
    // Exactly three requests, because no keyboards were put into this file.
    ASSERT_EQ(requests.size(), 3u);
    const int commands[] = {24, 93, 94};
    const int cvns[] = {7200, 5300, 5200};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(requests[i].header.command, commands[i]);
      EXPECT_EQ(requests[i].header.cvn, cvns[i]);
      EXPECT_EQ(requests[i].header.action, 'U');
      EXPECT_EQ(requests[i].header.destinationId, 253);
    }
    EXPECT_EQ(scale.Table(24), ToBytes(machine::PackMachineParams(SampleParams(), gen::kP7200, order)));
    QByteArray hotOnScale = ScaleHotKeys(order);
    // The 12 bytes of the two hot keys are followed by 1518 zeros, which fill the table to 1530
    // bytes.
    hotOnScale.append(QByteArray(1530 - 12, '\0'));
    EXPECT_EQ(scale.Table(93), hotOnScale);
    EXPECT_EQ(scale.Table(94), Menus(28));
  }

  // A refused table: the others go, the first failure is the answer.
  scale.SetReplyStatus(24, -1200);
  scale.ClearReceivedPackets();
  // The loop ended with order 'H', so the connection still uses it, and send.xml is the file of
  // that last round.
  EXPECT_EQ(Connected<CMAC_P7000>(gen::kP7200, 'H').OnHostSendAll(&comms, Path("send.xml").c_str()), -1200);
  // Table 24 is refused first, and 93 and 94 still follow it.
  EXPECT_EQ(Commands(), (std::vector<int>{24, 93, 94}));
  scale.SetReplyStatus(24, 0);

  // A database file of P6400 goes through the database send.
  UseByteOrder('N');
  WriteMachineDb(Path("p6400.mdb"), gen::kP6400,
                 {RowOf(24, 6000, machine::PackMachineParams(SampleParams(), gen::kP6400, 'N'))});
  scale.ClearReceivedPackets();
  // The P7000 family takes the database file as well. It has a single row, so one request goes
  // out.
  EXPECT_EQ(Connected<CMAC_P7000>(gen::kP7000, 'N').OnHostSendAll(&comms, Path("p6400.mdb").c_str()), 0);
  EXPECT_EQ(Commands(), (std::vector<int>{24}));
}
