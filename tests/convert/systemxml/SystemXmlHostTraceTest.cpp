// The traceability, e-mail alert and nutrient host records of the XML
// generations against a scripted scale in the test's own process.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemTraceHost.h"
#include "convert/systemxml/SystemXmlHostTrace.h"
#include "tests/convert/systemxml/SystemXmlHostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tztest;

// Length of the zeroed header, 21 bytes, in front of each request and of a scripted reply.
// request[R + n] is thus byte n of the payload, while plain indexes below count from the start of
// the header: sent[0][22] is payload byte 1.
constexpr std::size_t R = kHostHeader;

// Each test starts with its limits at zero and its system data empty, so a switch or maximum
// counts only where the test sets it. A test scripts answers by table and exact request bytes; a
// query that differs in one byte finds no record.
class SystemXmlHostTraceTest : public XmlHostTest {};

// ---- AI table ----------------------------------------------------------------------------------

std::vector<BYTE> AIRecord(const char* text, WORD number, char order)
{
  // The text starts at byte 0 and the number fills bytes 31 and 32, so a text longer than 31 bytes
  // would be overwritten by the number, and one longer than 33 would run past the record.
  std::vector<BYTE> record = Zeros(33);
  std::copy_n(text, std::strlen(text), record.begin());
  // An 'N' scale takes the high byte first: 0x0102 is stored as 01 02 there and as 02 01 on an 'I'
  // scale.
  record[31] = static_cast<BYTE>(order == 'N' ? number >> 8 : number);
  record[32] = static_cast<BYTE>(order == 'N' ? number : number >> 8);
  return record;
}

TEST_F(SystemXmlHostTraceTest, AnAIAnswerIsWholeRecordsOrNothing)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    // The two bytes of 0x0102 differ, so a receive that ignored the byte order would give 0x0201
    // and fail the check below.
    std::vector<BYTE> answer = AIRecord("%%10", 0x0102, order);
    const std::vector<BYTE> second = AIRecord("%%17", 17, order);
    answer.insert(answer.end(), second.begin(), second.end());
    // The table is asked for once, with a bare header, and the one answer carries both records end
    // to end, 66 bytes.
    link.Answer(108, Zeros(R), answer);
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceiveAITable(link, Scope(), received), 0);
    ASSERT_EQ(received.rows.aiEntries.size(), 2u);
    EXPECT_STREQ(received.rows.aiEntries[0].text, "%%10");
    EXPECT_EQ(received.rows.aiEntries[0].number, 0x0102);
    EXPECT_EQ(received.rows.aiEntries[1].number, 17);
    EXPECT_EQ(link.sent[0].cvn, 6000);
    // The least answer asked for is one whole record of 33 bytes.
    EXPECT_EQ(link.sent[0].minimum, 33);

    // Each entry goes to table 87 as it came.
    sysxml::SendAITable(link, Scope(), received);
    // Received from table 108 in one answer, the entries go out to table 87 one request each: a
    // header, then the 33 bytes unchanged.
    std::vector<std::vector<BYTE>> expected(2, Zeros(R));
    expected[0].insert(expected[0].end(), answer.begin(), answer.begin() + 33);
    expected[1].insert(expected[1].end(), second.begin(), second.end());
    EXPECT_EQ(link.Of(87, 'U'), expected);
    EXPECT_EQ(link.sent.back().cvn, 6000);
  }
}

TEST_F(SystemXmlHostTraceTest, AnAIAnswerOfAnOddLengthIsRecordedAndKeepsNothing)
{
  ScriptedXmlLink link;
  std::vector<BYTE> answer = AIRecord("%%10", 10, 'I');
  const std::vector<BYTE> second = AIRecord("%%17", 17, 'I');
  answer.insert(answer.end(), second.begin(), second.end());
  // The answer is now 67 bytes. That passes a minimum of 33, so the link lets it through and the
  // refusal has to come from the receive itself, which must also keep neither of the two whole
  // records.
  answer.push_back(0);
  link.Answer(108, Zeros(R), answer);
  EXPECT_EQ(sysxml::ReceiveAITable(link, Scope(), data), sysxml::kBadAIAnswer);
  EXPECT_TRUE(data.rows.aiEntries.empty());
  EXPECT_TRUE(link.Recorded(108, sysxml::kBadAIAnswer));
}

// ---- E-mail alerts -------------------------------------------------------------------------------

