// Conversions of system files whose passes between database and XML
// generations go on in memory (the system tables' rows, or the file's image
// when it carries other families' data or is an XML document) write, byte
// for byte, the file and the messages of the road that writes and reads a
// file at every pass, whatever the storages the walk goes through. A load
// for another generation writes no file.
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/label/FormatFamily.h"
#include "convert/logo/LogoFamily.h"
#include "convert/plu/PluFamily.h"
#include "convert/system/SystemDatabaseFamily.h"
#include "core/text/FixedText.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/MemoryWalkSupport.h"
#include "tests/convert/label/LabelTestSupport.h"
#include "tests/convert/logo/LogoTestSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tztest;

// What a system file carries beside the system's own data.
struct Carried {
  bool others = false;  // a PLU and (from P5200) a keyboard
  bool formats = false; // label formats
  bool logos = false;
};

class SystemMemoryWalk : public SystemFixture {
protected:
  const FixedHeaderClock m_clock;

  // A system file of generation with every kind of system data and what
  // carried names of the other families' data.
  std::string WriteSystemFile(const std::string& name, int generation, Carried carried = {})
  {
    CSIS_00002& system = System(generation, 0, CConv_00001::kAllDataKinds);
    system.Data() = generation >= gen::kP5000 ? SampleDatabaseSystem() : SampleSystem(gen::k00400);
    if (carried.logos)
      dynamic_cast<CLGO_00001&>(*system.GetOwner()->GetLogoBaseClass()).FillLogoBucket(SampleLogos());
    if (carried.formats) {
      auto& formats = dynamic_cast<CFMT_00001&>(*system.GetOwner()->GetFormatBaseClass());
      for (const BYTE number : {BYTE{1}, BYTE{7}, BYTE{42}})
        formats.Formats()[number] = SampleLabel(number);
    }
    if (carried.others) {
      auto& plu = dynamic_cast<CPLU_00001&>(*system.GetOwner()->GetPLUBaseClass());
      auto record = std::make_unique<CPLUItem>(generation, 1234);
      plu.GetPLUBucket()->emplace(1234, std::move(record));
      if (auto* keyboards = dynamic_cast<CKEY_P5200*>(system.GetOwner()->GetKeyboardBaseClass())) {
        auto keys = std::make_unique<keyboard::COMBINED>();
        keys->Template.ID = 3;
        CopyFixedText(keys->Template.Description, "Deli");
        keys->Template.Type = 1;
        keys->Template.NumberOfButtons = 1;
        keys->Buttons.assign(2, keyboard::KEYSTRUC{});
        keys->Buttons[1].Type = 1;
        keys->Buttons[1].Val = 1234;
        const ULONGLONG key = keyboard::KeyboardBucketKey(keys->Template);
        (*keyboards->GetKEYBucket())[key] = std::move(keys);
      }
    }
    return Save(system, name);
  }

  struct Outcome : WalkOutcome {
    // The file the last converter's system family writes of what it holds.
    std::string held;
  };

  Outcome Convert(const std::string& in, const std::string& out, int target, bool inMemory, const std::string& name)
  {
    Outcome outcome;
    static_cast<WalkOutcome&>(outcome) = ConvertOnRoad(in, out, target, inMemory, "S", m_prompt, [&](CFileConvert& facade) {
      if (CHostbase* system = facade.GetFamily(FamilySlot::System)) {
        const std::string held = Path((name + ".held").c_str());
        if (system->OpenFileToSaveTo(held.c_str(), nullptr, 0) == 1)
          outcome.held = ReadAll(held);
      }
    });
    return outcome;
  }

  // The file of name, generation from, converted to to on both roads: the
  // same file, messages and held data, every pass it can stepped in memory.
  // The road through files' outcome.
  Outcome ExpectRoadsAgree(const std::string& name, int from, int to, Carried carried);

  // One pass of data that fill makes, from generation from to to: in memory
  // (StepInMemory: the rows between database generations, the image between
  // XML ones) and through the file a save of the same data writes.
  struct SteppedAndRead {
    CSIS_00002& saver;  // wrote the file
    CSIS_00002& before; // the pass in memory's writer
    CSIS_P4000& stepped;
    CSIS_00002& read; // read the file
  };
  SteppedAndRead StepBesideFile(int from, int to, const std::function<void(sysdata::SYSTEM_DATA&)>& fill,
                                const std::string& name)
  {
    const bool up = to > from;
    CSIS_00002& saver = System(from, 0, CConv_00001::kAllDataKinds);
    fill(saver.Data());
    CSIS_00002& before = System(from, 0, CConv_00001::kAllDataKinds);
    fill(before.Data());
    before.SetDowngrade(up ? 0 : 1);
    auto& stepped = dynamic_cast<CSIS_P4000&>(System(to, 0, CConv_00001::kAllDataKinds));
    CSIS_00002& read = System(to, 0, CConv_00001::kAllDataKinds);
    const std::string file = Save(saver, name + std::to_string(from) + "_" + std::to_string(to), up ? 0 : 1);
    EXPECT_EQ(read.OpenFileToLoadFrom(file.c_str(), nullptr, up ? 0 : 1), 0);
    EXPECT_TRUE(stepped.StepInMemory(before, up));
    return {saver, before, stepped, read};
  }

  // What a load of in for the editors of generation to holds, before any
  // save: through files, then with the passes in memory.
  std::array<sysdata::SYSTEM_DATA, 2> LoadedOnBothRoads(const std::string& in, int to)
  {
    std::array<sysdata::SYSTEM_DATA, 2> loaded;
    for (const bool inMemory : {false, true}) {
      const WalkOutcome load = ConvertOnRoad(in, std::string(), to, inMemory, "S", m_prompt, [&](CFileConvert& facade) {
        if (const auto* held = dynamic_cast<const CSIS_00002*>(facade.GetFamily(FamilySlot::System)))
          loaded[inMemory ? 1 : 0] = held->Data();
      });
      EXPECT_TRUE(load.done) << load.error;
    }
    return loaded;
  }

