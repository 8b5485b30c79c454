// The host records of the XML generations' system section and their byte
// order, against a scripted scale: every request an item makes, what it
// keeps of the answers, and the record versions by generation.
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemRows.h"
#include "convert/systemxml/SystemXmlAdditions.h"
#include "convert/systemxml/SystemXmlByteOrder.h"
#include "convert/systemxml/SystemXmlHostRecords.h"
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
using sysxml::ISystemXmlLink;
using sysxml::XmlHostScope;

// The header is 21 bytes long, which ties the absolute offsets used below to it. A numbered record
// has its number at 21 and its fields from 22, so a field at 18 of a discount is byte 40 of the
// request.
constexpr std::size_t R = kHostHeader;

class SystemXmlHostRecordsTest : public XmlHostTest {};

// ---- Byte order ----------------------------------------------------------------------------

struct SwapCase {
  const char* name;
  sysxml::RecordSwap swap;
  // Bytes in the whole record. Each pair in the list of reversed fields has to end within this
  // size, because the tests reverse those ranges in a buffer of exactly this length without
  // checking bounds.
  std::size_t size;
  std::vector<std::pair<std::size_t, std::size_t>> reversed; // (at, width) reversed for 'N'
};

// Gives each swap the byte ranges it must reverse, worked out here independently of the record
// layouts. Keep the pairs of a case in ascending order: the test of cut records takes the last
// pair as the field lying farthest into the record.
std::vector<SwapCase> SwapCases()
{
  // Four numbers stand before the levels. The three levels follow from byte 46 at 26 bytes each,
  // so they start at 46, 72 and 98, and the last field of the last level ends at 124, the record's
  // size.
  std::vector<std::pair<std::size_t, std::size_t>> packRun = {{0, 2}, {2, 2}, {35, 8}, {43, 2}};
  for (std::size_t level = 0; level < 3; ++level) {
    const std::size_t at = 46 + level * 26;
    for (const auto& [offset, width] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
           {3, 2}, {6, 2}, {10, 4}, {14, 4}, {18, 4}, {22, 4}})
      packRun.emplace_back(at + offset, width);
  }
  // The two-byte reference comes first and shifts the trace record by 2, so the eight-byte field
  // at 31 is reversed at 33. The gap between offsets 47 and 50 leaves a single byte, at 49, that
  // must stay where it is.
  std::vector<std::pair<std::size_t, std::size_t>> trace = {{0, 2}};
  for (const auto& [offset, width] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
         {31, 8}, {39, 4}, {43, 2}, {45, 2}, {47, 2}, {50, 2}, {52, 2}, {54, 2}, {56, 2}})
    trace.emplace_back(2 + offset, width);
  return {
    {"add label", &sysxml::SwapAddLabelEndian, 211, {{1, 2}, {4, 2}}},
    {"tax rate", &sysxml::SwapTaxRateEndian, 26, {{21, 4}}},
    {"stored tare", &sysxml::SwapStoredTareEndian, 26, {{21, 4}}},
    {"currency rate", &sysxml::SwapCurrencyRateEndian, 30, {{22, 4}}},
    {"discount", &sysxml::SwapDiscountEndian, 23, {{18, 4}}},
    {"carcass entry", &sysxml::SwapCarcassEndian, 43, {{0, 2}}},
    {"AI entry", &sysxml::SwapAIEndian, 33, {{31, 2}}},
    {"payment key", &sysxml::SwapPaymentEndian, 48, {{18, 4}, {22, 4}, {29, 4}, {33, 4}, {37, 4}}},
    {"PLU data print", &sysxml::SwapPluDataPrintEndian, 221, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}},
    {"batch promotion", &sysxml::SwapPromoBatchEndian, 46,
     {{21, 2}, {23, 2}, {25, 2}, {27, 2}, {29, 2}, {31, 2}, {33, 2}, {35, 2}, {37, 2}, {39, 2}, {41, 2}, {43, 2}}},
    {"pack run", &sysxml::SwapPackRunStoreEndian, 124, packRun},
    {"traceability record with reference", &sysxml::SwapTraceabilityWithRefRecordEndian, 2061, trace},
  };
}

// Fills a record so that a misplaced byte shows. Steps of 7 modulo 256 do not repeat a value
// within 256 bytes, so the bytes of one field all differ and its reversal cannot look like the
// original.
std::vector<BYTE> Numbered(std::size_t size)
{
  std::vector<BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<BYTE>(i * 7 + 1);
  return bytes;
}

TEST_F(SystemXmlHostRecordsTest, SwapsReverseTheNumbersTheyNameForNAndTwiceRestores)
{
  // Place of the promotion's day byte, the last of its 46 bytes. Its bits are reversed rather than
  // its byte order, so it cannot be written as a pair in the case's list and is handled
  // separately.
  constexpr std::size_t kPromoDay = 45;
  for (const SwapCase& c : SwapCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> original = Numbered(c.size);
    std::vector<BYTE> expected = original;
    for (const auto& [at, width] : c.reversed)
      std::reverse(expected.begin() + static_cast<std::ptrdiff_t>(at),
                   expected.begin() + static_cast<std::ptrdiff_t>(at + width));
    if (c.swap == &sysxml::SwapPromoBatchEndian)
      expected[kPromoDay] = sysdata::ReversedBits(original[kPromoDay]);

    std::vector<BYTE> record = original;
    c.swap(record, 'N');
    EXPECT_EQ(record, expected);
    // Reversing is its own inverse, so one function serves both sending and receiving. A swap that
    // also changed anything else would fail here even if the first pass had matched.
    c.swap(record, 'N');
    EXPECT_EQ(record, original);
  }
}

// A record for a scale that is not 'N' keeps its numbers as they are, and a zero code counts as
// such too. The day byte is the exception: its bits are reversed whatever the code.
TEST_F(SystemXmlHostRecordsTest, SwapsLeaveRecordsForOtherCodesButThePromotionDayByte)
{
  for (const SwapCase& c : SwapCases()) {
    for (const char code : {'I', '\0'}) {
      SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(code));
      std::vector<BYTE> record = Numbered(c.size);
      std::vector<BYTE> expected = record;
      // The numbered pattern puts 0x3C at byte 45, which reads the same with its bits reversed and
      // would prove nothing. A value with one bit set at the end makes the reversal visible.
      if (c.swap == &sysxml::SwapPromoBatchEndian) {
        record[45] = 0x80; // Sunday alone
        expected[45] = 0x01;
      }
      c.swap(record, code);
      EXPECT_EQ(record, expected);
    }
  }
}

// A swap has to check that the whole field fits before it touches it. For the tax rate the record
// is 22 bytes long while its number needs 21 to 24, so byte 21 must stay as it was.
TEST_F(SystemXmlHostRecordsTest, SwapsLeaveAFieldTheRecordCutsShortAlone)
{
  for (const SwapCase& c : SwapCases()) {
    SCOPED_TRACE(c.name);
    // The record ends one byte into its last number.
    std::vector<BYTE> record = Numbered(c.reversed.back().first + 1);
    const std::vector<BYTE> before = record;
    c.swap(record, 'N');
    // Only the last byte is compared, because the complete fields before it may still be reversed.
    // A pack run cut to 121 bytes, for instance, keeps all its earlier numbers whole.
    EXPECT_EQ(record.back(), before.back());
  }
}

