// Conversions whose passes between database and XML generations go on in
// memory (the machine data's rows, or the file's image when it carries
// keyboards or is an XML document) write, byte for byte, the file and the
// messages of the road that writes and reads a file at every pass, whatever
// the storages the walk goes through. A load for another generation writes
// no file.
#include "convert/keyboard/KeyboardFamily.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/MemoryWalkSupport.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "tests/convert/machine/MachineTestSupport.h"
#include "tests/support/DataFileTest.h"
#include "tests/support/RecordingPrompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tztest;

// Machine data of every table a database generation holds: the value array
// (P4000) or the record, keys, operator entries (withOperatorKeys: P5200
// builds its fixed keyboards from them), every hot key and 28 menus.
void FillWalkData(CMAC_00002& machine, bool withOperatorKeys)
{
  if (auto* later = dynamic_cast<CMAC_P4100*>(&machine)) {
    later->MachineParams() = SampleParams();
    later->HotKeys().assign(255 * machine::kHotKeyBytes, 0);
    for (std::size_t entry = 0; entry < 255; ++entry)
      machine::SetHotKey(later->HotKeys(), entry,
                         {static_cast<WORD>(0x0100 + entry), static_cast<BYTE>(entry), 1, 2, static_cast<BYTE>(~entry)});
  } else {
    machine.SetMachineValues(machine::MachineValuesFromRecord(SampleParams(), 42),
                             machine::MachineValuesRead(gen::kP4000));
  }
  machine.DedicatedKeys().assign(210, machine::DEDICATED_KEY{});
  for (std::size_t key = 0; key < machine.DedicatedKeys().size(); key += 7)
    machine.DedicatedKeys()[key] = {static_cast<BYTE>(key % 46), 1000 + key};
  // One of the keys 00004 renumbers: its own files keep it empty.
  machine.DedicatedKeys()[197] = {26, 1197};
  if (withOperatorKeys) {
    machine.OperatorKeys().assign(234, machine::OPERATOR_KEY{4, 211, 0});
    machine.OperatorKeys()[19] = {3, 7, 0};
  }
  machine.CustomMenus().assign(28, 1);
  machine.CustomMenus()[5] = 0;
}

class MachineMemoryWalk : public DataFileTest {
protected:
  const FixedHeaderClock m_clock;

  std::string WriteWalkFile(const std::string& name, int index, bool withOperatorKeys)
  {
    CFileConvert facade(std::string(), Path(name), index, 0, 'N');
    facade.SuppressDialogs(1);
    const int saved = facade.SaveBucketToFile('D', index, 0, [withOperatorKeys](CConv_00001& converter) {
      if (auto* machine = dynamic_cast<CMAC_00002*>(converter.GetMachineBaseClass()))
        FillWalkData(*machine, withOperatorKeys);
    });
    EXPECT_EQ(saved, 1) << "error " << facade.GetLastError();
    return Path(name);
  }

  struct Outcome : WalkOutcome {
    // What the last converter holds for its callers.
    machine::MACHINE_DATA held;
    std::size_t keyboards = 0;
  };

  Outcome Convert(const std::string& in, const std::string& out, int target, bool inMemory)
  {
    Outcome outcome;
    static_cast<WalkOutcome&>(outcome) = ConvertOnRoad(in, out, target, inMemory, "D", m_prompt, [&](CFileConvert& facade) {
      CHostbase* family = facade.GetFamily(FamilySlot::Machine);
      if (auto* machine = dynamic_cast<CMAC_P4000*>(family)) {
        outcome.held = machine->HeldTables();
      } else if (auto* blocks = dynamic_cast<CMAC_00002*>(family)) {
        // A block generation's tables as they stand.
        outcome.held.values = blocks->MachineValues();
        outcome.held.places = blocks->MachineValuePlaces();
        outcome.held.keys = blocks->DedicatedKeys();
        outcome.held.operatorKeys = blocks->OperatorKeys();
        outcome.held.menus = blocks->CustomMenus();
      }
      if (auto* keyboards = dynamic_cast<CKEY_P5200*>(facade.GetFamily(FamilySlot::Keyboards)))
        outcome.keyboards = keyboards->Bucket().size();
    });
    return outcome;
  }

  static void ExpectSameHeld(const Outcome& a, const Outcome& b)
  {
    EXPECT_EQ(a.held.values, b.held.values);
    EXPECT_EQ(a.held.places, b.held.places);
    EXPECT_TRUE(SameParams(a.held.params, b.held.params));
    ASSERT_EQ(a.held.keys.size(), b.held.keys.size());
    for (std::size_t i = 0; i < a.held.keys.size(); ++i) {
      EXPECT_EQ(a.held.keys[i].m_nFunction, b.held.keys[i].m_nFunction) << i;
      EXPECT_EQ(a.held.keys[i].m_nValue, b.held.keys[i].m_nValue) << i;
    }
    ASSERT_EQ(a.held.operatorKeys.size(), b.held.operatorKeys.size());
    for (std::size_t i = 0; i < a.held.operatorKeys.size(); ++i) {
      EXPECT_EQ(a.held.operatorKeys[i].m_nType, b.held.operatorKeys[i].m_nType) << i;
      EXPECT_EQ(a.held.operatorKeys[i].m_nCode, b.held.operatorKeys[i].m_nCode) << i;
      EXPECT_EQ(a.held.operatorKeys[i].m_nStatus, b.held.operatorKeys[i].m_nStatus) << i;
    }
    EXPECT_EQ(a.held.hotKeys, b.held.hotKeys);
    EXPECT_EQ(a.held.menus, b.held.menus);
    EXPECT_EQ(a.keyboards, b.keyboards);
  }

  RecordingPrompt m_prompt;
};

