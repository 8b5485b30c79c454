// What the system-data tests share: a converter of a generation with its
// system family, a sample of everything a generation's system file holds,
// and readers of what a save left on disk.
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/FCRecordset.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/system/SystemFamily.h"
#include "convert/system/SystemSecurity.h"
#include "tests/convert/DatabaseFileTestSupport.h"
#include "tests/convert/WizardTestSupport.h"
#include "core/store/FileSystem.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tztest {

// Clears the whole field before copying, so no old bytes remain after a short text. At most N - 1
// characters are copied, which keeps the last byte 0; a longer text is cut. N comes from the array
// type, so a plain pointer does not compile.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline sysdata::CARCASS_REF Ref(WORD number, const std::string& name)
{
  // The empty braces give the members not set here their zero or default values, so two references
  // made from the same arguments compare alike.
  sysdata::CARCASS_REF ref{};
  ref.number = number;
  ref.name = name;
  return ref;
}

inline sysdata::CARC_AI AI(const std::string& ai, const std::string& text)
{
  sysdata::CARC_AI entry{};
  Put(entry.ai, ai);
  Put(entry.text, text);
  return entry;
}

// Everything a system file of generation holds, with values that every
// generation between it and 00400 carries unchanged (manager levels in the
// counts the generation's own loads keep).
inline sysdata::SYSTEM_DATA SampleSystem(int generation)
{
  using namespace sysdata;
  // The sample is built up in steps. Each generation check below adds to what the earlier ones
  // set, and some replace earlier values, so the checks must stay in rising order.
  SYSTEM_DATA d;
  d.signOnTexts = {"Good morning"};
  d.signOffTexts = {"Good night"};
  d.storeNameTexts = {"Corner Market"};
  // The empty text in the middle shows whether a message keeps its number: if it were dropped,
  // "Special offer" would move from index 2 to 1.
  d.salesMessages = {"Fresh today", "", "Special offer"};
  d.scrollMessages = {"Welcome"};
  d.departmentNames = {"Butchery", "Deli"};
  // Type runs through 0 to 3 and starts again, while secondCode and the last character of the
  // format count from 0 to 8, so that each of the nine entries is distinct.
  for (int k = 0; k < 9; ++k) {
    BARCODE_FORMAT f{};
    f.type = static_cast<BYTE>(k % 4);
    f.secondCode = static_cast<BYTE>(k);
    Put(f.format, "02AAAAVPPPPP" + std::to_string(k));
    d.barcodeFormats[0].push_back(f);
  }
  BARCODE_FORMAT one{};
  one.type = 2;
  Put(one.format, "21TTTTVPPPPPC");
  d.barcodeFormats[1].push_back(one);
  // A negative tare and a zero one are included, so neither a lost sign nor an entry skipped for
  // being 0 goes unnoticed.
  d.storedTares = {120, -5, 0};
  // The last rate is above 2147483647, the largest signed 32-bit number, so reading it as signed
  // would change it.
  d.taxRates = {1750, 500, 4000000000u};
  ADD_LABEL label{};
  label.barcodeEnabled = 1;
  label.dates[0] = {12, 1};
  label.dates[1] = {300, 2};
  label.formatNumber = 7;
  label.salesMessages[0] = 3;
  label.salesMessages[1] = 4;
  // Longer than needed on purpose: Put cuts it to the field, which fills any field of up to 201
  // bytes to its last usable character.
  Put(label.description, std::string(200, 'd'));
  d.addLabels = {label};
  EURO_DATA euro{};
  euro.valueA = -12;
  euro.valueB = 1956;
  euro.flag = 1;
  // A single byte above 127, which is negative where char is signed; a conversion through a signed
  // number would spoil it.
  Put(euro.currency, "\x80");
  euro.extra[0] = 1;
  euro.extra[3] = 255;
  d.euroData = {euro};
  // Both lists get 33 entries first, because the loop assigns by index. One then holds 0 to 32 and
  // the other 100 to 132, so mixing up the two lists shows.
  d.departmentAssignments.assign(33, 0);
  d.scrollAssignments.assign(33, 0);
  for (int m = 0; m < 33; ++m) {
    d.departmentAssignments[m] = static_cast<BYTE>(m);
    d.scrollAssignments[m] = static_cast<BYTE>(100 + m);
  }
  d.carcassOrigins = {Ref(1, "Ireland"), Ref(2, "France")};
  d.cuttingReferences = {Ref(10, "Plant A")};
  d.slaughterReferences = {Ref(20, "Abattoir B"), Ref(21, "Abattoir C")};
  d.carcassFormat = "%B %O %C";
  d.carcassBarcode = "1234567";
  if (generation >= gen::k00003) {
    d.groupNames = {"Meat", "Cheese"};
    OPERATOR_DETAILS op = DefaultOperator();
    Put(op.name, "Ann");
    // Copies the four digits without a terminating zero, as the PIN is not handled as a text by
    // Put.
    std::memcpy(op.pin, "4711", 4);
    op.mode = 2;
    op.security = 3;
    // The second operator stays exactly as DefaultOperator makes it, so an untouched entry is
    // carried next to an edited one.
    d.operators = {op, DefaultOperator()};
    DISCOUNT_TABLE discount{};
    discount.type = 1;
    Put(discount.text, "Staff");
    discount.value = 10;
    discount.security = 2;
    d.discounts = {discount};
    PAYMENT_TABLE key{};
    Put(key.description, "Cash");
    key.type = 1;
    key.conversionRate = -3;
    key.factor = 100;
    key.currencySymbol = 35;
    key.decimalPlaces = 2;
    key.separator = 46;
    key.preset = 5;
    key.minimum = -1;
    key.maximum = 99999;
    key.openDrawer = 1;
    d.paymentKeys = {key};
    ACCOUNT_RECORD account{};
    Put(account.reference, "R1");
    Put(account.name, "Hotel");
    Put(account.status, "open");
    // An empty record follows the filled one, to show that the list keeps its length.
    d.accountRecords = {account, ACCOUNT_RECORD{}};
    d.operatorTrainingText = "Training";
    d.settings.accountEntry = 2;
    d.settings.totalsReportConfig[0] = 1;
    d.settings.totalsReportConfig[1] = 0;
    d.settings.totalsReportConfig[2] = 1;
    // The number of levels follows the generation's own counts, so the sample matches what that
    // generation holds. Values repeat after 3 for sales and after 10 for managers.
    const SecurityCounts counts = SecurityCountsOf(generation);
    for (std::size_t i = 0; i < counts.thisSales; ++i)
      d.salesSecurityLevels.push_back(static_cast<BYTE>(i % 3));
    for (std::size_t i = 0; i < counts.thisManager; ++i)
      d.managerSecurityLevels.push_back(static_cast<BYTE>(i % 10));
  }
  if (generation >= gen::k00004) {
    PROMO_BATCH promo{};
    // Gives 1, 1001, 2001 up to 9001, so two values in the wrong order are noticed.
    for (int i = 0; i < 10; ++i)
      promo.values[i] = static_cast<WORD>(1000 * i + 1);
    promo.flag = 1;
    Put(promo.name, "Summer");
    d.batchPromotions = {promo};
    d.settings.systemParameters[0] = 4;
  }
  if (generation >= gen::k00005) {
    d.settings.carcassSetup[0] = 1;
    d.settings.carcassSetup[1] = 2;
    d.settings.carcassSetup[2] = 3;
    CARCASS_ONLINE_RECORD used{};
    used.state = kOnlineRecordUsed;
    Put(used.second, "Lot 7");
    // From 00006 on the first text is filled with the same words as the second. For a 00005 sample
    // it stays empty.
    if (generation >= gen::k00006)
      Put(used.first, "Lot 7");
    used.number = 77;
    Put(used.third, "Heifer");
    CARCASS_ONLINE_RECORD idle{};
    idle.state = 7;
    d.onlineCarcassRecords = {used, idle};
    CARC_DATANAMES name{};
    Put(name.name, "Born in");
    name.flag = 1;
    d.carcassDataNames = {name};
  }
  // A 00006 entry has a text but an empty code. From 00300 on the list is replaced as a whole by
  // two entries with codes.
  if (generation >= gen::k00006)
    d.carcassAI = {AI("", "Batch")};
  if (generation >= gen::k00300) {
    Put(d.settings.carcassSetupText, "ABCDEFGH");
    d.settings.carcassSetupValue = 45;
    d.settings.totalsReportConfig[3] = 3;
    d.settings.systemParameters[1] = 5;
    // Needs the entry that the 00005 step put in the list. The flag set there to 1 goes back to 0
    // once the name has a code.
    Put(d.carcassDataNames[0].code, "B");
    d.carcassDataNames[0].flag = 0;
    d.carcassAI = {AI("10", "Batch"), AI("K1", "Kill date")};
  }
  if (generation >= gen::k00310) {
    d.settings.carcassSetupMore[0] = 6;
    // Overrides the 5 set in the 00300 step, so samples from 00310 on carry 6.
    d.settings.systemParameters[1] = 6;
    d.carcassCategories = {Ref(1, "Steer")};
    d.carcassBreeds = {Ref(2, "Angus")};
    d.carcassTypes = {Ref(3, "Beef")};
    CARCASS_LIMITS limit{};
    Put(limit.name, "Weight");
    // Covers the ends of the number ranges: a negative value here, and 65535, the largest 16-bit
    // number, among the values.
    limit.value = -400;
    limit.values[0] = 1;
    limit.values[2] = 65535;
    d.carcassLimits = {limit};
  }
  if (generation >= gen::k00340) {
    d.settings.carcassSetupMore[1] = 8;
    d.settings.systemParameters[2] = 2;
  }
  if (generation >= gen::k00350) {
    d.carcassSecondAI = {AI("21", "Serial")};
    d.carcassSpecies = {Ref(5, "Bovine")};
  }
  if (generation >= gen::k00400) {
    d.settings.systemParameters[3] = 7;
    // Comes on top of the levels added from the counts above, so a 00400 sample has one sales
    // level more than thisSales.
    d.salesSecurityLevels.push_back(2);
    // Throws away the levels set by position in the 00003 step: from here the list is indexed by
    // function number. Entry 0 stays 0, as the loop starts with function 1.
    d.managerSecurityLevels.assign(kFunctionNumbers, 0);
    for (std::size_t f = 1; f < kFunctionNumbers; ++f)
      d.managerSecurityLevels[f] = DefaultLevelOfFunction(f);
    // Differs from the default of function 1100, which is 1, so a level lost and filled in again
    // from the defaults is noticed.
    d.managerSecurityLevels[1100] = 5;
  }
  return d;
}