TEST_F(SystemXmlHostTraceTest, AlertAnswersGiveAtMostTwentySlots)
{
  limits.emailAlerts = 1;
  ScriptedXmlLink link('N');
  // 22 slots of 5 bytes, two more than the data holds. The number is in the first two bytes of a
  // slot, so slot 19 has its low byte at 19 * 5 + 1 = 96.
  std::vector<BYTE> answer = Zeros(110);
  for (std::size_t slot = 0; slot < 22; ++slot)
    answer[slot * 5 + 1] = static_cast<BYTE>(slot + 1); // alert number, low byte on an 'N' scale
  link.Answer(116, Zeros(R), answer);
  EXPECT_EQ(sysxml::ReceiveAlertDetails(link, Scope(), data), 0);
  EXPECT_EQ(data.emailAlerts.alerts[0].alertNumber, 1);
  EXPECT_EQ(data.emailAlerts.alerts[19].alertNumber, 20);

  sysdata::SYSTEM_DATA none;
  // This replaces the answer scripted above, since the request is the same. 99 bytes is one short
  // of 20 slots of 5, and the receive must then leave the alerts untouched.
  link.Answer(116, Zeros(R), Zeros(99));
  EXPECT_EQ(sysxml::ReceiveAlertDetails(link, Scope(), none), sysxml::kShortAnswer);
  EXPECT_EQ(none.emailAlerts.alerts[0].alertNumber, 0);

  sysxml::SendAlertDetails(link, Scope(), data);
  ASSERT_EQ(link.Of(116, 'U').size(), 1u);
  std::vector<BYTE> expected = Zeros(R);
  // Only the first 100 bytes of the answer come back out; slots 20 and 21 were dropped on receipt.
  expected.insert(expected.end(), answer.begin(), answer.begin() + 100);
  EXPECT_EQ(link.Of(116, 'U')[0], expected);
}

TEST_F(SystemXmlHostTraceTest, EmailDetailsCarryThePasswordAsHeld)
{
  ScriptedXmlLink link('N');
  sysdata::CopyText(data.emailAlerts.details.serverName, "mail");
  data.emailAlerts.details.port = 25;
  sysdata::CopyText(data.emailAlerts.details.password, "\x11scrambled");
  // With the limit still at zero the send must not reach the link at all, even though there are
  // details to send.
  sysxml::SendEmailDetails(link, Scope(), data);
  EXPECT_TRUE(link.sent.empty()); // the switch is off

  limits.emailAlerts = 1;
  sysxml::SendEmailDetails(link, Scope(), data);
  ASSERT_EQ(link.Of(115, 'U').size(), 1u);
  const std::vector<BYTE> request = link.Of(115, 'U')[0];
  ASSERT_EQ(request.size(), 388u);
  // The port is two bytes at payload 70, high byte first on an 'N' scale: 25 goes as 0, 25.
  EXPECT_EQ(request[R + 70], 0);
  EXPECT_EQ(request[R + 71], 25);
  // Eleven bytes are the ten characters of the held text and its terminator, which shows that it
  // goes out without being transformed.
  EXPECT_EQ(std::memcmp(request.data() + R + 139, "\x11scrambled", 11), 0);
  EXPECT_EQ(link.sent[0].cvn, 5000);

  sysdata::SYSTEM_DATA received;
  // The request's payload serves as the answer. Sending what was received must then give the same
  // 388 bytes, so a field lost or altered on the way in would show.
  link.Answer(115, Zeros(R), AfterHeader(request));
  EXPECT_EQ(sysxml::ReceiveEmailDetails(link, Scope(), received), 0);
  EXPECT_STREQ(received.emailAlerts.details.password, "\x11scrambled");
  sysxml::SendEmailDetails(link, Scope(), received);
  EXPECT_EQ(link.Of(115, 'U').back(), request);
}

// ---- Traceability records --------------------------------------------------------------------------

sysdata::TRACE_RECORD_WITH_REF TraceRecord(WORD panel, const char* text)
{
  // Fields not set here stay zero. The eight bytes of the GTIN all differ, so a wrong byte order
  // can't go unseen.
  sysdata::TRACE_RECORD_WITH_REF entry{};
  entry.panel = panel;
  sysdata::CopyText(entry.record.lot, "LOT");
  entry.record.gtin = 0x0102030405060708ULL;
  entry.record.weight = 1500;
  entry.record.slaughter = {2, 3, 2024};
  entry.record.scheme = 1;
  sysdata::CopyText(entry.record.text, text);
  return entry;
}

