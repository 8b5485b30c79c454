// A system-data sample at the size such data get: every text, list and
// record the limits of the newest generation allow, each at its longest, the
// seven carcass lists and the traceability records full. What the system
// benchmarks load and convert.
#pragma once
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemEmailRecords.h"
#include "convert/system/SystemRecords.h"
#include "convert/system/SystemTraceability.h"
#include "convert/system/SystemXmlRecords.h"
#include "convert/systemxml/SystemXmlSecurity.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace tzbench {

// Zeroes the whole field, then copies at most N - 1 characters, so a longer text is cut and the
// field still ends in a zero. N comes from the array itself, so callers may ask Text for more than
// the field holds.
template <std::size_t N>
inline void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Gives exactly length characters: stem, number and filler letters, cut to size. Text("Key", 5,
// 16) starts as "Key 5 ", gains ten letters and comes out as "Key 5 abcdefghij". The number near
// the front tells the entries of a list apart, as long as length leaves room for it.
inline std::string Text(const char* stem, std::size_t n, std::size_t length)
{
  std::string text = std::string(stem) + " " + std::to_string(n) + " ";
  while (text.size() < length)
    text += "abcdefghij";
  return text.substr(0, length);
}

// Everything the P7700 limits allow, each at its longest.
inline void FillSystemSample(sysdata::SYSTEM_DATA& d, const EDIT_LIMITS& limits)
{
  using namespace sysdata;
  sysxml::InitialiseSecurity(d, gen::kP7700);
  d.signOnTexts = {Text("Sign on", 0, 200)};
  d.signOffTexts = {Text("Sign off", 0, 200)};
  d.storeNameTexts = {Text("Store", 0, 200)};
  // This list and others below are appended to, so d has to arrive with them empty; a second call
  // on the same d would double them. A loop up to n <= limit makes entries 0 to limit, one more
  // than the limit.
  for (std::size_t n = 0; n <= limits.maxSalesMessages; ++n)
    d.salesMessages.push_back(Text("Sales", n, 200));
  for (std::size_t n = 0; n <= limits.maxGroups; ++n)
    d.groupNames.push_back(Text("Group", n, 20));
  for (std::size_t n = 0; n <= limits.maxDepartments; ++n)
    d.departmentNames.push_back(Text("Department", n, 20));
  for (std::size_t n = 0; n <= limits.maxScrollMessages; ++n) {
    SCROLL_MESSAGE message{};
    message.number = static_cast<BYTE>(n);
    Put(message.text, Text("Scroll", n, 400));
    d.rows.scrollMessagesP6000.push_back(message);
  }
  for (std::size_t n = 0; n <= limits.maxBarcodeFormats; ++n) {
    BCODES_P5000 format{};
    format.formatNumber = static_cast<BYTE>(n);
    format.type = 3;
    Put(format.format, Text("21PPPPP", n, 100));
    d.rows.barcodesP5000.push_back(format);
  }
  // The extra one is for entry 0, as in the loops above; the assignments below get exactly as many
  // entries as their limit.
  d.taxRates.assign(std::size_t{limits.maxTaxRates} + 1, 1750);
  d.storedTares.assign(std::size_t{limits.maxStoredTares} + 1, 120);
  d.departmentAssignments.assign(limits.maxAssignments, 1);
  d.scrollAssignments.assign(limits.maxAssignments, 2);
  for (std::size_t n = 0; n < limits.maxOperators; ++n) {
    OPERATOR_DETAILS op = DefaultOperator();
    Put(op.name, Text("Operator", n, 16));
    op.security = 3;
    d.operators.push_back(op);
  }
  for (std::size_t n = 0; n < limits.maxDiscounts; ++n)
    d.discounts.push_back({1, {}, 10, 2});
  // Keys start at 1. The counter is a BYTE, so the limit has to stay below 255: there the counter
  // would wrap to 0 and the loop would not end.
  for (BYTE key = 1; key <= limits.maxPaymentKeys; ++key) {
    PAYMENT_KEY payment{};
    payment.keyNumber = key;
    payment.key.type = 1;
    Put(payment.key.description, Text("Key", key, 16));
    d.numberedPaymentKeys.push_back(payment);
  }
  // Promotions are written by index, so the list is sized first; slot 0 keeps its default and 1 to
  // 99 are filled.
  d.rows.promotions.resize(100);
  for (std::size_t n = 1; n < 100; ++n) {
    PROMO_RECORD& promo = d.rows.promotions[n];
    Put(promo.name, Text("Promotion", n, 20));
    const WORD times[12] = {1, 1, 2026, 8, 0, 0, 31, 12, 2026, 20, 0, 0};
    std::copy(std::begin(times), std::end(times), promo.times);
    promo.days = 0xFE;
  }
  for (std::size_t n = 0; n < 1000; ++n) {
    ACCOUNT_RECORD account{};
    Put(account.reference, "A" + std::to_string(n));
    Put(account.name, Text("Account", n, 16));
    Put(account.status, "open");
    d.accountRecords.push_back(account);
  }
  d.operatorTrainingText = "Training";
  for (WORD n = 0; n <= 99; ++n) {
    PACK_RUN_STORE run{};
    // Both number fields get the same value, never 0: n = 0 is raised to 1, so the first two of
    // the hundred records both carry number 1 and differ by description.
    run.number = run.numberAgain = std::max<WORD>(n, 1);
    Put(run.description, Text("Run", n, 20));
    run.levelCount = 3;
    d.rows.packRuns.push_back(run);
  }
  // Levels 1 to 3 match the levelCount of 3 given to the runs above; each gets four names and
  // level 0 none.
  for (std::size_t level = 1; level <= 3; ++level)
    for (std::size_t target = 0; target <= 3; ++target)
      d.rows.packRunDataNames[level].push_back(Text("Name", target, 16));
  for (BYTE n = 0; n <= 50; ++n) {
    INFOLABEL label{};
    label.labelNumber = n;
    Put(label.text, Text("Info", n, 30));
    d.rows.infoLabels.push_back(label);
  }
  for (BYTE n = 1; n <= 50; ++n) {
    VOUCHER_STRUCT voucher{};
    voucher.expiry[0] = 1;
    voucher.expiry[1] = 1;
    voucher.expiry[2] = 2027;
    Put(voucher.description, Text("Voucher", n, 200));
    d.rows.vouchers[n] = voucher;
  }
  for (BYTE n = 1; n <= 5; ++n) {
    TOTALS_BATCH_WITH_REF batch{};
    batch.reportNumber = n;
    Put(batch.description, Text("Batch", n, 20));
    d.rows.totalsBatches.push_back(batch);
  }
  for (BYTE n = 1; n <= 10; ++n) {
    PLU_DATA_PRINT_RECORD print{};
    print.expiry[0] = 1;
    print.expiry[1] = 1;
    Put(print.description, Text("Print", n, 200));
    d.rows.pluDataPrint[n] = print;
  }
  d.xml.hasPackRunQuickChange = true;
  for (DWORD n = 1; n <= 50; ++n) {
    MIX_AND_MATCH_RECORD mix{};
    mix.triggerQuantity = 3;
    mix.price = 500;
    mix.pluCount = kMixAndMatchProducts;
    // The top byte cycles through 1 to 5 and the low part counts on from n * 100 + 1: n = 2, p = 7
    // gives 3 in the top byte and 208 below it.
    for (std::size_t p = 0; p < kMixAndMatchProducts; ++p)
      mix.products[p] = (ULONGLONG{p % 5 + 1} << 56) | (n * 100 + p + 1);
    Put(mix.description, Text("Mix", n, 20));
    d.xml.mixAndMatch[n] = mix;
  }

  TRACEABILITY_DATA& trace = d.traceability;
  for (BYTE n = 1; n <= limits.maxTraceabilitySchemes; ++n) {
    TRACE_SCHEME_WITH_REF scheme{};
    scheme.number = n;
    Put(scheme.scheme.name, Text("Scheme", n, 20));
    Put(scheme.scheme.format, Text("Format", n, 300));
    trace.schemes.push_back(scheme);
  }
  for (std::size_t n = 0; n < 7; ++n)
    trace.tableNames.push_back(Text("Table", n, 16));
  // Pointers let one loop fill the seven lists in place, where a list of vectors would hold
  // copies. Each gets entries 0 to 9999, so 70,000 are added in all.
  for (std::vector<CARCASS_REF>* list : {&d.carcassOrigins, &d.slaughterReferences, &d.cuttingReferences,
                                         &d.carcassCategories, &d.carcassBreeds, &d.carcassTypes, &d.carcassSpecies})
    for (WORD n = 0; n < 10000; ++n) {
      CARCASS_REF ref{};
      ref.number = n;
      ref.name = Text("Entry", n, 40);
      list->push_back(ref);
    }
  for (WORD panel = 1; panel <= limits.maxTraceabilityRecords; ++panel) {
    TRACE_RECORD_WITH_REF record{};
    record.panel = panel;
    Put(record.record.lot, Text("LOT", panel, 30));
    record.record.gtin = 5012345678900ULL + panel;
    record.record.scheme = 1;
    Put(record.record.text, Text("Text", panel, kTraceLongTextChars));
    trace.records.push_back(record);
  }
  for (std::size_t n = 0; n < 42; ++n) {
    CARCASS_CODE_DATA code{};
    // The letters start again after 26 entries: n = 25 gives Z and n = 26 gives A, so the last
    // sixteen repeat A to P under other names.
    code.reference[0] = static_cast<char>('A' + n % 26);
    Put(code.name, Text("Data", n, 16));
    trace.codeData.push_back(code);
  }
  for (WORD n = 0; n < 100; ++n) {
    AI_TABLE_STRUCT ai{};
    Put(ai.text, Text("AI", n, 30));
    ai.number = n;
    d.rows.aiEntries.push_back(ai);
  }
  Put(d.emailAlerts.details.serverName, Text("mail", 0, 64));
  for (std::size_t n = 0; n < kAlertSlots; ++n)
    d.emailAlerts.alerts[n] = {static_cast<WORD>(n + 1), 1, 10};
  // The loop below writes both lists by index 1 to 50, so they need their 51 slots beforehand;
  // slot 0 keeps its default.
  d.nutrientDefinitions.resize(51);
  d.rows.nutrientTexts.resize(51);
  for (std::size_t n = 1; n <= 50; ++n) {
    Put(d.nutrientDefinitions[n].fixed.name, Text("Nutrient", n, 20));
    for (std::string& message : d.nutrientDefinitions[n].guideMessages)
      message = Text("Guide", n, 32);
    d.rows.nutrientTexts[n] = Text("Nutrient text", n, 400);
  }
}

} // namespace tzbench
