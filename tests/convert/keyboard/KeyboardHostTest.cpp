// Key layouts between files and the simulated scale on 127.0.0.1: receives
// of fixed and touch keyboards into database and XML files (replies of many
// blocks, both byte orders, the LK series), sends of both kinds of file with
// their golden records, the checks that stop a send before anything goes,
// failures that leave no file, and the resets of fixed keyboards.
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "platform/xml/XmlReader.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <span>
#include <string>

namespace {

using namespace tztest;
using namespace keyboard;
using fakescale::FakeScale;
using fakescale::HostHeader;

// The wait handed to ConnectToScale. The test of a receive that breaks off has to sit through
// requests that get no reply, so this value bears on how long it runs.
constexpr DWORD kShortWait = 300;

// The scale's record of a keyboard: its head and buttons (what follows the key).
QByteArray ScaleRecord(const COMBINED& k, char order)
{
  // The packed row begins with header and key; cutting at kTemplateAt leaves the head and the
  // buttons, which is the part a reply is compared by.
  return ToBytes(PackKeyboardRecord(RowKeyOf(k.Template), k.Template, k.Buttons, order), kTemplateAt);
}

QByteArray KeyBytes(const KEYBOARDKEY& key, char order)
{
  // The buffer must have its full size before PackKey writes into it. The result is ten bytes: two
  // IDs of four bytes, the kind and the index.
  std::vector<BYTE> bytes(kKeySize, 0);
  PackKey(key, order, bytes);
  return ToBytes(bytes);
}

// Joins a simulated scale, a live link to it and the map in which a family records its failures. A
// test sets the byte order, puts keyboards on the scale or saves a file, runs a transfer through a
// family from Connected, and then compares the packets the scale received and the file that came
// out.
class KeyboardHost : public KeyboardFixture {
protected:
  void SetUp() override
  {
    KeyboardFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a scale that
    // did not start or a link that was not made.
    ASSERT_TRUE(scale.StartHostProtocol(0));
    ASSERT_TRUE(ConnectToScale(comms, scale, kShortWait));
  }