// ---- Record versions -----------------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, RecordVersionsFollowTheGeneration)
{
  struct Case {
    WORD table;
    int generation;
    WORD version;
  };
  // A table keeps its version until a generation brings a new form: table 86 goes from 5000 to
  // 7200, 7300 and 7400, stays at 7400 through P7501 and P7600, and becomes 7700 at P7700. The
  // answer is 0 where a table has no version yet, as 124 at P7100, for P6400, and for a table
  // number that is not known.
  const Case cases[] = {
    {1, gen::kP7000, 11},     {4, gen::kP7700, 5300},   {72, gen::kP7000, 11},    {72, gen::kP7100, 7100},
    {103, gen::kP7000, 5200}, {103, gen::kP7100, 6300}, {86, gen::kP7000, 5000},  {86, gen::kP7200, 7200},
    {64, gen::kP7100, 6000},  {64, gen::kP7200, 7200},  {64, gen::kP7300, 7300},  {86, gen::kP7300, 7300},
    {86, gen::kP7400, 7400},  {86, gen::kP7501, 7400},  {86, gen::kP7600, 7400},  {86, gen::kP7700, 7700},
    {124, gen::kP7100, 0},    {124, gen::kP7200, 7200}, {126, gen::kP7200, 7200}, {127, gen::kP7200, 0},
    {127, gen::kP7300, 6400}, {125, gen::kP7400, 0},    {125, gen::kP7500, 7500}, {108, gen::kP7000, 6000},
    {111, gen::kP7000, 5200}, {118, gen::kP7700, 6000}, {99, gen::kP7000, 4000},  {1, gen::kP6400, 0},
    {999, gen::kP7000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sysxml::XmlHostRecordVersion(c.table, c.generation), c.version)
      << "table " << c.table << " generation " << c.generation;
}

TEST_F(SystemXmlHostRecordsTest, RequestsCarryTheirTablesVersion)
{
  ScriptedXmlLink link;
  // Payment keys serve here because the version of table 72 differs between the two generations
  // sent below, 11 and 7100. A table whose version stays the same would not show that the scope's
  // generation is used.
  data.numberedPaymentKeys.push_back({1, {}, 0});
  limits.maxPaymentKeys = 1;
  sysxml::SendPaymentKeyRecords(link, Scope(gen::kP7000), data);
  sysxml::SendPaymentKeyRecords(link, Scope(gen::kP7100), data);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].cvn, 11);
  EXPECT_EQ(link.sent[1].cvn, 7100);
}

// ---- System parameters -----------------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, SystemParametersTakeTheGenerationsRecord)
{
  // Bytes of the record after the header. The record grows with the generation but not at every
  // step: P7100 still has the 12 of P7000, and P7501 the 17 of P7400.
  const std::pair<int, std::size_t> cases[] = {{gen::kP7000, 12}, {gen::kP7100, 12}, {gen::kP7200, 13},
                                               {gen::kP7300, 16}, {gen::kP7400, 17}, {gen::kP7501, 17},
                                               {gen::kP7700, 21}};
  for (const auto& [generation, size] : cases) {
    SCOPED_TRACE(generation);
    ScriptedXmlLink link;
    sysdata::SYSTEM_DATA sent;
    sent.xml.setup.accountEntry = 1;
    sent.xml.setup.twoPeriods = 1;
    ASSERT_EQ(sysxml::SendSystemParameters(link, Scope(generation), sent), 0);
    ASSERT_EQ(link.sent.size(), 1u);
    const std::vector<BYTE> request = link.sent[0].bytes;
    EXPECT_EQ(request.size(), R + size);
    // The account entry is the record's first byte. Both fields set above lie within the shortest
    // record of 12 bytes, so the same check holds for each generation in the list.
    EXPECT_EQ(request[R], 1);

    // A scale without the record, or an answer one byte short, keeps
    // nothing and says so; the whole record is taken.
    sysdata::SYSTEM_DATA received;
    // A request without a scripted answer is reported by the link as having no further record.
    // Here, unlike in the items that ask for a series of numbers, that result reaches the caller.
    EXPECT_EQ(sysxml::ReceiveSystemParameters(link, Scope(generation), received), sysxml::kNoFurtherRecord);
    // The answer is the request's own record without its header and its last byte. The item must
    // refuse it before storing anything, which the account entry still being 0 shows.
    link.Answer(86, Zeros(R), std::vector<BYTE>(request.begin() + R, request.end() - 1));
    EXPECT_EQ(sysxml::ReceiveSystemParameters(link, Scope(generation), received), sysxml::kShortAnswer);
    EXPECT_EQ(received.xml.setup.accountEntry, 0);
    // The same request is scripted anew, and the whole record now answers it. The object is the
    // one the two refused answers left untouched, so the values found in it come from this answer
    // alone.
    link.Answer(86, Zeros(R), AfterHeader(request));
    EXPECT_EQ(sysxml::ReceiveSystemParameters(link, Scope(generation), received), 0);
    EXPECT_EQ(received.xml.setup.accountEntry, 1);
    EXPECT_EQ(received.xml.setup.twoPeriods, 1);
  }
}

// ---- Texts -----------------------------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, SingleTextsSendOnlyTheirFirstLine)
{
  ScriptedXmlLink link;
  data.signOnTexts = {"one", "two", "three"};
  EXPECT_EQ(sysxml::SendSignOn(link, Scope(), data), 0);
  EXPECT_EQ(sysxml::SendSignOff(link, Scope(), data), 0); // no lines: nothing
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].table, 1);
  // After the header comes the line number, one byte that is 0 for the first line, then the text.
  // The lines "two" and "three" produce no request.
  EXPECT_EQ(link.sent[0].bytes, WithText(Zeros(R + 1), "one"));
}

TEST_F(SystemXmlHostRecordsTest, SingleTextsAreKeptAtTheLineTheAnswerNames)
{
  ScriptedXmlLink link;
  link.Answer(3, Zeros(R + 1), {3, 'S', 'h', 'o', 'p', 0});
  EXPECT_EQ(sysxml::ReceiveStoreName(link, Scope(), data), 0);
  ASSERT_EQ(data.storeNameTexts.size(), 4u);
  EXPECT_EQ(data.storeNameTexts[3], "Shop");
  EXPECT_EQ(link.sent[0].cvn, 11);
  // The least a text answer may hold is the line number and one byte of text. Anything shorter is
  // a short answer, not an empty text.
  EXPECT_EQ(link.sent[0].minimum, 2);
}

TEST_F(SystemXmlHostRecordsTest, NumberedTextsSendTheFilledLinesUpToTheLimit)
{
  ScriptedXmlLink link;
  limits.maxSalesMessages = 99;
  // The limit is the number of the last line, not a count. With 3 the groups 0 to 3 are
  // considered, so "g3" still goes and "g4" does not.
  limits.maxGroups = 3;
  // A text's number is its place in the list. The empty places are skipped without closing the
  // gap, so "sixth" goes out with number 5.
  data.salesMessages = {"first", "", "", "", "", "sixth"};
  data.groupNames = {"g0", "", "g2", "g3", "g4"};
  sysxml::SendSalesMessages(link, Scope(), data);
  sysxml::SendGroupNames(link, Scope(), data);
  EXPECT_EQ(link.Of(6, 'U'),
            (std::vector<std::vector<BYTE>>{WithText(With(Zeros(R + 1), R, {0}), "first"),
                                            WithText(With(Zeros(R + 1), R, {5}), "sixth")}));
  EXPECT_EQ(link.Of(70, 'U'),
            (std::vector<std::vector<BYTE>>{WithText(With(Zeros(R + 1), R, {0}), "g0"),
                                            WithText(With(Zeros(R + 1), R, {2}), "g2"),
                                            WithText(With(Zeros(R + 1), R, {3}), "g3")}));
}

TEST_F(SystemXmlHostRecordsTest, NumberedTextsGoOnAfterAFailedQuery)
{
  ScriptedXmlLink link;
  limits.maxDepartments = 2;
  link.Answer(39, With(Zeros(R + 1), R, {0}), {0, 'A', 0});
  link.Answer(39, With(Zeros(R + 1), R, {1}), {1}); // shorter than its least
  // The number in this answer, 9, is not used. A numbered text is kept under the line that was
  // asked for, so "C" ends up at 2, unlike the single texts, which follow the answer.
  link.Answer(39, With(Zeros(R + 1), R, {2}), {9, 'C'}); // the text ends with the reply
  // The failure of the second query is remembered and returned although the third succeeds. One
  // bad line therefore neither stops the rest nor goes unreported.
  EXPECT_EQ(sysxml::ReceiveDepartmentNames(link, Scope(), data), sysxml::kShortAnswer);
  EXPECT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(data.departmentNames, (std::vector<std::string>{"A", "", "C"}));
}