  RecordingPrompt m_prompt;
};

// The database and XML files a pass writes for the next one to read go in memory.
int FilesBetween(int from, int to)
{
  return FilesSteppedOver(from, to, [](int written) { return DCUHostCommsSupport(written) != 0; });
}

SystemMemoryWalk::Outcome SystemMemoryWalk::ExpectRoadsAgree(const std::string& name, int from, int to,
                                                             Carried carried)
{
  const std::string in = WriteSystemFile(name, from, carried);
  const Outcome memory = Convert(in, Path((name + ".memory").c_str()), to, true, name + "m");
  const Outcome files = Convert(in, Path((name + ".files").c_str()), to, false, name + "f");
  EXPECT_TRUE(memory.done) << memory.error;
  EXPECT_TRUE(files.done) << files.error;
  EXPECT_EQ(memory.stepped, FilesBetween(from, to));
  EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
  EXPECT_EQ(memory.messages, files.messages);
  EXPECT_TRUE(memory.held == files.held);
  return files;
}


TEST_F(SystemMemoryWalk, WalksThroughEveryStorageWriteWhatThePassesThroughFilesWrite)
{
  struct Walk {
    int from;
    int to;
  };
  const Walk walks[] = {
    {gen::kP4000, gen::kP6400}, {gen::kP6400, gen::kP4000}, {gen::kP5000, gen::kP7700},
    {gen::kP7700, gen::kP5000}, {gen::kP6000, gen::k00400},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "walk" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteSystemFile(name, walk.from);
    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), walk.to, true, name + "m");
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_EQ(files.stepped, 0);
    EXPECT_EQ(memory.stepped, FilesBetween(walk.from, walk.to));
    EXPECT_FALSE(files.bytes.empty());
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_TRUE(memory.held == files.held);
  }
}

// Lists an XML file cuts: more entries than a table takes, numbers beyond
// its last and repeated, entries without a name, names longer than the
// field, bytes outside printable ASCII and a NUL inside; and records with
// every number beyond its bounds, panels beyond the highest and texts to
// the brim.
sysdata::SYSTEM_DATA SystemWithRoughTraceability()
{
  sysdata::SYSTEM_DATA data = SampleDatabaseSystem();
  data.carcassOrigins.clear();
  for (WORD i = 0; i < 10006; ++i) {
    std::string name;
    switch (i % 6) {
    case 0: name = "Origin " + std::to_string(i); break;
    case 1: break;
    case 2: name = std::string(45, static_cast<char>('a' + i % 26)); break;
    case 3: name = "Caf\xE9 \x01<&\"'> " + std::to_string(i); break;
    case 4: name = std::string("ab\0cd", 5); break;
    default: name = "\x7F\xFF" + std::to_string(i); break;
    }
    data.carcassOrigins.push_back(sysdata::CARCASS_REF{static_cast<WORD>(i * 7 % 12000), name});
  }
  data.cuttingReferences.clear();
  // Each entry at its own number, with places between them and after the
  // last that hold no name, and a name the file changes; and two lists
  // otherwise alike with a name the rows change: a NUL inside, or longer
  // than a row's text.
  data.carcassCategories = {sysdata::CARCASS_REF{0, "Steer"}, sysdata::CARCASS_REF{1, ""},
                            sysdata::CARCASS_REF{2, "Caf\xE9"}, sysdata::CARCASS_REF{3, "Heifer"},
                            sysdata::CARCASS_REF{4, ""}};
  data.slaughterReferences = {sysdata::CARCASS_REF{0, "Abattoir"},
                              sysdata::CARCASS_REF{1, std::string("Slaugh\0ter", 11)}};
  data.carcassTypes = {sysdata::CARCASS_REF{0, "Quarter"}, sysdata::CARCASS_REF{1, std::string(600, 'y')}};
  data.carcassSpecies = {sysdata::CARCASS_REF{3, "Cow"}, sysdata::CARCASS_REF{65535, "Far"}};
  // Numbers out of order and repeated (a row of a database generation is
  // inserted at its number), and a name beyond what a record keeps.
  data.carcassBreeds = {sysdata::CARCASS_REF{5, "Angus"}, sysdata::CARCASS_REF{2, "Hereford"},
                        sysdata::CARCASS_REF{2, "Limousin"}, sysdata::CARCASS_REF{0, std::string(600, 'x')},
                        sysdata::CARCASS_REF{9, ""}, sysdata::CARCASS_REF{1, "Charolais"}};
  auto& records = data.traceability.records;
  records.clear();
  for (WORD panel : {WORD{1}, WORD{65535}, WORD{2}, WORD{60000}, WORD{0}}) {
    sysdata::TRACE_RECORD_WITH_REF entry{};
    entry.panel = panel;
    sysdata::TRACE_RECORD& r = entry.record;
    std::memset(r.lot, panel % 2 ? 'L' : '\xE9', sizeof r.lot);
    std::memset(r.text, panel % 2 ? '\x01' : 't', sizeof r.text - 1);
    r.gtin = panel % 2 ? ~0ULL : 123;
    r.weight = panel % 2 ? -5 : 99999999;
    r.slaughter = {40, 13, 2024};
    r.expiry = {panel, panel, panel};
    r.scheme = panel % 2 ? 0 : 200;
    r.wastage = 65535;
    records.push_back(entry);
  }
  return data;
}

std::vector<std::vector<sysdata::CARCASS_REF>> CarcassListsOf(const sysdata::SYSTEM_DATA& d)
{
  return {d.carcassOrigins, d.cuttingReferences, d.slaughterReferences, d.carcassCategories,
          d.carcassBreeds,  d.carcassTypes,      d.carcassSpecies};
}

