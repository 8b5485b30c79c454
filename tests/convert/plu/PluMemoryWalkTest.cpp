// Conversions whose passes step the PLU records in memory write, byte for
// byte, the file and the messages of the road that writes and reads a file
// at every pass, through block, database and XML generations; records only
// the bytes can carry send a pass back to them. A load writes no file.
#include "convert/framework/FileConvert.h"
#include "convert/framework/RecordThreads.h"
#include "convert/plu/PluXmlFamily.h"
#include "core/datafile/CancelException.h"
#include "tests/convert/MemoryWalkSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "tests/convert/plu/PluTestSupport.h"
#include "tests/support/DataFileTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tztest;

// Every byte a text can carry through a file: all but NUL and the framing's.
std::string EveryTextByte()
{
  std::string text;
  for (int c = 4; c < 256; ++c)
    if (c != 0x17)
      text += static_cast<char>(c);
  return text;
}

// Where two files part, with a little of each from there.
std::string DifferenceOf(const std::string& a, const std::string& b)
{
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(at) + ": \"" + a.substr(at, 40) + "\" | \"" + b.substr(at, 40) + "\"";
}

// Every value of a record as its generation keeps it, its texts and both
// nutrition forms; failures name what differs.
::testing::AssertionResult Identical(const CPLUItem& a, const CPLUItem& b)
{
  if (a.Generation() != b.Generation())
    return ::testing::AssertionFailure() << "generations " << a.Generation() << " and " << b.Generation();
  const int g = a.Generation();
  const auto values = [g](const CPLUItem& r) { return reclayout::DescribeValues(plu::PluRecordLayout(), r.values, g); };
  const auto panel = [g](const CPLUItem& r) { return reclayout::DescribeValues(plu::FlexNutriLayout(), r.Panel(), g); };
  if (values(a) != values(b))
    return ::testing::AssertionFailure() << values(a) << " | " << values(b);
  if (a.Texts() != b.Texts())
    return ::testing::AssertionFailure() << "texts";
  if (panel(a) != panel(b))
    return ::testing::AssertionFailure() << panel(a) << " | " << panel(b);
  const NUTRI_DETAILS na = a.Nutri();
  const NUTRI_DETAILS nb = b.Nutri();
  if (std::memcmp(&na, &nb, sizeof na) != 0)
    return ::testing::AssertionFailure() << "nutrition";
  return ::testing::AssertionSuccess();
}

class PluMemoryWalk : public PluFixture {
protected:
  const FixedHeaderClock m_clock;

  // Records that reach what a step can change: texts cut to their lengths
  // (with a NUL, every byte, several pieces), numbers at and beyond their
  // fields' widths and bits, nutrition in both forms, numbers that 00001
  // cannot hold and numbers that re-key (and collide) at 00003/00004.
  static std::vector<std::unique_ptr<CPLUItem>> Records(int generation)
  {
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleRecord(generation, 123456));

    auto wide = SampleRecord(generation, 42, 1);
    PLU_VALUES& v = wide->values;
    v.NetWeight = 65535;
    v.ProportionalTare = 40000;
    v.GroupNumber = 255;
    v.StandardPrice = -2147483647L - 1;
    v.PromotionPrice1 = 2147483647L;
    v.PromotionTrigger1 = 4294967295UL;
    v.PromotionTrigger2 = 1000000000UL;
    v.BarcodeNumber = 9999999999999999999ULL;
    v.Status = 0x1F;
    v.Tax1 = 0xFF;
    v.PromotionMessage = 200;
    v.PromotionConditional = 3;
    v.BarcodeEnabled = 3;
    v.TraceOn = 2;
    v.TraceRecord = 65535;
    v.Dates[0] = {65535, 255};
    v.NutriPresent = 3;
    v.NutriPanel = 255;
    records.push_back(std::move(wide));

    auto texts = SampleRecord(generation, 77, 2);
    const std::string withNul("Short\0hidden", 12);
    if (generation <= gen::k00001Last) {
      // Longer than any later text: 00002 takes it whole, its end block cuts it.
      texts->SetText(0, std::string(1600, 'a') + withNul + EveryTextByte());
    } else {
      texts->SetText(0, "A short text longer than sixteen");
      texts->SetText(1, std::string(1600, 'L'));
      texts->SetText(2, std::string(510, 'p') + withNul);
      texts->SetText(3, EveryTextByte());
      NUTRI_DETAILS nutri = texts->Nutri();
      std::memcpy(nutri.ServingSize, "Per 100g \x80\xFF\x10", 12);
      std::memcpy(nutri.ServingsPerContainer, "about\x7F 4", 7);
      texts->SetNutri(nutri);
      FLEX_NUTRI_DETAILS panel = texts->Panel();
      MarkNutrients(panel);
      texts->SetPanel(panel);
    }
    records.push_back(std::move(texts));