TEST_F(SystemXmlHostRecordsTest, ReportMessageBelongsToP7200On)
{
  ScriptedXmlLink link;
  link.Answer(126, Zeros(R + 1), {0, 'R', 0});
  // Before P7200 the item is a success without any exchange. An answer is already scripted at this
  // point, so the empty list of requests shows that nothing was asked.
  EXPECT_EQ(sysxml::ReceiveReportMessage(link, Scope(gen::kP7100), data), 0);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(sysxml::ReceiveReportMessage(link, Scope(gen::kP7200), data), 0);
  EXPECT_EQ(data.xml.reportMessages, (std::vector<std::string>{"R"}));
  // A second line in the list must not reach the scale: like the other single texts, only the
  // first line is sent.
  data.xml.reportMessages.push_back("unused");
  sysxml::SendReportMessage(link, Scope(gen::kP7200), data);
  EXPECT_EQ(link.Of(126, 'U'), (std::vector<std::vector<BYTE>>{WithText(Zeros(R + 1), "R")}));
  EXPECT_EQ(link.sent.back().cvn, 7200);
}

TEST_F(SystemXmlHostRecordsTest, ScrollMessagesTravelAsTheirOwnRecordCutAfterTheText)
{
  ScriptedXmlLink link;
  limits.maxScrollMessages = 1;
  // The query is a whole record of 426 bytes with the number asked for at 21. In the answer, four
  // bytes for number, type, direction and logo come before the text, and the byte after the NUL is
  // ignored.
  link.Answer(45, With(Zeros(426), R, {0}), {7, 1, 2, 3, 'H', 'i', 0, 'x'});
  EXPECT_EQ(sysxml::ReceiveScrollMessages(link, Scope(), data), 0);
  // The message is appended rather than placed at its number, so number 7 lies at index 0. The
  // missing answer for message 1 does not turn the result into a failure.
  ASSERT_EQ(data.rows.scrollMessagesP6000.size(), 1u); // message 1 had no answer
  const sysdata::SCROLL_MESSAGE& message = data.rows.scrollMessagesP6000[0];
  EXPECT_EQ(message.number, 7);
  EXPECT_EQ(message.type, 1);
  EXPECT_EQ(message.direction, 2);
  EXPECT_EQ(message.logo, 3);
  EXPECT_STREQ(message.text, "Hi");

  // Sending uses each message's own number, so 7 and 8 go although the limit is 1. An empty text
  // does not hold a message back: its four leading bytes still go.
  data.rows.scrollMessagesP6000.push_back(sysdata::SCROLL_MESSAGE{8, 0, 0, 0, {}});
  sysxml::SendScrollMessages(link, Scope(), data);
  EXPECT_EQ(link.Of(45, 'U'), (std::vector<std::vector<BYTE>>{WithText(With(Zeros(R), R, {7, 1, 2, 3}), "Hi"),
                                                             WithText(With(Zeros(R), R, {8, 0, 0, 0}), "")}));
}

// ---- Records with numbers in the scale's order ------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, AddLabelGoesCutAfterItsTextWithOffsetsInTheScalesOrder)
{
  sysdata::ADD_LABEL label{};
  label.barcodeEnabled = 1;
  // Each date is a two-byte offset followed by a single byte. The two bytes of an offset differ,
  // so the test can tell one order from the other.
  label.dates[0] = {0x0102, 1};
  label.dates[1] = {0x0304, 2};
  label.formatNumber = 5;
  label.salesMessages[0] = 6;
  label.salesMessages[1] = 7;
  sysdata::CopyText(label.description, "Label");
  data.addLabels = {label};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendAddLabel(link, Scope(), data);
    ASSERT_EQ(link.sent.size(), 1u);
    const std::vector<BYTE> request = link.sent[0].bytes;
    const bool big = order == 'N';
    // Byte 21 is the label's number, 0, and the record starts at 22. Offset 0x0102 is written as
    // 1, 2 for 'N' and as 2, 1 for 'I', while the single bytes around it stay in place.
    std::vector<BYTE> expected = With(Zeros(22), 22, {1, BYTE(big ? 1 : 2), BYTE(big ? 2 : 1), 1,
                                                      BYTE(big ? 3 : 4), BYTE(big ? 4 : 3), 2, 5, 6, 7});
    EXPECT_EQ(request, WithText(expected, "Label"));

    // Echoed back, it is the same label.
    sysdata::SYSTEM_DATA received;
    link.Answer(4, Zeros(R + 1), AfterHeader(request));
    EXPECT_EQ(sysxml::ReceiveAddLabel(link, Scope(), received), 0);
    ASSERT_EQ(received.addLabels.size(), 1u);
    // Sending the received label again compares all its fields at once. A field lost or left in
    // the wrong order by the receive would make this request differ from the first.
    sysxml::SendAddLabel(link, Scope(), received);
    EXPECT_EQ(link.Of(4, 'U').back(), request);
  }
}

TEST_F(SystemXmlHostRecordsTest, TaxRatesAndTaresGoInTheScalesOrderWithTheirIndexAt25)
{
  limits.maxTaxRates = 9;
  limits.maxStoredTares = 0;
  data.taxRates = {0x01020304};
  // The second tare is there to be left out. The limit of 0 is the number of the last tare that
  // goes, so tare 0 is sent and tare 1 is not.
  data.storedTares = {0x0A0B0C0D, 5};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendTaxRates(link, Scope(), data);
    sysxml::SendStoredTares(link, Scope(), data);
    const bool big = order == 'N';
    // The rate fills bytes 21 to 24 and its index follows at 25. One request goes out although the
    // limit is 9, because the list ends after one rate.
    EXPECT_EQ(link.Of(20, 'U'), (std::vector<std::vector<BYTE>>{
                                  With(Zeros(26), R, {BYTE(big ? 1 : 4), BYTE(big ? 2 : 3), BYTE(big ? 3 : 2),
                                                      BYTE(big ? 4 : 1), 0})}));
    EXPECT_EQ(link.Of(19, 'U').size(), 1u); // the limit names tare 0 the last

    sysdata::SYSTEM_DATA received;
    // The answer carries index 0 in its own last byte, yet the rate is kept at 2, the number in
    // the query. Rates 0 and 1 have no answer and become zeros without making the receive fail.
    link.Answer(20, With(Zeros(26), 25, {2}), AfterHeader(link.Of(20, 'U')[0]));
    limits.maxTaxRates = 2;
    EXPECT_EQ(sysxml::ReceiveTaxRates(link, Scope(), received), 0);
    EXPECT_EQ(received.taxRates, (std::vector<DWORD>{0, 0, 0x01020304}));
    // The limits belong to the fixture and outlive this pass, so the value is put back before the
    // second byte order is tried.
    limits.maxTaxRates = 9;
  }
}

TEST_F(SystemXmlHostRecordsTest, CurrencyRatesSendTheFirstEntryOnly)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysdata::SYSTEM_DATA sent;
    // Two further rates are present so that sending more than the first would show up in the
    // number of requests.
    sent.rows.currencyRatesP6100 = {{0, 0x11223344, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 7}};
    sysxml::SendCurrencyRates(link, Scope(), sent);
    ASSERT_EQ(link.sent.size(), 1u);
    const std::vector<BYTE> rate =
      order == 'N' ? std::vector<BYTE>{0x11, 0x22, 0x33, 0x44} : std::vector<BYTE>{0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(link.sent[0].bytes, With(With(Zeros(30), 22, {rate[0], rate[1], rate[2], rate[3]}), 26, {2, 3, 4, 5}));

    sysdata::SYSTEM_DATA received;
    // Changing the first byte of the echoed record to 3 makes the scale name another rate than the
    // one asked for. The rate is kept where the answer says, so the list grows to four entries.
    link.Answer(15, Zeros(30), With(AfterHeader(link.sent[0].bytes), 0, {3}));
    // The earlier send is dropped so that the first entry in the list is the query. It is a full
    // record of 30 zero bytes, which asks for rate 0.
    link.sent.clear();
    EXPECT_EQ(sysxml::ReceiveCurrencyRates(link, Scope(), received), 0);
    EXPECT_EQ(link.sent[0].bytes, Zeros(30));
    ASSERT_EQ(received.rows.currencyRatesP6100.size(), 4u);
    EXPECT_EQ(received.rows.currencyRatesP6100[3].rate, 0x11223344);
    EXPECT_EQ(received.rows.currencyRatesP6100[3].separator, 5);
  }
}

