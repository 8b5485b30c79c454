// The e-mail alert and nutrient sections: what each writes (and leaves out),
// the defaults of missing attributes, the dotted address, the scrambled
// password carried as it stands, nutrient texts inserted and definitions
// stored at their numbers, and the LK series' default definitions written
// from a table of their own while the object's list stays as it was.
#include "convert/systemxml/SystemXmlEmailNutrient.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemNutrientRows.h"
#include "core/text/StringScramble.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sysdata;
using namespace tztest;

// An action converting for the LK series from the HN family.
constexpr int kHNToLKAction = 10;

// Starts from a zeroed record, so the bytes behind each text are zero and whole records can be
// compared with memcmp. The telephone number is filled for either server type, which lets a test
// show that leaving it out is the writer's choice.
EMAIL_DETAILS_STRUC Details(BYTE serverType)
{
  EMAIL_DETAILS_STRUC details{};
  details.serverType = serverType;
  std::strcpy(details.serverName, "mail.example");
  const BYTE address[4] = {192, 168, 1, 20};
  std::memcpy(details.serverAddress, address, 4);
  details.port = 587;
  std::strcpy(details.telephone, "0123 456789");
  details.authenticationType = 2;
  std::strcpy(details.userName, "scale");
  std::strcpy(details.password, "secret");
  // Scrambles the password in place, since the record holds it in scrambled form and the sections
  // carry it without unscrambling.
  encryptDecryptString(details.password);
  std::strcpy(details.sendTo, "to@example");
  std::strcpy(details.copyTo, "cc@example");
  std::strcpy(details.replyTo, "reply@example");
  return details;
}

// Both server types hold the same telephone number, and it appears for type 1 alone. The remaining
// elements are the same for both and keep their order.
TEST(SystemXmlEmailNutrientTest, TheTelephoneNumberIsWrittenOnlyForATelephoneServer)
{
  XmlSectionFamily family(gen::kP7000);
  for (const BYTE type : {BYTE{0}, BYTE{1}}) {
    SCOPED_TRACE(static_cast<int>(type));
    SYSTEM_DATA data;
    data.emailAlerts.details = Details(type);
    const std::string body = Written(family, [&](auto& context) { sysxml::WriteEmailDetails(context, data); });
    const std::string server = "<EmailDetails><Server Type=\"" + std::to_string(type) +
                               "\" Name=\"mail.example\" Address=\"192.168.1.20\" Port=\"587\"/>";
    // Position 0 means the body begins with this text, so nothing may come before the server
    // element.
    EXPECT_EQ(body.find(server), 0u) << body;
    // Comparing presence with the type checks both directions: written for type 1, left out for
    // type 0.
    EXPECT_EQ(body.find("<TelephoneNumber Val=\"0123 456789\"/>") != std::string::npos, type == 1) << body;
    // The search text ends at the opening quote of the password, because its scrambled value is
    // not spelled out here.
    EXPECT_NE(body.find("<Authentication Type=\"2\"/><UserName Val=\"scale\"/><Password Val=\""),
              std::string::npos)
      << body;
    EXPECT_NE(body.find("<SendTo Val=\"to@example\"/><CopyTo Val=\"cc@example\"/><ReplyTo Val=\"reply@example\"/>"
                        "</EmailDetails>"),
              std::string::npos)
      << body;
  }
}

// Writes the details, reads them into a fresh object and writes that again. The bytes of the
// record and the two texts both have to agree.
TEST(SystemXmlEmailNutrientTest, DetailsComeBackWithTheirScrambledPasswordAsItStands)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  data.emailAlerts.details = Details(1);
  // Scrambled bytes of every kind, high ones included.
  for (std::size_t i = 0; i < 32; ++i)
    data.emailAlerts.details.password[i] = static_cast<char>(0x81 + i * 3);
  // The 32 password bytes run from 0x81 to 0xDE (129 + 31 * 3 = 222). They all lie above ASCII and
  // none is zero, so the XML has to carry bytes that are no plain characters without changing or
  // dropping one.
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteEmailDetails(context, data); });
  EXPECT_EQ(body.find("secret"), std::string::npos);

  SYSTEM_DATA read;
  // Read gives the name of the element the reader stands on afterwards. Getting Next shows that
  // the loader stopped at the end of its own section and did not take the element behind it.
  EXPECT_EQ(Read(family, body + "<Next/>", [&](auto& context) { sysxml::LoadEmailDetails(context, read); }), "Next");
  // Compares the whole structure, including the bytes behind the end of each text, so the loader
  // may not leave remains there.
  EXPECT_EQ(std::memcmp(&read.emailAlerts.details, &data.emailAlerts.details, sizeof data.emailAlerts.details), 0);
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteEmailDetails(context, read); }), body);
}