    // Left out going down to 00001: seven digits, a department.
    records.push_back(SampleRecord(generation, 1234567, 3));
    if (generation >= gen::k00004)
      records.push_back(SampleRecord(generation, plu::MakePLUNumber(5, 77), 4));
    // Seven digits that 00004 gives a check digit, and the number it takes
    // back going down, held by another record.
    auto longer = SampleRecord(generation, 7654321, 5);
    if (generation >= gen::k00004) {
      longer->values.BarcodeEnabled = 2;
      records.push_back(SampleRecord(generation, 765432, 6));
    }
    records.push_back(std::move(longer));
    return records;
  }

  std::string WriteRecords(const std::string& name, int generation,
                           std::vector<std::unique_ptr<CPLUItem>> records)
  {
    CPLU_00001& plu = Plu(generation);
    for (auto& record : records)
      Put(plu, std::move(record));
    EXPECT_EQ(plu.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, 0), 1);
    return Path(name.c_str());
  }

  // A handler of generation from holding records (set to write its own)
  // and one of the next generation to step them into.
  struct StepPair {
    std::unique_ptr<CConv_00001> before;
    std::unique_ptr<CConv_00001> after;
    CPLU_00001* source = nullptr;
    CPLU_00001* target = nullptr;
  };
  static StepPair PairHolding(std::vector<std::unique_ptr<CPLUItem>> records, int from = gen::k00310)
  {
    StepPair pair;
    pair.before = CreateConverter(from);
    pair.before->Initialise(from, 0, 0, 0, CConv_00001::kAllDataKinds);
    pair.before->SetOutputParamsAll('N', nullptr, 0);
    pair.source = &dynamic_cast<CPLU_00001&>(*pair.before->GetPLUBaseClass());
    for (auto& record : records)
      Put(*pair.source, std::move(record));
    pair.after = CreateConverter(from + 1);
    pair.after->Initialise(from + 1, 0, 0, 0, CConv_00001::kAllDataKinds);
    pair.target = &dynamic_cast<CPLU_00001&>(*pair.after->GetPLUBaseClass());
    return pair;
  }

  // The records a step in memory made, each as the file between the two
  // handlers gave it.
  static void ExpectSameRecords(const PLUBucket& read, const PLUBucket& stepped)
  {
    ASSERT_EQ(stepped.size(), read.size());
    for (const auto& [number, record] : read) {
      ASSERT_TRUE(stepped.count(number)) << number;
      EXPECT_TRUE(SameRecord(*stepped.at(number), *record)) << number;
    }
  }

  // The walk's outcome and what the last converter holds for its callers,
  // by number.
  struct Outcome : WalkOutcome {
    PLUBucket bucket;
  };

  Outcome Convert(const std::string& in, const std::string& out, int target, bool inMemory)
  {
    Outcome outcome;
    static_cast<WalkOutcome&>(outcome) = ConvertOnRoad(in, out, target, inMemory, "P", m_prompt, [&](CFileConvert& facade) {
      if (auto* plu = dynamic_cast<CPLU_00001*>(facade.GetFamily(FamilySlot::PLU)))
        for (const auto& [number, record] : *plu->GetPLUBucket())
          outcome.bucket[number] = std::make_unique<CPLUItem>(*record);
    });
    return outcome;
  }

  // The file in (of generation from) converted to target through a file at
  // every pass and with the passes in memory (the file read once, written
  // once): the same bytes, messages and records.
  void ExpectBothRoadsAlike(const std::string& in, int from, const std::string& name, int target)
  {
    const int passes = std::abs(target - from);
    const Outcome files = Convert(in, Path((name + ".files").c_str()), target, false);
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), target, true);
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_EQ(files.stepped, 0);
    EXPECT_EQ(memory.stepped, passes - 1);
    EXPECT_TRUE(memory.bytes == files.bytes) << DifferenceOf(memory.bytes, files.bytes);
    EXPECT_EQ(memory.messages, files.messages);
    ASSERT_EQ(memory.bucket.size(), files.bucket.size());
    for (const auto& [number, record] : files.bucket) {
      ASSERT_TRUE(memory.bucket.count(number)) << number;
      EXPECT_TRUE(Identical(*memory.bucket.at(number), *record)) << number;
    }
  }

  struct Walk {
    int from;
    int to;
  };
  // Each walk's file (named prefix, from and to) of the records recordsOf
  // gives for its generation, converted both ways: alike.
  void ExpectWalksAlike(const std::string& prefix, std::span<const Walk> walks,
                        const std::function<std::vector<std::unique_ptr<CPLUItem>>(int generation)>& recordsOf)
  {
    for (const Walk& walk : walks) {
      SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
      const std::string name = prefix + std::to_string(walk.from) + "_" + std::to_string(walk.to);
      ExpectBothRoadsAlike(WriteRecords(name, walk.from, recordsOf(walk.from)), walk.from, name, walk.to);
    }
  }
};

} // namespace