TEST_F(SystemXmlHostRecordsTest, AssignmentsTakeThirtyTwoBytes)
{
  ScriptedXmlLink link;
  // The answer is longer than the 32 bytes an assignment list holds. The surplus is dropped,
  // whereas an answer of 31 bytes is refused and leaves the list empty.
  std::vector<BYTE> answer(40);
  for (std::size_t i = 0; i < answer.size(); ++i)
    answer[i] = static_cast<BYTE>(i + 1);
  link.Answer(40, Zeros(R), answer);
  EXPECT_EQ(sysxml::ReceiveDepartmentAssign(link, Scope(), data), 0);
  EXPECT_EQ(data.departmentAssignments, std::vector<BYTE>(answer.begin(), answer.begin() + 32));
  link.Answer(44, Zeros(R), std::vector<BYTE>(31, 1));
  EXPECT_EQ(sysxml::ReceiveScrollAssign(link, Scope(), data), sysxml::kShortAnswer);
  EXPECT_TRUE(data.scrollAssignments.empty());

  data.scrollAssignments.assign(40, 9);
  sysxml::SendScrollAssign(link, Scope(), data);
  std::vector<BYTE> expected = Zeros(R);
  expected.resize(R + 32, 9); // at most 32 bytes go
  EXPECT_EQ(link.Of(44, 'U'), std::vector<std::vector<BYTE>>{expected});
}

TEST_F(SystemXmlHostRecordsTest, AMissingOperatorGoesAsZerosLoggedOff)
{
  ScriptedXmlLink link;
  // For operators the limit is a count, unlike the texts and tares where it names the last number.
  // With 3, the operators 0 to 2 go and the fourth in the list stays behind.
  limits.maxOperators = 3;
  sysdata::OPERATOR_DETAILS first = sysdata::DefaultOperator();
  sysdata::CopyText(first.name, "Ann");
  first.pin[0] = '1';
  first.security = 4;
  sysdata::OPERATOR_DETAILS third = first;
  sysdata::CopyText(third.name, "Cy");
  data.operators = {first, sysdata::DefaultOperator(), third, first};
  sysxml::SendOperatorDetails(link, Scope(), data);
  const std::vector<std::vector<BYTE>> sent = link.Of(60, 'U');
  ASSERT_EQ(sent.size(), 3u); // the limit
  // An operator equal to the default still gets a request, so the scale's old entry under that
  // number is overwritten. All its bytes are 0 except the number at 21 and the log state, which is
  // byte 27 of the record and 1.
  EXPECT_EQ(sent[1], With(With(Zeros(51), R, {1}), R + 1 + 27, {1}));
  EXPECT_EQ(sent[2][R], 2);

  // The scale's answer to operator 0 echoes the record.
  limits.maxOperators = 1;
  sysdata::SYSTEM_DATA received;
  link.Answer(60, With(Zeros(R + 1), R, {0}), AfterHeader(sent[0]));
  EXPECT_EQ(sysxml::ReceiveOperatorDetails(link, Scope(), received), 0);
  ASSERT_EQ(received.operators.size(), 1u);
  // The whole structure is compared, so a name, PIN, log state or security level that the receive
  // set differently would be found.
  EXPECT_EQ(std::memcmp(&received.operators[0], &first, sizeof first), 0);
}

TEST_F(SystemXmlHostRecordsTest, DiscountsAndPaymentKeysEchoBackInEitherOrder)
{
  limits.maxDiscounts = 21;
  limits.maxPaymentKeys = 5;
  sysdata::DISCOUNT_TABLE discount{2, {}, 0x01020304, 3};
  sysdata::CopyText(discount.text, "Ten off");
  sysdata::PAYMENT_KEY key{};
  key.keyNumber = 4;
  sysdata::CopyText(key.key.description, "Card");
  key.key.type = 2;
  key.key.conversionRate = 0x0A0B0C0D;
  // A negative amount shows that the four bytes are read back as a signed number in both orders.
  key.key.maximum = -2;
  key.key.security = 5;
  key.flag = 1;
  data.discounts = {discount};
  data.numberedPaymentKeys = {key};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendDiscountRecords(link, Scope(), data);
    sysxml::SendPaymentKeyRecords(link, Scope(), data);
    const std::vector<BYTE> discountRequest = link.Of(62, 'U').at(0);
    const std::vector<BYTE> keyRequest = link.Of(72, 'U').at(0);
    // Each request is the header, one byte for the number and the record: 22 + 23 = 45 for a
    // discount and 22 + 48 = 70 for a payment key, whose last byte is the flag.
    ASSERT_EQ(discountRequest.size(), 45u);
    ASSERT_EQ(keyRequest.size(), 70u);
    EXPECT_EQ(discountRequest[40], order == 'N' ? 0x01 : 0x04);
    EXPECT_EQ(keyRequest[R], 4);
    EXPECT_EQ(keyRequest[22 + 18], order == 'N' ? 0x0A : 0x0D);
    EXPECT_EQ(keyRequest[69], 1);

    sysdata::SYSTEM_DATA received;
    link.Answer(62, With(Zeros(R + 1), R, {0}), AfterHeader(discountRequest));
    // The query for key 1 is answered with a record that still says 4, so that the two ways of
    // numbering can be told apart.
    link.Answer(72, With(Zeros(R + 1), R, {1}), AfterHeader(keyRequest));
    EXPECT_EQ(sysxml::ReceiveDiscountRecords(link, Scope(), received), 0);
    EXPECT_EQ(sysxml::ReceivePaymentKeyRecords(link, Scope(), received), 0);
    ASSERT_EQ(received.discounts.size(), 1u);
    EXPECT_STREQ(received.discounts[0].text, "Ten off");
    EXPECT_EQ(received.discounts[0].value, 0x01020304u);
    // Keys are appended under the number asked for.
    ASSERT_EQ(received.numberedPaymentKeys.size(), 1u);
    EXPECT_EQ(received.numberedPaymentKeys[0].keyNumber, 1);
    EXPECT_EQ(received.numberedPaymentKeys[0].key.maximum, -2);

    // What came back goes out as it went.
    sysxml::SendDiscountRecords(link, Scope(), received);
    sysxml::SendPaymentKeyRecords(link, Scope(), received);
    EXPECT_EQ(link.Of(62, 'U').back(), discountRequest);
    // The key now carries the number it was asked for by, so the second request matches the first
    // in everything but the byte at 21, which changes from 4 to 1.
    std::vector<BYTE> renumbered = keyRequest;
    renumbered[R] = 1;
    EXPECT_EQ(link.Of(72, 'U').back(), renumbered);
  }
}

