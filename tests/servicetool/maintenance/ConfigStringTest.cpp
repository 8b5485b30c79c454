/*
 * Checks the text form of a configuration template: encode writes a version and four banks of
 * sixteen characters, and decode reads a scale's reply back into a template. The tests start from
 * cfgsFullTemplate, where each value is 0, and build replies from strings with cfgsReplyOf, so one
 * literal can serve both directions. What decode accepts depends on the template passed in: its
 * version, option counts and choice counts. Encoding after decoding also shows that received
 * characters are kept until their value is changed.
 */
#include "servicetool/maintenance/ConfigString.h"

#include <gtest/gtest.h>

namespace {

using configstring::Field;
using configtemplate::ConfigTemplate;

// Every slot in use, each with as many choices as its field carries.
ConfigTemplate cfgsFullTemplate(int16_t version = 1)
{
  ConfigTemplate t;
  t.version = version;
  t.bankCount = 4;
  for (int b = 0; b < 4; ++b) {
    t.banks[std::size_t(b)].optionCount = 16;
    for (int s = 0; s < 16; ++s) {
      const Field field = configstring::fieldOf(b, s);
      // A covered slot is the second character of a two-digit field and has no choices of its own.
      // The others get their maximum + 1, since choices count from 0: a maximum of 9 gives 10.
      t.option(b, s).choiceCount = uint8_t(field == Field::Covered ? 0 : configstring::fieldMaximum(field) + 1);
    }
  }
  return t;
}

QByteArray cfgsZeros() { return QByteArray(16, '0') + ':'; }

// The longer prefix replaces the first colon, so everything stands 11 places further on than in
// the string: bank 0 starts at 17 instead of 6, and 74 characters become 85.
QByteArray cfgsReplyOf(const QByteArray& string) { return ":VLD_CONFIG:" + string.mid(1); }

TEST(ConfigStringTest, EncodesEachFieldByItsPlace)
{
  // Bank 0 slot 0 and bank 3 slot 3 carry one base-36 character (10 is A, 35 is Z). Bank 1 slot 4
  // and bank 3 slots 0 and 12 take two digits, so 5 at slot 12 is written 05 and the 5 lands at
  // place 13.
  const struct
  {
    int bank, slot, value;
    const char* expected; // the bank's sixteen characters
  } cases[] = {
    {0, 0, 15, "F000000000000000"}, {0, 0, 16, "G000000000000000"}, {0, 0, 35, "Z000000000000000"},
    {0, 0, 9, "9000000000000000"},  {3, 3, 10, "000A000000000000"}, {1, 4, 7, "0000070000000000"},
    {1, 4, 99, "0000990000000000"}, {3, 0, 42, "4200000000000000"}, {3, 12, 5, "0000000000000500"},
    {2, 15, 9, "0000000000000009"}, {0, 1, 3, "0300000000000000"},
  };
  for (const auto& c : cases) {
    ConfigTemplate t = cfgsFullTemplate();
    t.option(c.bank, c.slot).selected = uint8_t(c.value);
    const configstring::Encoded e = configstring::encode(t);
    ASSERT_TRUE(e.ok()) << c.bank << " " << c.slot;
    ASSERT_EQ(e.text.size(), configstring::stringLength);
    // The version with its colons takes six characters and each bank 17 with its colon, so bank 3
    // starts at 6 + 51 = 57.
    EXPECT_EQ(e.text.mid(6 + 17 * c.bank, 16), QByteArray(c.expected)) << c.bank << " " << c.slot << " " << c.value;
  }
}

TEST(ConfigStringTest, AllZeroTemplateOfVersionOne)
{
  const configstring::Encoded e = configstring::encode(cfgsFullTemplate());
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.text, ":0001:" + cfgsZeros() + cfgsZeros() + cfgsZeros() + cfgsZeros());
}

TEST(ConfigStringTest, TheSlotAfterATwoDigitFieldIsNeverSent)
{
  ConfigTemplate t = cfgsFullTemplate(37);
  // These three slots lie under the second digits of the fields at 1/4, 3/0 and 3/12. Those fields
  // are 0 and write 00, so the 4, 6 and 8 must not show.
  t.option(1, 5).selected = 4;
  t.option(3, 1).selected = 6;
  t.option(3, 13).selected = 8;
  const configstring::Encoded e = configstring::encode(t);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.text, ":0037:" + cfgsZeros() + cfgsZeros() + cfgsZeros() + cfgsZeros());
}