bool SameDate(const sysdata::VELDRA_DATE& a, const sysdata::VELDRA_DATE& b)
{
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

bool SameRecord(const sysdata::TRACE_RECORD_WITH_REF& a, const sysdata::TRACE_RECORD_WITH_REF& b)
{
  const sysdata::TRACE_RECORD& x = a.record;
  const sysdata::TRACE_RECORD& y = b.record;
  return a.panel == b.panel && std::memcmp(x.lot, y.lot, sizeof x.lot) == 0 && x.gtin == y.gtin &&
         x.weight == y.weight && SameDate(x.slaughter, y.slaughter) && x.scheme == y.scheme &&
         x.wastage == y.wastage && SameDate(x.expiry, y.expiry) && std::memcmp(x.text, y.text, sizeof x.text) == 0;
}

bool SameTraceability(const sysdata::SYSTEM_DATA& a, const sysdata::SYSTEM_DATA& b)
{
  const auto& x = a.traceability.records;
  const auto& y = b.traceability.records;
  if (x.size() != y.size())
    return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!SameRecord(x[i], y[i]))
      return false;
  const auto lists = CarcassListsOf(a);
  const auto others = CarcassListsOf(b);
  for (std::size_t t = 0; t < lists.size(); ++t) {
    if (lists[t].size() != others[t].size())
      return false;
    for (std::size_t i = 0; i < lists[t].size(); ++i)
      if (lists[t][i].number != others[t][i].number || lists[t][i].name != others[t][i].name)
        return false;
  }
  return true;
}

} // namespace

TEST_F(SystemMemoryWalk, TraceabilityHandedOnWithoutItsTextOrRowsGivesWhatTheFileGives)
{
  // Data held in memory, between XML generations: what the next generation
  // takes from the image is what it reads from the file.
  struct Pass {
    int from;
    int to;
  };
  for (const Pass pass : {Pass{gen::kP7000, gen::kP7100}, Pass{gen::kP7600, gen::kP7700}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to));
    CSIS_00002& before = System(pass.from, 0, CConv_00001::kAllDataKinds);
    before.Data() = SystemWithRoughTraceability();
    CSIS_00002& stepped = System(pass.to, 0, CConv_00001::kAllDataKinds);
    CSIS_00002& read = System(pass.to, 0, CConv_00001::kAllDataKinds);
    const std::string file = Save(before, "lists" + std::to_string(pass.from));
    ASSERT_EQ(read.OpenFileToLoadFrom(file.c_str(), nullptr, 0), 0);
    ASSERT_TRUE(stepped.StepThroughImage(before, true));
    EXPECT_TRUE(SameTraceability(stepped.Data(), read.Data()));
    EXPECT_EQ(read.Data().carcassOrigins.size(), 9999u + 1);
    EXPECT_EQ(read.Data().carcassSpecies.size(), 9999u + 1);
    EXPECT_EQ(read.Data().traceability.records.size(), 4u);
  }

  // Between database generations the carcass lists and the records step
  // from data to data without their rows: the same data and notes, the
  // writer's and the reader's, as a file of the rows. The passes cover the
  // expiry dates P5200 writes, the panels a P5000 object drops and the texts
  // that rows before P6000 cut.
  // A pass between database generations takes the writer's list of records
  // and makes each what its row gives in its place; with records every row
  // holds alone, what a record's form leaves out (P5000: wastage and
  // expiry) must still be gone.
  for (const bool roughRecords : {true, false})
  for (const Pass pass : {Pass{gen::kP5000, gen::kP5200}, Pass{gen::kP5200, gen::kP5300},
                          Pass{gen::kP5200, gen::kP5000}, Pass{gen::kP6000, gen::kP5300},
                          Pass{gen::kP6400, gen::kP7000}, Pass{gen::kP7000, gen::kP6400}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to) +
                 (roughRecords ? ", rough records" : ", records the rows hold"));
    const bool up = pass.to > pass.from;
    const auto rough = [&](CSIS_00002& system) {
      system.Data() = SystemWithRoughTraceability();
      // Slaughter dates the expiry rule takes, and schemes it finds.
      auto& records = system.Data().traceability.records;
      for (auto& entry : records)
        if (entry.panel % 2 == 0) {
          entry.record.slaughter = {12, 3, 2025};
          entry.record.scheme = 1;
        }
      // Records every row holds as they are, one on a panel P5000 drops.
      for (const WORD panel : {WORD{3}, WORD{300}}) {
        sysdata::TRACE_RECORD_WITH_REF entry{};
        entry.panel = panel;
        CopyFixedText(entry.record.lot, ("LOT " + std::to_string(panel)).c_str());
        CopyFixedText(entry.record.text, ("Reared and slaughtered in " + std::to_string(panel)).c_str());
        entry.record.gtin = 5012345678900ULL + panel;
        entry.record.weight = 1234;
        entry.record.slaughter = {2, 4, 2025};
        entry.record.scheme = 1;
        entry.record.wastage = 7;
        entry.record.expiry = {9, 4, 2025};
        records.push_back(entry);
      }
      if (!roughRecords)
        std::erase_if(records, [](const auto& entry) { return entry.panel != 3 && entry.panel != 300; });
    };
    CSIS_00002& saver = System(pass.from, 0, CConv_00001::kAllDataKinds);
    rough(saver);
    CSIS_00002& before = System(pass.from, 0, CConv_00001::kAllDataKinds);
    rough(before);
    before.SetDowngrade(up ? 0 : 1);
    auto& stepped = dynamic_cast<CSIS_P4000&>(System(pass.to, 0, CConv_00001::kAllDataKinds));
    CSIS_00002& read = System(pass.to, 0, CConv_00001::kAllDataKinds);
    const std::string file = Save(saver, "lists" + std::to_string(pass.from) + "_" + std::to_string(pass.to), up ? 0 : 1);
    ASSERT_EQ(read.OpenFileToLoadFrom(file.c_str(), nullptr, up ? 0 : 1), 0);
    ASSERT_TRUE(stepped.StepInMemory(before, up));
    if (pass.from < gen::kP7000 && pass.to < gen::kP7000) {
      EXPECT_TRUE(before.Data().traceability.records.empty()) << "the list was copied, not taken";
    }
    EXPECT_TRUE(SameTraceability(stepped.Data(), read.Data()));
    EXPECT_EQ(stepped.Notes(), read.Notes());
    EXPECT_EQ(before.SaveReport(), saver.SaveReport());
    EXPECT_EQ(read.Data().carcassBreeds.size(), 10u);
    EXPECT_FALSE(read.Data().traceability.records.empty());
  }

  // The same data from a database generation, whose reading hands the first
  // XML pass what the database held, through a whole walk, and down through
  // the database generations.
  CSIS_00002& system = System(gen::kP6400, 0, CConv_00001::kAllDataKinds);
  system.Data() = SystemWithRoughTraceability();
  const std::string in = Save(system, "rough6400");
  for (const int to : {gen::kP7700, gen::kP4000}) {
    SCOPED_TRACE(to);
    const std::string name = "rough" + std::to_string(to);
    const Outcome files = Convert(in, Path((name + ".files").c_str()), to, false, name + "f");
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), to, true, name + "m");
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_EQ(memory.stepped, FilesBetween(gen::kP6400, to));
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_TRUE(memory.held == files.held);
  }
}