// ---- Security --------------------------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, SecurityReceivesSetTheSeparateValuesOnlyBeforeP7300)
{
  for (const int generation : {gen::kP7000, gen::kP7200, gen::kP7300, gen::kP7700}) {
    SCOPED_TRACE(generation);
    ScriptedXmlLink link;
    // The two lists are framed differently. In the sales answer one byte stands before the levels
    // and is skipped, so 1, 2 and 3 remain, while the manager levels start directly after the
    // header.
    link.Answer(64, Zeros(R), {0, 1, 2, 3});
    link.Answer(96, Zeros(R), {4, 5});
    sysdata::SYSTEM_DATA received;
    // The value 7 marks levels that the receive leaves alone. None of the levels it sets is 7, so
    // an overwritten one is recognised.
    received.xml.salesV64Level = 7;
    std::fill(std::begin(received.xml.managerV64Levels), std::end(received.xml.managerV64Levels), BYTE{7});
    EXPECT_EQ(sysxml::ReceiveSecurityLevels(link, Scope(generation), received), 0);
    EXPECT_EQ(received.salesSecurityLevels, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(received.rows.managerSecurity, (std::vector<BYTE>{4, 5}));
    // Before P7300 the sales level and the three manager levels held apart from the lists are set
    // to 1 and to 0, 1, 0. From P7300 on the receive must leave them as they were.
    const bool apart = generation < gen::kP7300;
    EXPECT_EQ(received.xml.salesV64Level, apart ? 1 : 7);
    EXPECT_EQ(received.xml.managerV64Levels[0], apart ? 0 : 7);
    EXPECT_EQ(received.xml.managerV64Levels[1], apart ? 1 : 7);
    EXPECT_EQ(received.xml.managerV64Levels[2], apart ? 0 : 7);
  }
}

TEST_F(SystemXmlHostRecordsTest, SecurityAnswersWithoutLevelsKeepTheLists)
{
  ScriptedXmlLink link;
  link.Answer(64, Zeros(R), {});
  link.Answer(96, Zeros(R), {});
  // An answer with nothing after the header is a success that says nothing about the levels. The
  // lists held before must survive it, and so must the separate sales level.
  data.salesSecurityLevels = {9};
  data.rows.managerSecurity = {9};
  data.xml.salesV64Level = 7;
  EXPECT_EQ(sysxml::ReceiveSecurityLevels(link, Scope(), data), 0);
  EXPECT_EQ(data.salesSecurityLevels, std::vector<BYTE>{9});
  EXPECT_EQ(data.rows.managerSecurity, std::vector<BYTE>{9});
  EXPECT_EQ(data.xml.salesV64Level, 7);
  // One byte after the header: a sales list of none.
  link.Answer(64, Zeros(R), {0});
  sysxml::ReceiveSalesSecurity(link, Scope(), data);
  EXPECT_TRUE(data.salesSecurityLevels.empty());
}

TEST_F(SystemXmlHostRecordsTest, SecuritySendGoesSalesThenManager)
{
  ScriptedXmlLink link;
  data.salesSecurityLevels = {1, 2};
  data.rows.managerSecurity = {3};
  EXPECT_EQ(sysxml::SendSecurityLevels(link, Scope(gen::kP7300), data), 0);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].table, 64);
  EXPECT_EQ(link.sent[0].cvn, 7300);
  // The sales levels start at 22, after a byte that goes as 0, and the manager levels at 21. This
  // mirrors how the two answers are read.
  EXPECT_EQ(link.sent[0].bytes, With(Zeros(R + 1), R + 1, {1, 2}));
  EXPECT_EQ(link.sent[1].table, 96);
  EXPECT_EQ(link.sent[1].bytes, With(Zeros(R), R, {3}));

  sysdata::SYSTEM_DATA none;
  link.sent.clear();
  // Lists without entries cause no request, so the scale's own levels are not overwritten with an
  // empty record.
  sysxml::SendSecurityLevels(link, Scope(), none);
  EXPECT_TRUE(link.sent.empty());
}

// ---- Barcode formats -------------------------------------------------------------------------

sysdata::BCODES_P5000 Barcode(BYTE number, const char* text)
{
  sysdata::BCODES_P5000 format{};
  format.formatNumber = number;
  format.media = 1;
  format.type = 2;
  format.divider = 3;
  format.decimalPlaces = 4;
  sysdata::CopyText(format.format, text);
  return format;
}

TEST_F(SystemXmlHostRecordsTest, BarcodeFormatsSendOnlyNumbersUpToTheLimit)
{
  ScriptedXmlLink link;
  limits.maxBarcodeFormats = 9;
  // Of these four formats only the one at 1 may go. An entry is sent if its number equals its
  // place and is within the limit: number 0 at place 2, number 12 at place 5, and number 12 above
  // the limit of 9 are all passed over.
  data.rows.barcodesP5000.resize(13);
  data.rows.barcodesP5000[1] = Barcode(1, "F1");
  data.rows.barcodesP5000[2] = Barcode(0, "unnumbered");
  data.rows.barcodesP5000[5] = Barcode(12, "misplaced");
  data.rows.barcodesP5000[12] = Barcode(12, "beyond");
  sysxml::SendBarcodeFormats(link, Scope(), data);
  EXPECT_EQ(link.Of(7, 'U'),
            (std::vector<std::vector<BYTE>>{With(WithText(With(Zeros(R), R, {1, 1, 2, 3, 4}), "F1"), 29, {0})}));

  limits.maxBarcodeFormats = 2;
  // The answer to the query for format 2 names format 6, and that is where it is stored, above the
  // limit of 2. Formats that have no answer are passed over without an error.
  link.Answer(7, With(Zeros(27), R, {2}), {6, 5, 4, 3, 2, 'E', 'A', 'N', 0});
  sysdata::SYSTEM_DATA received;
  EXPECT_EQ(sysxml::ReceiveBarcodeFormats(link, Scope(), received), 0);
  ASSERT_EQ(received.rows.barcodesP5000.size(), 7u); // kept at the number the answer gives
  const sysdata::BCODES_P5000& format = received.rows.barcodesP5000[6];
  EXPECT_EQ(format.media, 5);
  EXPECT_EQ(format.decimalPlaces, 2);
  EXPECT_STREQ(format.format, "EAN");
}

// ---- Promotions, accounts ----------------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, PromotionsGoValidWithTheirDayByteReversed)
{
  limits.promoBatches = 1;
  sysdata::PROMO_RECORD valid{};
  sysdata::CopyText(valid.name, "Spring");
  // Two moments of six numbers each: day, month, year, hour, minute and second. These run from 1
  // March 2024, 8:30, to 31 May 2024, 20:00.
  const WORD times[12] = {1, 3, 2024, 8, 30, 0, 31, 5, 2024, 20, 0, 0};
  std::copy(std::begin(times), std::end(times), valid.times);
  valid.days = 0x03;
  sysdata::PROMO_RECORD invalid = valid;
  // Month 13 makes the record invalid while everything else stays the same, so its absence from
  // the requests can only come from the check of the dates.
  invalid.times[1] = 13;
  data.rows.promotions = {valid, valid, invalid};
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    sysxml::SendPromoBatchRecords(link, Scope(), data);
    const std::vector<std::vector<BYTE>> sent = link.Of(82, 'U');
    ASSERT_EQ(sent.size(), 1u); // entry 0 never goes, an invalid one does not
    EXPECT_EQ(sent[0].size(), 68u);
    EXPECT_EQ(sent[0][R], 1);
    // Byte 67 is the day byte, 45 into the record at 22. The bits of 0x03 reversed give 0xC0 in
    // both orders, as the reversal does not depend on the scale's code.
    EXPECT_EQ(sent[0][67], 0xC0);
    EXPECT_EQ(sent[0][22 + 21], order == 'N' ? 0 : 1); // start day
    // The year is written as 0x07E8, so the byte at 47 is 0x07 for 'N' and 0xE8 for 'I'.
    EXPECT_EQ(sent[0][22 + 25], order == 'N' ? 0x07 : 0xE8); // 2024

    sysdata::SYSTEM_DATA received;
    received.rows.promotions = {sysdata::PROMO_RECORD{}, sysdata::PROMO_RECORD{}};
    // The query for entry 5 is answered with a record that names index 1. The answer's index
    // decides where the promotion is inserted.
    link.Answer(82, With(Zeros(R + 1), R, {5}), AfterHeader(sent[0]));
    EXPECT_EQ(sysxml::ReceivePromoBatchRecords(link, Scope(), received), 0);
    // Inserted at the answer's index 1, the entry there moving up.
    ASSERT_EQ(received.rows.promotions.size(), 3u);
    EXPECT_STREQ(received.rows.promotions[1].name, "Spring");
    EXPECT_EQ(received.rows.promotions[1].days, 0x03);
    EXPECT_EQ(received.rows.promotions[1].times[2], 2024);
    sysxml::SendPromoBatchRecords(link, Scope(), received);
    // The last request is still the named promotion. The blank entry that moved up to index 2 has
    // no valid dates and does not go.
    EXPECT_EQ(link.Of(82, 'U').back(), sent[0]);
  }
}