// A database data file read back: its type letter, its tables and their rows.
// What P5000 to P6400 add, on top of the block-file sample.
inline sysdata::SYSTEM_DATA SampleDatabaseSystem()
{
  using namespace sysdata;
  // Starts from the newest block-file sample, so everything set there is part of this one too.
  SYSTEM_DATA d = SampleSystem(gen::k00400);
  EMAIL_ALERTS& mail = d.emailAlerts;
  Put(mail.details.serverName, "mail.example.test");
  mail.details.serverAddress[0] = 127;
  mail.details.serverAddress[3] = 1;
  mail.details.port = 25;
  Put(mail.details.userName, "scale");
  Put(mail.details.password, "scrambled");
  Put(mail.details.sendTo, "manager@example.test");
  for (std::size_t i = 0; i < 6; ++i)
    mail.alerts[i] = {static_cast<WORD>(i < 5 ? i + 1 : 100), 0, static_cast<WORD>(10 * (i + 1))};

  TRACEABILITY_DATA& trace = d.traceability;
  // Schemes are numbered from 1, while the panels below start at 0. The life is 5 for scheme 1 and
  // 10 for scheme 2.
  for (BYTE n = 1; n <= 2; ++n) {
    TRACE_SCHEME_WITH_REF scheme{};
    scheme.number = n;
    Put(scheme.scheme.name, "Scheme " + std::to_string(n));
    Put(scheme.scheme.format, "format " + std::to_string(n));
    Put(scheme.scheme.barcode, "bc" + std::to_string(n));
    scheme.scheme.life = static_cast<WORD>(5 * n);
    scheme.scheme.passportLabelFormat = 255;
    scheme.scheme.weightLimitOperation = 1;
    scheme.scheme.expiryDateOperation = 1;
    trace.schemes.push_back(scheme);
  }
  trace.tableNames = {"Origins", "Plants"};
  for (WORD panel = 0; panel < 2; ++panel) {
    TRACE_RECORD_WITH_REF record{};
    record.panel = panel;
    Put(record.record.lot, "LOT" + std::to_string(panel));
    // Does not fit in 32 bits, so the constant is marked as 64-bit. Adding the panel makes the two
    // records differ.
    record.record.gtin = 5012345678900ULL + panel;
    record.record.weight = 120000;
    record.record.slaughter = {3, 4, 2026};
    // Both records point to scheme 1, one of the two added above. Its life of 5 agrees with their
    // dates, 3 and 8 in the first member.
    record.record.scheme = 1;
    record.record.expiry = {8, 4, 2026};
    Put(record.record.text, "Born in Ireland");
    trace.records.push_back(record);
  }
  CARCASS_CODE_DATA code{};
  code.reference[0] = 'A';
  Put(code.name, "Born in");
  trace.codeData.push_back(code);

  VOUCHER_STRUCT voucher{};
  voucher.expiry[0] = 31;
  voucher.expiry[1] = 12;
  voucher.expiry[2] = 2026;
  voucher.labelFormat = 3;
  Put(voucher.description, "Five off");
  // Stored at 1, not at 0, so the place of the entry must be carried along with its content.
  d.rows.vouchers[1] = voucher;
  TOTALS_BATCH_WITH_REF batch{};
  batch.reportNumber = 1;
  Put(batch.description, "Daily");
  batch.totals[0] = 2;
  d.rows.totalsBatches.push_back(batch);
  // Scroll messages stand at their numbers; P5300 rows carry plain texts only.
  for (BYTE n = 0; n < 2; ++n) {
    SCROLL_MESSAGE scroll{};
    scroll.number = n;
    // The number doubles as the type, so the two messages have different types, 0 and 1.
    scroll.type = n;
    Put(scroll.text, n == 0 ? "Fresh today" : "Logo and text");
    d.rows.scrollMessagesP6000.push_back(scroll);
  }
  PACK_RUN_STORE run{};
  run.number = run.numberAgain = 1;
  Put(run.description, "Mince 500g");
  run.levelCount = 1;
  run.levels[0].formatNumber = 2;
  // Adding the run twice puts run number 1 at index 1.
  d.rows.packRuns = {run, run}; // entry 0 stands in for the first
  // What a P6400 receive brings; a P6400 file keeps it.
  PLU_DATA_PRINT_RECORD print{};
  print.expiry[0] = 1;
  print.weighingEnabled = 1;
  Put(print.description, "Print me");
  // Entry 3 is filled without its neighbours, so a save that renumbers the entries in use would
  // show.
  d.rows.pluDataPrint[3] = print;
  AI_TABLE_STRUCT ai{};
  Put(ai.text, "Batch");
  ai.number = 10;
  d.rows.aiEntries.push_back(ai);
  d.rows.currencyRatesP6100.push_back({1, 11500, 4, 2, 1, 0});

  // Three entries, but the loop fills only 1 and 2; entry 0 keeps its default values. The rda is
  // 100 and 200.
  d.nutrientDefinitions.resize(3);
  for (std::size_t n = 1; n < 3; ++n) {
    JUST_NUTRI& fixed = d.nutrientDefinitions[n].fixed;
    fixed.unitsCode = 1;
    fixed.rda = static_cast<DWORD>(100 * n);
    Put(fixed.name, "Nutrient " + std::to_string(n));
    fixed.relativeValue = 1;
    fixed.mediumThreshold = 10;
    fixed.highThreshold = 20;
    d.nutrientDefinitions[n].guideMessages[0] = "Low";
    d.nutrientDefinitions[n].guideMessages[1] = "High";
  }
  return d;
}