  void UseByteOrder(char order)
  {
    // Both ends have to change together. Records put on the scale and the family that talks to it
    // must be given the same order too, since neither is converted here.
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  void KeepOnScale(const std::vector<const COMBINED*>& keyboards, char order)
  {
    scale.SetSeriesTable(kKeyboardTable, KeyboardSeries());
    for (const COMBINED* k : keyboards) {
      // Any type other than the fixed one is filed as a touch keyboard.
      const BYTE kind = k->Template.Type == kFixedKeyboard ? kFixedKind : kTouchKind;
      // The first nine key bytes are the same for all keyboards of a kind, so the ID in decimal
      // digits is put behind them to keep the records apart: touch keyboards 20 and 21 end in "20"
      // and "21" and do not overwrite each other.
      QByteArray filed = KeyBytes(MaxRangeKey(kind), order).left(9);
      filed.append(QByteArray::number(k->Template.ID));
      scale.SetRecord(kKeyboardTable, filed, ScaleRecord(*k, order));
    }
  }

  template <class Family = CKEY_P5200>
  Family& Connected(int index, char order, int scaleType = 0)
  {
    Family& family = Keys<Family>(index, 0, order, scaleType);
    // Without this the transfer's failures would not reach m_failures, and the checks on that map
    // would say nothing.
    family.SetCommsErrorMap(&m_failures);
    return family;
  }

  // The requests of a transfer, one per record (the later blocks of a reply left out).
  std::vector<HostPacket> Requests()
  {
    std::vector<HostPacket> requests;
    // The scale's list runs on over several transfers, so a test that makes more than one clears
    // it before each; otherwise the counts would include earlier requests.
    for (const QByteArray& raw : scale.ReceivedPackets()) {
      HostPacket p = DecodeHostPacket(raw);
      if (p.header.blockNumber == 1)
        requests.push_back(p);
    }
    return requests;
  }

  // Members are destroyed in reverse order, so the link goes before the scale it is connected to.
  FakeScale scale;
  CHComms comms;
  // Keyed by table number. Entries stay until a test clears them.
  CommsErrorMap m_failures;
};

COMBINED SmallTouch(DWORD id)
{
  // The last argument is the highest position, not the count: 1 declares positions 0 and 1. The
  // number on the button follows from the ID (200 for keyboard 20, 210 for 21), so swapped replies
  // show up.
  return *Keyboard(id, 1, "Veg", {Button(0, 0), Button(1, id * 10, 1)}, 1);
}

} // namespace

TEST_F(KeyboardHost, DatabaseReceiveKeepsEachReplyAsARow)
{
  const COMBINED fixed = *FixedKeyboard();
  const COMBINED veg = SmallTouch(20);
  const COMBINED fruit = SmallTouch(21);
  // Both rounds receive into the same path, so the second also shows that an existing file is
  // replaced: three rows are expected again, not six.
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    KeepOnScale({&fixed, &veg, &fruit}, order);
    scale.ClearReceivedPackets();
    const std::string path = Path("received.mdb");
    ASSERT_EQ(Connected(gen::kP6000, order).OnHostReceiveAll(&comms, path.c_str()), 0);
    EXPECT_TRUE(m_failures.empty());

    // Fixed keyboards from index 0 until the scale has no further one, then the touch keyboards.
    const std::vector<HostPacket> requests = Requests();
    ASSERT_EQ(requests.size(), 5u);
    // Each kind costs one request more than it has keyboards, because the end shows only when the
    // scale has no further one: 1 + 1 for the fixed kind at 253 and 2 + 1 for the touch kind at
    // 254, five in all.
    const int destinations[] = {253, 253, 254, 254, 254};
    const int indexes[] = {0, 1, 0, 1, 2};
    for (std::size_t i = 0; i < requests.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(requests[i].header.command, kKeyboardTable);
      EXPECT_EQ(requests[i].header.action, 'Q');
      EXPECT_EQ(requests[i].header.cvn, 5300);
      EXPECT_EQ(requests[i].header.destinationId, destinations[i]);
      ASSERT_EQ(requests[i].body.size(), 104) << "55 prefix bytes and a button's data area";
      // Successive requests differ in the index byte alone; the ID fields keep the widest range
      // throughout.
      KEYBOARDKEY key = MaxRangeKey(destinations[i] == 253 ? kFixedKind : kTouchKind);
      key.Index = static_cast<BYTE>(indexes[i]);
      EXPECT_EQ(requests[i].body.left(10), KeyBytes(key, order));
    }

    const KeyboardFile file = ReadKeyboardFile(path);
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.type, 'G');
    const COMBINED* expected[] = {&fixed, &veg, &fruit};
    for (std::size_t i = 0; i < 3; ++i) {
      const KeyboardRow& row = file.rows[i];
      EXPECT_EQ(row.command, 120);
      EXPECT_EQ(row.endian, std::string(1, order));
      EXPECT_EQ(row.srcId, i == 0 ? 253 : 254) << "the reply came from the id addressed";
      EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
      // The comparison starts behind the key, so it covers the head and buttons exactly as the
      // scale sent them.
      EXPECT_EQ(ToBytes(row.data, kTemplateAt), ScaleRecord(*expected[i], order));
    }

    CKEY_P5200& loader = Keys(gen::kP6000);
    // m_converter loads into the family that Keys has just returned, so Keys must be called first.
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), 0);
    ASSERT_EQ(loader.Bucket().size(), 3u);
    EXPECT_TRUE(SameKeyboard(*loader.Bucket().at(KeyboardBucketKey(2, 3)), fixed));
    EXPECT_TRUE(SameKeyboard(*loader.Bucket().at(KeyboardBucketKey(21, 1)), fruit));
  }
}