TEST_F(SystemXmlHostRecordsTest, AccountNumbersAreReadMostSignificantByteFirstWhateverTheOrder)
{
  limits.accountFiles = 1;
  sysdata::ACCOUNT_RECORD record{};
  sysdata::CopyText(record.reference, "REF1");
  sysdata::CopyText(record.name, "Customer");
  sysdata::CopyText(record.status, "OK");
  // The account number takes bytes 18 and 19, high byte first, so 0x00, 0x07 is account 7. The
  // reference, name and status follow at 20, 29 and 46 and end the answer at 53 bytes.
  std::vector<BYTE> answer = With(Zeros(53), 18, {0x00, 0x07});
  std::memcpy(answer.data() + 20, record.reference, sizeof record.reference);
  std::memcpy(answer.data() + 29, record.name, sizeof record.name);
  std::memcpy(answer.data() + 46, record.status, sizeof record.status);
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    link.Answer(79, syshost::AccountRequest(), answer);
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceiveAccountFileRecords(link, Scope(), received), 0); // ends at "no further record"
    // The account is stored at its number, so accounts 0 to 6 come into being as blank entries in
    // front of it.
    ASSERT_EQ(received.accountRecords.size(), 8u);
    EXPECT_EQ(std::memcmp(&received.accountRecords[7], &record, sizeof record), 0);
    // The next query asks for index 1 in the scale's order.
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1].bytes[39], order == 'N' ? 0 : 1);
    EXPECT_EQ(link.sent[1].bytes[40], order == 'N' ? 1 : 0);
    EXPECT_EQ(link.sent[1].minimum, 53);

    sysxml::SendAccountFileRecords(link, Scope(), received);
    const std::vector<std::vector<BYTE>> sent = link.Of(79, 'U');
    ASSERT_EQ(sent.size(), 8u); // every entry
    // The first 41 bytes are the same as in the opening query, whichever account is sent. The
    // three texts follow with 33 bytes, which gives 74.
    EXPECT_EQ(sent[7].size(), 74u);
    EXPECT_EQ(std::vector<BYTE>(sent[7].begin(), sent[7].begin() + 41), syshost::AccountRequest());
    EXPECT_EQ(std::memcmp(sent[7].data() + 41, record.reference, 4), 0);
  }
}

// ---- Pack runs, data names, info labels, training text ---------------------------------------------

sysdata::PACK_RUN_STORE PackRun(WORD number)
{
  sysdata::PACK_RUN_STORE run{};
  run.number = number;
  // The record holds its number twice, and the helper sets both alike so that a run built here is
  // consistent.
  run.numberAgain = number;
  sysdata::CopyText(run.description, "Run");
  run.value = 0x0102030405060708ULL;
  run.levelCount = 3;
  run.levels[1].tare = 250;
  return run;
}

std::vector<BYTE> PackRunRequest(WORD number, char order)
{
  // The request is the header plus a record of 124 bytes, with the number at 21 and 22 in the
  // scale's order. For run 3 these are 0, 3 for 'N' and 3, 0 for 'I'.
  return order == 'N' ? With(Zeros(145), R, {BYTE(number >> 8), BYTE(number)})
                      : With(Zeros(145), R, {BYTE(number), BYTE(number >> 8)});
}

TEST_F(SystemXmlHostRecordsTest, AnEmptyPackRunStoreTakesItsFirstRunTwice)
{
  limits.packRunStore = 1;
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    for (const WORD number : {WORD{3}, WORD{7}})
      link.Answer(103, PackRunRequest(number, order),
                  reclayout::PackRecord(sysdata::PackRunStoreLayout(), PackRun(number), gen::kP7000, order));
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceivePackRunStore(link, Scope(), received), 0);
    // The receive asks for the full series of 99 numbers. The gaps before 3, between 3 and 7 and
    // after 7 do not end it, and they do not count as failures.
    EXPECT_EQ(link.Of(103, 'Q').size(), 99u);
    ASSERT_EQ(received.rows.packRuns.size(), 3u);
    EXPECT_EQ(received.rows.packRuns[0].number, 3);
    EXPECT_EQ(received.rows.packRuns[1].number, 3);
    EXPECT_EQ(received.rows.packRuns[2].number, 7);
    EXPECT_EQ(received.rows.packRuns[2].value, 0x0102030405060708ULL);
    EXPECT_EQ(received.rows.packRuns[2].levels[1].tare, 250u);

    sysxml::SendPackRunStore(link, Scope(), received);
    const std::vector<std::vector<BYTE>> sent = link.Of(103, 'U');
    // The send begins at entry 1. Because the first run is held at 0 as well as at 1, runs 3 and 7
    // each go once; without the second copy run 3 would be missed.
    ASSERT_EQ(sent.size(), 2u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const WORD number = i == 0 ? 3 : 7;
      const std::vector<BYTE> expected = PackRunRequest(number, order);
      EXPECT_EQ(sent[i].size(), 145u);
      // Bytes 21 and 22 are compared, the run's number in the scale's order.
      EXPECT_TRUE(std::equal(expected.begin() + R, expected.begin() + 25 - 2, sent[i].begin() + R));
    }
  }
}

TEST_F(SystemXmlHostRecordsTest, PackRunDataNamesSendThePositionsFromOne)
{
  ScriptedXmlLink link;
  limits.packRunDataNames = 1;
  // The name at position 0 must not be sent. The third name is longer than the field, to show
  // where it is cut.
  data.rows.packRunDataNames[1] = {"zero", "one", "a name far longer than sixteen"};
  sysxml::SendPackRunDataName(link, Scope(), data);
  // List and position stand at 21 and 22, and the name starts at 23. It is cut to 16 characters,
  // so byte 39, the last of the request, stays 0 and ends the text.
  std::vector<BYTE> second = With(Zeros(40), R, {1, 2});
  std::copy_n("a name far longe", 16, second.begin() + 23);
  EXPECT_EQ(link.Of(104, 'U'),
            (std::vector<std::vector<BYTE>>{With(With(Zeros(40), R, {1, 1}), 23, {'o', 'n', 'e'}), second}));

  // The answer names list and place; a list beyond 3 is left out.
  link.Answer(104, With(Zeros(40), R, {2, 3}), With(With(Zeros(19), 0, {2, 3}), 2, {'N', 'm', 0}));
  link.Answer(104, With(Zeros(40), R, {3, 1}), With(Zeros(19), 0, {4, 1, 'X'}));
  sysdata::SYSTEM_DATA received;
  EXPECT_EQ(sysxml::ReceivePackRunDataName(link, Scope(), received), 0);
  EXPECT_EQ(received.rows.packRunDataNames[2], (std::vector<std::string>{"", "", "", "Nm"}));
  EXPECT_TRUE(received.rows.packRunDataNames[3].empty());
}

TEST_F(SystemXmlHostRecordsTest, InfoLabelsAreInsertedAtTheirNumber)
{
  ScriptedXmlLink link;
  limits.infoLabels = 1;
  link.Answer(106, With(Zeros(55), R, {2}), WithText(With(Zeros(0), 0, {1, 8, 9}), "Info"));
  data.rows.infoLabels = {sysdata::INFOLABEL{}, sysdata::INFOLABEL{1, 0, 0, {}}, sysdata::INFOLABEL{2, 0, 0, {}}};
  EXPECT_EQ(sysxml::ReceiveInfoLabels(link, Scope(), data), sysxml::kShortAnswer);
  ASSERT_EQ(data.rows.infoLabels.size(), 3u); // 7 bytes are fewer than a label

  // Writing a zero at 33 extends the answer to 34 bytes, a complete label: the 55 of a request
  // less the 21 of the header. Only then is it accepted.
  link.Answer(106, With(Zeros(55), R, {2}), With(WithText(With(Zeros(0), 0, {1, 8, 9}), "Info"), 33, {0}));
  EXPECT_EQ(sysxml::ReceiveInfoLabels(link, Scope(), data), 0);
  ASSERT_EQ(data.rows.infoLabels.size(), 4u);
  // The query asked for label 2, but the answer names label 1 and is inserted there. The label
  // that was at 1 moves to 2 and is not overwritten.
  EXPECT_EQ(data.rows.infoLabels[1].formatNumber, 8);
  EXPECT_STREQ(data.rows.infoLabels[1].text, "Info");
  EXPECT_EQ(data.rows.infoLabels[2].labelNumber, 1);

  link.sent.clear();
  sysxml::SendInfoLabels(link, Scope(), data);
  ASSERT_EQ(link.Of(106, 'U').size(), 3u); // entries 1 to 3
  EXPECT_EQ(link.Of(106, 'U')[0].size(), 55u);
}