// Elements that are absent leave their fields as held: telephone, send-to address and
// authentication type survive. The port is the exception, as a Server element without Port sets 25
// and does not keep the 587 held before. The user name of 40 characters is cut to 32.
TEST(SystemXmlEmailNutrientTest, MissingDetailsKeepTheirFieldsAndAServerWithoutPortGets25)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA read;
  // Filled beforehand, so that a kept field can be told from one that was reset.
  read.emailAlerts.details = Details(1);
  Read(family, "<EmailDetails><Server Type=\"5\" Name=\"other\" Address=\"10.0.0.1\"/>"
               "<UserName Val=\"" + std::string(40, 'u') + "\"/></EmailDetails>",
       [&](auto& context) { sysxml::LoadEmailDetails(context, read); });
  const EMAIL_DETAILS_STRUC& details = read.emailAlerts.details;
  EXPECT_EQ(details.port, 25);
  EXPECT_EQ(details.serverType, 1);
  EXPECT_STREQ(details.serverName, "other");
  EXPECT_EQ(sysxml::DottedAddress(details.serverAddress), "10.0.0.1");
  EXPECT_EQ(std::string(details.userName), std::string(32, 'u'));
  EXPECT_STREQ(details.telephone, "0123 456789");
  EXPECT_STREQ(details.sendTo, "to@example");
  EXPECT_EQ(details.authenticationType, 2);
}

// An address is taken only as four decimal parts from 0 to 255, without leading zeros, spaces or
// empty parts. When the text is refused, the four bytes passed in stay as they were.
TEST(SystemXmlEmailNutrientTest, OnlyADottedAddressReplacesTheStoredOne)
{
  struct Case {
    const char* text;
    bool taken;
    // The bytes expected when the text is taken; not looked at otherwise.
    BYTE address[4];
  };
  const Case cases[] = {
    {"0.0.0.0", true, {0, 0, 0, 0}},
    {"255.255.255.255", true, {255, 255, 255, 255}},
    {"10.1.200.3", true, {10, 1, 200, 3}},
    {"256.1.1.1", false, {}},
    {"1.2.3", false, {}},
    {"1.2.3.4.5", false, {}},
    {"1..3.4", false, {}},
    {"01.2.3.4", false, {}}, // octal to some readers
    {"0x1.2.3.4", false, {}},
    {"1.2.3.4 ", false, {}},
    {"a.b.c.d", false, {}},
    {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE address[4] = {9, 9, 9, 9};
    EXPECT_EQ(sysxml::ParseDottedAddress(c.text, address), c.taken);
    if (c.taken) {
      EXPECT_EQ(std::memcmp(address, c.address, 4), 0);
      // Formatting gives back the very text that was parsed, so each accepted address has a single
      // spelling.
      EXPECT_EQ(sysxml::DottedAddress(address), c.text);
    } else {
      EXPECT_EQ(sysxml::DottedAddress(address), "9.9.9.9");
    }
  }

  // A text longer than any address is refused, not cut into another one.
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA read;
  read.emailAlerts.details = Details(0);
  Read(family, "<EmailDetails><Server Address=\"192.168.100.1000\"/></EmailDetails>",
       [&](auto& context) { sysxml::LoadEmailDetails(context, read); });
  EXPECT_EQ(sysxml::DottedAddress(read.emailAlerts.details.serverAddress), "192.168.1.20");
}

// An alert number of 0 marks a free slot. Slot 0 has a status and a limit but no number, so it is
// left out, while slots 3 and 19 are written with their index as Ref. With no alerts at all the
// list element still appears.
TEST(SystemXmlEmailNutrientTest, AlertsWithoutANumberAreLeftOutAndTheListIsAlwaysWritten)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA data;
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteAlertDetails(context, data); }), "<AlertDetails/>");

  data.emailAlerts.alerts[0] = {0, 1, 5};
  data.emailAlerts.alerts[3] = {12, 1, 500};
  // The last slot, with the largest values its fields take: 65535 for number and limit, 255 for
  // the status.
  data.emailAlerts.alerts[19] = {65535, 255, 65535};
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteAlertDetails(context, data); });
  EXPECT_EQ(body, "<AlertDetails>"
                  "<AlertDetail Ref=\"3\" Number=\"12\" Status=\"1\" TriggerLimit=\"500\"/>"
                  "<AlertDetail Ref=\"19\" Number=\"65535\" Status=\"255\" TriggerLimit=\"65535\"/>"
                  "</AlertDetails>");

  SYSTEM_DATA read;
  // The text says nothing of slot 0. Giving it the same values beforehand lets the loop below also
  // show that slots not named in the list are left alone.
  read.emailAlerts.alerts[0] = {0, 1, 5};
  Read(family, body, [&](auto& context) { sysxml::LoadAlertDetails(context, read); });
  for (std::size_t i = 0; i < kAlertSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.emailAlerts.alerts[i].alertNumber, data.emailAlerts.alerts[i].alertNumber);
    EXPECT_EQ(read.emailAlerts.alerts[i].status, data.emailAlerts.alerts[i].status);
    EXPECT_EQ(read.emailAlerts.alerts[i].triggerLimit, data.emailAlerts.alerts[i].triggerLimit);
  }
}