TEST_F(PluMemoryWalk, WalksWriteWhatThePassesThroughFilesWrite)
{
  std::vector<Walk> walks;
  for (int g = gen::k00001; g < gen::k00400; ++g) {
    walks.push_back({g, gen::k00400});
    walks.push_back({gen::k00400, g});
  }
  walks.push_back({gen::k00350, gen::k00002});
  walks.push_back({gen::k00002, gen::k00340});
  walks.push_back({gen::k00006, gen::k00003});
  walks.push_back({gen::k00003, gen::k00006});
  // The last pass re-keys: the records its callers get keep their new numbers.
  walks.push_back({gen::k00002, gen::k00004});

  ExpectWalksAlike("walk", walks, Records);
}

TEST_F(PluMemoryWalk, RecordsOnlyTheBytesCanCarryStayWithTheBeforeHandler)
{
  // A byte the framing refuses in the nutrition block, a text the save stops
  // at: the step takes nothing and both handlers stay as they were.
  struct Case {
    const char* name;
    void (*spoil)(CPLUItem&);
  };
  const Case cases[] = {
    {"framing byte in the serving size",
     [](CPLUItem& r) {
       NUTRI_DETAILS nutri = r.Nutri();
       nutri.ServingSize[0] = '\x02';
       r.SetNutri(nutri);
     }},
    {"framing byte in a text", [](CPLUItem& r) { r.SetText(1, std::string("Ham\x03", 4)); }},
    {"number beyond its field", [](CPLUItem& r) { r.values.PLUNumber = plu::MakePLUNumber(200, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CConv_00001> before = CreateConverter(gen::k00310);
    before->Initialise(gen::k00310, 0, 0, 0, CConv_00001::kAllDataKinds);
    before->SetOutputParamsAll('N', nullptr, 0);
    auto& source = dynamic_cast<CPLU_00001&>(*before->GetPLUBaseClass());
    Put(source, SampleRecord(gen::k00310, 5));
    auto spoilt = SampleRecord(gen::k00310, 6);
    c.spoil(*spoilt);
    Put(source, std::move(spoilt));

    std::unique_ptr<CConv_00001> after = CreateConverter(gen::k00320);
    after->Initialise(gen::k00320, 0, 0, 0, CConv_00001::kAllDataKinds);
    auto& target = dynamic_cast<CPLU_00001&>(*after->GetPLUBaseClass());
    ASSERT_TRUE(target.CanStepInMemory('P', gen::k00310));
    EXPECT_FALSE(target.StepInMemory(source, true));
    EXPECT_TRUE(target.GetPLUBucket()->empty());
    EXPECT_EQ(source.GetPLUBucket()->size(), 2u);
  }
}

TEST_F(PluMemoryWalk, PassesOfPluFilesStepInMemoryBetweenNeighbouringGenerationsOfAnyStorage)
{
  // A handler steps what it writes or reads: its own generation, or the one
  // below it (P4000 the block file of 00400, P7000 the rows of P6400).
  struct Case {
    int handler;
    BYTE letter;
    int written;
    bool steps;
  };
  const Case cases[] = {
    {gen::k00002, 'P', gen::k00001Last, true}, {gen::k00400, 'P', gen::k00350, true},
    {gen::k00350, 'P', gen::k00400, true},     {gen::k00002, 'S', gen::k00001Last, false},
    {gen::kP4000, 'P', gen::k00400, true},     {gen::k00400, 'P', gen::kP4000, false},
    {gen::kP4100, 'P', gen::kP4000, true},     {gen::kP6400, 'P', gen::kP6400, true},
    {gen::kP6400, 'P', gen::kP7000, false},    {gen::kP7000, 'P', gen::kP6400, true},
    {gen::kP7100, 'P', gen::kP7000, true},     {gen::kP7700, 'P', gen::kP7501, false},
    {gen::kP7000, 'S', gen::kP7000, false},    {gen::kP5000, 'P', gen::k00400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.handler) + " " + std::to_string(c.written));
    EXPECT_EQ(Plu(c.handler).CanStepInMemory(c.letter, c.written), c.steps);
  }
}

TEST_F(PluMemoryWalk, TextsOfEveryLengthWalkAsThroughFiles)
{
  // Around a piece's end, the packed length's growth and the texts' limits,
  // NULs at a piece's edges; records with nutrition and without (whose
  // texts, when a step leaves them unchanged, are carried over as packed).
  const std::size_t lengths[] = {0, 1, 16, 17, 40, 254, 255, 256, 499, 500, 501, 1000, 1001, 1600};
  const auto recordsOf = [&](int generation) {
    std::vector<std::unique_ptr<CPLUItem>> records;
    for (std::size_t k = 0; k < std::size(lengths); ++k) {
      auto record = SampleRecord(generation, 100 + k, static_cast<int>(k));
      std::string text;
      for (std::size_t i = 0; i < lengths[k]; ++i)
        text += static_cast<char>('A' + (i + k) % 26);
      if (k % 3 == 1 && text.size() > 500)
        text[text.size() > 1000 ? 1000 : 499] = '\0';
      if (generation <= gen::k00001Last) {
        record->SetText(0, text);
        record->values.TextLength = static_cast<WORD>(text.size());
      } else {
        record->SetText(k % record->TextCount(), text);
        record->SetText((k + 1) % record->TextCount(), text.substr(0, 20));
      }
      if (k % 2 == 0) {
        record->values.NutriPresent = 0;
        record->values.NutriPanel = 0;
        record->SetNutri(NUTRI_DETAILS{});
        FLEX_NUTRI_DETAILS none{};
        plu::SetPanelInitialValues(none);
        record->SetPanel(none);
      }
      records.push_back(std::move(record));
    }
    return records;
  };
  const Walk walks[] = {{gen::k00001, gen::k00400}, {gen::k00400, gen::k00001}, {gen::k00340, gen::k00002}};
  ExpectWalksAlike("lengths", walks, recordsOf);
}

TEST_F(PluMemoryWalk, AStepThatGivesUpHasTakenNothingFromAnySourceRecord)
{
  // The record only the bytes can carry (a framing byte in a text) comes
  // last: every record before it has been looked at, none may have moved.
  for (const char refused : {'\x01', '\x02', '\x03', '\x17'}) {
    SCOPED_TRACE(static_cast<int>(refused));
    std::vector<std::unique_ptr<CPLUItem>> records;
    for (ULONGLONG n = 1; n <= 4; ++n)
      records.push_back(SampleRecord(gen::k00310, n, static_cast<int>(n)));
    records[1]->values.NutriPresent = 0;
    records[1]->SetNutri(NUTRI_DETAILS{});
    auto spoilt = SampleRecord(gen::k00310, 9);
    spoilt->SetText(1, std::string("Ham") + refused + "s");
    records.push_back(std::move(spoilt));
    std::vector<CPLUItem> kept;
    for (const auto& record : records)
      kept.push_back(*record);

    StepPair pair = PairHolding(std::move(records));
    EXPECT_FALSE(pair.target->StepInMemory(*pair.source, true));
    EXPECT_TRUE(pair.target->GetPLUBucket()->empty());
    ASSERT_EQ(pair.source->GetPLUBucket()->size(), kept.size());
    for (const CPLUItem& record : kept) {
      const ULONGLONG number = record.values.PLUNumber;
      ASSERT_TRUE(pair.source->GetPLUBucket()->count(number)) << number;
      EXPECT_TRUE(SameRecord(*pair.source->GetPLUBucket()->at(number), record)) << number;
    }
  }
}

TEST_F(PluMemoryWalk, AStepThatTakesTheRecordsFreesTheSourceAsItGoes)
{
  std::vector<std::unique_ptr<CPLUItem>> records;
  for (ULONGLONG n = 1; n <= 3; ++n)
    records.push_back(SampleRecord(gen::k00310, n, static_cast<int>(n)));
  StepPair pair = PairHolding(std::move(records));
  EXPECT_TRUE(pair.target->StepInMemory(*pair.source, true));
  EXPECT_EQ(pair.target->GetPLUBucket()->size(), 3u);
  // The source is not written after a step: it keeps none of its records.
  EXPECT_TRUE(pair.source->GetPLUBucket()->empty());
}

TEST_F(PluMemoryWalk, AStepTakesTextsAsTheSaveAndTheReadWouldLeaveThem)
{
  // Texts no file has given the records yet: NULs at a piece's edges and
  // inside, texts beyond their limits, every length around a piece's end;
  // with nutrition and without.
  const std::size_t lengths[] = {0, 1, 17, 255, 499, 500, 501, 1001, 1600};
  const auto recordsOf = [&] {
    std::vector<std::unique_ptr<CPLUItem>> records;
    for (std::size_t k = 0; k < std::size(lengths); ++k) {
      auto record = SampleRecord(gen::k00310, 100 + k, static_cast<int>(k));
      std::string text;
      for (std::size_t i = 0; i < lengths[k]; ++i)
        text += static_cast<char>('a' + (i + k) % 26);
      if (text.size() > 2)
        text[(k * 250) % text.size()] = '\0';
      for (std::size_t i = 0; i < record->TextCount(); ++i)
        record->SetText(i, text.substr(0, text.size() >> i));
      if (k % 2 == 0) {
        record->values.NutriPresent = 0;
        record->SetNutri(NUTRI_DETAILS{});
      }
      records.push_back(std::move(record));
    }
    return records;
  };

  StepPair byFile = PairHolding(recordsOf());
  const std::string path = Path("step_texts.dat");
  ASSERT_EQ(byFile.source->OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  ASSERT_EQ(LoadInto(*byFile.after, path, 1), CDCUFile::kDiskDone);

  StepPair inMemory = PairHolding(recordsOf());
  ASSERT_TRUE(inMemory.target->StepInMemory(*inMemory.source, true));
  ExpectSameRecords(*byFile.target->GetPLUBucket(), *inMemory.target->GetPLUBucket());
}

TEST_F(PluMemoryWalk, AnXmlStepTakesTextsAsTheSaveAndTheReadWouldLeaveThem)
{
  // Records no file has read yet, each with nothing but a text that the
  // XML's encoding or its length may change: a NUL inside, longer than the
  // XML keeps, bytes outside printable ASCII, and plain texts beside them.
  const std::string texts[] = {std::string("a\0b", 3), std::string(3000, 'L'), "Tab\there", "Caf\xC3\xA9",
                               "DEL\x7F",             "\x1F",               "Plain",     ""};
  const auto recordsOf = [&] {
    std::vector<std::unique_ptr<CPLUItem>> records;
    ULONGLONG number = 500;
    for (const std::string& text : texts) {
      auto record = std::make_unique<CPLUItem>(gen::kP7000, ++number);
      for (std::size_t i = 0; i < record->TextCount(); ++i)
        record->SetText(i, i == 0 ? text : "Plain");
      records.push_back(std::move(record));
    }
    return records;
  };

  StepPair byFile = PairHolding(recordsOf(), gen::kP7000);
  const std::string path = Path("step_texts.xml");
  ASSERT_EQ(byFile.source->OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  ASSERT_EQ(byFile.after->OpenFileToLoadFrom(path.c_str(), plu::kFileTypeLetter, nullptr, 0), 0);

  StepPair inMemory = PairHolding(recordsOf(), gen::kP7000);
  ASSERT_TRUE(inMemory.target->StepInMemory(*inMemory.source, true));
  ExpectSameRecords(*byFile.target->GetPLUBucket(), *inMemory.target->GetPLUBucket());
}

TEST_F(PluMemoryWalk, PanelsAnXmlStepReadBackTheNextStepReadsAsItsFileWouldGiveThem)
{
  // Panels the step before read back: a next step whose reader bounds them
  // alike takes them as they are, one whose reader has fewer label formats
  // (a lower highest nutrition format) reads them again.
  const auto converterAt = [](int generation, WORD labelFormats) {
    std::unique_ptr<CConv_00001> converter = CreateConverter(generation);
    converter->Initialise(generation, 0, 0, 0, CConv_00001::kAllDataKinds);
    converter->SetOutputParamsAll('N', nullptr, 0);
    if (labelFormats != 0)
      converter->Limits().maxLabelFormats = labelFormats;
    return converter;
  };
  const auto pluOf = [](CConv_00001& converter) -> CPLU_00001& {
    return dynamic_cast<CPLU_00001&>(*converter.GetPLUBaseClass());
  };
  for (const WORD labelFormats : {WORD{0}, WORD{50}}) {
    SCOPED_TRACE(labelFormats);
    const std::unique_ptr<CConv_00001> first = converterAt(gen::kP7000, 0);
    for (const BYTE format : {BYTE{0}, BYTE{40}, BYTE{100}}) {
      auto record = std::make_unique<CPLUItem>(gen::kP7000, 600 + format);
      record->values.NutriPanel = 1;
      FLEX_NUTRI_DETAILS panel = record->Panel();
      panel.FormatNumber = format;
      panel.Nutrients[3].PerServing = 12;
      record->SetPanel(panel);
      Put(pluOf(*first), std::move(record));
    }
    const std::unique_ptr<CConv_00001> second = converterAt(gen::kP7100, 0);
    ASSERT_TRUE(pluOf(*second).StepInMemory(pluOf(*first), true));

    const std::string path = Path("read_panels.xml");
    ASSERT_EQ(pluOf(*second).OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
    const std::unique_ptr<CConv_00001> byFile = converterAt(gen::kP7200, labelFormats);
    ASSERT_EQ(byFile->OpenFileToLoadFrom(path.c_str(), plu::kFileTypeLetter, nullptr, 0), 0);
    const std::unique_ptr<CConv_00001> inMemory = converterAt(gen::kP7200, labelFormats);
    ASSERT_TRUE(pluOf(*inMemory).StepInMemory(pluOf(*second), true));
    ExpectSameRecords(*pluOf(*byFile).GetPLUBucket(), *pluOf(*inMemory).GetPLUBucket());
    const PLUBucket& read = *pluOf(*inMemory).GetPLUBucket();
    ASSERT_TRUE(read.count(700));
    EXPECT_EQ(read.at(700)->Panel().FormatNumber, labelFormats == 0 ? 100 : 49);
  }
}

namespace {

// Records that reach what the database and XML forms do to values: numbers
// beyond their XML bounds and at their fields' widths, no barcode format, every promotion
// form (and types that are none), dates past their kind's offsets, trading
// modes the older XML generations cannot sell, texts of every byte, longer
// than the XML keeps and more than a generation has, panels with marks.
std::vector<std::unique_ptr<CPLUItem>> StorageRecords(int generation)
{
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(SampleRecord(generation, 123456));
  // No barcode format: the database reads give it the machine's.
  auto noFormat = SampleRecord(generation, 123457, 7);
  noFormat->values.BarcodeFormat = 0;
  records.push_back(std::move(noFormat));

  auto wide = SampleRecord(generation, plu::MakePLUNumber(3, 42), 1);
  PLU_VALUES& v = wide->values;
  v.ProportionalTare = 40000;
  v.NetWeight = 65535;
  v.GroupNumber = 255;
  v.StandardPrice = -2147483647L - 1;
  v.PriceMultiple = 200;
  v.TareNumber = 250;
  v.FormatNumber = 255;
  v.BarcodeNumber = 9999999999999999999ULL;
  v.SalesMessage[0] = 200;
  v.Dates[0] = {65535, 1};
  v.Dates[1] = {65535, 255};
  v.Status = 0x1F;
  v.BarcodeFormat = 255;
  v.Tax1 = 0xFF;
  v.Tax2 = 10;
  v.PromotionMessage = 250;
  v.PromotionConditional = 3;
  v.PromotionType = 2;
  v.PromotionNumber = 255;
  v.PromotionPrice1 = 2147483647L;
  v.PromotionTrigger1 = 4294967295UL;
  v.BarcodeEnabled = 3;
  v.PriceBase = 7;
  v.TraceOn = 2;
  v.LotNumberOn = 9;
  v.TraceRecord = 65535;
  v.Scheme = 200;
  v.LogoType = 9;
  v.Logo = 255;
  v.NutriPanel = 255;
  v.InfoLabel = 255;
  v.Keyboard = 4000000000UL;
  v.TradingMode = 6;
  v.QuantityLimit = -5;
  v.TransactionLimit = 2147483647L;
  reclayout::KeepHeldValues(plu::PluRecordLayout(), v, generation);
  records.push_back(std::move(wide));

  auto texts = SampleRecord(generation, 77, 2);
  for (std::size_t i = 0; i < texts->TextCount(); ++i)
    texts->SetText(i, i % 2 ? EveryTextByte() : std::string(2100, static_cast<char>('a' + i)) + "<&\"'>");
  if (texts->TextCount() > 2)
    texts->SetText(2, std::string("Short\0hidden", 12));
  FLEX_NUTRI_DETAILS panel = texts->Panel();
  MarkNutrients(panel);
  panel.FormatNumber = 250;
  panel.StandardMeasure = 65535;
  panel.ServingUnits = 9;
  texts->SetPanel(panel);
  texts->values.TradingMode = 5;
  records.push_back(std::move(texts));

  // Every promotion type, with something in each of its places.
  const BYTE types[] = {0, 1, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 200};
  ULONGLONG product = 1000;
  for (const BYTE type : types) {
    auto promotion = SampleRecord(generation, ++product, static_cast<int>(type));
    PLU_VALUES& p = promotion->values;
    p.PromotionType = type;
    p.PromotionPrice2 = 123456789;
    p.PromotionTrigger2 = 99999999;
    p.QuantityLimit = 99999999;
    p.TransactionLimit = 12;
    p.TradingMode = static_cast<BYTE>(type % 7);
    p.NutriPanel = type % 2;
    if (type == 0)
      p.PromotionNumber = p.PromotionMessage = p.PromotionConditional = 0;
    reclayout::KeepHeldValues(plu::PluRecordLayout(), p, generation);
    records.push_back(std::move(promotion));
  }
  return records;
}

} // namespace

TEST_F(PluMemoryWalk, WalksThroughDatabaseAndXmlGenerationsWriteWhatThePassesThroughFilesWrite)
{
  const Walk walks[] = {
    {gen::kP4000, gen::kP6400}, {gen::kP6400, gen::kP4000}, {gen::k00350, gen::kP4100},
    {gen::kP4100, gen::k00350}, {gen::kP6000, gen::kP7300}, {gen::kP7300, gen::kP6000},
    {gen::kP7000, gen::kP7700}, {gen::kP7700, gen::kP7000}, {gen::kP7400, gen::kP7600},
    {gen::kP6400, gen::kP7700}, {gen::kP7700, gen::k00400}, {gen::k00400, gen::kP7700},
  };
  ExpectWalksAlike("storage", walks, StorageRecords);
}

TEST_F(PluMemoryWalk, AStepOfTheFormThatGaveTheRecordsHandsThemOnAsTheyStand)
{
  // Rows and XML, up and down: a step of the form of the step before takes
  // the records that step read back as they stand; a step of another form
  // (rows of the other byte order, a reader with fewer label formats) reads
  // them again. Either way they are what a file between the two handlers
  // gives.
  struct Case {
    int first;
    int step; // 1 up, -1 down
    char secondOrder;
    WORD thirdLabelFormats;
    bool handedOn;
  };
  const Case cases[] = {
    {gen::kP5300, 1, 'N', 0, true},  {gen::kP5300, 1, 'I', 0, false}, {gen::kP6400, -1, 'N', 0, true},
    {gen::kP7200, 1, 'N', 0, true},  {gen::kP7200, 1, 'N', 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.step) + " " + c.secondOrder + " " +
                 std::to_string(c.thirdLabelFormats));
    const bool up = c.step > 0;
    const int downgrade = up ? 0 : 1;
    const auto converterAt = [&](int generation, char order, WORD labelFormats) {
      std::unique_ptr<CConv_00001> converter = CreateConverter(generation);
      converter->Initialise(generation, 0, 0, 0, CConv_00001::kAllDataKinds);
      converter->SetOutputParamsAll(order, nullptr, downgrade);
      if (labelFormats != 0)
        converter->Limits().maxLabelFormats = labelFormats;
      return converter;
    };
    const auto pluOf = [](CConv_00001& converter) -> CPLU_00001& {
      return dynamic_cast<CPLU_00001&>(*converter.GetPLUBaseClass());
    };
    const std::unique_ptr<CConv_00001> first = converterAt(c.first, 'N', 0);
    for (auto& record : StorageRecords(c.first))
      Put(pluOf(*first), std::move(record));
    const std::unique_ptr<CConv_00001> second = converterAt(c.first + c.step, c.secondOrder, 0);
    ASSERT_TRUE(pluOf(*second).StepInMemory(pluOf(*first), up));
    // A mark no file carries: what is read again comes without it.
    for (const auto& [number, record] : *pluOf(*second).GetPLUBucket())
      record->SetModified(1);
    const std::size_t readBack = pluOf(*second).GetPLUBucket()->size();

    const std::string path = Path("hand_on.dat");
    ASSERT_EQ(pluOf(*second).OpenFileToSaveTo(path.c_str(), nullptr, downgrade), 1);
    const int third = c.first + 2 * c.step;
    const std::unique_ptr<CConv_00001> byFile = converterAt(third, 'N', c.thirdLabelFormats);
    ASSERT_EQ(byFile->OpenFileToLoadFrom(path.c_str(), plu::kFileTypeLetter, nullptr, downgrade), 0);
    const std::unique_ptr<CConv_00001> stepped = converterAt(third, 'N', c.thirdLabelFormats);
    ASSERT_TRUE(pluOf(*stepped).StepInMemory(pluOf(*second), up));

    const PLUBucket& records = *pluOf(*stepped).GetPLUBucket();
    ExpectSameRecords(*pluOf(*byFile).GetPLUBucket(), records);
    ASSERT_EQ(records.size(), readBack);
    for (const auto& [number, record] : records) {
      EXPECT_EQ(record->Generation(), third) << number;
      EXPECT_EQ(record->IsModified() != 0, c.handedOn) << number;
    }
  }
}

TEST_F(PluMemoryWalk, AFileLargeEnoughToShareAmongThreadsWalksAsThroughFiles)
{
  // Many chunks of records for each kind of pass (blocks, rows, XML), the
  // records that reach what a step can change among them: on a machine of
  // several cores, the passes share them among threads.
  const auto recordsOf = [&](int generation) {
    std::vector<std::unique_ptr<CPLUItem>> records = StorageRecords(generation);
    for (int i = 0; i < 1100; ++i) {
      auto record = SampleRecord(generation, 5000 + static_cast<ULONGLONG>(i), i % 200);
      record->SetText(0, "Item " + std::string(static_cast<std::size_t>(i % 40), static_cast<char>('a' + i % 26)));
      if (i % 3 == 0) {
        record->values.NutriPresent = 0;
        record->values.NutriPanel = 0;
      }
      records.push_back(std::move(record));
    }
    return records;
  };
  const Walk walks[] = {{gen::k00340, gen::k00400}, {gen::kP6400, gen::kP4000}, {gen::kP7000, gen::kP7700}};
  ExpectWalksAlike("large", walks, recordsOf);
}

TEST_F(PluMemoryWalk, ALoadForAnotherGenerationWritesNoFileAndHoldsWhatTheFilesWouldGive)
{
  const WorkFileFolder temporary;
  ASSERT_TRUE(temporary.IsValid());
  struct Walk {
    int from;
    int to;
  };
  for (const Walk walk : {Walk{gen::kP6400, gen::kP7700}, Walk{gen::kP7700, gen::kP6400}, Walk{gen::k00400, gen::kP7000},
                          Walk{gen::kP7700, gen::kP7600}, Walk{gen::k00310, gen::k00350}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "load" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteRecords(name, walk.from, StorageRecords(walk.from));
    const auto folderBefore = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files);
    // Where no work file can be made at all.
    const Outcome loaded = WithoutWorkFiles([&] { return Convert(in, std::string(), walk.to, true); });
    ASSERT_TRUE(loaded.done) << loaded.error;
    // Neither beside the file nor in the temporary folder.
    EXPECT_EQ(QDir(temporary.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files), folderBefore);
    EXPECT_EQ(loaded.stepped, std::abs(walk.to - walk.from) - 1);

    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false);
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_EQ(loaded.bucket.size(), files.bucket.size());
    for (const auto& [number, record] : files.bucket) {
      ASSERT_TRUE(loaded.bucket.count(number)) << number;
      EXPECT_TRUE(Identical(*loaded.bucket.at(number), *record)) << number;
    }
  }
}

namespace {

// The step in place of a handler, open to the test.
class SteppingHandler : public CPLU_P7000 {
public:
  using CPLU_00001::RecordStep;
  using CPLU_00001::ListRecords;
  using CPLU_00001::RecordList;
  using CPLU_00001::StepRecordsInPlace;
};

} // namespace

// Records a pass files under other numbers than before meet as when the
// records go one by one in ascending number, a later one replacing an
// earlier one of the same number: in a small pass, and in one large enough
// to be shared among threads, where the moves lie among records that stay.
TEST(PluStepInPlace, RecordsFiledUnderAnotherNumberMeetAsInAscendingOrder)
{
  struct Move {
    ULONGLONG from;
    std::optional<ULONGLONG> to; // none: the record goes
  };
  const std::vector<Move> moves = {
    {10, 20}, {20, 20},           // onto a record that stays, and comes after it: the one that stays wins
    {30, 25}, {40, 25},           // two onto a free number: the later one
    {55, 55}, {60, 55},           // onto a record that stays, and comes before it: the moved one wins
    {70, std::nullopt}, {80, 70}, // onto the place of one that went
    {90, 100}, {100, 90},         // two changing places
  };
  const std::map<ULONGLONG, ULONGLONG> movedEnd = {{20, 20}, {25, 40}, {55, 60}, {70, 80}, {90, 100}, {100, 90}};
  for (const ULONGLONG staying : {ULONGLONG{0}, ULONGLONG{20000}}) {
    SCOPED_TRACE(staying);
    SteppingHandler handler;
    PLUBucket bucket;
    for (const Move& move : moves)
      bucket[move.from] = SampleRecord(gen::kP7000, move.from, static_cast<int>(move.from));
    for (ULONGLONG number = 1000; number < 1000 + staying; ++number)
      bucket[number] = SampleRecord(gen::kP7000, number, static_cast<int>(number));
    // Each step counts the records it made over and the threads it ran on.
    struct Seen {
      std::size_t records = 0;
      std::set<std::thread::id> threads;
    };
    std::deque<Seen> seen;
    handler.StepRecordsInPlace(bucket, SteppingHandler::ListRecords(bucket), [&]() -> SteppingHandler::RecordStep {
      Seen* mine = &seen.emplace_back();
      return [&moves, mine](ULONGLONG number, CPLUItem& record) -> std::optional<ULONGLONG> {
        ++mine->records;
        mine->threads.insert(std::this_thread::get_id());
        const auto move =
          std::find_if(moves.begin(), moves.end(), [number](const Move& m) { return m.from == number; });
        if (move == moves.end())
          return number;
        if (move->to)
          record.values.PLUNumber = *move->to;
        return move->to;
      };
    });
    std::size_t stepped = 0;
    for (const Seen& step : seen) {
      EXPECT_LE(step.threads.size(), 1U);
      stepped += step.records;
    }
    EXPECT_EQ(stepped, moves.size() + staying);
    EXPECT_EQ(seen.size(), recthreads::ThreadsFor(moves.size() + staying));
    // Each number with the record it ends with, by the number that record came from.
    std::map<ULONGLONG, ULONGLONG> ended;
    for (const auto& [number, record] : bucket) {
      EXPECT_EQ(record->values.PLUNumber, number);
      ended[number] = static_cast<ULONGLONG>(record->values.NetWeight - 250);
    }
    std::map<ULONGLONG, ULONGLONG> expected = movedEnd;
    for (ULONGLONG number = 1000; number < 1000 + staying; ++number)
      expected[number] = number;
    EXPECT_EQ(ended, expected);
  }
}

// A step that fails on any thread fails the whole step: a cancel as it is,
// anything else as bad data; the bucket keeps every record, none filed
// elsewhere.
TEST(PluStepInPlace, AFailureOnAnyThreadReachesTheCallerAsACancelOrBadData)
{
  struct Case {
    const char* name;
    void (*fail)();
    CCancelException::EXERR cause;
  };
  const Case cases[] = {
    {"cancel", [] { throw CCancelException(CCancelException::userCancelled); }, CCancelException::userCancelled},
    {"bad data", [] { throw CCancelException(CCancelException::badData); }, CCancelException::badData},
    {"other failure", [] { throw std::runtime_error("broken"); }, CCancelException::badData},
  };
  constexpr ULONGLONG kRecords = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppingHandler handler;
    PLUBucket bucket;
    for (ULONGLONG number = 1; number <= kRecords; ++number)
      bucket[number] = SampleRecord(gen::kP7000, number);
    // A record of a later chunk than the first fails: on a machine of
    // several cores, most likely on a thread other than the caller's.
    const SteppingHandler::RecordList& records = SteppingHandler::ListRecords(bucket);
    const ULONGLONG failing = records[recthreads::kChunk + 1].first;
    std::atomic<bool> failed{false};
    std::optional<CCancelException::EXERR> caught;
    try {
      handler.StepRecordsInPlace(bucket, records, [&]() -> SteppingHandler::RecordStep {
        return [&](ULONGLONG number, CPLUItem&) -> std::optional<ULONGLONG> {
          if (number == failing && !failed.exchange(true))
            c.fail();
          return number + kRecords;
        };
      });
    } catch (const CCancelException& e) {
      caught = e.m_cause;
    }
    ASSERT_TRUE(failed.load());
    EXPECT_EQ(caught, c.cause);
    EXPECT_EQ(bucket.size(), kRecords);
    for (const auto& [number, record] : bucket)
      EXPECT_LE(number, kRecords);
  }
}