TEST_F(KeyboardHost, XmlReceiveWritesTheSectionOfWhatCame)
{
  const COMBINED fixed = *FixedKeyboard();
  const COMBINED veg = SmallTouch(20);
  UseByteOrder('N');
  KeepOnScale({&fixed, &veg}, 'N');
  const struct {
    const char* what;
    int scaleType;
    std::size_t keyboards;
    std::size_t requests;
  } cases[] = {
    {"Q series: both kinds", 0, 2, 4},
    {"LK series: fixed keyboards only", 2, 1, 2},
  };
  // Fixed and touch each need one request for the keyboard and one that finds the end, which makes
  // four; the LK series asks for the fixed kind only and stops at two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    const std::string path = Path("received.xml");
    ASSERT_EQ(Connected(gen::kP7300, 'N', c.scaleType).OnHostReceiveAll(&comms, path.c_str()), 0);
    EXPECT_EQ(Requests().size(), c.requests);
    // 55 is the key of 10 bytes plus the head of 45. A database receive adds a button's 49 bytes
    // to that and sends 104.
    for (const HostPacket& p : Requests())
      EXPECT_EQ(p.body.size(), 55) << "the whole request after the header is prefix";
    XMLPROGRAMINFO info;
    ASSERT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, nullptr, 0));
    EXPECT_EQ(info.fileType, 'G');
    CKEY_P5200& loader = Keys(gen::kP7300);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), 0);
    ASSERT_EQ(loader.Bucket().size(), c.keyboards);
    // The database receive compares with the unchanged keyboard, since it keeps the reply's bytes
    // as they are. XML goes through the single buttons, so position 65 comes back empty.
    COMBINED expected = fixed;
    expected.Buttons[65] = KEYSTRUC{}; // an unused key is not written
    EXPECT_TRUE(SameKeyboard(*loader.Bucket().at(KeyboardBucketKey(2, 3)), expected));
  }
}

// A receive that breaks off writes no file and changes nothing; the
// failure is what it returns and what it records for the table.
TEST_F(KeyboardHost, AReceiveThatBreaksOffLeavesNoFile)
{
  const COMBINED fixed = *FixedKeyboard();
  const COMBINED veg = SmallTouch(20);
  UseByteOrder('N');
  const struct {
    const char* what;
    int index;
    const char* name;
  } cases[] = {{"database", gen::kP6400, "lost.mdb"}, {"XML", gen::kP7300, "lost.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeepOnScale({&fixed, &veg}, 'N');
    const std::string path = Path(c.name);
    // The old content is a marker: if the receive opened or replaced the target before all replies
    // were in, it would be gone.
    WriteAll(path, "old");
    CKEY_P5200& family = Connected(c.index, 'N');
    // The request for the second of the fixed keyboard's eight blocks gets no reply.
    scale.InjectFault(fakescale::Fault::None, 1);
    scale.InjectFault(fakescale::Fault::Silent, 10);
    comms.SetPacketRetries(1);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), CHComms::kNoValidReply);
    EXPECT_EQ(ReadAll(path), "old");
    EXPECT_TRUE(family.Bucket().empty());
    // Silent faults left in the queue would hit the next case at its first request, and the
    // lowered retry count would stay on the shared link.
    scale.ClearFaults();
    comms.SetPacketRetries(CHComms::kDefaultPacketRetries);
    // The short reply below is checked by an entry for the same table, which a leftover from here
    // would satisfy.
    m_failures.clear();
  }

  // A scale whose replies stop short of a keyboard's head.
  fakescale::SeriesTable plain;
  // A key of ten bytes, of which the first nine select the kind and the one at offset 9 is the
  // index.
  plain.keyLength = 10;
  plain.indexOffset = 9;
  plain.indexWidth = 1;
  plain.selectorLength = 9;
  plain.endStatus = CHComms::kNoData;
  scale.SetSeriesTable(kKeyboardTable, plain);
  // A head takes 45 bytes, so a record of 30 ends inside it.
  scale.SetRecord(kKeyboardTable, KeyBytes(MaxRangeKey(kFixedKind), 'N').left(9) + "2", QByteArray(30, '\x01'));
  const std::string path = Path("short.mdb");
  EXPECT_EQ(Connected(gen::kP6400, 'N').OnHostReceiveAll(&comms, path.c_str()), kHostShortReply);
  EXPECT_EQ(m_failures.count(kKeyboardTable), 1u);
  EXPECT_FALSE(ReadKeyboardFile(path).opened);
}