TEST_F(SystemXmlHostTraceTest, TraceRecordsGoByTheHighestReferenceAndFlagTheNumberedOnes)
{
  limits.maxTraceabilityRecords = 10;
  // A panel of 0xFFFF marks a record without a number, and it goes although it is above the
  // maximum of 10. Panel 11 is left out and panel 10, equal to the maximum, still goes.
  data.traceability.records = {TraceRecord(0xFFFF, "free"), TraceRecord(11, "beyond"), TraceRecord(10, "ten")};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendTraceRecords(link, Scope(), data);
    const std::vector<std::vector<BYTE>> sent = link.Of(118, 'U');
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 168u + 4);
    // Byte 106 tells a numbered record (1) from an unnumbered one (0); bytes 107 and 108 hold the
    // number in the scale's order, so 10 is found at 108 for 'N' and at 107 for 'I'.
    EXPECT_EQ(sent[0][106], 0);
    EXPECT_EQ(sent[0][107], 0xFF);
    EXPECT_EQ(sent[1].size(), 168u + 3);
    EXPECT_EQ(sent[1][106], 1);
    EXPECT_EQ(sent[1][order == 'N' ? 108 : 107], 10);
    EXPECT_EQ(sent[1][109 + 31], order == 'N' ? 0x01 : 0x08); // the GTIN
    EXPECT_EQ(sent[1][21 + 31], 0xFF);                        // the key asks up to the highest lot
    // The update asks for at least 88 bytes back. The script has no answer for it, and the link
    // then returns success without checking the length.
    EXPECT_EQ(link.sent[0].minimum, 88);

    // A scale that gives the record back: the same record comes home.
    sysdata::SYSTEM_DATA received;
    // The answer is keyed by the first query, index 0. Index 1 is not scripted, so the scale says
    // "no such record" there and the receive ends with success.
    link.Answer(118, tracehost::TraceRecordRequest(gen::kP6000, order), AfterHeader(sent[1]));
    EXPECT_EQ(sysxml::ReceiveTraceRecords(link, Scope(), received), 0);
    ASSERT_EQ(received.traceability.records.size(), 1u);
    EXPECT_EQ(received.traceability.records[0].panel, 10);
    EXPECT_STREQ(received.traceability.records[0].record.text, "ten");
    EXPECT_EQ(received.traceability.records[0].record.gtin, 0x0102030405060708ULL);
    // The second query asks for the next index in the scale's order.
    const std::vector<std::vector<BYTE>> queries = link.Of(118, 'Q');
    ASSERT_EQ(queries.size(), 2u);
    // The index is in bytes 104 and 105, so its low byte is at 105 for 'N' and at 104 for 'I'.
    EXPECT_EQ(queries[1][order == 'N' ? 105 : 104], 1);
    sysxml::SendTraceRecords(link, Scope(), received);
    EXPECT_EQ(link.Of(118, 'U').back(), sent[1]);
  }
}

TEST_F(SystemXmlHostTraceTest, TraceRecordsStopAtTheLinksCap)
{
  ScriptedXmlLink link('I', 1);
  std::vector<BYTE> request = tracehost::TraceRecordRequest(gen::kP6000, 'I');
  link.Answer(118, request, Zeros(147));
  // Index 1, low byte first. Two records are scripted, so without the cap of 1 both would be
  // taken; the record already received is kept although the result is a failure.
  request[104] = 1;
  link.Answer(118, request, Zeros(147));
  EXPECT_EQ(sysxml::ReceiveTraceRecords(link, Scope(), data), sysxml::kSeriesCapHit);
  EXPECT_EQ(data.traceability.records.size(), 1u);
  EXPECT_TRUE(link.Recorded(118, sysxml::kSeriesCapHit));
}

// ---- Carcass lists, table names, data names, schemes --------------------------------------------------