// The default comparison covers all members, the ids and the byte order included. SameRows is the
// looser one, for rows written under different headers.
struct DatabaseRow {
  short command = 0;
  short cvn = 0;
  std::string endian;
  short srcId = 0;
  short destId = 0;
  short status = 0;
  LONG dataSize = 0;
  std::vector<BYTE> data;
  bool operator==(const DatabaseRow&) const = default;
};

// The vector tables keeps the order found in the database, while the map rows is sorted by name. A
// table without rows still has an entry there, with an empty vector.
struct DatabaseFile {
  BYTE type = 0;
  std::vector<std::string> tables;
  std::map<std::string, std::vector<DatabaseRow>> rows;
};

// Lists the tables first and then reads the rows of each. An exception is recorded as a test
// failure and what was read so far is returned, so a caller may get a partial result.
inline DatabaseFile ReadDatabase(const std::string& path)
{
  DatabaseFile out;
  CFileSystem fs;
  try {
    fs.OpenDB(path.c_str(), FALSE, TRUE, "");
    std::string protocol, product, writtenAt;
    BYTE value = 0;
    fs.GetVersionDetails(path.c_str(), out.type, protocol, product, writtenAt, value);
    for (short i = 0; i < fs.GetTableDefCount(); ++i) {
      CDaoTableDefInfo info;
      fs.GetTableDefInfo(i, info);
      // System tables of the database engine are left out, so that the list shows just the tables
      // of the data file.
      if ((info.m_lAttributes & dbSystemObject) == 0)
        out.tables.push_back(info.m_strName);
    }
    for (const std::string& name : out.tables)
      ForEachTableRow(fs, name.c_str(), [&rows = out.rows[name]](const CFCRecordset& row) {
        // Copies the fields out of the recordset, so the result can still be used once the
        // database is closed.
        rows.push_back({row.m_nCommand, row.m_nCVN, row.m_strEndian, row.m_nSrcID, row.m_nDestID, row.m_nStatus,
                        row.m_lDataSize, row.m_Data});
      });
  } catch (const std::exception& e) {
    ADD_FAILURE() << "reading " << path << ": " << e.what();
  }
  // Outside the try block, so it runs after a failed read as well.
  fs.Close();
  return out;
}