TEST_F(KeyboardHost, DatabaseSendPutsHeadsThenTheirButtons)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    // The saver only makes the file. Sending is done by a family fetched afterwards, so what goes
    // out comes from the file and not from this bucket.
    CKEY_P5200& saver = Keys(gen::kP6400, 0, order);
    saver.FillKEYBucket(Samples());
    const std::string path = Path("send.mdb");
    ASSERT_EQ(saver.OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
    scale.ClearReceivedPackets();
    ASSERT_EQ(Connected(gen::kP6400, order).OnHostSendAll(&comms, path.c_str()), 0);
    EXPECT_TRUE(m_failures.empty());

    const COMBINED fixed = *FixedKeyboard();
    const COMBINED touch = *TouchKeyboard();
    struct Expected {
      int command;
      int destination;
      QByteArray body;
    };
    const auto head = [&](const COMBINED& k) -> QByteArray {
      KEYBOARD_TEMPLATE t = k.Template;
      // A head goes out declaring no buttons, whatever the row says; the buttons follow as records
      // of their own.
      t.NumberOfButtons = 0;
      std::vector<BYTE> bytes(kTemplateSize, 0);
      PackTemplate(t, order, bytes);
      return KeyBytes(RowKeyOf(k.Template), order) + ToBytes(bytes);
    };
    const auto button = [&](const COMBINED& k, WORD position) -> QByteArray {
      std::vector<BYTE> bytes(kButtonRecordSize - kHeaderSize, 0);
      // A button record has its own seven-byte key (ID in four bytes, kind in one, position in
      // two), and the 49 bytes of the button start right behind it.
      PackButtonKey({k.Template.ID, RowKeyOf(k.Template).Kind, position}, order, bytes);
      PackButton(k.Buttons[position], order, std::span<BYTE>(bytes).subspan(7));
      return ToBytes(bytes);
    };
    // Each head must come before its buttons, and empty positions are not sent. Of the fixed
    // keyboard's 66 positions only 1 and 19 go, of the touch keyboard's six only 1 to 5, which
    // with two heads makes nine requests.
    const std::vector<Expected> expected = {
      {120, 253, head(fixed)},          {119, 253, button(fixed, 1)},     {119, 253, button(fixed, 19)},
      {120, 255, head(touch)},          {119, 255, button(touch, 1)},     {119, 255, button(touch, 2)},
      {119, 255, button(touch, 3)},     {119, 255, button(touch, 4)},     {119, 255, button(touch, 5)},
    };
    const std::vector<HostPacket> sent = Requests();
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(sent[i].header.command, expected[i].command);
      EXPECT_EQ(sent[i].header.action, 'U');
      EXPECT_EQ(sent[i].header.cvn, 6400);
      EXPECT_EQ(sent[i].header.destinationId, expected[i].destination);
      EXPECT_EQ(sent[i].body, expected[i].body);
    }
  }
}