TEST_F(SystemXmlHostTraceTest, CarcassListsSkipUnnamedEntries)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysdata::SYSTEM_DATA sent;
    // The entry with the empty name must not go, which leaves two requests, and the second is for
    // 0x0102.
    sent.carcassBreeds = {{1, "Angus"}, {2, ""}, {0x0102, "Hereford"}};
    sysxml::SendTraceTable(link, Scope(), sent, 4);
    const std::vector<std::vector<BYTE>> requests = link.Of(109, 'U');
    ASSERT_EQ(requests.size(), 2u);
    std::vector<BYTE> expected = syshost::CarcassListRequest(4, order);
    expected.resize(72, 0);
    // The entry's number is in bytes 29 and 30, before the name at 31: 01 02 for 'N', 02 01 for
    // 'I'.
    expected[order == 'N' ? 29 : 30] = 1;
    expected[order == 'N' ? 30 : 29] = 2;
    std::copy_n("Hereford", 8, expected.begin() + 31);
    EXPECT_EQ(requests[1], expected);
    EXPECT_EQ(link.sent[0].cvn, 4000);

    // Received back, each entry goes in at its number; index 1 has no
    // further record.
    std::vector<BYTE> query = syshost::CarcassListRequest(4, order);
    // Only the second entry is given back, as the answer to index 0, so its place in the received
    // list comes from the number in the answer and not from the index asked.
    link.Answer(109, query, std::vector<BYTE>(requests[1].begin() + R, requests[1].end()));
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceiveTraceTable(link, Scope(), received, 4), 0);
    // The list grows to hold place 0x0102, so it has 0x0103 entries.
    ASSERT_EQ(received.carcassBreeds.size(), 0x0103u);
    EXPECT_EQ(received.carcassBreeds[0x0102].number, 0x0102);
    EXPECT_EQ(received.carcassBreeds[0x0102].name, "Hereford");
    ASSERT_EQ(link.Of(109, 'Q').size(), 2u);
    EXPECT_EQ(link.Of(109, 'Q')[1][order == 'N' ? 27 : 26], 1);
  }
}