// A value wider than its field would shift every later field: refused, naming the slot.
TEST(ConfigStringTest, RefusesValuesTheirFieldCannotCarry)
{
  // Past the limit of each kind of field: 10 and 12 for one digit, 36 and 200 for base 36, 100 and
  // 255 for two digits.
  const struct
  {
    int bank, slot, value;
  } cases[] = {{0, 1, 10}, {2, 15, 12}, {0, 0, 36}, {3, 3, 200}, {1, 4, 100}, {3, 12, 255}};
  for (const auto& c : cases) {
    ConfigTemplate t = cfgsFullTemplate();
    t.option(c.bank, c.slot).selected = uint8_t(c.value);
    const configstring::Encoded e = configstring::encode(t);
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.bank, c.bank);
    EXPECT_EQ(e.slot, c.slot);
    EXPECT_TRUE(e.text.isEmpty());
  }
  // The version has four digits, so 9999 is the last that fits and a minus sign has no place.
  for (int16_t version : {int16_t(-1), int16_t(10000)}) {
    const configstring::Encoded e = configstring::encode(cfgsFullTemplate(version));
    EXPECT_TRUE(e.versionOutOfRange) << version;
    EXPECT_FALSE(e.ok());
  }
  EXPECT_TRUE(configstring::encode(cfgsFullTemplate(9999)).ok());
}

TEST(ConfigStringTest, AReplyDecodedThenEncodedIsTheSameString)
{
  const QByteArray strings[] = {
    ":0001:" + cfgsZeros() + cfgsZeros() + cfgsZeros() + cfgsZeros(),
    ":0042:Z123456789012345:9876012345678901:1111111111111111:995A678901239912:",
    ":0042:A000000000000009:0000990000000000:9999999999999999:0000000000000000:",
  };
  for (const QByteArray& string : strings) {
    ASSERT_EQ(string.size(), configstring::stringLength);
    // The version is taken from the string itself, because decode refuses a reply whose version
    // differs from the template's.
    ConfigTemplate t = cfgsFullTemplate(int16_t(string.mid(1, 4).toInt()));
    const QByteArray reply = cfgsReplyOf(string);
    ASSERT_EQ(reply.size(), configstring::replyLength);
    const configstring::Decoded d = configstring::decode(reply, t);
    EXPECT_FALSE(d.lengthWrong || d.versionMismatch);
    EXPECT_EQ(d.separatorMissingBank, -1);
    EXPECT_EQ(d.tooBigBank, -1);
    // The covered slots hold the second digits they were read from; never sent.
    const configstring::Encoded e = configstring::encode(t);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.text, string);
  }
}

TEST(ConfigStringTest, WhatTheScaleSentGoesBackAsItCame)
{
  // Letters beyond "Z" and characters that read as another number.
  const QByteArray string = ":0001:z000000000000000:0000 70000000000:" + cfgsZeros() + "-0-a000000000+0 :";
  // The codes of z and a are 122 and 97; less 55, the offset that makes A 10, they give 67 and 42.
  // Both exceed 35, so encode can return them only as the characters received, not by the field's
  // rule.
  ConfigTemplate t = cfgsFullTemplate();
  const configstring::Decoded d = configstring::decode(cfgsReplyOf(string), t);
  ASSERT_EQ(d.tooBigBank, -1);
  EXPECT_EQ(t.option(0, 0).selected, 67);
  EXPECT_EQ(t.option(3, 3).selected, 42);
  const configstring::Encoded same = configstring::encode(t);
  ASSERT_TRUE(same.ok()) << "slot " << same.bank << "/" << same.slot;
  EXPECT_EQ(same.text, string);

  // A value chosen afterwards is written by its field; the others stay as they came.
  t.option(0, 0).selected = 3;
  // The received blank and 7 read as 7; the new value 8 replaces both characters with 08.
  t.option(1, 4).selected = 8;
  const configstring::Encoded changed = configstring::encode(t);
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed.text, ":0001:3000000000000000:0000080000000000:" + cfgsZeros() + "-0-a000000000+0 :");

  // A NUL or a ":" would break the message: written by the field instead.
  ConfigTemplate odd = cfgsFullTemplate();
  // Places 18 and 19 of the reply are slots 1 and 2 of bank 0.
  QByteArray reply = cfgsReplyOf(":0001:0000000000000000:" + cfgsZeros() + cfgsZeros() + cfgsZeros());
  reply[18] = '\0';
  reply[19] = ':';
  configstring::decode(reply, odd);
  const configstring::Encoded safe = configstring::encode(odd);
  ASSERT_TRUE(safe.ok());
  EXPECT_EQ(safe.text, ":0001:" + cfgsZeros() + cfgsZeros() + cfgsZeros() + cfgsZeros());
}