TEST_F(SystemMemoryWalk, AFileThatCarriesOtherFamiliesDataStepsThroughItsImage)
{
  // The keyboards a system file carries are loaded after the system's own
  // load, from the same image.
  struct Walk {
    int from;
    int to;
  };
  for (const Walk walk : {Walk{gen::kP5000, gen::kP6000}, Walk{gen::kP5200, gen::kP7700}, Walk{gen::kP7700, gen::kP5200}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "others" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const Outcome files = ExpectRoadsAgree(name, walk.from, walk.to, Carried{.others = true});
    const bool xml = walk.to >= gen::kP7000;
    EXPECT_NE(files.bytes.find(xml ? "ProductFile" : "PLU Data"), std::string::npos);
    if (walk.from >= gen::kP5200) {
      EXPECT_NE(files.bytes.find(xml ? "KeyboardFile" : "Keyboard Data"), std::string::npos);
    }
  }
}

// The label formats and logos a system file carries come out of the passes
// in memory as the passes through files give them, alone, together or beside
// the other families' data. A database file holds its logos as it read them,
// not as the editor gives them.
TEST_F(SystemMemoryWalk, LabelFormatsAndLogosStepWithTheSystemFileAsThroughFiles)
{
  struct Walk {
    int from;
    int to;
    Carried carried;
  };
  const Carried formats{.formats = true};
  const Carried logos{.logos = true};
  const Walk walks[] = {
    {gen::k00400, gen::kP4100, formats},
    {gen::kP4000, gen::kP6400, formats},
    {gen::kP6400, gen::kP4000, formats},
    {gen::kP5000, gen::kP7700, formats},
    {gen::kP7700, gen::kP5200, formats},
    {gen::kP5200, gen::kP6400, Carried{.others = true, .formats = true}},
    {gen::k00400, gen::kP6400, logos},
    {gen::kP5000, gen::kP6400, logos},
    {gen::kP6400, gen::kP4000, logos},
    {gen::kP4100, gen::kP7700, logos},
    {gen::kP7700, gen::kP5200, logos},
    {gen::kP5200, gen::kP6400, Carried{.formats = true, .logos = true}},
  };
  for (const Walk& walk : walks) {
    const std::string name = "carried" + std::to_string(walk.from) + "_" + std::to_string(walk.to) +
                             (walk.carried.others ? "o" : "") + (walk.carried.formats ? "f" : "") +
                             (walk.carried.logos ? "l" : "");
    SCOPED_TRACE(name);
    const Outcome files = ExpectRoadsAgree(name, walk.from, walk.to, walk.carried);
    EXPECT_EQ(files.bytes.find("Cheese 42") != std::string::npos, walk.carried.formats);
    EXPECT_EQ(files.bytes.find("Safe handling") != std::string::npos, walk.carried.logos);
  }
}

// Reference lists (and named lists: categories, breeds, types, species)
// whose blocks every kind of block generation cuts or changes: more entries than the indexed generations keep (256, and 100
// for 00005 written for 00004), numbers repeated, numbers alone, a number
// 0 with a name, names longer than their field, with a NUL inside or
// first, with bytes the framing escapes and with none at all.
sysdata::SYSTEM_DATA SystemWithRoughReferences()
{
  sysdata::SYSTEM_DATA data = SampleSystem(gen::k00400);
  const auto list = [](int count, int salt) {
    std::vector<sysdata::CARCASS_REF> refs;
    for (int i = 0; i < count; ++i) {
      std::string name;
      switch ((i + salt) % 7) {
      case 0: name = "Ref " + std::to_string(i); break;
      case 1: break;
      case 2: name = std::string(600, static_cast<char>('a' + i % 26)); break;
      case 3: name = "Caf\xE9 \x10<&> " + std::to_string(i); break;
      case 4: name = i % 2 ? std::string("ab\0cd", 5) : std::string("\0x", 2); break;
      case 5: name = "\x7F\xFF" + std::to_string(i); break;
      default: name = "Zero"; break;
      }
      const WORD number = (i + salt) % 7 == 6 ? 0 : static_cast<WORD>(i * 7 % 90 + 1);
      refs.push_back(sysdata::CARCASS_REF{number, name});
    }
    return refs;
  };
  data.carcassOrigins = list(300, 0);
  data.cuttingReferences = list(270, 3);
  data.slaughterReferences = list(9, 5);
  data.carcassCategories = list(40, 1);
  data.carcassBreeds = list(12, 2);
  data.carcassTypes = list(8, 4);
  data.carcassSpecies = list(8, 6);
  return data;
}

// The reference lists a pass's block file would carry to the next pass go
// beside its bytes: what the next read takes, and so every file and message
// of the walk, is what the blocks give, down and up the block generations
// and from a database generation.
TEST_F(SystemMemoryWalk, ReferenceListsLentBesideABlockFileGiveWhatTheirBlocksGive)
{
  struct Walk {
    int from;
    int to;
  };
  // P4100 to 00400: the load holds what P4000's save lent, of lists its
  // database rows gave.
  for (const Walk walk : {Walk{gen::k00400, gen::k00002}, Walk{gen::k00002, gen::k00400},
                          Walk{gen::kP4100, gen::k00310}, Walk{gen::k00310, gen::kP4000},
                          Walk{gen::kP4100, gen::k00400}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "refs" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    CSIS_00002& system = System(walk.from, 0, CConv_00001::kAllDataKinds);
    system.Data() = SystemWithRoughReferences();
    const std::string in = Save(system, name);
    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), walk.to, true, name + "m");
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_FALSE(files.bytes.empty());
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_TRUE(memory.held == files.held);
    EXPECT_NE(files.held.find("Ref 7"), std::string::npos);
    // A load holds the lists as the last pass read them, before any save.
    const std::array<sysdata::SYSTEM_DATA, 2> loaded = LoadedOnBothRoads(in, walk.to);
    EXPECT_FALSE(loaded[0].carcassOrigins.empty());
    EXPECT_TRUE(SameTraceability(loaded[1], loaded[0]));
  }
}

