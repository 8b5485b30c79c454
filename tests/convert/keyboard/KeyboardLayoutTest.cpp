// The keyboard's wire and row forms: golden bytes of a keyboard record in
// both byte orders, reads bounded by what a record holds, and the bucket key.
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/layout/BinaryCodec.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace tztest;
using namespace keyboard;

// ID 7, "Fruit", a touch keyboard with positions 0 and 1; reserved bytes carried.
COMBINED SmallKeyboard()
{
  // The last argument is the highest declared position, not a count: 1 declares positions 0 and 1,
  // which is why two buttons go with it.
  COMBINED k = *Keyboard(7, 1, "Fruit", {Button(0, 0), Button(1, 4711, 2)}, 1);
  const BYTE reserved[4] = {9, 8, 7, 6};
  std::memcpy(k.Template.Reserved, reserved, sizeof reserved);
  return k;
}

QByteArray Zeros(int n)
{
  // The length is passed explicitly because a literal made of zero bytes would end at its first
  // one.
  return QByteArray(n, '\0');
}

QByteArray Hex(const char* hex)
{
  return QByteArray::fromHex(hex);
}

QByteArray Fruit()
{
  // The description takes 31 bytes in the record: 5 letters and 26 zeros.
  return QByteArray("Fruit") + Zeros(26);
}

} // namespace

TEST(KeyboardLayout, TheTablesAreSoundAndOfTheirSizes)
{
  // Each table's own problems are reported one by one without stopping, so a single run shows
  // every broken table.
  for (const reclayout::Layout* layout : {&KeyLayout(), &TemplateLayout(), &ButtonLayout(), &ButtonKeyLayout()}) {
    SCOPED_TRACE(layout->name);
    for (const std::string& problem : reclayout::CheckLayout(*layout))
      ADD_FAILURE() << problem;
  }
  EXPECT_EQ(reclayout::RecordSize(KeyLayout(), gen::kP5200), kKeySize);
  EXPECT_EQ(reclayout::RecordSize(TemplateLayout(), gen::kP7700), kTemplateSize);
  EXPECT_EQ(reclayout::RecordSize(ButtonLayout(), gen::kP6400), kButtonSize);
  // A button record is a header, a button key and one button, so the key must fill exactly what
  // the other two leave.
  EXPECT_EQ(reclayout::RecordSize(ButtonKeyLayout(), gen::kP5200), kButtonRecordSize - kHeaderSize - kButtonSize);
}