// Both elements end up in slot 19, the first for want of a Ref, the second because 40 is past the
// end. They apply one after the other: the first sets number 7 and limit 70, the second then
// number 8 and status 1.
TEST(SystemXmlEmailNutrientTest, AnAlertWithoutRefSetsTheLastSlot)
{
  XmlSectionFamily family(gen::kP7000);
  SYSTEM_DATA read;
  read.emailAlerts.alerts[19] = {3, 4, 5};
  Read(family,
       "<AlertDetails><AlertDetail Number=\"7\" TriggerLimit=\"70\"/>"
       "<AlertDetail Ref=\"40\" Number=\"8\" Status=\"1\" TriggerLimit=\"80000\"/></AlertDetails>",
       [&](auto& context) { sysxml::LoadAlertDetails(context, read); });
  // The second names a slot beyond the last: bounded to it. A value that
  // does not fit leaves the field as it was.
  EXPECT_EQ(read.emailAlerts.alerts[19].alertNumber, 8);
  EXPECT_EQ(read.emailAlerts.alerts[19].status, 1);
  // 80000 does not fit in 16 bits, so the 70 from the first element stays, and not the 5 held
  // before the load.
  EXPECT_EQ(read.emailAlerts.alerts[19].triggerLimit, 70);
  // No slot but the last may have received a number.
  for (std::size_t i = 0; i < kAlertSlots - 1; ++i)
    EXPECT_EQ(read.emailAlerts.alerts[i].alertNumber, 0) << i;
}

// The converter's switch decides about the section as a whole: when it is off nothing is written,
// not even an empty EmailAlertFile, although the data holds details and an alert.
TEST(SystemXmlEmailNutrientTest, TheEmailSectionFollowsTheConvertersSwitch)
{
  SYSTEM_DATA data;
  data.emailAlerts.details = Details(0);
  data.emailAlerts.alerts[2] = {4, 1, 10};

  XmlSectionFamily lk(gen::kP7000, kHNToLKAction); // no e-mail alerts for the LK series
  EXPECT_EQ(Written(lk, [&](auto& context) { sysxml::WriteEmailAlertSection(context, data); }), "");

  XmlSectionFamily family(gen::kP7000);
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteEmailAlertSection(context, data); });
  // The section opens with an XML comment ahead of the details. The loader has to pass over it,
  // which the read below exercises.
  EXPECT_EQ(body.find("<EmailAlertFile><!--This file contains Email Alert data--><EmailDetails>"), 0u) << body;
  EXPECT_NE(body.find("</EmailDetails><AlertDetails><AlertDetail Ref=\"2\""), std::string::npos) << body;

  SYSTEM_DATA read;
  EXPECT_EQ(Read(family, body + "<Next/>", [&](auto& context) { sysxml::LoadEmailAlertSection(context, read); }),
            "Next");
  // Writing the loaded data again gives the same text, so details and alerts both came through the
  // combined section.
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteEmailAlertSection(context, read); }), body);
}

