// The fixed keyboards of P5200 from the operator keyboard and back: the old
// key functions, the buttons each operator entry gives, the three keyboard
// records with their golden heads, short operator keyboards, the dedicated
// keys taken back from the keyboards, and both ways through the files.
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/machine/MachineFixedKeyboards.h"
#include "platform/exceptions/InvalidArgException.h"
#include "tests/convert/machine/MachineTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;
using keyboard::COMBINED;
using keyboard::KEYSTRUC;
using machine::DEDICATED_KEY;
using machine::OPERATOR_KEY;
using Record = std::vector<BYTE>;

// A full operator keyboard of a scale with every model's keys (234
// positions): position p is the function key of code 211 unless set.
std::vector<OPERATOR_KEY> FullOperatorKeyboard()
{
  // Code 211 turns into type 46, so a position that a test leaves unset shows up as a 46 button.
  // The last button of keyboard 5 comes from position 232, so 234 entries fill the three keyboards
  // to their ends.
  return std::vector<OPERATOR_KEY>(234, OPERATOR_KEY{4, 211, 0});
}

// The count takes in button 0, while NumberOfButtons leaves it out: 118 gives 117. It must be at
// least 1, since 0 would wrap to 65535 in the WORD.
std::unique_ptr<COMBINED> FixedKeyboard(DWORD id, BYTE type, std::size_t buttons)
{
  auto k = std::make_unique<COMBINED>();
  k->Template.ID = id;
  k->Template.Type = type;
  k->Template.NumberOfButtons = static_cast<WORD>(buttons - 1);
  k->Buttons.assign(buttons, KEYSTRUC{});
  return k;
}

KEYSTRUC Key(BYTE type, ULONGLONG value)
{
  // The braces zero the other fields, so Status is 0 here.
  KEYSTRUC b{};
  b.Type = type;
  b.Val = value;
  return b;
}

class MachineFixedKeyboardTest : public MachineFixture {};

} // namespace

TEST_F(MachineFixedKeyboardTest, OldKeyFunctionsAndTheFunctionKeys)
{
  // Pairs of old function code and new button type. A 0 on the right means that the old code has
  // no new type. Code 224 keeps its number and so lies outside the 46 to 62 range checked below.
  const std::pair<BYTE, BYTE> moves[] = {
    {48, 50},  {52, 50},  {57, 50},  {198, 49}, {199, 53}, {200, 55}, {202, 48}, {203, 47}, {205, 54},
    {206, 56}, {207, 57}, {211, 46}, {212, 58}, {213, 62}, {214, 51}, {215, 52}, {220, 61}, {224, 224},
    {232, 59}, {236, 60}, {47, 0},   {58, 0},   {201, 0},  {204, 0},  {255, 0},  {0, 0},
  };
  for (const auto& [code, type] : moves)
    EXPECT_EQ(CMAC_P5200::OldFuncToNew(code), type) << int(code);
  // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
  for (int type = 0; type < 256; ++type)
    EXPECT_EQ(CMAC_P5200::IsFunctionOrNumeric(type), type >= 46 && type <= 62) << type;
}

TEST_F(MachineFixedKeyboardTest, EachOperatorEntryGivesItsButton)
{
  // The list is not const because the conversion writes to it: key 1 comes in with function 255
  // and is checked for 0 after the call.
  std::vector<DEDICATED_KEY> keys = {{12, 0x0102030405060708ull}, {255, 77}, {0, 0}};
  const std::vector<OPERATOR_KEY> entries = {
    {4, 205, 1}, // a function: Type 54, no value
    {4, 52, 2},  // a number: Type 50, the code as its value
    {6, 213, 3}, // type 6 as type 4
    {3, 0, 4},   // dedicated key 0
    {3, 1, 5},   // a key of function 255 reads as 0
    {5, 9, 6},   // no key
    {4, 201, 7}, // an old function without a new one
  };
  const std::vector<KEYSTRUC> buttons = machine::ButtonsFromOperatorKeys(entries, keys);
  ASSERT_EQ(buttons.size(), entries.size());
  // Line i belongs to entry i. The fifth one shows that clearing function 255 leaves the value 77
  // in place, so type 0 does not imply value 0.
  const struct {
    BYTE type;
    ULONGLONG value;
  } expected[] = {{54, 0}, {50, 52}, {62, 0}, {12, 0x0102030405060708ull}, {0, 77}, {0, 0}, {0, 0}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i].Type, expected[i].type);
    EXPECT_EQ(buttons[i].Val, expected[i].value);
    // The status is carried over even for the entries that give no key, such as {5, 9, 6}.
    EXPECT_EQ(buttons[i].Status, entries[i].m_nStatus);
  }
  EXPECT_EQ(keys[1].m_nFunction, 0) << "the key itself loses function 255";

  // With one key in the list, number 1 is the first one out of range. It must throw instead of
  // reading past the end.
  std::vector<DEDICATED_KEY> few = {{1, 1}};
  const std::vector<OPERATOR_KEY> beyond = {{3, 1, 0}};
  EXPECT_THROW(machine::ButtonsFromOperatorKeys(beyond, few), CInvalidArgException);
}