TEST_F(SystemXmlHostRecordsTest, TrainingTextTravelsWholeAfterTheHeader)
{
  ScriptedXmlLink link;
  link.Answer(61, Zeros(R), {'T', 'r', 'a', 'i', 'n'}); // no NUL: the reply's end ends it
  EXPECT_EQ(sysxml::ReceiveOperatorTrainingText(link, Scope(), data), 0);
  EXPECT_EQ(data.operatorTrainingText, "Train");
  sysxml::SendOperatorTrainingText(link, Scope(), data);
  EXPECT_EQ(link.Of(61, 'U'), (std::vector<std::vector<BYTE>>{WithText(Zeros(R), "Train")}));
}

// ---- Series ----------------------------------------------------------------------------------

std::vector<BYTE> TotalsRequest(BYTE n)
{
  // Totals queries carry 1, 1 and the number asked for after the header, in a request of 64 bytes.
  return With(Zeros(64), R, {1, 1, n});
}

TEST_F(SystemXmlHostRecordsTest, TotalsBatchGoesOnPastNoRecordAndStopsAtAnotherFailure)
{
  ScriptedXmlLink link;
  limits.totalsBatch = 1;
  link.Answer(114, TotalsRequest(1), With(Zeros(43), 2, {1, 'D', 0}));
  link.Answer(114, TotalsRequest(3), With(Zeros(43), 2, {3}));
  // Query 2 has no scripted answer and counts as a gap, so the series goes on to 3. This code is
  // another kind of failure: it ends the series at 4 and is returned, while the two batches
  // already read are kept.
  link.Fail(114, TotalsRequest(4), -1300);
  EXPECT_EQ(sysxml::ReceiveTotalsBatch(link, Scope(), data), -1300);
  EXPECT_EQ(link.Of(114, 'Q'),
            (std::vector<std::vector<BYTE>>{TotalsRequest(1), TotalsRequest(2), TotalsRequest(3), TotalsRequest(4)}));
  ASSERT_EQ(data.rows.totalsBatches.size(), 2u);
  EXPECT_EQ(data.rows.totalsBatches[0].reportNumber, 1);
  EXPECT_STREQ(data.rows.totalsBatches[0].description, "D");
  EXPECT_EQ(data.rows.totalsBatches[1].reportNumber, 3);

  sysxml::SendTotalsBatch(link, Scope(), data);
  ASSERT_EQ(link.Of(114, 'U').size(), 2u);
  // Bytes 21 and 22, set to 1 in the queries, stay 0 when sending. The report number is at 23 and
  // the description follows it.
  EXPECT_EQ(link.Of(114, 'U')[0], With(Zeros(64), 23, {1, 'D'}));
}

std::vector<BYTE> VoucherAnswer(BYTE number)
{
  // A voucher's number is at byte 3 of the answer. The three numbers of its expiry follow as
  // two-byte values with the low byte first, which suits the 'I' link used with it.
  return With(With(Zeros(221), 3, {number}), 4, {1, 0, 2, 0, 3, 0});
}

TEST_F(SystemXmlHostRecordsTest, VouchersAreAskedByCountUntilTheScaleHasNoMore)
{
  limits.vouchers = 1;
  for (const long cap : {0L, 2L}) {
    SCOPED_TRACE(cap);
    // A cap of 0 means no cap: the series then ends when the fourth query finds no record, and the
    // result is 0.
    ScriptedXmlLink link('I', cap);
    // The third byte of the query is the count of vouchers read so far, not a voucher number.
    // Counts 0, 1 and 2 fetch vouchers 10, 11 and 12, which are stored by their own numbers.
    for (BYTE count = 0; count < 3; ++count)
      link.Answer(112, With(Zeros(242), R, {1, 50, count}), VoucherAnswer(static_cast<BYTE>(10 + count)));
    sysdata::SYSTEM_DATA received;
    const int result = sysxml::ReceiveVouchers(link, Scope(), received);
    if (cap == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(link.Of(112, 'Q').size(), 4u);
      ASSERT_EQ(received.rows.vouchers.size(), 3u);
      EXPECT_EQ(received.rows.vouchers.at(12).expiry[0], 1);
      EXPECT_EQ(received.rows.vouchers.at(12).expiry[2], 3);
    } else {
      // The third record is past the cap: not taken, the cap recorded.
      EXPECT_EQ(result, sysxml::kSeriesCapHit);
      EXPECT_TRUE(link.Recorded(112, sysxml::kSeriesCapHit));
      EXPECT_EQ(link.Of(112, 'Q').size(), 3u);
      EXPECT_EQ(received.rows.vouchers.size(), 2u);
    }
  }
}

TEST_F(SystemXmlHostRecordsTest, VouchersGoByNumberWithTheirDatesInTheScalesOrder)
{
  ScriptedXmlLink link('N');
  limits.vouchers = 1;
  sysdata::VOUCHER_STRUCT voucher{};
  voucher.expiry[0] = 0x0102;
  sysdata::CopyText(voucher.description, "Voucher");
  data.rows.vouchers[9] = voucher;
  sysxml::SendVouchers(link, Scope(), data);
  const std::vector<std::vector<BYTE>> sent = link.Of(112, 'U');
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 242u);
  EXPECT_EQ(sent[0][R], 0); // a send carries no range
  // The number at 24 is a single byte, and the first expiry value starts at 25. For 'N' the value
  // 0x0102 goes with its high byte first.
  EXPECT_EQ(sent[0][24], 9);
  EXPECT_EQ(sent[0][25], 0x01);
  EXPECT_EQ(sent[0][26], 0x02);
}

TEST_F(SystemXmlHostRecordsTest, PluDataPrintRecordsTakeAShortAnswerFilledWithZeros)
{
  limits.pluDataPrintRecords = 1;
  ScriptedXmlLink link('N');
  // The answer has 21 bytes instead of 225. Byte 3 is the index, 4, and three two-byte numbers
  // follow with the high byte first: 0, 5 is day 5, 0, 6 is month 6 and 0x07, 0xE7 is 2023.
  link.Answer(127, With(Zeros(246), R, {1, 10, 0}), With(Zeros(21), 3, {4, 0, 5, 0, 6, 7, 0xE7}));
  EXPECT_EQ(sysxml::ReceivePluDataPrintRecords(link, Scope(gen::kP7200), data), 0);
  EXPECT_TRUE(link.sent.empty()); // P7300 on
  EXPECT_EQ(sysxml::ReceivePluDataPrintRecords(link, Scope(gen::kP7300), data), 0);
  ASSERT_EQ(data.rows.pluDataPrint.size(), 1u);
  const sysdata::PLU_DATA_PRINT_RECORD& record = data.rows.pluDataPrint.at(4);
  EXPECT_EQ(record.expiry[0], 5);
  EXPECT_EQ(record.expiry[1], 6);
  EXPECT_EQ(record.expiry[2], 2023);
  // The second date and the description lie beyond what the scale filled in. They must read as
  // zeros and an empty text instead of making the answer too short.
  EXPECT_EQ(record.secondDate[0], 0);
  EXPECT_STREQ(record.description, "");

  data.rows.pluDataPrint[0] = record;
  sysxml::SendPluDataPrintRecords(link, Scope(gen::kP7300), data);
  const std::vector<std::vector<BYTE>> sent = link.Of(127, 'U');
  ASSERT_EQ(sent.size(), 1u); // index 0 is never sent
  EXPECT_EQ(sent[0].size(), 246u);
  // The bytes from 24 repeat the index and the first date exactly as the scale sent them, so the
  // order is undone on receiving and applied again on sending.
  EXPECT_EQ(std::vector<BYTE>(sent[0].begin() + 24, sent[0].begin() + 31),
            (std::vector<BYTE>{4, 0, 5, 0, 6, 7, 0xE7}));
}