// Fills the fixed part and leaves the guide messages empty. The thresholds and the relative value
// are not zero, so a definition that was zeroed before loading can be told from one that was kept.
// The name is copied without a length check and has to fit the field.
EDITOR_NUTRIENT Definition(const char* name, DWORD rda)
{
  EDITOR_NUTRIENT definition;
  std::strcpy(definition.fixed.name, name);
  definition.fixed.rda = rda;
  definition.fixed.unitsCode = 1;
  definition.fixed.decimalPlaces = 2;
  definition.fixed.relativeValue = 1;
  definition.fixed.mediumThreshold = 10;
  definition.fixed.highThreshold = 9999;
  return definition;
}

// The index in the list is the definition's number. Index 0 is skipped even when it holds a
// definition, as with "Nothing" here, and an empty list gives no element at all.
TEST(SystemXmlEmailNutrientTest, DefinitionZeroIsNeverWrittenAndGuideMessagesOnlyWhenSet)
{
  XmlSectionFamily family(gen::kP7300);
  SYSTEM_DATA data;
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteNutrientDefinitions(context, data); }), "");

  data.nutrientDefinitions = {Definition("Nothing", 1), Definition("Salt", 6)};
  data.nutrientDefinitions[1].guideMessages[1] = "High in salt";
  // Of the guide messages just the one that is set appears, and its Ref counts from 0. The element
  // names, including the spelling ThreshHold, have to match the writer letter for letter.
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteNutrientDefinitions(context, data); }),
            "<NutrientDefinitions><NutrientDefinition Number=\"1\"><Units Val=\"1\"/><DP Places=\"2\"/>"
            "<RDA Val=\"6\"/><Name Val=\"Salt\"/><RelativeValue Val=\"1\"/><MediumThreshHold Val=\"10\"/>"
            "<HighThreshHold Val=\"9999\"/><GuideMessages><Message Ref=\"1\" Text=\"High in salt\"/>"
            "</GuideMessages></NutrientDefinition></NutrientDefinitions>");
}

// A loaded definition replaces the one at its number and starts from zero, so values missing in
// the XML do not come from the old definition. Numbers that the XML does not name keep theirs.
TEST(SystemXmlEmailNutrientTest, DefinitionsAreStoredAtTheirNumbersFromAZeroedDefinition)
{
  XmlSectionFamily family(gen::kP7300);
  SYSTEM_DATA read;
  read.nutrientDefinitions = {EDITOR_NUTRIENT{}, Definition("Kept", 5), Definition("Replaced", 7)};
  // Number 2 goes over each limit: the name is cut from 30 to 20 characters, units 9 come down to
  // 5, the RDA 2000000 to 999999 and the message from 40 to 32 characters. A message without Ref
  // is message 0, and a definition without Number is number 50.
  Read(family,
       "<NutrientDefinitions>"
       "<NutrientDefinition Number=\"2\"><Name Val=\"" + std::string(30, 'n') + "\"/><Units Val=\"9\"/>"
       "<RDA Val=\"2000000\"/><GuideMessages><Message Ref=\"2\" Text=\"third\"/>"
       "<Message Text=\"" + std::string(40, 'g') + "\"/></GuideMessages></NutrientDefinition>"
       "<NutrientDefinition><Name Val=\"Fifty\"/></NutrientDefinition>"
       "</NutrientDefinitions>",
       [&](auto& context) { sysxml::LoadNutrientDefinitions(context, read); });
  // The list grows to hold number 50, which makes 51 entries with index 0. It is asserted first
  // because the checks below index into it.
  ASSERT_EQ(read.nutrientDefinitions.size(), 51u);
  EXPECT_STREQ(read.nutrientDefinitions[1].fixed.name, "Kept");
  const EDITOR_NUTRIENT& second = read.nutrientDefinitions[2];
  EXPECT_EQ(std::string(second.fixed.name), std::string(20, 'n'));
  EXPECT_EQ(second.fixed.unitsCode, 5);
  EXPECT_EQ(second.fixed.rda, 999999u);
  EXPECT_EQ(second.fixed.relativeValue, 0); // zeroed, not the replaced one's
  EXPECT_EQ(second.fixed.highThreshold, 0u);
  EXPECT_EQ(second.guideMessages[0], std::string(32, 'g'));
  EXPECT_EQ(second.guideMessages[1], "");
  EXPECT_EQ(second.guideMessages[2], "third");
  EXPECT_STREQ(read.nutrientDefinitions[50].fixed.name, "Fifty");
  // The entries between the held definitions and number 50 are filled with empty ones.
  EXPECT_STREQ(read.nutrientDefinitions[49].fixed.name, "");
}