TEST_F(MachineFixedKeyboardTest, TheThreeKeyboardsWithTheirGoldenRecords)
{
  std::vector<OPERATOR_KEY> entries = FullOperatorKeyboard();
  std::vector<DEDICATED_KEY> keys = {{12, 0x0102030405060708ull}};
  // The changed positions sit on the edges of the keyboards: 0 is button 0 of keyboards 2 and 3,
  // 117 the last button of keyboard 3, 129 the first filled button of keyboard 5 and 232 its last.
  entries[0] = {3, 0, 9};
  entries[117] = {4, 52, 0};
  entries[129] = {4, 205, 0};
  entries[232] = {4, 224, 0};
  const std::vector<COMBINED> built = machine::BuildFixedKeyboards(entries, keys);
  ASSERT_EQ(built.size(), 3u);

  struct Case {
    DWORD id;
    const char* description;
    WORD buttons;
    std::size_t size;
  };
  // The size is a 76 byte head and 49 bytes for each button, with button 0 added to the count: 76
  // + 49 * 66 = 3310 and 76 + 49 * 118 = 5858.
  const Case cases[] = {{2, "Fixed 65", 65, 3310}, {3, "Fixed 117", 117, 5858}, {5, "Fixed TK", 104, 76 + 49 * 105}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    for (const char order : {'N', 'I'}) {
      SCOPED_TRACE(order);
      // With 'N' the numbers stand high byte first, with 'I' low byte first. Single bytes and the
      // description are the same in both.
      const bool big = order == 'N';
      const Record record = machine::FixedKeyboardRecord(built[i], order);
      ASSERT_EQ(record.size(), c.size);
      EXPECT_EQ(Record(record.begin(), record.begin() + 21), Record(21, 0));
      // FirstID and LastID are 2 in the three records whatever the keyboard's own ID, which
      // follows at offset 31.
      const Record two = big ? Record{0, 0, 0, 2} : Record{2, 0, 0, 0};
      Record head = two;                                  // 21 FirstID
      head.insert(head.end(), two.begin(), two.end());    // 25 LastID
      head.push_back(1);                                  // 29 Kind
      head.push_back(0);                                  // 30 Index
      const Record id = big ? Record{0, 0, 0, static_cast<BYTE>(c.id)} : Record{static_cast<BYTE>(c.id), 0, 0, 0};
      head.insert(head.end(), id.begin(), id.end());      // 31 ID
      // The name is padded with zeros to 31 bytes, so the next field starts at 35 + 31 = 66.
      Record description(31, 0);                          // 35 Description
      std::memcpy(description.data(), c.description, std::strlen(c.description));
      head.insert(head.end(), description.begin(), description.end());
      head.insert(head.end(), {3, 0, 0, 0});              // 66 Type, 67..69
      if (big)
        head.insert(head.end(), {0, static_cast<BYTE>(c.buttons)});
      else
        head.insert(head.end(), {static_cast<BYTE>(c.buttons), 0});
      head.insert(head.end(), {0, 0, 0, 0});              // 72 Reserved
      // The first 21 bytes were checked above, so the 55 bytes from 21 up to 76 complete the head.
      EXPECT_EQ(Record(record.begin() + 21, record.begin() + 76), head);
    }
  }

  // Keyboards 2 and 3 from position 0 on, keyboard 5 from position 129 on button 1.
  const Record big = machine::FixedKeyboardRecord(built[0], 'N');
  // Button 0 starts right behind the head: type, status, then the value in eight bytes, here high
  // byte first.
  EXPECT_EQ(Record(big.begin() + 76, big.begin() + 86), (Record{12, 9, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(built[0].Buttons[1].Type, 46);
  EXPECT_EQ(built[1].Buttons[117].Type, 50);
  EXPECT_EQ(built[1].Buttons[117].Val, 52u);
  // Button b of keyboard 5 takes position b + 128. Button 0 therefore has no position and stays
  // empty, and button 104 takes position 232.
  EXPECT_EQ(built[2].Buttons[0].Type, 0);
  EXPECT_EQ(built[2].Buttons[1].Type, 54);
  EXPECT_EQ(built[2].Buttons[104].Type, 224);
}

TEST_F(MachineFixedKeyboardTest, AShortOperatorKeyboardLeavesTheRestEmpty)
{
  std::vector<DEDICATED_KEY> keys;
  // No positions at all means no keyboards, while a short list below still gives the three of them
  // in full size.
  EXPECT_TRUE(machine::BuildFixedKeyboards({}, keys).empty());

  // Nothing is read past the last position (the sanitizers watch).
  const std::vector<OPERATOR_KEY> entries(10, OPERATOR_KEY{4, 211, 1});
  // Ten entries fill positions 0 to 9, so button 9 is the last one with a type and button 10 the
  // first empty one.
  const std::vector<COMBINED> built = machine::BuildFixedKeyboards(entries, keys);
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0].Buttons.size(), 66u);
  EXPECT_EQ(built[0].Buttons[9].Type, 46);
  EXPECT_EQ(built[0].Buttons[10].Type, 0);
  EXPECT_EQ(built[1].Buttons.size(), 118u);
  EXPECT_EQ(built[2].Buttons.size(), 105u);
  // Keyboard 5 starts at position 129, far behind the ten entries, so it is built without a single
  // key.
  for (const KEYSTRUC& b : built[2].Buttons)
    EXPECT_EQ(b.Type, 0);
  EXPECT_EQ(machine::FixedKeyboardRecord(built[2], 'N').size(), 76u + 49u * 105u);
}

TEST_F(MachineFixedKeyboardTest, DedicatedKeysComeBackFromTheFixedKeyboards)
{
  struct Case {
    DWORD id;
    std::size_t position;
    int key;
  };
  // Key numbers skip the positions that hold no dedicated key: position 13 is key 8 and position
  // 19 is key 9. They run on from one keyboard to the next, from 92 at position 117 of keyboard 3
  // to 93 at position 129 of keyboard 5.
  const Case positions[] = {
    {2, 0, -1},   {2, 1, -1},   {2, 5, -1},   {2, 6, 1},   {2, 13, 8},  {2, 14, -1}, {2, 19, 9},
    {2, 65, 40},  {3, 66, 41},  {3, 70, 45},  {3, 117, 92}, {5, 128, -1}, {5, 129, 93}, {5, 232, 196},
    {4, 19, -1},  {7, 19, -1},
  };
  for (const Case& c : positions)
    EXPECT_EQ(machine::DedicatedKeyOfButton(c.id, c.position), c.key) << c.id << " " << c.position;

  keyboard::KEYBucket bucket;
  // Files a keyboard under the key made from its template. A second keyboard with the same key
  // would replace the first.
  auto put = [&bucket](std::unique_ptr<COMBINED> k) {
    const ULONGLONG key = keyboard::KeyboardBucketKey(k->Template);
    bucket[key] = std::move(k);
  };
  auto three = FixedKeyboard(3, 3, 118);
  // Position 70 is key 45 and position 19 is key 9, as in the table above. Positions 20 to 22
  // belong to keys 10 to 12.
  three->Buttons[70] = Key(12, 700);
  three->Buttons[19] = Key(13, 190);
  three->Buttons[20] = Key(50, 52);  // a number key: no dedicated key
  three->Buttons[21] = Key(46, 0);   // a function key: none
  three->Buttons[22] = Key(255, 5);  // carried as it is
  put(std::move(three));
  auto two = FixedKeyboard(2, 3, 66);
  two->Buttons[14] = Key(14, 140);   // row 1, column 0: no key
  put(std::move(two));
  auto five = FixedKeyboard(5, 3, 105);
  five->Buttons[104] = Key(9, 9);    // below position 129: none
  put(std::move(five));
  // Touch keyboards and the fixed keyboard 4 give none.
  for (BYTE type = 0; type < 3; ++type) {
    // These share ID 3 with the fixed keyboard above, so the bucket key has to tell the types
    // apart. Otherwise the last one would take its place and the 46 keys expected below would not
    // appear.
    auto touch = FixedKeyboard(3, type, 118);
    touch->Buttons[70] = Key(20, 20);
    put(std::move(touch));
  }
  auto four = FixedKeyboard(4, 3, 118);
  four->Buttons[70] = Key(21, 21);
  put(std::move(four));

  // The list starts shorter than the highest key found. Key 45 makes it grow to 46 entries, and
  // entry 0 has to survive that.
  std::vector<DEDICATED_KEY> keys = {{1, 1}};
  machine::RebuildDedicatedKeys(bucket, keys);
  ASSERT_EQ(keys.size(), 46u);
  EXPECT_EQ(keys[0].m_nFunction, 1) << "untouched";
  EXPECT_EQ(keys[45].m_nFunction, 12);
  EXPECT_EQ(keys[45].m_nValue, 700u);
  EXPECT_EQ(keys[9].m_nFunction, 13);
  // Function 255 is kept on this way, while ButtonsFromOperatorKeys turns it into 0 on the other.
  EXPECT_EQ(keys[12].m_nFunction, 255);
  EXPECT_EQ(keys[12].m_nValue, 5u);
  // Keys 10 and 11 had a number and a function button, so they hold the zeros with which the list
  // grew.
  for (const std::size_t skipped : {10u, 11u}) {
    EXPECT_EQ(keys[skipped].m_nFunction, 0) << skipped;
    EXPECT_EQ(keys[skipped].m_nValue, 0u) << skipped;
  }
}

TEST_F(MachineFixedKeyboardTest, BothWaysThroughTheFiles)
{
  // P5000 data whose keys the keyboards carry at their own numbers.
  auto& p5000 = Machine<CMAC_P4000>(gen::kP5000);
  p5000.DedicatedKeys().assign(100, DEDICATED_KEY{});
  p5000.DedicatedKeys()[9] = {12, 777};
  p5000.DedicatedKeys()[45] = {13, 888};
  std::vector<OPERATOR_KEY> entries = FullOperatorKeyboard();
  // Position 19 stands for key 9 and position 70 for key 45. With other pairs the keys would come
  // back under different numbers.
  entries[19] = {3, 9, 0};
  entries[70] = {3, 45, 0};
  p5000.OperatorKeys() = entries;
  // Saving answers 1 on success, loading answers 0.
  ASSERT_EQ(p5000.OpenFileToSaveTo(Path("p5000.mdb").c_str(), nullptr, 0), 1);

  auto& up = Machine<CMAC_P4000>(gen::kP5200);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("p5000.mdb").c_str(), 'D', nullptr, 0), 0);
  ASSERT_EQ(up.OpenFileToSaveTo(Path("p5200.mdb").c_str(), nullptr, 0), 1);
  const MachineDbFile p5200 = ReadMachineDb(Path("p5200.mdb"));
  ASSERT_EQ(p5200.keyboards.size(), 3u);
  const std::size_t sizes[] = {3310, 5858, 76 + 49 * 105};
  for (std::size_t i = 0; i < 3; ++i) {
    const MachineRow& row = p5200.keyboards[i];
    EXPECT_EQ(row.command, 120);
    EXPECT_EQ(row.cvn, 5200);
    EXPECT_EQ(row.endian, "N");
    EXPECT_EQ(row.srcId, 100);
    EXPECT_EQ(row.destId, 253);
    EXPECT_EQ(row.data.size(), sizes[i]);
    EXPECT_EQ(row.dataSize, static_cast<LONG>(sizes[i]));
    EXPECT_TRUE(row.data2.empty());
  }
  // A P5200 file has no row of dedicated keys, since the keyboard buttons hold their functions and
  // values.
  EXPECT_EQ(p5200.Find(26), nullptr);

  // Back down: the keyboard family loads the keyboards, the keys come from them.
  auto& down = Machine<CMAC_P4000>(gen::kP5200);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("p5200.mdb").c_str(), 'D', nullptr, 1), 0);
  auto* keyboards = dynamic_cast<CKEY_P5200*>(m_converter->GetKeyboardBaseClass());
  ASSERT_NE(keyboards, nullptr);
  EXPECT_EQ(keyboards->Bucket().size(), 3u);
  ASSERT_EQ(down.OpenFileToSaveTo(Path("back.mdb").c_str(), nullptr, 1), 1);
  const MachineDbFile back = ReadMachineDb(Path("back.mdb"));
  EXPECT_TRUE(back.keyboards.empty());
  const MachineRow* keys = back.Find(26);
  ASSERT_NE(keys, nullptr);
  const std::vector<BYTE> payload = keys->Payload();
  // The row has a fixed 202 keys of 9 bytes, although the highest key carried here is 45.
  ASSERT_EQ(payload.size(), 202u * 9u);
  const auto keyAt = [&payload](std::size_t number) {
    return std::vector<BYTE>(payload.begin() + static_cast<std::ptrdiff_t>(number * 9),
                             payload.begin() + static_cast<std::ptrdiff_t>(number * 9 + 9));
  };
  // The function byte comes first, then the value high byte first: 777 is 0x0309 and 888 is
  // 0x0378.
  EXPECT_EQ(keyAt(9), (std::vector<BYTE>{12, 0, 0, 0, 0, 0, 0, 0x03, 0x09}));
  EXPECT_EQ(keyAt(45), (std::vector<BYTE>{13, 0, 0, 0, 0, 0, 0, 0x03, 0x78}));
  // Key 10 belongs to position 20, which held a function key, so it comes back as zeros.
  EXPECT_EQ(keyAt(10), std::vector<BYTE>(9, 0));
  EXPECT_EQ(back.Find(107), nullptr) << "the operator keyboard stays in the keyboards";
  // The object itself keeps what it loaded.
  EXPECT_TRUE(down.DedicatedKeys().empty());
}