// A name the framing refuses is not lent: the pass's save fails on its
// block as the save of the file does.
TEST_F(SystemMemoryWalk, AReferenceTheBlockFileRefusesFailsTheWalkAsTheFileDoes)
{
  sysdata::SYSTEM_DATA data = SystemWithRoughReferences();
  data.cuttingReferences[4].name = "Bad \x02 name";
  const std::string name = "refused";
  // The walk's first pass writes its file at the work file's path; the
  // second, to 00400, keeps it for the next pass.
  CSIS_00002& system = System(gen::kP4100, 0, CConv_00001::kAllDataKinds);
  system.Data() = data;
  const std::string in = Save(system, name);
  const Outcome files = Convert(in, Path((name + ".files").c_str()), gen::k00310, false, name + "f");
  const Outcome memory = Convert(in, Path((name + ".memory").c_str()), gen::k00310, true, name + "m");
  EXPECT_FALSE(files.done);
  EXPECT_FALSE(memory.done);
  EXPECT_EQ(memory.error, files.error);
  EXPECT_EQ(memory.messages, files.messages);
  EXPECT_TRUE(memory.bytes.empty());
}

TEST_F(SystemMemoryWalk, ALoadForAnotherGenerationWritesNoFileAndHoldsWhatTheFilesWouldGive)
{
  const WorkFileFolder temporary;
  ASSERT_TRUE(temporary.IsValid());
  struct Walk {
    int from;
    int to;
  };
  for (const Walk walk : {Walk{gen::kP4000, gen::kP6400}, Walk{gen::kP6400, gen::kP4100}, Walk{gen::kP6400, gen::kP7700},
                          Walk{gen::kP7700, gen::kP6000}, Walk{gen::k00310, gen::kP4100},
                          Walk{gen::kP4100, gen::k00310}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "load" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteSystemFile(name, walk.from);
    const auto folderBefore = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files);
    // Where no work file can be made at all.
    const Outcome loaded = WithoutWorkFiles([&] { return Convert(in, std::string(), walk.to, true, name + "l"); });
    ASSERT_TRUE(loaded.done) << loaded.error;
    // Neither beside the file nor in the temporary folder (the held file
    // each road writes afterwards aside).
    EXPECT_EQ(QDir(temporary.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QStringList after = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files);
    after.removeAll(QString::fromStdString(name + "l.held"));
    EXPECT_EQ(after, folderBefore);
    EXPECT_EQ(loaded.stepped, FilesBetween(walk.from, walk.to));

    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    ASSERT_TRUE(files.done) << files.error;
    EXPECT_FALSE(loaded.held.empty());
    EXPECT_TRUE(loaded.held == files.held);
  }
}

TEST_F(SystemMemoryWalk, SecurityLevelsTheXmlFormsCannotTakeFailTheRowsInMemoryAsTheyFailTheFile)
{
  // Between P7000 and P6400 the rows go on in memory through the forms of
  // P6400; a manager list too short for the states P7000 keeps apart (which
  // only an XML file can hold) is refused there as the file's save refuses it.
  struct Walk {
    int from;
    int to;
  };
  for (const Walk walk : {Walk{gen::kP7700, gen::kP6400}, Walk{gen::kP7700, gen::kP6000}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "short" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    CSIS_00002& system = System(walk.from, 0, CConv_00001::kAllDataKinds);
    system.Data() = SampleDatabaseSystem();
    system.Data().rows.managerSecurity.assign(20, 3);
    const std::string in = Save(system, name);
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), walk.to, true, name + "m");
    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    EXPECT_FALSE(memory.done);
    EXPECT_FALSE(files.done);
    EXPECT_EQ(memory.error, files.error);
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path((name + ".memory").c_str()))));
  }
}