TEST(ConfigStringTest, DecodesBase36AndTwoDigitFields)
{
  ConfigTemplate t = cfgsFullTemplate();
  t.option(1, 4).choiceCount = 13;
  configstring::decode(cfgsReplyOf(":0001:G000000000000000:0000120000000000:" + cfgsZeros() + "000f000000000000:"), t);
  EXPECT_EQ(t.option(0, 0).selected, 16);
  EXPECT_EQ(t.option(1, 4).selected, 12);
  EXPECT_EQ(t.option(1, 5).selected, 2);
  // A lower-case letter is read by its code, without a range check.
  EXPECT_EQ(t.option(3, 3).selected, 47);

  configstring::decode(cfgsReplyOf(":0001:F000000000000000:" + cfgsZeros() + cfgsZeros() + cfgsZeros()), t);
  EXPECT_EQ(t.option(0, 0).selected, 15);
}

TEST(ConfigStringTest, SlotsBeyondTheBankOptionCountAreNotDecoded)
{
  ConfigTemplate t = cfgsFullTemplate();
  // Five options make slot 4 the last one read. Its field still takes both characters, 12, but
  // slot 5 keeps its 9 instead of receiving the second digit.
  t.banks[1].optionCount = 5;
  t.option(1, 5).selected = 9;
  t.option(1, 6).selected = 7;
  configstring::decode(cfgsReplyOf(":0001:" + cfgsZeros() + "0000120300000000:" + cfgsZeros() + cfgsZeros()), t);
  EXPECT_EQ(t.option(1, 4).selected, 12);
  EXPECT_EQ(t.option(1, 5).selected, 9);
  EXPECT_EQ(t.option(1, 6).selected, 7);
}

TEST(ConfigStringTest, FaultsInAReply)
{
  const QByteArray good = ":0001:1111111111111111:2222222222222222:3333333333333333:4444444444444444:";
  {
    // One character too many: said, and decoded regardless.
    ConfigTemplate t = cfgsFullTemplate();
    const configstring::Decoded d = configstring::decode(cfgsReplyOf(good) + "x", t);
    EXPECT_TRUE(d.lengthWrong);
    EXPECT_EQ(t.option(3, 15).selected, 4);
  }
  {
    // Another version: nothing decoded.
    ConfigTemplate t = cfgsFullTemplate(2);
    const configstring::Decoded d = configstring::decode(cfgsReplyOf(good), t);
    EXPECT_TRUE(d.versionMismatch);
    EXPECT_EQ(t.option(0, 1).selected, 0);
  }
  {
    // No separator before bank 3: banks 1 and 2 decoded, then it stops.
    QByteArray reply = cfgsReplyOf(good);
    // Place 50 is the colon between the second and third banks; the bank reported counts from 0,
    // hence 2.
    reply[50] = ';';
    ConfigTemplate t = cfgsFullTemplate();
    const configstring::Decoded d = configstring::decode(reply, t);
    EXPECT_EQ(d.separatorMissingBank, 2);
    EXPECT_EQ(t.option(1, 15).selected, 2);
    EXPECT_EQ(t.option(2, 1).selected, 0);
  }
  {
    // A value not below its option's choices: stops there, the slots before keep theirs.
    ConfigTemplate t = cfgsFullTemplate();
    t.option(1, 3).choiceCount = 2;
    const configstring::Decoded d = configstring::decode(cfgsReplyOf(good), t);
    EXPECT_EQ(d.tooBigBank, 1);
    EXPECT_EQ(d.tooBigSlot, 3);
    EXPECT_EQ(t.option(1, 2).selected, 2);
    EXPECT_EQ(t.option(1, 3).selected, 0);
    EXPECT_EQ(t.option(2, 0).selected, 0);
  }
  {
    // Cut short: read as far as it goes, never past its end.
    for (int size : {0, 5, 12, 20, 40, 84}) {
      // The lengths run from an empty reply to one lacking only its closing colon; 12 ends right
      // after the prefix, 20 and 40 inside a bank.
      ConfigTemplate t = cfgsFullTemplate();
      const configstring::Decoded d = configstring::decode(cfgsReplyOf(good).left(size), t);
      EXPECT_TRUE(d.lengthWrong) << size;
    }
  }
}

} // namespace