TEST_F(SystemXmlHostTraceTest, CarcassListsLeaveOutNumbersBeyondTheRangeAndUnknownTypes)
{
  ScriptedXmlLink link('N');
  // The number follows 8 payload bytes: 0x27, 0x10 is 10000 on an 'N' scale. Such an entry is
  // passed over without failing the receive.
  link.Answer(109, syshost::CarcassListRequest(0, 'N'), WithText(With(Zeros(8), 8, {0x27, 0x10}), "Far"));
  EXPECT_EQ(sysxml::ReceiveTraceTable(link, Scope(), data, 0), 0);
  EXPECT_TRUE(data.carcassOrigins.empty());
  // Clears the queries of the receive above, so that the last check speaks only for types 7 and
  // -1, which return success without any exchange.
  link.sent.clear();
  EXPECT_EQ(sysxml::ReceiveTraceTable(link, Scope(), data, 7), 0);
  EXPECT_EQ(sysxml::SendTraceTable(link, Scope(), data, -1), 0);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(SystemXmlHostTraceTest, CarcassListsStopAtTheLinksCap)
{
  ScriptedXmlLink link('I', 1);
  std::vector<BYTE> query = syshost::CarcassListRequest(6, 'I');
  link.Answer(109, query, WithText(With(Zeros(8), 8, {1, 0}), "A"));
  query[26] = 1;
  link.Answer(109, query, WithText(With(Zeros(8), 8, {2, 0}), "B"));
  EXPECT_EQ(sysxml::ReceiveTraceTable(link, Scope(), data, 6), sysxml::kSeriesCapHit);
  // "A" is at place 1 with an unused place 0 before it; "B", numbered 2, would have made the size
  // 3.
  EXPECT_EQ(data.carcassSpecies.size(), 2u); // entry 1 at its number
  EXPECT_TRUE(link.Recorded(109, sysxml::kSeriesCapHit));
}

TEST_F(SystemXmlHostTraceTest, TableNamesSendTheFirstSevenNumberedFromOne)
{
  ScriptedXmlLink link;
  data.traceability.tableNames = {"a", "b", "c", "d", "e", "f", "g", "h"};
  sysxml::SendTraceTableNames(link, Scope(), data);
  const std::vector<std::vector<BYTE>> sent = link.Of(110, 'U');
  ASSERT_EQ(sent.size(), 7u);
  EXPECT_EQ(sent[0], WithText(With(Zeros(R), R, {1}), "a"));
  EXPECT_EQ(sent[6], WithText(With(Zeros(R), R, {7}), "g"));

  // Only number 2 has an answer. The receive still asks all seven numbers, so a missing record
  // does not end it, and the list holds just the names that came: "Second" is its first element.
  link.Answer(110, With(Zeros(R), R, {2}), WithText(With(Zeros(0), 0, {2}), "Second"));
  sysdata::SYSTEM_DATA received;
  EXPECT_EQ(sysxml::ReceiveTraceTableNames(link, Scope(), received), 0);
  EXPECT_EQ(link.Of(110, 'Q').size(), 7u);
  EXPECT_EQ(received.traceability.tableNames, std::vector<std::string>{"Second"});
}

TEST_F(SystemXmlHostTraceTest, DataNamesAreAskedByTheirCodesAndKeptWhole)
{
  ScriptedXmlLink link;
  // The 20 bytes are a two-character code, the name from byte 2 and the flag in byte 19.
  std::vector<BYTE> answer = Zeros(20);
  answer[0] = '2';
  answer[1] = '2';
  std::copy_n("Born in", 7, answer.begin() + 2);
  answer[19] = 1;
  link.Answer(83, With(Zeros(R), R, {'2', '2'}), answer);
  EXPECT_EQ(sysxml::ReceiveTraceDataNames(link, Scope(), data), 0);
  const std::vector<std::vector<BYTE>> queries = link.Of(83, 'Q');
  // All 42 codes are asked although one alone has an answer. A one-character code is filled up
  // with a zero, as in the first, '0', and the last, 'Y'; codes without a record add no entry.
  ASSERT_EQ(queries.size(), 42u);
  EXPECT_EQ(queries[0], With(Zeros(R), R, {'0', 0}));
  EXPECT_EQ(queries[41], With(Zeros(R), R, {'Y', 0}));
  ASSERT_EQ(data.traceability.codeData.size(), 1u);
  EXPECT_STREQ(data.traceability.codeData[0].name, "Born in");
  EXPECT_EQ(data.traceability.codeData[0].flag, 1);

  // Sent as held, the header left to the link.
  std::fill(std::begin(data.traceability.codeData[0].header), std::end(data.traceability.codeData[0].header), 7);
  sysxml::SendTraceDataNames(link, Scope(), data);
  // The held header was filled with 7s, yet the request must start with zeros; only the 20 bytes
  // after it go as held.
  std::vector<BYTE> expected = Zeros(R);
  expected.insert(expected.end(), answer.begin(), answer.end());
  EXPECT_EQ(link.Of(83, 'U'), std::vector<std::vector<BYTE>>{expected});
}

TEST_F(SystemXmlHostTraceTest, SchemesGoUpToTheConvertersNumber)
{
  limits.maxTraceabilitySchemes = 2;
  sysdata::TRACE_SCHEME_WITH_REF scheme{};
  scheme.number = 3;
  sysdata::CopyText(scheme.scheme.name, "Beef");
  scheme.scheme.life = 0x0102;
  scheme.scheme.wastage = 0x0304;
  scheme.scheme.expiryDateOperation = 5;
  // Three schemes against a maximum of 2: the third is not sent. The same maximum bounds the
  // receive, which asks for numbers 1 and 2.
  data.traceability.schemes = {scheme, scheme, scheme};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendTraceSchemes(link, Scope(), data);
    const std::vector<std::vector<BYTE>> sent = link.Of(111, 'U');
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].size(), 434u);
    EXPECT_EQ(sent[0][R], 3);
    EXPECT_EQ(sent[0][22], 2);
    // Wastage 0x0304 takes bytes 431 and 432, high byte first for 'N', and the expiry date
    // operation is the last byte of the request.
    EXPECT_EQ(sent[0][431], order == 'N' ? 0x03 : 0x04); // wastage
    EXPECT_EQ(sent[0][433], 5);

    // Query 1 has no record and query 2 gets a scheme that calls itself 3. The number kept is the
    // answer's, not the one asked for.
    link.Answer(111, With(Zeros(R), R, {2, 2}), AfterHeader(sent[0]));
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceiveTraceSchemes(link, Scope(), received), 0);
    EXPECT_EQ(link.Of(111, 'Q'),
              (std::vector<std::vector<BYTE>>{With(Zeros(R), R, {1, 2}), With(Zeros(R), R, {2, 2})}));
    ASSERT_EQ(received.traceability.schemes.size(), 1u);
    EXPECT_EQ(received.traceability.schemes[0].number, 3);
    EXPECT_EQ(received.traceability.schemes[0].scheme.life, 0x0102);
    sysxml::SendTraceSchemes(link, Scope(), received);
    EXPECT_EQ(link.Of(111, 'U').back(), sent[0]);
  }
}

// ---- Nutrients ---------------------------------------------------------------------------------------