// The expected bytes are a header of 21, a key of 10, a head of 45 and 49 for each of two
// positions, 174 in all. Only numbers wider than a byte turn round with the order: 4711 is 0x1267,
// so its eight bytes end in 12 67 under 'N' and begin with 67 12 under 'H', while the reserved
// bytes stay as they are.
TEST(KeyboardLayout, AKeyboardRecordInBothByteOrders)
{
  const COMBINED k = SmallKeyboard();
  const struct {
    char order;
    QByteArray expected;
  } cases[] = {
    {'N', Zeros(21) + Hex("00000007" "00000007" "00" "00") + Hex("00000007") + Fruit() +
            Hex("01" "01" "00" "02" "0001" "09080706") + Zeros(49) + Hex("01" "02" "0000000000001267") + Zeros(31) +
            Zeros(8)},
    {'H', Zeros(21) + Hex("07000000" "07000000" "00" "00") + Hex("07000000") + Fruit() +
            Hex("01" "01" "00" "02" "0100" "09080706") + Zeros(49) + Hex("01" "02" "6712000000000000") + Zeros(31) +
            Zeros(8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    const std::vector<BYTE> record = PackKeyboardRecord(RowKeyOf(k.Template), k.Template, k.Buttons, c.order);
    EXPECT_EQ(ToBytes(record), c.expected);
    // Two positions are expected although the head says 1, since position 0 counts as well.
    ASSERT_EQ(record.size(), KeyboardRecordSize(2));

    COMBINED back;
    KEYBOARDKEY key{};
    ASSERT_TRUE(ReadKeyboardRecord(record, c.order, back, &key));
    EXPECT_TRUE(SameKeyboard(back, k));
    // A row's key is a range of one keyboard, so both ends carry the ID 7.
    EXPECT_EQ(key.FirstID, 7u);
    EXPECT_EQ(key.LastID, 7u);
    EXPECT_TRUE(HoldsDeclaredButtons(record, c.order));
  }
}

// A key that covers a whole kind starts at ID 2 for fixed keyboards and at 1 for touch keyboards.
// The key's kind is not the head's type: a fixed keyboard has type 3 but kind 1, a touch keyboard
// type 1 but kind 0.
TEST(KeyboardLayout, TheKeysOfWholeKindsAndOfRows)
{
  EXPECT_EQ(MaxRangeKey(kFixedKind).FirstID, 2u);
  EXPECT_EQ(MaxRangeKey(kTouchKind).FirstID, 1u);
  EXPECT_EQ(MaxRangeKey(kTouchKind).LastID, 999999u);
  EXPECT_EQ(MaxRangeKey(kFixedKind).Kind, 1);
  EXPECT_EQ(RowKeyOf(FixedKeyboard()->Template).Kind, 1);
  EXPECT_EQ(RowKeyOf(TouchKeyboard()->Template).Kind, 0);
}

// Reading is lenient and the declared-buttons check is strict. A read takes whole buttons up to
// the declared number and fails only when the head does not fit; the check accepts none of the
// shortened or lengthened records.
TEST(KeyboardLayout, AReadTakesOnlyWhatTheRecordHolds)
{
  const COMBINED k = *Keyboard(3, 1, "Meat", {Button(0, 0), Button(2, 1), Button(3, 2), Button(4, 3)}, 3);
  const std::vector<BYTE> whole = PackKeyboardRecord(RowKeyOf(k.Template), k.Template, k.Buttons, 'N');
  const auto cut = [&](std::size_t length) { return std::vector<BYTE>(whole.begin(), whole.begin() + length); };
  struct Case {
    const char* what;
    std::vector<BYTE> record;
    bool read;
    std::size_t buttons;
    bool declared;
  };
  std::vector<BYTE> longer = whole;
  // 49 bytes are exactly one more button, so only the head's number can tell the read to stop at
  // four.
  longer.insert(longer.end(), 49, 0xEE);
  const Case cases[] = {
    {"the whole record", whole, true, 4, true},
    {"no room for the head", cut(kButtonsAt - 1), false, 0, false},
    {"only the head", cut(kButtonsAt), true, 0, false},
    {"two buttons and part of a third", cut(kButtonsAt + 2 * kButtonSize + 20), true, 2, false},
    {"a button more than declared", longer, true, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COMBINED read;
    // One marker button is put in beforehand: a refused read must leave it there, and a successful
    // one must replace it, even with an empty list.
    read.Buttons = {Button(99, 99)};
    EXPECT_EQ(ReadKeyboardRecord(c.record, 'N', read), c.read);
    EXPECT_EQ(HoldsDeclaredButtons(c.record, 'N'), c.declared);
    if (!c.read) {
      EXPECT_EQ(read.Buttons.size(), 1u) << "a refused record changes nothing";
      continue;
    }
    ASSERT_EQ(read.Buttons.size(), c.buttons);
    for (std::size_t i = 0; i < c.buttons; ++i)
      EXPECT_TRUE(SameButton(read.Buttons[i], k.Buttons[i])) << i;
  }

  // A keyboard that declares no buttons holds none, whatever follows its head.
  const COMBINED none = *Keyboard(4, 0, "None", {Button(1, 1)}, 0);
  // Zero is the exception to counting position 0: a head that says 0 yields no button, where a
  // head that says 1 yields two.
  COMBINED read;
  ASSERT_TRUE(ReadKeyboardRecord(PackKeyboardRecord(RowKeyOf(none.Template), none.Template, none.Buttons, 'H'), 'H',
                                 read));
  EXPECT_TRUE(read.Buttons.empty());
}

// The projection must give what packing and then reading gives, without building the record. It
// may also refuse, and then its output has to stay untouched.
TEST(KeyboardLayout, AProjectedRecordIsWhatTheRecordReadsBackAsOrNothing)
{
  // The fixed seed makes every run use the same sequence, so a failing round can be repeated.
  std::mt19937 random(5200);
  const auto text = [&](char* place, std::size_t size) {
    // Mostly a text that fits, now and then one of every character.
    const std::size_t length = random() % 8 ? random() % size : size;
    for (std::size_t i = 0; i < size; ++i)
      place[i] = i < length ? static_cast<char>('A' + random() % 26) : '\0';
  };
  int projected = 0;
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    KEYBOARD_TEMPLATE head{};
    head.ID = static_cast<DWORD>(random());
    text(head.Description, sizeof head.Description);
    head.Type = static_cast<BYTE>(random() % 4);
    head.ButtonSize = static_cast<BYTE>(random());
    head.NumberOfButtons = static_cast<WORD>(random() % 6);
    head.Reserved[random() % 4] = static_cast<BYTE>(random());
    // As many buttons as the head declares, or fewer, or more.
    std::vector<KEYSTRUC> buttons(random() % 8);
    // The list has 0 to 7 buttons while the head declares 0 to 5, so the two disagree in both
    // directions.
    for (KEYSTRUC& button : buttons) {
      button.Type = static_cast<BYTE>(random());
      button.Status = static_cast<BYTE>(random());
      // Half of the values are all ones; the others fit in 32 bits, the width of the generator's
      // results.
      button.Val = random() % 2 ? ~0ULL : random();
      text(button.LotNumber, sizeof button.LotNumber);
      button.GTIN = random();
    }
    // The projection is not told a byte order, so its one result has to match the reading in both.
    for (const char order : {'N', 'H'}) {
      COMBINED read;
      ASSERT_TRUE(ReadKeyboardRecord(PackKeyboardRecord(RowKeyOf(head), head, buttons, order), order, read));
      COMBINED out;
      out.Buttons.resize(1);
      if (!ProjectKeyboardRecord(head, buttons, out)) {
        EXPECT_EQ(out.Buttons.size(), 1u) << "a refused projection changes nothing";
        ++refused;
        continue;
      }
      ++projected;
      const KEYBOARD_TEMPLATE& a = out.Template;
      const KEYBOARD_TEMPLATE& b = read.Template;
      // Texts are compared with memcmp over their full width, so bytes behind the terminator count
      // too, which SameKeyboard would let pass.
      EXPECT_TRUE(a.ID == b.ID && a.Type == b.Type && a.ButtonText == b.ButtonText && a.SortOrder == b.SortOrder &&
                  a.ButtonSize == b.ButtonSize && a.NumberOfButtons == b.NumberOfButtons &&
                  std::memcmp(a.Description, b.Description, sizeof a.Description) == 0 &&
                  std::memcmp(a.Reserved, b.Reserved, sizeof a.Reserved) == 0);
      ASSERT_EQ(out.Buttons.size(), read.Buttons.size());
      for (std::size_t i = 0; i < read.Buttons.size(); ++i)
        EXPECT_TRUE(SameButton(out.Buttons[i], read.Buttons[i]) &&
                    std::memcmp(out.Buttons[i].LotNumber, read.Buttons[i].LotNumber, sizeof(KEYSTRUC::LotNumber)) == 0)
          << i;
    }
  }
  // 300 rounds in two orders give 600 outcomes. The lower limits keep the test from passing when
  // nearly everything is refused, or nearly nothing.
  EXPECT_GT(projected, 200);
  EXPECT_GT(refused, 20);
}

TEST(KeyboardLayout, IDs65536ApartKeepTheirOwnPlaces)
{
  // 1 and 65537 share their low 16 bits, so the key has to hold more of the ID than that. The type
  // belongs to the key as well.
  EXPECT_NE(KeyboardBucketKey(1, 1), KeyboardBucketKey(65537, 1));
  EXPECT_NE(KeyboardBucketKey(5, 1), KeyboardBucketKey(5, 3));
  CKEY_P5200 family;
  family.Store(Keyboard(1, 1, "one", {}, 0));
  family.Store(Keyboard(65537, 1, "other", {}, 0));
  family.Store(Keyboard(1, 1, "one again", {}, 0));
  // Three keyboards are stored but two remain, because the second one with ID 1 and type 1
  // replaces the first.
  ASSERT_EQ(family.Bucket().size(), 2u);
  EXPECT_STREQ(family.Bucket().at(KeyboardBucketKey(1, 1))->Template.Description, "one again");
  EXPECT_STREQ(family.Bucket().at(KeyboardBucketKey(65537, 1))->Template.Description, "other");
}