// Every database or XML file a walk writes between its passes goes in memory.
int FilesOnTheWay(int from, int to)
{
  return FilesSteppedOver(from, to, [](int written) { return DCUHostCommsSupport(written) != 0; });
}

} // namespace

TEST_F(MachineMemoryWalk, WalksThroughEveryStorageWriteWhatThePassesThroughFilesWrite)
{
  struct Walk {
    int from;
    int to;
    bool operatorKeys; // P5200 builds keyboards from them: its file carries them on
  };
  const Walk walks[] = {
    {gen::kP4000, gen::kP6400, false}, {gen::kP6400, gen::kP4000, false}, {gen::kP4000, gen::kP5000, true},
    {gen::kP5000, gen::kP4000, true},  {gen::kP4100, gen::kP6400, true},  {gen::k00400, gen::kP7700, false},
    {gen::kP7700, gen::k00400, false}, {gen::kP5200, gen::kP7000, false}, {gen::kP7300, gen::kP5000, false},
    {gen::kP5000, gen::kP7700, true},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "walk" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteWalkFile(name, walk.from, walk.operatorKeys);
    const Outcome files = Convert(in, Path(name + ".files"), walk.to, false);
    const Outcome memory = Convert(in, Path(name + ".memory"), walk.to, true);
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_EQ(files.stepped, 0);
    EXPECT_EQ(memory.stepped, FilesOnTheWay(walk.from, walk.to));
    EXPECT_FALSE(files.bytes.empty());
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    ExpectSameHeld(memory, files);
  }
}

TEST_F(MachineMemoryWalk, AFileThatCarriesKeyboardsStepsThroughItsImage)
{
  // P5200 builds three fixed keyboards from P5000's operator keyboard: the
  // rows alone are not its file, and every pass after it carries them (its
  // converters load them after the machine data, from the same image).
  const std::string in = WriteWalkFile("keys", gen::kP5000, true);
  const Outcome memory = Convert(in, Path("keys.memory"), gen::kP6000, true);
  const Outcome files = Convert(in, Path("keys.files"), gen::kP6000, false);
  ASSERT_TRUE(memory.done) << memory.error;
  ASSERT_TRUE(files.done) << files.error;
  EXPECT_EQ(memory.stepped, 2);
  EXPECT_EQ(memory.keyboards, 3u);
  EXPECT_TRUE(memory.bytes == files.bytes);
  EXPECT_EQ(memory.messages, files.messages);
  ExpectSameHeld(memory, files);
}

TEST_F(MachineMemoryWalk, KeyFunctionsTheGenerationsBelowLackLeaveTheKeyboardsItCarriesOnTheWayDown)
{
  // The XML generations write and read their machine data alike, but the
  // keyboards the file carries lose at P7300 and at P7200 the key functions
  // those generations added: a pass there goes through the image, in memory
  // as through files.
  const std::string in = Path("later.xml");
  {
    CFileConvert facade(std::string(), in, gen::kP7700, 0, 'N');
    facade.SuppressDialogs(1);
    ASSERT_EQ(facade.SaveBucketToFile('D', gen::kP7700, 0, [](CConv_00001& converter) {
      if (auto* machine = dynamic_cast<CMAC_00002*>(converter.GetMachineBaseClass()))
        FillWalkData(*machine, false);
      if (auto* keyboards = dynamic_cast<CKEY_P5200*>(converter.GetFamily(FamilySlot::Keyboards)))
        Put(*keyboards->GetKEYBucket(), Keyboard(7, 1, "later", {Button(1, 1), Button(68, 2), Button(69, 3),
                                                                 Button(71, 4), Button(72, 5), Button(2, 6)}, 5));
    }), 1) << facade.GetLastError();
  }
  for (const int to : {gen::kP7200, gen::kP7000}) {
    SCOPED_TRACE(to);
    const std::string name = "later" + std::to_string(to);
    const Outcome files = Convert(in, Path(name + ".files"), to, false);
    const Outcome memory = Convert(in, Path(name + ".memory"), to, true);
    ASSERT_TRUE(files.done) << files.error;
    ASSERT_TRUE(memory.done) << memory.error;
    EXPECT_GT(memory.stepped, 0);
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    ExpectSameHeld(memory, files);
  }
}

TEST_F(MachineMemoryWalk, ALoadForAnotherGenerationWritesNoFileAndHoldsWhatTheFilesWouldGive)
{
  const WorkFileFolder temporary;
  ASSERT_TRUE(temporary.IsValid());
  struct Walk {
    int from;
    int to;
  };
  for (const Walk walk : {Walk{gen::kP4000, gen::kP6400}, Walk{gen::kP6400, gen::kP4100}, Walk{gen::kP5000, gen::kP7000},
                          Walk{gen::kP7000, gen::kP5200}, Walk{gen::kP6400, gen::kP7700}, Walk{gen::kP7700, gen::kP7000},
                          Walk{gen::k00002, gen::kP4100}, Walk{gen::kP4100, gen::k00300}, Walk{gen::kP4100, gen::k00004}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "load" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteWalkFile(name, walk.from, true);
    const auto folderBefore = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files);
    // Where no work file can be made at all.
    const Outcome loaded = WithoutWorkFiles([&] { return Convert(in, std::string(), walk.to, true); });
    ASSERT_TRUE(loaded.done) << loaded.error;
    // Neither beside the file nor in the temporary folder.
    EXPECT_EQ(QDir(temporary.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files), folderBefore);
    // Every database and XML file on the way, and block files whose pass
    // hands the tables on as they stand.
    EXPECT_GE(loaded.stepped, FilesOnTheWay(walk.from, walk.to));

    const Outcome files = Convert(in, Path(name + ".files"), walk.to, false);
    ASSERT_TRUE(files.done) << files.error;
    ExpectSameHeld(loaded, files);
  }
}