namespace {

// Levels no file holds: beyond 9, more sales functions than any generation
// has, manager states beyond the last; and lists short of them.
void RoughSecurity(sysdata::SYSTEM_DATA& data, bool shortLists)
{
  auto& sales = data.salesSecurityLevels;
  auto& manager = data.rows.managerSecurity;
  sales.clear();
  manager.clear();
  for (std::size_t j = 0; j < (shortLists ? 5u : 40u); ++j)
    sales.push_back(static_cast<BYTE>(j * 37 % 256));
  if (!shortLists)
    for (std::size_t s = 0; s < 3700; ++s)
      manager.push_back(static_cast<BYTE>(s * 11 % 256));
  data.xml.salesV64Level = 200;
  const BYTE apart[3] = {12, 0, 255};
  std::copy(std::begin(apart), std::end(apart), std::begin(data.xml.managerV64Levels));
}

bool SameSecurity(const sysdata::SYSTEM_DATA& a, const sysdata::SYSTEM_DATA& b)
{
  return a.salesSecurityLevels == b.salesSecurityLevels && a.rows.managerSecurity == b.rows.managerSecurity &&
         a.xml.salesV64Level == b.xml.salesV64Level &&
         std::equal(std::begin(a.xml.managerV64Levels), std::end(a.xml.managerV64Levels),
                    std::begin(b.xml.managerV64Levels));
}

} // namespace

TEST_F(SystemMemoryWalk, SecurityLevelsHandedOnBesideTheDocumentGiveWhatTheFileGives)
{
  // Up and down across every change of the forms: the list of P7300 split
  // into the values P7200 keeps apart and back, the sales functions each
  // form carries, and the states P7400 and P7500 set.
  struct Pass {
    int from;
    int to;
  };
  for (const bool shortLists : {false, true})
  for (const Pass pass : {Pass{gen::kP7000, gen::kP7100}, Pass{gen::kP7100, gen::kP7200}, Pass{gen::kP7200, gen::kP7300},
                          Pass{gen::kP7300, gen::kP7400}, Pass{gen::kP7400, gen::kP7500}, Pass{gen::kP7300, gen::kP7200},
                          Pass{gen::kP7200, gen::kP7100}, Pass{gen::kP7700, gen::kP7600}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to) + (shortLists ? ", short lists" : ""));
    const bool up = pass.to > pass.from;
    CSIS_00002& saver = System(pass.from, 0, CConv_00001::kAllDataKinds);
    RoughSecurity(saver.Data(), shortLists);
    CSIS_00002& before = System(pass.from, 0, CConv_00001::kAllDataKinds);
    RoughSecurity(before.Data(), shortLists);
    before.SetDowngrade(up ? 0 : 1);
    CSIS_00002& stepped = System(pass.to, 0, CConv_00001::kAllDataKinds);
    CSIS_00002& read = System(pass.to, 0, CConv_00001::kAllDataKinds);
    const std::string file =
      Save(saver, "levels" + std::to_string(pass.from) + "_" + std::to_string(pass.to) + (shortLists ? "s" : ""),
           up ? 0 : 1);
    ASSERT_EQ(read.OpenFileToLoadFrom(file.c_str(), nullptr, up ? 0 : 1), 0);
    ASSERT_TRUE(stepped.StepThroughImage(before, up));
    EXPECT_TRUE(SameSecurity(stepped.Data(), read.Data()));
    EXPECT_FALSE(read.Data().salesSecurityLevels.empty());
  }
}

namespace {

// Fields filled to their last byte (no NUL), texts beyond the printable
// ASCII the scale text maps, bytes after a NUL that no row keeps, an empty
// record and one after it.
std::vector<sysdata::ACCOUNT_RECORD> RoughAccounts()
{
  std::vector<sysdata::ACCOUNT_RECORD> accounts(6);
  Put(accounts[0].reference, "R1");
  Put(accounts[0].name, "Hotel");
  Put(accounts[0].status, "open");
  std::fill(std::begin(accounts[1].reference), std::end(accounts[1].reference), '7');
  std::fill(std::begin(accounts[1].name), std::end(accounts[1].name), 'N');
  std::fill(std::begin(accounts[1].status), std::end(accounts[1].status), 's');
  Put(accounts[2].name, "Caf\xe9 \xa3\x80 & <co>");
  Put(accounts[2].status, "\xff\xfe");
  std::memcpy(accounts[3].name, "ab\0cd", 5);
  Put(accounts[5].reference, "after");
  Put(accounts[5].name, "DLE \x10 inside");
  return accounts;
}

} // namespace

TEST_F(SystemMemoryWalk, AccountRecordsHandedOnWithoutTheirTextOrRowsGiveWhatTheFileGives)
{
  const std::vector<sysdata::ACCOUNT_RECORD> accounts = RoughAccounts();
  // Beside the document between XML generations; from data to data between
  // database generations.
  struct Pass {
    int from;
    int to;
  };
  for (const Pass pass : {Pass{gen::kP7000, gen::kP7100}, Pass{gen::kP7700, gen::kP7600}, Pass{gen::kP4000, gen::kP4100},
                          Pass{gen::kP5000, gen::kP5200}, Pass{gen::kP6400, gen::kP6200}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to));
    const SteppedAndRead pair = StepBesideFile(
      pass.from, pass.to, [&](sysdata::SYSTEM_DATA& data) { data.accountRecords = accounts; }, "accounts");
    const auto& got = pair.stepped.Data().accountRecords;
    const auto& want = pair.read.Data().accountRecords;
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(want.size(), accounts.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i));
      EXPECT_EQ(0, std::memcmp(&got[i], &want[i], sizeof want[i]));
    }
    EXPECT_EQ(pair.stepped.Notes(), pair.read.Notes());
    // What the file's read made of the fields the records were made to fill.
    EXPECT_NE(0, std::memcmp(&want[1], &accounts[1], sizeof want[1]));
    EXPECT_NE(0, std::memcmp(&want[3], &accounts[3], sizeof want[3]));
  }
}