TEST_F(SystemXmlHostRecordsTest, MixAndMatchNumbersRunFromOneUntilAQueryFails)
{
  limits.mixAndMatch = 1;
  sysdata::MIX_AND_MATCH_RECORD record{};
  record.triggerQuantity = 3;
  record.price = 250;
  record.pluCount = 1;
  record.products[0] = 0x0500000000000123ULL;
  sysdata::CopyText(record.description, "Three for two");
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    ScriptedXmlLink link(order);
    for (BYTE number = 1; number <= 7; ++number) {
      std::vector<BYTE> request = Zeros(218);
      // The number is four bytes wide from 21 to 24, so a small value lies in the last of them for
      // 'N' and in the first for 'I'.
      request[order == 'N' ? 24 : 21] = number;
      // The answer's own number is left at 0. The records still end up under 1 to 7, which shows
      // that the number asked for is the one used.
      std::vector<BYTE> answer = Zeros(4);
      const std::vector<BYTE> bytes = sysxml::MixAndMatchHostRecord(record, order);
      answer.insert(answer.end(), bytes.begin(), bytes.end());
      link.Answer(125, request, answer);
    }
    sysdata::SYSTEM_DATA received;
    EXPECT_EQ(sysxml::ReceiveMixAndMatchRecords(link, Scope(gen::kP7400), received), 0);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(sysxml::ReceiveMixAndMatchRecords(link, Scope(gen::kP7500), received), 0);
    // Seven answers and one more query, for number 8, which finds nothing and ends the series.
    // That ending is a success.
    EXPECT_EQ(link.Of(125, 'Q').size(), 8u);
    ASSERT_EQ(received.xml.mixAndMatch.size(), 7u);
    EXPECT_EQ(received.xml.mixAndMatch.begin()->first, 1u);
    const sysdata::MIX_AND_MATCH_RECORD& seventh = received.xml.mixAndMatch.at(7);
    EXPECT_EQ(seventh.price, 250);
    EXPECT_EQ(seventh.products[0], record.products[0]);
    EXPECT_STREQ(seventh.description, "Three for two");

    // An entry under number 0 is added to show that it is passed over when sending: the map holds
    // eight records and seven go.
    received.xml.mixAndMatch[0] = record;
    sysxml::SendMixAndMatchRecords(link, Scope(gen::kP7500), received);
    const std::vector<std::vector<BYTE>> sent = link.Of(125, 'U');
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[6].size(), 218u);
    EXPECT_EQ(sent[6][order == 'N' ? 24 : 21], 7);
  }
}

TEST_F(SystemXmlHostRecordsTest, MixAndMatchMeetsTheLinksCap)
{
  limits.mixAndMatch = 1;
  // Five records are on offer, but the link allows two. The receive has to keep those two, report
  // the cap to the caller and leave it in the link's record.
  ScriptedXmlLink link('I', 2);
  for (BYTE number = 1; number <= 5; ++number)
    link.Answer(125, With(Zeros(218), R, {number}), Zeros(25));
  EXPECT_EQ(sysxml::ReceiveMixAndMatchRecords(link, Scope(gen::kP7700), data), sysxml::kSeriesCapHit);
  EXPECT_EQ(data.xml.mixAndMatch.size(), 2u);
  EXPECT_TRUE(link.Recorded(125, sysxml::kSeriesCapHit));
}

// ---- P7200 additions and switches --------------------------------------------------------------

TEST_F(SystemXmlHostRecordsTest, QuickChangeIsSentOnlyOnceHeld)
{
  ScriptedXmlLink link;
  limits.packRunQuickChange = 1;
  sysxml::SendPackRunQuickChange(link, Scope(gen::kP7200), data);
  EXPECT_TRUE(link.sent.empty());
  // With the first byte 0 and the others not, the later comparison shows that the five bytes pass
  // through unchanged and that holding the data depends on the flag, not on its values.
  link.Answer(124, Zeros(R), {0, 2, 3, 4, 5});
  EXPECT_EQ(sysxml::ReceivePackRunQuickChange(link, Scope(gen::kP7100), data), 0);
  EXPECT_FALSE(data.xml.hasPackRunQuickChange);
  EXPECT_EQ(sysxml::ReceivePackRunQuickChange(link, Scope(gen::kP7200), data), 0);
  EXPECT_TRUE(data.xml.hasPackRunQuickChange);
  sysxml::SendPackRunQuickChange(link, Scope(gen::kP7200), data);
  EXPECT_EQ(link.Of(124, 'U'), (std::vector<std::vector<BYTE>>{With(Zeros(R), R, {0, 2, 3, 4, 5})}));
}

using ReceiveItem = int (*)(ISystemXmlLink&, const XmlHostScope&, sysdata::SYSTEM_DATA&);
using SendItem = int (*)(ISystemXmlLink&, const XmlHostScope&, const sysdata::SYSTEM_DATA&);

TEST_F(SystemXmlHostRecordsTest, ItemsBehindASwitchExchangeNothingWhileItIsOff)
{
  // Each item is listed with both directions, since the receive and the send test the switch
  // separately. An item with a new switch or count belongs here, with something to send added
  // below.
  const std::pair<ReceiveItem, SendItem> items[] = {
    {&sysxml::ReceivePromoBatchRecords, &sysxml::SendPromoBatchRecords},
    {&sysxml::ReceiveAccountFileRecords, &sysxml::SendAccountFileRecords},
    {&sysxml::ReceivePackRunStore, &sysxml::SendPackRunStore},
    {&sysxml::ReceivePackRunDataName, &sysxml::SendPackRunDataName},
    {&sysxml::ReceiveInfoLabels, &sysxml::SendInfoLabels},
    {&sysxml::ReceiveVouchers, &sysxml::SendVouchers},
    {&sysxml::ReceiveTotalsBatch, &sysxml::SendTotalsBatch},
    {&sysxml::ReceivePackRunQuickChange, &sysxml::SendPackRunQuickChange},
    {&sysxml::ReceivePluDataPrintRecords, &sysxml::SendPluDataPrintRecords},
    {&sysxml::ReceiveMixAndMatchRecords, &sysxml::SendMixAndMatchRecords},
    // Counted items with a count of 0.
    {&sysxml::ReceiveOperatorDetails, &sysxml::SendOperatorDetails},
    {&sysxml::ReceiveDiscountRecords, &sysxml::SendDiscountRecords},
    {&sysxml::ReceivePaymentKeyRecords, &sysxml::SendPaymentKeyRecords},
    {&sysxml::ReceiveBarcodeFormats, &sysxml::SendBarcodeFormats},
  };
  // Something to send for every item.
  data.rows.promotions.resize(3);
  data.accountRecords.resize(1);
  data.rows.packRuns.resize(2);
  data.rows.packRunDataNames[1] = {"a", "b"};
  data.rows.infoLabels.resize(2);
  data.rows.vouchers[1] = {};
  data.rows.totalsBatches.resize(1);
  data.xml.hasPackRunQuickChange = true;
  data.rows.pluDataPrint[1] = {};
  data.xml.mixAndMatch[1] = {};
  data.operators.resize(1);
  data.discounts.resize(1);
  data.numberedPaymentKeys.resize(1);
  // The format at place 1 also has number 1, so nothing but the limit holds it back.
  data.rows.barcodesP5000 = {Barcode(0, ""), Barcode(1, "x")};
  // The second scope has no limits at all. A null pointer must count as everything switched off
  // and must not be followed. P7700 is used so that no item is quiet merely because its generation
  // lacks the table.
  for (const XmlHostScope scope : {XmlHostScope{gen::kP7700, &limits, 0}, XmlHostScope{gen::kP7700, nullptr, 0}}) {
    ScriptedXmlLink link;
    for (const auto& [receive, send] : items) {
      sysdata::SYSTEM_DATA received;
      EXPECT_EQ(receive(link, scope, received), 0);
      EXPECT_EQ(send(link, scope, data), 0);
    }
    EXPECT_TRUE(link.sent.empty());
  }
}

} // namespace