// Unlike definitions, which replace, texts are inserted: a text at a number already in use pushes
// the later ones up. Loading the same texts twice into one object would therefore not give the
// same list.
TEST(SystemXmlEmailNutrientTest, NutrientTextsAreInsertedAtTheirNumbers)
{
  XmlSectionFamily family(gen::kP7300);
  SYSTEM_DATA data;
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteNutrientTexts(context, data); }), "");
  // Index 0 and the empty text at 2 are both left out of the XML.
  data.rows.nutrientTexts = {"zero", "one", "", "three"};
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteNutrientTexts(context, data); });
  EXPECT_EQ(body, "<NutriTexts><NutrientText Number=\"1\" Val=\"one\"/>"
                  "<NutrientText Number=\"3\" Val=\"three\"/></NutriTexts>");

  SYSTEM_DATA fresh;
  Read(family, body, [&](auto& context) { sysxml::LoadNutrientTexts(context, fresh); });
  // The gaps come back as empty texts, so each text keeps its number. The "zero" at index 0 is
  // lost, as it was never written.
  EXPECT_EQ(fresh.rows.nutrientTexts, (std::vector<std::string>{"", "one", "", "three"}));

  // Into texts already held: the later ones move up; no Number is 1.
  SYSTEM_DATA held;
  held.rows.nutrientTexts = {"a", "b", "c"};
  Read(family, "<NutriTexts><NutrientText Number=\"2\" Val=\"new\"/><NutrientText Val=\"first\"/>"
               "<NutrientText Number=\"6\" Val=\"" + std::string(450, 't') + "\"/></NutriTexts>",
       [&](auto& context) { sysxml::LoadNutrientTexts(context, held); });
  // Step by step: "new" at 2 gives a, b, new, c; "first" at 1 gives a, first, b, new, c. Number 6
  // lies past the end, so an empty text fills index 5 before the long one, cut from 450 to 400
  // characters, goes to 6.
  EXPECT_EQ(held.rows.nutrientTexts,
            (std::vector<std::string>{"a", "first", "b", "new", "c", "", std::string(400, 't')}));
}

// Both lists have empty entries between filled ones, so the round trip shows that numbers survive
// and entries do not close up. Index 0 is empty in each, since it is not written and could not
// come back.
TEST(SystemXmlEmailNutrientTest, TheNutrientSectionComesBackAsItWasWritten)
{
  XmlSectionFamily family(gen::kP7300);
  SYSTEM_DATA data;
  data.rows.nutrientTexts = {"", "Per 100g", "", "Per serving"};
  data.nutrientDefinitions = {EDITOR_NUTRIENT{}, Definition("Energy", 2000), EDITOR_NUTRIENT{},
                              Definition("Fat", 70)};
  data.nutrientDefinitions[3].guideMessages[0] = "Low";
  data.nutrientDefinitions[3].guideMessages[2] = "High";
  const std::string body = Written(family, [&](auto& context) { sysxml::WriteNutrientSection(context, data); });
  EXPECT_EQ(body.find("<NutrientFile><!--This file contains Nutrient data--><NutriTexts>"), 0u) << body;
  // The texts come before the definitions in the section.
  EXPECT_LT(body.find("</NutriTexts>"), body.find("<NutrientDefinitions>"));

  SYSTEM_DATA read;
  EXPECT_EQ(Read(family, body + "<Next/>", [&](auto& context) { sysxml::LoadNutrientSection(context, read); }),
            "Next");
  EXPECT_EQ(read.rows.nutrientTexts, data.rows.nutrientTexts);
  // The highest number written is 3, so the list comes back with four entries, index 0 included.
  ASSERT_EQ(read.nutrientDefinitions.size(), 4u);
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteNutrientSection(context, read); }), body);
}