// The fixed keyboard's position 19 as it goes on the wire.
TEST_F(KeyboardHost, AButtonRecordOnTheWire)
{
  UseByteOrder('N');
  CKEY_P5200& saver = Keys(gen::kP5200);
  KEYBucket bucket;
  // Position 0 is empty, so the send consists of the head and one button, the one at position 1.
  Put(bucket, Keyboard(2, 3, "F", {Button(0, 0), Button(12, 0x0102030405060708ULL, 9)}, 1));
  saver.FillKEYBucket(bucket);
  const std::string path = Path("one.mdb");
  ASSERT_EQ(saver.OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  ASSERT_EQ(Connected(gen::kP5200, 'N').OnHostSendAll(&comms, path.c_str()), 0);
  const std::vector<HostPacket> sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  // Read in order: ID 2, the fixed kind 01, position 1, then 0c for the 12, 09 for the 9 and the
  // eight-byte number with its high byte first. The 39 zeros fill the button up to 49 bytes, so
  // the body has 56.
  EXPECT_EQ(sent[1].body, QByteArray::fromHex("00000002" "01" "0001" "0c" "09" "0102030405060708") +
                            QByteArray(31, '\0') + QByteArray(8, '\0'));
  EXPECT_EQ(sent[1].header.cvn, 5200);
}

TEST_F(KeyboardHost, ARowThatCannotGoStopsTheSendBeforeAnythingGoes)
{
  UseByteOrder('N');
  const COMBINED touch = *TouchKeyboard();
  const std::vector<BYTE> good = PackKeyboardRecord(RowKeyOf(touch.Template), touch.Template, touch.Buttons, 'N');
  std::vector<BYTE> longer = good;
  // One byte more than the declared buttons need: the head is still whole, but the size no longer
  // fits.
  longer.push_back(0);
  // The two damaged files begin with a good row, and still nothing may be sent, so all rows have
  // to be checked before the first packet. A row of 60 bytes is too short, as header, key and head
  // need 76. A wrong button size is milder: the head goes alone and the send succeeds.
  const struct {
    const char* what;
    std::vector<KeyboardRow> rows;
    int result;
    std::size_t sent;
  } cases[] = {
    {"a row in another byte order", {{120, 6400, "N", 100, 255, -1, good, {}}, {120, 6400, "H", 100, 255, -1, good, {}}},
     CCancelException::kHostMsgBadData, 0},
    {"a row without a whole head", {{120, 6400, "N", 100, 255, -1, good, {}},
                                    {120, 6400, "N", 100, 255, -1, std::vector<BYTE>(60, 1), {}}},
     CCancelException::kHostMsgBadData, 0},
    {"no rows", {}, CHComms::kNoData, 0},
    {"buttons not as declared: the head alone", {{120, 6400, "N", 100, 255, -1, longer, {}}}, 0, 1},
  };
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes to a name of its own, so rows of an earlier case cannot be in its file.
    const std::string path = Path(("send" + std::to_string(++file) + ".mdb").c_str());
    WriteKeyboardFile(path, c.rows);
    scale.ClearReceivedPackets();
    EXPECT_EQ(Connected(gen::kP6400, 'N').OnHostSendAll(&comms, path.c_str()), c.result);
    EXPECT_EQ(Requests().size(), c.sent);
  }
}