// The same rows, in the same order (header ids and byte order aside).
inline bool SameRows(const std::vector<DatabaseRow>& a, const std::vector<DatabaseRow>& b)
{
  // Must come first: the loop below uses the same index for both lists.
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].command != b[i].command || a[i].cvn != b[i].cvn || a[i].data != b[i].data)
      return false;
  return true;
}

// Converters of a generation with their system family.
class SystemFixture : public CodecFiles {
protected:
  CSIS_00002& System(int index, int action = 0, int flags = CConv_00001::kDataKindSystem)
  {
    // Makes the usual converter for the index; SystemOf does the setup that it shares with
    // SystemWithout.
    return SystemOf(CreateConverter(index), index, action, flags);
  }

  // As System, on a converter that lacks the families drop clears (a
  // converter of a build without them).
  CSIS_00002& SystemWithout(int index, const std::function<void(ConvFamilyClasses&)>& drop,
                            int flags = CConv_00001::kDataKindSystem)
  {
    // A copy of the row's family classes, so drop changes this one converter and not the table.
    // Clearing the system family itself would make SystemOf throw.
    ConvFamilyClasses classes = LookUpFamilyClasses(GetGenerationRow(index));
    drop(classes);
    return SystemOf(CreateConverterAt(GetChainPositionOfIndex(index), classes), index, 0, flags);
  }