// For the LK series the object's own definitions are swapped for the defaults, provided that the
// form written is P7300 or later; an earlier form gives no section at all. Other series get the
// object's definitions in each form tried here.
TEST(SystemXmlEmailNutrientTest, TheLKSeriesGetsTheDefaultDefinitionsFromP7300)
{
  SYSTEM_DATA data;
  data.nutrientDefinitions = {EDITOR_NUTRIENT{}, Definition("Custom", 42)};
  data.rows.nutrientTexts = {"", "Per 100g"};
  // A copy taken before any writing, to check at the end that the object's list has not changed in
  // size.
  const std::vector<EDITOR_NUTRIENT> before = data.nutrientDefinitions;

  struct Case {
    const char* what;
    // Generation and action set up the family, while form is the generation whose file is written.
    // They differ when an object saves an earlier form, and the cases show that it is the form
    // that counts for the LK series.
    int generation;
    int action;
    int form;
    const char* holds; // "": no section
  };
  const Case cases[] = {
    {"P7300 for the LK series", gen::kP7300, kHNToLKAction, gen::kP7300, "defaults"},
    {"P7700 for the LK series", gen::kP7700, kHNToLKAction, gen::kP7700, "defaults"},
    {"P7300 saving the P7200 form for the LK series", gen::kP7300, kHNToLKAction, gen::kP7200, ""},
    {"P7300 for another series", gen::kP7300, 0, gen::kP7300, "custom"},
    {"P7300 saving the P7200 form for another series", gen::kP7300, 0, gen::kP7200, "custom"},
    {"P7200 for the LK series, whose switch is off", gen::kP7200, kHNToLKAction, gen::kP7200, ""},
    {"P7100 saving the P7000 form", gen::kP7100, 0, gen::kP7000, "custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlSectionFamily family(c.generation, c.action);
    // The false turns the relative flags of the default table off, so the result does not depend
    // on the locale of the machine running the test.
    const std::string body = Written(
      family, [&](auto& context) { sysxml::WriteNutrientSection(context, data, false); }, c.form);
    if (std::string(c.holds).empty()) {
      EXPECT_EQ(body, "");
      continue;
    }
    // The nutrient texts are the object's own in either case; the defaults stand in for the
    // definitions alone.
    EXPECT_NE(body.find("<NutriTexts><NutrientText Number=\"1\" Val=\"Per 100g\"/></NutriTexts>"), std::string::npos);
    if (std::string(c.holds) == "custom") {
      EXPECT_EQ(Count(body, "<NutrientDefinition "), 1u);
      EXPECT_NE(body.find("<Name Val=\"Custom\"/>"), std::string::npos);
      continue;
    }
    // Definitions 1 to 26 of the defaults, then 24 empty ones.
    EXPECT_EQ(body.find("Custom"), std::string::npos);
    // Numbers 1 to 50 are written and index 0 is skipped as usual. The 26 defaults and 24 empty
    // definitions add up to these 50.
    EXPECT_EQ(Count(body, "<NutrientDefinition "), 50u);
    EXPECT_EQ(body.find("Dummy"), std::string::npos);
    EXPECT_NE(body.find("<NutrientDefinition Number=\"1\"><Units Val=\"3\"/><DP Places=\"0\"/><RDA Val=\"10400\"/>"
                        "<Name Val=\"Energy\"/>"),
              std::string::npos);
    EXPECT_NE(body.find("<NutrientDefinition Number=\"26\"><Units Val=\"0\"/><DP Places=\"0\"/><RDA Val=\"2\"/>"
                        "<Name Val=\"Trans Fat\"/>"),
              std::string::npos);
    // Empty definitions are written with an empty name and not left out, which accounts for
    // numbers 27 to 50.
    EXPECT_EQ(Count(body, "<Name Val=\"\"/>"), 24u);
    EXPECT_NE(body.find("<NutrientDefinition Number=\"50\"><Units Val=\"0\"/>"), std::string::npos);
  }
  // Written from a copy: the object's list is as it was.
  ASSERT_EQ(data.nutrientDefinitions.size(), before.size());
  EXPECT_STREQ(data.nutrientDefinitions[1].fixed.name, "Custom");
  EXPECT_EQ(data.nutrientDefinitions[1].fixed.rda, 42u);
}

// The table has 51 entries: the 27 defaults at 0 to 26, then empty ones up to 50. Name, RDA, units
// and decimal places come from the defaults, while thresholds and guide messages are empty
// throughout.
TEST(SystemXmlEmailNutrientTest, TheResetTableTakesTheRelativeFlagsFromTheLocale)
{
  const auto defaults = P6000DefaultNutrients();
  ASSERT_EQ(defaults.size(), 27u);
  for (const bool flags : {false, true}) {
    SCOPED_TRACE(flags);
    const std::vector<EDITOR_NUTRIENT> table = sysxml::ResetNutrientTable(flags);
    ASSERT_EQ(table.size(), 51u);
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE(i);
      const JUST_NUTRI& fixed = table[i].fixed;
      // With the flags on, these four numbers are relative and no others. Two of them are checked
      // by name below, 12 as Vitamin A and 23 as Iron, which would catch a shift in the default
      // table.
      const bool relative = flags && (i == 12 || i == 17 || i == 22 || i == 23);
      EXPECT_EQ(fixed.relativeValue, relative ? 1 : 0);
      EXPECT_EQ(fixed.mediumThreshold, 0u);
      EXPECT_EQ(fixed.highThreshold, 0u);
      for (const std::string& message : table[i].guideMessages)
        EXPECT_EQ(message, "");
      if (i < defaults.size()) {
        EXPECT_STREQ(fixed.name, defaults[i].name);
        EXPECT_EQ(fixed.rda, defaults[i].rda);
        EXPECT_EQ(fixed.unitsCode, defaults[i].unitsCode);
        EXPECT_EQ(fixed.decimalPlaces, defaults[i].decimalPlaces);
      } else {
        EXPECT_STREQ(fixed.name, "");
        EXPECT_EQ(fixed.rda, 0u);
      }
    }
  }
  EXPECT_STREQ(sysxml::ResetNutrientTable(true)[12].fixed.name, "Vitamin A");
  EXPECT_STREQ(sysxml::ResetNutrientTable(true)[23].fixed.name, "Iron");

  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    bool flags;
  };
  // Language and territory have to match together: English with the United States, Australia or
  // Canada. French in Canada and Spanish in the United States have the territory but not the
  // language, and English in the United Kingdom or New Zealand has the language but not the
  // territory.
  const Case locales[] = {
    {QLocale::English, QLocale::UnitedStates, true},   {QLocale::English, QLocale::Australia, true},
    {QLocale::English, QLocale::Canada, true},         {QLocale::English, QLocale::UnitedKingdom, false},
    {QLocale::English, QLocale::NewZealand, false},    {QLocale::French, QLocale::Canada, false},
    {QLocale::Spanish, QLocale::UnitedStates, false},
  };
  for (const Case& c : locales) {
    const QLocale locale(c.language, c.territory);
    EXPECT_EQ(sysxml::UsesLocaleNutrientFlags(locale), c.flags) << locale.name().toStdString();
  }

  // A user of English (United Kingdom): every default keeps the table's flag.
  SYSTEM_DATA data;
  // The object holds no definitions here. The section still contains the default ones for the LK
  // series, so the relative values counted below come from the table alone.
  XmlSectionFamily family(gen::kP7300, kHNToLKAction);
  const bool ukFlags = sysxml::UsesLocaleNutrientFlags(QLocale(QLocale::English, QLocale::UnitedKingdom));
  const std::string uk =
    Written(family, [&](auto& context) { sysxml::WriteNutrientSection(context, data, ukFlags); });
  EXPECT_EQ(Count(uk, "<RelativeValue Val=\"1\"/>"), 0u);
  const std::string us = Written(family, [&](auto& context) { sysxml::WriteNutrientSection(context, data, true); });
  // One for each of the four flagged numbers, so the flag passed to the writer reaches the table
  // it writes from.
  EXPECT_EQ(Count(us, "<RelativeValue Val=\"1\"/>"), 4u);
}

// Two ways of having little to write are kept apart: with the switch off nothing appears although
// a definition is held, and with the switch on an empty object still gives the section element and
// its comment.
TEST(SystemXmlEmailNutrientTest, NoNutrientSectionWhileTheSwitchIsOff)
{
  SYSTEM_DATA data;
  data.nutrientDefinitions = {EDITOR_NUTRIENT{}, Definition("Salt", 6)};
  XmlSectionFamily lk(gen::kP7000, kHNToLKAction); // the LK series has no nutrient definitions before P7300
  EXPECT_EQ(Written(lk, [&](auto& context) { sysxml::WriteNutrientSection(context, data); }), "");
  // A section without lists is still a section.
  XmlSectionFamily family(gen::kP7000);
  EXPECT_EQ(Written(family, [&](auto& context) { sysxml::WriteNutrientSection(context, SYSTEM_DATA{}); }),
            "<NutrientFile><!--This file contains Nutrient data--></NutrientFile>");
}

} // namespace