// Every row goes even when the scale refuses some; the first refusal is the result.
TEST_F(KeyboardHost, ARefusedRecordDoesNotStopTheOthers)
{
  UseByteOrder('N');
  CKEY_P5200& saver = Keys(gen::kP6400);
  saver.FillKEYBucket(Samples());
  const std::string path = Path("send.mdb");
  ASSERT_EQ(saver.OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  // Only button records are refused; the two heads are still accepted. All nine requests go out,
  // seven of them refused, and the map holds one entry for the button table.
  scale.SetReplyStatus(kButtonTable, -1200);
  EXPECT_EQ(Connected(gen::kP6400, 'N').OnHostSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(Requests().size(), 9u);
  ASSERT_EQ(m_failures.count(kButtonTable), 1u);
  EXPECT_EQ(m_failures[kButtonTable].result, -1200);
}

TEST_F(KeyboardHost, XmlSendPutsEachHeadUnderItsKind)
{
  UseByteOrder('H');
  CKEY_P5200& saver = Keys(gen::kP7300, 0, 'H');
  saver.FillKEYBucket(Samples());
  const std::string path = Path("send.xml");
  // The XML file is saved through the converter, which takes the keyboards from the family filled
  // just above.
  ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'G', nullptr, 0), 1);
  scale.ClearReceivedPackets();
  ASSERT_EQ(Connected(gen::kP7300, 'H').OnHostSendAll(&comms, path.c_str()), 0);

  const std::vector<HostPacket> sent = Requests();
  // Fixed: its head and keys 1 and 19; touch: its head and positions 1 to 5.
  ASSERT_EQ(sent.size(), 9u);
  // In an XML send the key carries the range of the whole kind; a database send puts the
  // keyboard's own ID there.
  EXPECT_EQ(sent[0].body.left(10), KeyBytes(MaxRangeKey(kFixedKind), 'H'));
  EXPECT_EQ(sent[0].header.destinationId, 253);
  EXPECT_EQ(sent[0].header.cvn, 7300);
  EXPECT_EQ(sent[3].body.left(10), KeyBytes(MaxRangeKey(kTouchKind), 'H'));
  EXPECT_EQ(sent[3].header.destinationId, 255);
  std::vector<int> positions;
  // In order 'H' the low byte comes first: position 19 stands as 13 00 in bytes 5 and 6, behind
  // the four ID bytes and the kind. The size of the list also shows that no empty position went.
  for (const HostPacket& p : sent)
    if (p.header.command == kButtonTable)
      positions.push_back(quint8(p.body[5]) | (quint8(p.body[6]) << 8));
  EXPECT_EQ(positions, (std::vector<int>{1, 19, 1, 2, 3, 4, 5}));

  // A database file of the generation below goes the database way.
  CKEY_P5200& older = Keys(gen::kP6400, 0, 'H');
  older.FillKEYBucket(Samples());
  const std::string db = Path("send.mdb");
  ASSERT_EQ(older.OpenFileToSaveTo(db.c_str(), nullptr, 0), 1);
  scale.ClearReceivedPackets();
  // P7000 would use 5300 for its own records, so the 6400 expected below can only come from the
  // row.
  ASSERT_EQ(Connected(gen::kP7000, 'H').OnHostSendAll(&comms, db.c_str()), 0);
  EXPECT_EQ(Requests().size(), 9u);
  EXPECT_EQ(Requests()[0].header.cvn, 6400) << "a row goes with its own version";
}

TEST_F(KeyboardHost, ResetsClearTheFixedKeyboardsOfTheirCode)
{
  UseByteOrder('N');
  // The reply status steers the loop over the IDs. With -1153 it goes on and all four are sent;
  // with -1200 it ends after ID 2 and returns that status, unlike a send, which carries on after a
  // refusal. Code 30 at P6400 has no keyboard, so one clear with ID 0 goes out, and the reply
  // -1152 still counts as reset. Code 5 also sends ID 0 but reports kHostDataDeleted.
  const struct {
    const char* what;
    int index;
    int code;
    qint16 status;
    int result;
    std::vector<DWORD> cleared;
  } cases[] = {
    {"all models, P5200", gen::kP5200, 24, 0, kHostDataReset, {2, 3, 4, 5}},
    {"all models, P7000", gen::kP7000, 24, 0, kHostDataReset, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"a model the scale lacks counts as cleared", gen::kP5300, 24, -1153, kHostDataReset, {2, 3, 4, 5}},
    {"a refusal stops the rest", gen::kP5200, 24, -1200, -1200, {2}},
    {"model 8 from P7000", gen::kP7300, 30, 0, kHostDataReset, {8}},
    {"code 30 before P7000", gen::kP6400, 30, -1152, kHostDataReset, {0}},
    {"another code", gen::kP6400, 5, 0, kHostDataDeleted, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    // Set in every case, also to 0, because the status would otherwise carry over from the case
    // before.
    scale.SetReplyStatus(kKeyboardTable, c.status);
    CKEY_P5200& family = Connected(c.index, 'N');
    EXPECT_EQ(family.OnHostDeleteAll(&comms, c.code), c.result);
    const std::vector<HostPacket> sent = Requests();
    ASSERT_EQ(sent.size(), c.cleared.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].header.action, 'C');
      EXPECT_EQ(sent[i].header.destinationId, 253);
      // A clear consists of the key alone, with no head behind it. The same ID stands in both ID
      // fields, so each request names exactly one keyboard.
      EXPECT_EQ(sent[i].body, KeyBytes({c.cleared[i], c.cleared[i], kFixedKind, 0}, 'N'));
    }
  }
}
