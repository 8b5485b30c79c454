// Conversions of system files whose passes between database and XML
// generations go on in memory (the system tables' rows, or the file's image
// when it carries other families' data or is an XML document) write, byte
// for byte, the file and the messages of the road that writes and reads a
// file at every pass, whatever the storages the walk goes through. A load
// for another generation writes no file.
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/plu/PluFamily.h"
#include "core/text/FixedText.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/convert/MemoryWalkSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>

namespace {

using namespace tztest;

class SystemMemoryWalk : public SystemFixture {
protected:
  const FixedHeaderClock m_clock;

  // A system file of generation with every kind of system data and, with
  // others, another family's tables: a PLU and (from P5200) a keyboard.
  std::string WriteSystemFile(const std::string& name, int generation, bool withOthers = false)
  {
    CSIS_00002& system = System(generation, 0, CConv_00001::kAllDataKinds);
    system.Data() = generation >= gen::kP5000 ? SampleDatabaseSystem() : SampleSystem(gen::k00400);
    if (withOthers) {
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

  RecordingPrompt m_prompt;
};

// The database and XML files a pass writes for the next one to read go in memory.
int FilesBetween(int from, int to)
{
  return FilesSteppedOver(from, to, [](int written) { return DCUHostCommsSupport(written) != 0; });
}

} // namespace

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
    const std::string in = WriteSystemFile(name, walk.from, true);
    const Outcome memory = Convert(in, Path((name + ".memory").c_str()), walk.to, true, name + "m");
    const Outcome files = Convert(in, Path((name + ".files").c_str()), walk.to, false, name + "f");
    ASSERT_TRUE(memory.done) << memory.error;
    ASSERT_TRUE(files.done) << files.error;
    EXPECT_EQ(memory.stepped, FilesBetween(walk.from, walk.to));
    EXPECT_TRUE(memory.bytes == files.bytes) << "the files differ";
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_TRUE(memory.held == files.held);
    const bool xml = walk.to >= gen::kP7000;
    EXPECT_NE(files.bytes.find(xml ? "ProductFile" : "PLU Data"), std::string::npos);
    if (walk.from >= gen::kP5200) {
      EXPECT_NE(files.bytes.find(xml ? "KeyboardFile" : "Keyboard Data"), std::string::npos);
    }
  }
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
                          Walk{gen::kP7700, gen::kP6000}}) {
    SCOPED_TRACE(std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = "load" + std::to_string(walk.from) + "_" + std::to_string(walk.to);
    const std::string in = WriteSystemFile(name, walk.from);
    const auto folderBefore = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files);
    const Outcome loaded = Convert(in, std::string(), walk.to, true, name + "l");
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