namespace {

// Texts at and past every bound the texts' elements have: more characters
// than the reader keeps, characters beyond printable ASCII, a NUL inside,
// references beyond the highest a list reads, empty entries between.
void RoughTexts(sysdata::SYSTEM_DATA& data)
{
  data.signOnTexts = {std::string(230, 'a') + "\xe9", "second"};
  data.signOffTexts = {""};
  data.storeNameTexts = {std::string("Caf\xe9\0after", 10)};
  data.salesMessages.assign(120, std::string());
  data.salesMessages[0] = "first";
  data.salesMessages[5] = "\x80\x81 <&> \"quoted\"";
  data.salesMessages[7] = std::string("ab\0cd", 5);
  data.salesMessages[119] = "past the highest";
  data.scrollMessages = {"scroll", "", std::string("x\0y", 3)};
  data.groupNames.assign(130, std::string());
  for (std::size_t i = 0; i < data.groupNames.size(); i += 3)
    data.groupNames[i] = "Group " + std::to_string(i) + std::string(i % 2 == 0 ? 20 : 0, 'g');
  data.departmentNames.assign(300, "Dept");
  data.departmentNames[299] = "last \xa3";
  data.rows.scrollMessagesP6000.assign(12, sysdata::SCROLL_MESSAGE{});
  for (std::size_t i = 0; i < data.rows.scrollMessagesP6000.size(); i += 2) {
    sysdata::SCROLL_MESSAGE& message = data.rows.scrollMessagesP6000[i];
    message.number = 77;
    message.type = static_cast<BYTE>(i);
    message.direction = static_cast<BYTE>(i * 3);
    message.logo = static_cast<BYTE>(200 + i);
    std::fill(std::begin(message.text), std::end(message.text) - (i == 4 ? 0 : 300), static_cast<char>('A' + i));
  }
  data.xml.reportMessages = {std::string(210, 'r'), "not written"};
}

bool SameTexts(const sysdata::SYSTEM_DATA& a, const sysdata::SYSTEM_DATA& b)
{
  const auto sameScroll = [](const sysdata::SCROLL_MESSAGE& x, const sysdata::SCROLL_MESSAGE& y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  return a.signOnTexts == b.signOnTexts && a.signOffTexts == b.signOffTexts && a.storeNameTexts == b.storeNameTexts &&
         a.salesMessages == b.salesMessages && a.groupNames == b.groupNames && a.departmentNames == b.departmentNames &&
         a.scrollMessages == b.scrollMessages &&
         a.xml.reportMessages == b.xml.reportMessages &&
         std::equal(a.rows.scrollMessagesP6000.begin(), a.rows.scrollMessagesP6000.end(),
                    b.rows.scrollMessagesP6000.begin(), b.rows.scrollMessagesP6000.end(), sameScroll);
}

} // namespace

TEST_F(SystemMemoryWalk, TextsHandedOnWithoutTheirTextOrRowsGiveWhatTheFileGives)
{
  // Into and out of the forms with a report message, and the last pass down.
  struct Pass {
    int from;
    int to;
  };
  for (const Pass pass : {Pass{gen::kP7000, gen::kP7100}, Pass{gen::kP7100, gen::kP7200}, Pass{gen::kP7200, gen::kP7300},
                          Pass{gen::kP7300, gen::kP7200}, Pass{gen::kP7200, gen::kP7100}, Pass{gen::kP7700, gen::kP7600}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to));
    const SteppedAndRead pair = StepBesideFile(pass.from, pass.to, RoughTexts, "texts");
    const CSIS_00002& read = pair.read;
    EXPECT_TRUE(SameTexts(pair.stepped.Data(), read.Data()));
    // The file's read met the bounds the texts were made to cross.
    EXPECT_EQ(read.Data().signOnTexts.front().size(), 200u);
    EXPECT_EQ(read.Data().groupNames.size(), 100u);
    EXPECT_FALSE(read.Data().rows.scrollMessagesP6000.empty());
    EXPECT_EQ(read.Data().xml.reportMessages.empty(), pass.to < gen::kP7200 || pass.from < gen::kP7200);
  }

  // Between database generations the indexed texts step from data to data
  // without their rows: the same texts, and the same notes of the writer
  // and the reader, as the rows give.
  for (const Pass pass : {Pass{gen::kP4000, gen::kP4100}, Pass{gen::kP5300, gen::kP5200}, Pass{gen::kP6200, gen::kP6400}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to));
    const SteppedAndRead pair = StepBesideFile(pass.from, pass.to, RoughTexts, "rows");
    EXPECT_TRUE(SameTexts(pair.stepped.Data(), pair.read.Data()));
    EXPECT_EQ(pair.stepped.Notes(), pair.read.Notes());
    EXPECT_EQ(pair.before.SaveReport(), pair.saver.SaveReport());
    EXPECT_NE(pair.saver.SaveReport().find("department names"), std::string::npos);
    EXPECT_EQ(pair.read.Data().salesMessages.at(7), "ab");
  }
}