  // Takes ownership of the converter, sets it up and returns its system family. The reference
  // holds until the fixture goes, because m_converters keeps the converter alive. A missing
  // converter or family throws, which ends the test before a null pointer is used.
  CSIS_00002& SystemOf(std::unique_ptr<CConv_00001> converter, int index, int action, int flags)
  {
    if (!converter)
      throw std::runtime_error("no converter");
    converter->Initialise(index, 0, action, 0, flags);
    converter->SetHeaderParamsAll('S', 0, index);
    converter->SetOutputParamsAll('N', nullptr, 0);
    // Gives null when the family is not a CSIS_00002 or a class derived from it, which the next
    // check catches.
    auto* system = dynamic_cast<CSIS_00002*>(converter->GetSystemBaseClass());
    if (!system)
      throw std::runtime_error("no system family");
    // Only the pointer moves into the list; the converter stays where it is, so system remains
    // valid, also when the list grows later.
    m_converters.push_back(std::move(converter));
    return *system;
  }

  // Converts a system file in to a new file out of the target generation
  // through the front door; false when it failed.
  static bool ConvertSystemFile(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    // Dialogs and backups are switched off before Create, which does the conversion, so the run
    // needs nobody to answer and the folder gets no extra files.
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, "S");
    if (error)
      *error = facade.GetLastError();
    return result == 1;
  }

  // Saves into the test folder; the path.
  std::string Save(CSIS_00002& system, const std::string& name, int downgrade = 0)
  {
    const std::string path = Path(name.c_str());
    // A failed save is recorded with the file name but does not stop the test; the path is
    // returned all the same.
    EXPECT_EQ(system.OpenFileToSaveTo(path.c_str(), nullptr, downgrade), 1) << name;
    return path;
  }

  // Hands the blocks of a file to the family's converter as a conversion
  // does; the codec's result (kRejected when a block was refused).
  static int Load(CSIS_00002& system, const std::string& path, int convert)
  {
    // The blocks go to the converter that owns the family, not to the family directly.
    return LoadBlocksInto(*system.GetOwner(), path, convert);
  }

  // The blocks of a file as "letter:data", NULs shown as '|'.
  static std::vector<std::string> BlocksOf(const std::string& path)
  {
    std::vector<std::string> out;
    for (const TestCodec::Block& block : ReadBlockFile(path).blocks) {
      // Works on a copy, as the block is const. Data of A, NUL, B in a block of type S comes out
      // as "S:A|B". A real '|' in the data looks the same as a NUL.
      std::string data = block.data;
      for (char& c : data)
        if (c == '\0')
          c = '|';
      out.push_back(std::string(1, static_cast<char>(block.type)) + ":" + data);
    }
    return out;
  }
  static std::vector<std::string> BlocksOf(const std::string& path, char letter)
  {
    std::vector<std::string> out;
    for (const std::string& block : BlocksOf(path))
      if (block[0] == letter)
        out.push_back(block);
    return out;
  }

  // Declared before m_converters and therefore destroyed after it, so the prompt outlives the
  // converters.
  RecordingPrompt m_prompt;
  std::vector<std::unique_ptr<CConv_00001>> m_converters;
};

} // namespace tztest