std::vector<BYTE> NutrientAnswer(BYTE number, std::initializer_list<const char*> texts)
{
  // The 37 fixed bytes end with the name, which starts at byte 7; the texts follow, each with its
  // terminator. An empty text is a lone zero, so the texts after it keep their positions.
  std::vector<BYTE> answer = With(Zeros(37), 0, {number, 2, 1, 0, 0, 0x03, 0xE8}); // RDA 1000 on an 'N' scale
  std::copy_n("Fat", 3, answer.begin() + 7);
  for (const char* text : texts)
    answer = WithText(answer, text);
  return answer;
}

TEST_F(SystemXmlHostTraceTest, NutrientDefinitionsEndTheirMessagesAtTheFirstEmptyOne)
{
  limits.nutrientData = 1;
  ScriptedXmlLink link('N');
  // The first message is empty, so "second" and "third" are dropped too. Definition 2 gives only
  // two texts, and its third message stays empty.
  link.Answer(98, With(Zeros(61), R, {1}), NutrientAnswer(1, {"", "second", "third"}));
  link.Answer(98, With(Zeros(61), R, {2}), NutrientAnswer(2, {"first", "second"}));
  EXPECT_EQ(sysxml::ReceiveNutrientDefinitions(link, Scope(), data), 0);
  EXPECT_EQ(link.Of(98, 'Q').size(), 50u);
  // Definitions are kept at their own numbers, with place 0 unused, and the 48 unanswered queries
  // do not lengthen the list.
  ASSERT_EQ(data.nutrientDefinitions.size(), 3u);
  const sysdata::EDITOR_NUTRIENT& first = data.nutrientDefinitions[1];
  EXPECT_EQ(first.fixed.unitsCode, 2);
  EXPECT_EQ(first.fixed.rda, 1000u);
  EXPECT_STREQ(first.fixed.name, "Fat");
  for (const std::string& message : first.guideMessages)
    EXPECT_EQ(message, "");
  EXPECT_EQ(data.nutrientDefinitions[2].guideMessages[0], "first");
  EXPECT_EQ(data.nutrientDefinitions[2].guideMessages[1], "second");
  EXPECT_EQ(data.nutrientDefinitions[2].guideMessages[2], "");

  // Definition 0 never goes; the request has room for the three messages.
  data.nutrientDefinitions[0] = data.nutrientDefinitions[2];
  sysxml::SendNutrientDefinitions(link, Scope(), data);
  const std::vector<std::vector<BYTE>> sent = link.Of(98, 'U');
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].size(), 61u + 3);
  // The length grows with the texts: 5 for "first" and 6 for "second" bring 64 bytes to 75.
  EXPECT_EQ(sent[1].size(), 61u + 5 + 6 + 3);
  EXPECT_EQ(sent[1][R], 2);
  // The fixed part ends at byte 21 + 37 = 58. The number was checked above, so the comparison
  // starts one byte after it.
  const std::vector<BYTE> fixed = NutrientAnswer(2, {});
  EXPECT_EQ(std::vector<BYTE>(sent[1].begin() + R + 1, sent[1].begin() + 58),
            std::vector<BYTE>(fixed.begin() + 1, fixed.end()));
}

TEST_F(SystemXmlHostTraceTest, NutrientTextsGoFromOneAndReceiveOnlyWithTheSwitch)
{
  ScriptedXmlLink link;
  link.Answer(99, With(Zeros(23), R, {2}), WithText(With(Zeros(0), 0, {2}), "Text two"));
  // With the switch off the receive returns success without asking, and the scripted text stays
  // where it is.
  EXPECT_EQ(sysxml::ReceiveNutrientTexts(link, Scope(), data), 0);
  EXPECT_TRUE(link.sent.empty());
  limits.nutrientData = 1;
  EXPECT_EQ(sysxml::ReceiveNutrientTexts(link, Scope(), data), 0);
  EXPECT_EQ(link.Of(99, 'Q').size(), 50u);
  // Text 2 goes to place 2, with empty texts filling places 0 and 1.
  EXPECT_EQ(data.rows.nutrientTexts, (std::vector<std::string>{"", "", "Text two"}));

  // A file's texts go whatever the switch; text 0 never.
  limits.nutrientData = 0;
  data.rows.nutrientTexts[0] = "zero";
  sysxml::SendNutrientTexts(link, Scope(), data);
  // Text 1 is empty but still goes, as its number and a terminator; only place 0 is passed over,
  // even with a text in it.
  EXPECT_EQ(link.Of(99, 'U'), (std::vector<std::vector<BYTE>>{WithText(With(Zeros(R), R, {1}), ""),
                                                             WithText(With(Zeros(R), R, {2}), "Text two")}));
}

} // namespace