// The texts and account records of a block file go beside it to the next
// pass's read: what the blocks give, the same notes, and a text the framing
// refuses or too long for its block fails the walk as the file fails it.
TEST_F(SystemMemoryWalk, TextsAndAccountsLentBesideABlockFileGiveWhatTheirBlocksGive)
{
  struct Walk {
    int from;
    int to;
    std::string badText; // a sales message no block takes; empty: none
  };
  // From P4100 the walk's first pass writes its file at the work file's
  // path; the second, to 00400, keeps it for the next pass.
  for (const Walk& walk : {Walk{gen::k00400, gen::k00003, {}}, Walk{gen::k00003, gen::k00400, {}},
                           Walk{gen::kP4100, gen::k00300, {}}, Walk{gen::kP4100, gen::k00300, "Bad \x02"},
                           Walk{gen::kP4100, gen::k00300, std::string(6000, '\x80')}}) {
    const bool refused = !walk.badText.empty();
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to) + (refused ? ", refused" : ""));
    const std::string name = "lent" + std::to_string(walk.from) + "_" + std::to_string(walk.to) +
                             (refused ? std::to_string(walk.badText.size()) : "");
    CSIS_00002& system = System(walk.from, 0, CConv_00001::kAllDataKinds);
    system.Data() = walk.from >= gen::kP4000 ? SampleDatabaseSystem() : SampleSystem(gen::k00400);
    RoughTexts(system.Data());
    system.Data().accountRecords = RoughAccounts();
    if (refused)
      system.Data().salesMessages.at(3) = walk.badText;
    const std::string in = Save(system, name);
    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), walk.to, true, name + "m");
    EXPECT_EQ(files.done, !refused) << files.error;
    EXPECT_EQ(memory.done, !refused) << memory.error;
    EXPECT_EQ(memory.error, files.error);
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_TRUE(memory.held == files.held);
    if (refused)
      continue;
    EXPECT_NE(files.held.find("DLE"), std::string::npos);
    // A load for the editors holds what the last pass read, before any save.
    const std::array<sysdata::SYSTEM_DATA, 2> loaded = LoadedOnBothRoads(in, walk.to);
    EXPECT_TRUE(SameTexts(loaded[1], loaded[0]));
    ASSERT_EQ(loaded[1].accountRecords.size(), loaded[0].accountRecords.size());
    EXPECT_EQ(0, std::memcmp(loaded[1].accountRecords.data(), loaded[0].accountRecords.data(),
                             loaded[0].accountRecords.size() * sizeof(sysdata::ACCOUNT_RECORD)));
    EXPECT_FALSE(loaded[0].accountRecords.empty());
  }
}

TEST_F(SystemMemoryWalk, OperatorsHandedOnBesideTheDocumentGiveWhatTheFileGives)
{
  // Values past every bound the elements read, texts longer than the reader
  // keeps and beyond printable ASCII, a default operator between others, and
  // more operators than the smaller generations number.
  const auto rough = [](sysdata::SYSTEM_DATA& data) {
    data.operators.assign(300, sysdata::DefaultOperator());
    for (std::size_t i = 0; i < data.operators.size(); i += 7) {
      sysdata::OPERATOR_DETAILS& op = data.operators[i];
      op.mode = static_cast<BYTE>(i % 3);
      op.logState = static_cast<BYTE>(i % 5);
      op.security = static_cast<BYTE>(i % 13);
      std::fill(std::begin(op.name), std::end(op.name), static_cast<char>(i % 2 == 0 ? 'n' : '\xe9'));
      std::fill(std::begin(op.pin), std::end(op.pin), static_cast<BYTE>('0' + i % 10));
    }
  };
  struct Pass {
    int from;
    int to;
  };
  for (const Pass pass : {Pass{gen::kP7000, gen::kP7100}, Pass{gen::kP7300, gen::kP7200}, Pass{gen::kP7700, gen::kP7600}}) {
    SCOPED_TRACE(std::to_string(pass.from) + " to " + std::to_string(pass.to));
    const SteppedAndRead pair = StepBesideFile(pass.from, pass.to, rough, "operators");
    const auto& got = pair.stepped.Data().operators;
    const auto& want = pair.read.Data().operators;
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(0, std::memcmp(got.data(), want.data(), want.size() * sizeof(sysdata::OPERATOR_DETAILS)));
    ASSERT_GT(want.size(), 7u);
    EXPECT_EQ(want[7].logState, 2);
  }
}

TEST_F(SystemMemoryWalk, ListsAPassLeftStepOnAsTheFileGivesThemUnlessChangedSince)
{
  // P7000 to P7100 to P7200 in memory against the same through files; the
  // second pass takes the lists and records the first left as they stand,
  // unless they were changed in between.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed between the passes" : "as the pass left them");
    const auto change = [&](CSIS_00002& system) {
      if (!changed)
        return;
      auto& origins = system.Data().carcassOrigins;
      origins[0].name = std::string(45, 'z');
      origins[6].name = "Caf\xE9 again";
      origins.push_back(sysdata::CARCASS_REF{12000, "Beyond"});
      origins.push_back(sysdata::CARCASS_REF{0, ""});
      sysdata::TRACE_RECORD& record = system.Data().traceability.records.front().record;
      record.gtin = ~0ULL;
      std::memset(record.lot, '\xE9', sizeof record.lot);
    };
    CSIS_00002& before = System(gen::kP7000, 0, CConv_00001::kAllDataKinds);
    before.Data() = SystemWithRoughTraceability();
    CSIS_00002& first = System(gen::kP7100, 0, CConv_00001::kAllDataKinds);
    CSIS_00002& second = System(gen::kP7200, 0, CConv_00001::kAllDataKinds);
    const std::string in = Save(before, changed ? "chainc" : "chain");
    ASSERT_TRUE(first.StepThroughImage(before, true));
    // The seven carcass lists and the records.
    EXPECT_EQ(first.ListsAsTaken(), 0xFFu);
    change(first);
    EXPECT_EQ(first.ListsAsTaken(), changed ? 0u : 0xFFu);
    ASSERT_TRUE(second.StepThroughImage(first, true));

    CSIS_00002& readFirst = System(gen::kP7100, 0, CConv_00001::kAllDataKinds);
    ASSERT_EQ(readFirst.OpenFileToLoadFrom(in.c_str(), nullptr, 0), 0);
    EXPECT_EQ(readFirst.ListsAsTaken(), 0u);
    change(readFirst);
    const std::string between = Save(readFirst, changed ? "chainc7100" : "chain7100");
    CSIS_00002& readSecond = System(gen::kP7200, 0, CConv_00001::kAllDataKinds);
    ASSERT_EQ(readSecond.OpenFileToLoadFrom(between.c_str(), nullptr, 0), 0);
    EXPECT_TRUE(SameTraceability(second.Data(), readSecond.Data()));
    EXPECT_EQ(second.Data().carcassOrigins[0].name.view(), changed ? std::string(40, 'z') : "Origin 0");
  }
}
