// Label-format, logo, keyboard and wizard files converted with the passes between
// their database and XML generations in memory write, byte for byte, the
// file and the messages of the road that writes and reads a file at every
// pass; a load for another generation writes no file and holds what the
// files would give.
#include "convert/framework/FileConvert.h"
#include "convert/framework/Generations.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/label/FormatFamily.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/logo/LogoBucketRoads.h"
#include "convert/logo/LogoFamily.h"
#include "convert/machine/MachineFamily.h"
#include "convert/wizard/WizardFamily.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/convert/label/LabelTestSupport.h"
#include "tests/convert/logo/LogoTestSupport.h"
#include "tests/convert/MemoryWalkSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "platform/settings/Profile.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tztest;

// Labels that reach what the storages keep: texts the XML must escape, all
// 50 fields, the highest number a database holds and one beyond it, a
// description longer than a record keeps and a place wider than its field.
int CreateLabelFile(CFileConvert& facade, int index)
{
  FormatBucket bucket;
  bucket[1] = SampleLabel(1);
  auto wide = SampleLabel(2);
  wide->m_strDescription = "A description longer than any record keeps";
  wide->m_Fields[0].m_rcField.left = 70000;
  bucket[2] = std::move(wide);
  auto marked = SampleLabel(40);
  marked->m_strDescription = "Ham <&\"'> \xE9t\xE9";
  bucket[40] = std::move(marked);
  auto full = SampleLabel(103);
  while (full->m_Fields.size() < labelfmt::kRecordFields)
    full->m_Fields.push_back(full->m_Fields[full->m_Fields.size() % 4]);
  bucket[103] = std::move(full);
  bucket[150] = SampleLabel(150);
  return Create(facade, bucket, index, 0);
}

int CreateLogoFileOf(CFileConvert& facade, int index) { return CreateLogoFile(facade, SampleLogos(), index, 0); }

int CreateKeyboardFile(CFileConvert& facade, int index)
{
  KEYBucket bucket;
  Put(bucket, TouchKeyboard());
  Put(bucket, FixedKeyboard());
  Put(bucket, Keyboard(65536 + 7, 1, "far <&>", {Button(0, 0), Button(2, 2)}, 1));
  return CreateKEYFile(facade, bucket, index, 0);
}

// The same without design files, whose passes between XML generations are
// worked out without the document.
int CreatePlainKeyboardFile(CFileConvert& facade, int index)
{
  KEYBucket bucket;
  auto touch = TouchKeyboard();
  touch->DesignFile.clear();
  Put(bucket, std::move(touch));
  Put(bucket, FixedKeyboard());
  Put(bucket, Keyboard(65536 + 7, 1, "far <&>", {Button(0, 0), Button(2, 2)}, 1));
  return CreateKEYFile(facade, bucket, index, 0);
}

// A wizard record with texts the XML must escape and numbers of every width.
int CreateWizardFile(CFileConvert& facade, int index)
{
  return facade.SaveBucketToFile('A', index, 0, [](CConv_00001& converter) {
    auto* wizard = dynamic_cast<CWIZ_00003*>(converter.GetFamily(FamilySlot::Wizard));
    if (wizard == nullptr)
      return;
    WIZARD_VALUES& v = wizard->Values();
    std::snprintf(v.m_szModemInit, sizeof v.m_szModemInit, "%s", "ATZ&K0<S0=1>");
    std::snprintf(v.m_szModemUser, sizeof v.m_szModemUser, "%s", "deli \"one\"");
    v.m_nPrinterMode = 3;
    v.m_nMotorSteps[0] = 0x0102030405060708ull;
    v.m_nMotorSteps[1] = 77;
    v.m_nTransactionNumber = 123456;
    v.m_nConsecutiveSSCC = 99;
  });
}

// What a family holds for the editors, as they stand (a save of them would
// write only what its generation keeps).
std::string HeldAsTheyStand(const CHostbase* family)
{
  std::string text;
  const auto add = [&text](auto value) { text += std::to_string(value) + ' '; };
  if (const auto* formats = dynamic_cast<const CFMT_00001*>(family)) {
    for (const auto& [number, label] : formats->Formats()) {
      add(number);
      text += label->m_strDescription + ' ';
      for (const LONG v : {label->m_rcLabel.left, label->m_rcLabel.top, label->m_rcLabel.right,
                           label->m_rcLabel.bottom, static_cast<LONG>(label->m_nWidth),
                           static_cast<LONG>(label->m_nRotation), static_cast<LONG>(label->m_nHeaderByte)})
        add(v);
      for (const CField& f : label->m_Fields)
        for (const LONG v : {f.m_rcField.left, f.m_rcField.top, f.m_rcField.right, f.m_rcField.bottom,
                             static_cast<LONG>(f.m_nUsage), static_cast<LONG>(f.m_nParameter),
                             static_cast<LONG>(f.m_nType), static_cast<LONG>(f.m_nRotation),
                             static_cast<LONG>(f.m_nFont)})
          add(v);
      text += '\n';
    }
  } else if (const auto* logos = dynamic_cast<const CLGO_00001*>(family)) {
    for (const auto& area : logos->GetAreas()) {
      const auto* bytes = reinterpret_cast<const char*>(area.get());
      text.append(bytes, sizeof(LOGO_HEAD) + logo::AreaImageLength(*area));
      text += '\n';
    }
    for (const auto& [key, bmp] : logos->GetLogoMap()) {
      add(key);
      const LOGO_HEAD head = bmp->Head();
      text.append(reinterpret_cast<const char*>(&head), sizeof head);
      text.append(reinterpret_cast<const char*>(bmp->Contents().data()), bmp->Contents().size());
      text += '\n';
    }
  } else if (const auto* machine = dynamic_cast<const CMAC_00002*>(family)) {
    add(machine->MachineValuePlaces());
    for (const UINT v : machine->MachineValues())
      add(v);
    text += '\n';
    for (const auto& key : machine->DedicatedKeys()) {
      add(key.m_nFunction);
      add(key.m_nValue);
    }
    text += '\n';
    for (const auto& key : machine->OperatorKeys())
      for (const int v : {key.m_nType, key.m_nCode, key.m_nStatus})
        add(v);
    text += '\n';
    for (const BYTE menu : machine->CustomMenus())
      add(menu);
  } else if (const auto* wizard = dynamic_cast<const CWIZ_00003*>(family)) {
    text = wizard->DescribeValues();
  } else if (const auto* keyboards = dynamic_cast<const CKEY_P5200*>(family)) {
    for (const auto& [key, keys] : keyboards->Bucket()) {
      add(key);
      add(keys->Template.NumberOfButtons);
      for (const keyboard::KEYSTRUC& button : keys->Buttons) {
        add(button.Type);
        add(button.Val);
        text += std::string(button.LotNumber, strnlen(button.LotNumber, sizeof button.LotNumber)) + ' ';
        add(button.GTIN);
      }
      text.append(keys->DesignFile.begin(), keys->DesignFile.end());
      text += '\n';
    }
  }
  return text;
}

struct FamilyCase {
  const char* name;
  const char* letter;
  FamilySlot slot;
  int (*create)(CFileConvert& facade, int index);
  // Walks whose every pass but the first reads what the pass before wrote.
  std::vector<std::pair<int, int>> walks;
};

// A file of its own for each case and walk.
std::string FileNameOf(const FamilyCase& family, const char* prefix, int from, int to)
{
  std::string name = std::string(prefix) + family.name + "_" + std::to_string(from) + "_" + std::to_string(to);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::vector<FamilyCase> Families()
{
  // Each family's oldest database generation up to the newest and back
  // (across the database-XML border), and from and to a block file.
  return {
    {"label formats", "F", FamilySlot::Formats, CreateLabelFile,
     {{gen::kP4000, gen::kP7700}, {gen::kP7700, gen::kP4000}, {gen::k00400, gen::kP5200}, {gen::kP5200, gen::k00400}}},
    {"logos", "L", FamilySlot::Logos, CreateLogoFileOf,
     {{gen::kP4000, gen::kP7700}, {gen::kP7700, gen::kP4000}, {gen::k00400, gen::kP5200}, {gen::kP5200, gen::k00400}}},
    {"keyboards", "G", FamilySlot::Keyboards, CreateKeyboardFile,
     {{gen::kP5200, gen::kP7700}, {gen::kP7700, gen::kP5200}}},
    {"wizard", "A", FamilySlot::Wizard, CreateWizardFile,
     {{gen::kP4000, gen::kP7700}, {gen::kP7700, gen::kP4000}, {gen::k00400, gen::kP5200}, {gen::kP5200, gen::k00400}}},
    {"keyboards without design files", "G", FamilySlot::Keyboards, CreatePlainKeyboardFile,
     {{gen::kP5200, gen::kP7700}, {gen::kP7700, gen::kP5200}}},
  };
}

class PassImageWalk : public CodecFiles {
protected:
  const FixedHeaderClock m_clock;

  std::string Start(const FamilyCase& family, int index, const std::string& name)
  {
    const std::string path = Path(name.c_str());
    CFileConvert facade("", path, index, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    EXPECT_EQ(family.create(facade, index), 1) << facade.GetLastError();
    return path;
  }

  // The walk's outcome, and for a load the last converter's family saved in
  // the generation it holds.
  struct Outcome : WalkOutcome {
    std::string held;
    std::string asTheyStand;
  };

  // out empty: a load for target.
  Outcome Convert(const FamilyCase& family, const std::string& in, const std::string& out, int target, bool inMemory)
  {
    Outcome outcome;
    static_cast<WalkOutcome&>(outcome) =
      ConvertOnRoad(in, out, target, inMemory, family.letter, m_prompt, [&](CFileConvert& facade) {
        if (!out.empty())
          return;
        CHostbase* held = facade.GetFamily(family.slot);
        outcome.asTheyStand = HeldAsTheyStand(held);
        const std::string saved = Path(("held" + std::to_string(++m_saves)).c_str());
        if (held != nullptr && held->OpenFileToSaveTo(saved.c_str(), nullptr, held->GetDowngrade()) == 1)
          outcome.held = ReadAll(saved);
      });
    return outcome;
  }

  // A load of in for target where no work file can be made: it writes
  // nothing, neither beside the file nor in the temporary folder (the test's
  // own save of what the family holds aside), and the family holds, as it
  // stands and saved, what the road through files gives, with its messages.
  Outcome ExpectLoadHoldsWhatTheFilesGive(const FamilyCase& family, const std::string& in, int target,
                                          const WorkFileFolder& temporary)
  {
    const QStringList folderBefore = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files | QDir::Hidden);
    const Outcome loaded = WithoutWorkFiles([&] { return Convert(family, in, std::string(), target, true); });
    EXPECT_TRUE(loaded.done) << loaded.error;
    EXPECT_EQ(QDir(temporary.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QStringList folderAfter = QDir(QString::fromStdString(Path(""))).entryList(QDir::Files | QDir::Hidden);
    folderAfter.removeAll(QStringLiteral("held") + QString::number(m_saves));
    EXPECT_EQ(folderAfter, folderBefore);

    const Outcome files = Convert(family, in, std::string(), target, false);
    EXPECT_TRUE(files.done) << files.error;
    EXPECT_FALSE(files.held.empty());
    EXPECT_TRUE(loaded.held == files.held);
    EXPECT_FALSE(files.asTheyStand.empty());
    EXPECT_TRUE(loaded.asTheyStand == files.asTheyStand);
    EXPECT_EQ(loaded.messages, files.messages);
    return loaded;
  }

  RecordingPrompt m_prompt;
  int m_saves = 0;
};

} // namespace

TEST_F(PassImageWalk, WalksThroughDatabaseAndXmlGenerationsWriteWhatThePassesThroughFilesWrite)
{
  for (const FamilyCase& family : Families())
    for (const auto& [from, to] : family.walks) {
      SCOPED_TRACE(std::string(family.name) + " " + std::to_string(from) + " to " + std::to_string(to));
      const std::string name = FileNameOf(family, "", from, to);
      const std::string in = Start(family, from, name);
      const Outcome files = Convert(family, in, Path((name + ".files").c_str()), to, false);
      const Outcome memory = Convert(family, in, Path((name + ".memory").c_str()), to, true);
      ASSERT_TRUE(files.done) << files.error;
      ASSERT_TRUE(memory.done) << memory.error;
      EXPECT_EQ(files.stepped, 0);
      EXPECT_EQ(memory.stepped, std::abs(to - from) - 1);
      EXPECT_FALSE(files.bytes.empty());
      EXPECT_TRUE(memory.bytes == files.bytes);
      EXPECT_EQ(memory.messages, files.messages);
    }
}

TEST_F(PassImageWalk, ALoadForAnotherGenerationWritesNoFileAndHoldsWhatTheFilesWouldGive)
{
  const WorkFileFolder temporary;
  ASSERT_TRUE(temporary.IsValid());
  for (const FamilyCase& family : Families())
    for (const auto& [from, to] : family.walks) {
      SCOPED_TRACE(std::string(family.name) + " " + std::to_string(from) + " to " + std::to_string(to));
      const std::string name = FileNameOf(family, "load", from, to);
      const std::string in = Start(family, from, name);
      const Outcome loaded = ExpectLoadHoldsWhatTheFilesGive(family, in, to, temporary);
      // A block file of 00400 is read by the first pass; every later pass steps.
      EXPECT_EQ(loaded.stepped, std::abs(to - from) - 1);
    }
}

TEST_F(PassImageWalk, ALoadAcrossTheBlockGenerationsKeepsTheirFilesInMemoryAndHoldsWhatTheFilesWouldGive)
{
  // The block files between the passes are written and read in memory: no
  // file at all, the same data and messages as the files give.
  const WorkFileFolder temporary;
  ASSERT_TRUE(temporary.IsValid());
  struct Walk {
    int family;
    int from;
    int to;
  };
  const Walk walks[] = {{0, gen::k00001Last, gen::kP4100}, {0, gen::kP4100, gen::k00001Last},
                        {1, gen::k00001Last, gen::kP4100}, {1, gen::kP4100, gen::k00001Last},
                        {3, gen::k00003, gen::kP7000},     {3, gen::kP7000, gen::k00003}};
  const std::vector<FamilyCase> families = Families();
  for (const Walk& walk : walks) {
    const FamilyCase& family = families[static_cast<std::size_t>(walk.family)];
    SCOPED_TRACE(std::string(family.name) + " " + std::to_string(walk.from) + " to " + std::to_string(walk.to));
    const std::string name = std::string("blocks") + family.letter + std::to_string(walk.from) + "_" +
                             std::to_string(walk.to);
    const std::string in = Start(family, walk.from, name);
    const Outcome loaded = ExpectLoadHoldsWhatTheFilesGive(family, in, walk.to, temporary);
    // Label formats, logos and wizard data step every pass, their block files worked out without the bytes.
    if (family.slot == FamilySlot::Formats || family.slot == FamilySlot::Logos || family.slot == FamilySlot::Wizard) {
      EXPECT_EQ(loaded.stepped, std::abs(walk.to - walk.from) - 1);
    }

    // A conversion that writes its result writes the file the passes through
    // files write.
    const Outcome written = Convert(family, in, Path((name + ".memory").c_str()), walk.to, true);
    const Outcome filesWritten = Convert(family, in, Path((name + ".files").c_str()), walk.to, false);
    ASSERT_TRUE(written.done) << written.error;
    EXPECT_TRUE(written.bytes == filesWritten.bytes);
    EXPECT_EQ(written.messages, filesWritten.messages);
  }
}

TEST_F(PassImageWalk, AnEditorsLabelSavedDownTheBlockGenerationsIsWrittenAsThePassesThroughFilesWriteIt)
{
  // Places no block field holds (wider than its digits, below zero) and more
  // fields than the older generations keep, from the editors of 00400.
  for (const bool inMemory : {false, true}) {
    const std::string out = Path(inMemory ? "editor.memory" : "editor.files");
    CFileConvert facade("", out, gen::k00001Last, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    facade.SetStepInMemory(inMemory);
    FormatBucket bucket;
    auto odd = SampleLabel(3);
    // A place beyond what 5 digits hold reads back as another, inside the label.
    odd->m_Fields[0].m_rcField = CRect(65536 + 100, 10, 65536 + 300, 60);
    odd->m_Fields[1].m_rcField = CRect(123456, -7, 4000000, 12);
    while (odd->m_Fields.size() < labelfmt::kRecordFields)
      odd->m_Fields.push_back(odd->m_Fields[odd->m_Fields.size() % 3]);
    bucket[3] = std::move(odd);
    bucket[9] = SampleLabel(9);
    ASSERT_EQ(Create(facade, bucket, gen::k00400, 0), 1) << facade.GetLastError();
    if (inMemory) {
      EXPECT_EQ(facade.PassesStepped(), gen::k00400 - gen::k00001Last - 1);
      EXPECT_TRUE(ReadAll(out) == ReadAll(Path("editor.files")));
    }
  }
}

TEST_F(PassImageWalk, DataOnlyTheBlockFileCanRefuseFailTheConversionAsTheFilesDo)
{
  // A database keeps a description with a byte the block framing refuses;
  // the first block file down cannot be written, in memory as through files.
  const std::vector<FamilyCase> families = Families();
  const auto labels = [](CFileConvert& facade, int index) {
    FormatBucket bucket;
    bucket[1] = SampleLabel(1);
    auto refused = SampleLabel(5);
    refused->m_strDescription = "start \x02 of text";
    bucket[5] = std::move(refused);
    return Create(facade, bucket, index, 0);
  };
  const auto logos = [](CFileConvert& facade, int index) {
    std::vector<CLogoBmp> refused = SampleLogos();
    refused[1].Description = "start \x02 of text";
    return CreateLogoFile(facade, refused, index, 0);
  };
  const std::pair<const FamilyCase*, int (*)(CFileConvert&, int)> cases[] = {{&families[0], labels},
                                                                             {&families[1], logos}};
  for (const auto& [family, create] : cases) {
    SCOPED_TRACE(family->name);
    const std::string in = Path((std::string("refused") + family->letter).c_str());
    {
      CFileConvert facade("", in, gen::kP4100, 0, 'N');
      facade.SuppressDialogs(1);
      ASSERT_EQ(create(facade, gen::kP4100), 1) << facade.GetLastError();
    }
    const std::string memoryOut = in + ".memory";
    const Outcome files = Convert(*family, in, in + ".files", gen::k00001Last, false);
    const Outcome memory = Convert(*family, in, memoryOut, gen::k00001Last, true);
    EXPECT_FALSE(files.done);
    EXPECT_EQ(memory.done, files.done);
    EXPECT_EQ(memory.error, files.error);
    EXPECT_EQ(memory.messages, files.messages);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(memoryOut)));
  }
}

TEST_F(PassImageWalk, ALogoTooLargeForADatabaseIsLeftOutWithTheFileRoadsReport)
{
  // Only an XML file made elsewhere carries an image larger than an area: the
  // first pass down (P7000 to the database generations) leaves it out and
  // tells the user, in memory as through files.
  const FamilyCase logos = Families()[1];
  const std::string in = Start(logos, gen::kP7000, "large.xml");
  const Bytes bytes = ReadAll(in);
  std::string text(bytes.begin(), bytes.end());
  const std::string open = "<Image encoding=\"base64Binary\">";
  const std::size_t at = text.find(open);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = text.find("</Image>", at);
  const std::vector<BYTE> large = MakeBitmap(448, 1200);
  ASSERT_GT(large.size(), logo::kAreaImageBytes);
  const QByteArray encoded =
    QByteArray(reinterpret_cast<const char*>(large.data()), static_cast<qsizetype>(large.size())).toBase64();
  text.replace(at + open.size(), end - at - open.size(), encoded.toStdString());
  WriteAll(in, Bytes(text.begin(), text.end()));
  const Outcome files = Convert(logos, in, Path("large.files"), gen::kP4000, false);
  const Outcome memory = Convert(logos, in, Path("large.memory"), gen::kP4000, true);
  ASSERT_TRUE(files.done) << files.error;
  ASSERT_TRUE(memory.done) << memory.error;
  EXPECT_GT(memory.stepped, 0);
  EXPECT_TRUE(memory.bytes == files.bytes);
  EXPECT_EQ(memory.messages, files.messages);
  ASSERT_EQ(files.messages.size(), 1u);
  EXPECT_NE(files.messages[0].find("1 logo was left out"), std::string::npos);
}

// Every document of a conversion names the language set when it runs; the
// next conversion reads the setting again.
TEST_F(PassImageWalk, AConversionsDocumentsNameTheLanguageSetWhenItRuns)
{
  const FamilyCase wizard = Families()[3];
  const std::string in = Start(wizard, gen::kP4000, "language.db");
  for (const char* language : {"Deutsch", "Fran\xC3\xA7" "ais"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(WriteProfileString("Settings", "Language", language));
    for (const bool inMemory : {false, true}) {
      const std::string out = Path(inMemory ? "language.memory" : "language.files");
      const Outcome outcome = Convert(wizard, in, out, gen::kP7700, inMemory);
      ASSERT_TRUE(outcome.done) << outcome.error;
      EXPECT_NE(outcome.bytes.find(std::string("LangTag=\"") + language + "\""), std::string::npos) << outcome.bytes;
    }
  }
}

// A pass of the form that gave the data (the same section, written and read
// alike) hands them on as they stand; a pass of another form goes through
// the image.
TEST(PassForm, APassOfTheFormThatGaveTheDataHandsThemOnAsTheyStand)
{
  std::vector<std::unique_ptr<CConv_00001>> converters;
  std::vector<CFMT_00001*> formats;
  const int indexes[] = {gen::kP7100, gen::kP7200, gen::kP7300, gen::kP7200};
  for (const int index : indexes) {
    converters.push_back(CreateConverter(index));
    ASSERT_NE(converters.back(), nullptr);
    converters.back()->Initialise(index, 0, 0, 0, CConv_00001::kDataKindFormats);
    converters.back()->SetHeaderParamsAll('F', 0, index);
    converters.back()->SetFileTypeLetter('F');
    formats.push_back(dynamic_cast<CFMT_00001*>(converters.back()->GetFamily(FamilySlot::Formats)));
    ASSERT_NE(formats.back(), nullptr);
  }
  // As a pass leaves its converter to write: up, or down a generation.
  const auto setUp = [&](std::size_t i, int downgrade) { converters[i]->SetOutputParamsAll('L', nullptr, downgrade); };
  formats[0]->Formats()[1] = SampleLabel(1);
  formats[0]->Formats()[7] = SampleLabel(7);
  setUp(0, 0);

  // Up from P7100: the data come through the image.
  ASSERT_TRUE(formats[1]->StepInMemory(*formats[0], true));
  ASSERT_EQ(formats[1]->Formats().size(), 2u);
  EXPECT_NE(formats[1]->Formats().at(7).get(), formats[0]->Formats().at(7).get());
  const CLabel* read = formats[1]->Formats().at(7).get();

  // Up again, in the same form: the labels read are the ones handed on.
  setUp(1, 0);
  ASSERT_TRUE(formats[2]->StepInMemory(*formats[1], true));
  ASSERT_EQ(formats[2]->Formats().size(), 2u);
  EXPECT_EQ(formats[2]->Formats().at(7).get(), read);
  EXPECT_TRUE(formats[1]->Formats().empty());

  // Down is another form: through the image, with the same labels.
  setUp(2, 1);
  const std::string before = formats[2]->Formats().at(7)->m_strDescription;
  ASSERT_TRUE(formats[3]->StepInMemory(*formats[2], false));
  ASSERT_EQ(formats[3]->Formats().size(), 2u);
  EXPECT_NE(formats[3]->Formats().at(7).get(), read);
  EXPECT_EQ(formats[3]->Formats().at(7)->m_strDescription, before);
}

// A pass between block generations that no form hands on works the data out
// without the file: the family holds what the read of the file gives, values
// no block field holds, bytes the framing escapes and label fields beyond
// the reader's count included.
void FillOddLabels(CHostbase& family)
{
  auto& formats = dynamic_cast<CFMT_00001&>(family).Formats();
  auto odd = SampleLabel(3);
  odd->m_strDescription = "high \x90\xE9 and \x10 escaped";
  odd->m_Fields[0].m_rcField = CRect(65536 + 100, 10, 65536 + 300, 60);
  odd->m_Fields[1].m_rcField = CRect(123456, -7, 4000000, 12);
  odd->m_Fields[2].m_nParameter = 201;
  while (odd->m_Fields.size() < 60)
    odd->m_Fields.push_back(odd->m_Fields[odd->m_Fields.size() % 3]);
  formats[3] = std::move(odd);
  formats[9] = SampleLabel(9);
  // A label at a built-in format's number is not written; the built-in formats are.
  formats[101] = SampleLabel(101);
}

void FillOddWizard(CHostbase& family)
{
  WIZARD_VALUES& v = dynamic_cast<CWIZ_00003&>(family).Values();
  std::snprintf(v.m_szModemInit, sizeof v.m_szModemInit, "%s", "AT\x10Z \x90\xFF");
  std::snprintf(v.m_szModemUser, sizeof v.m_szModemUser, "%s", "deli \xE9");
  std::snprintf(v.m_szModemPassword, sizeof v.m_szModemPassword, "%s", "\x7F\x80\xFF");
  v.m_nPrinterMode = 255;
  v.m_nMotorSteps[0] = ~0ULL;
  v.m_nMotorSteps[1] = 10000000000000000000ULL;
}

// Two logos of one reference (written once up to 00320), escaped description
// bytes, an empty image.
void FillOddLogos(CHostbase& family)
{
  auto& logos = dynamic_cast<CLGO_00001&>(family);
  logos.AddArea(MakeArea(0, logo::kUsageReceiptHeader, "high \x90 and \x10", MakeBitmap(64, 8, 1, 1)));
  logos.AddArea(MakeArea(0, logo::kUsageReceiptFooter, "Footer", MakeBitmap(100, 5, 1, 2)));
  logos.AddArea(MakeArea(12, logo::kUsageSafeHandling, "Safe handling", MakeBitmap(32, 2, 1, 5)));
  logos.AddArea(MakeArea(3, logo::kUsageReceiptFooter, "Empty", {}));
  // Panels a read into 00330 finds by their references.
  logos.AddArea(MakeArea(10, logo::kUsageReceiptHeader, "Large panel", MakeBitmap(200, 3, 1, 3)));
  logos.AddArea(MakeArea(11, logo::kUsageReceiptHeader, "Small panel", MakeBitmap(120, 4, 1, 4)));
}

// Parameter values wider than their fields, keys with gaps and the largest
// value, an operator keyboard, menus on and off.
void FillOddMachine(CHostbase& family)
{
  auto& machine = dynamic_cast<CMAC_00002&>(family);
  std::vector<UINT> values(42);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<UINT>(i * 37 + 1);
  machine.SetMachineValues(values, machine::MachineValuesRead(family.GetDataGeneration()));
  machine.DedicatedKeys().assign(30, machine::DEDICATED_KEY{});
  machine.DedicatedKeys()[3] = {7, machine::kMostKeyValue};
  machine.DedicatedKeys()[29] = {45, 1234};
  machine.OperatorKeys().assign(40, machine::OPERATOR_KEY{4, 211, 0});
  machine.OperatorKeys()[19] = {3, 255, 9};
  machine.CustomMenus().assign(machine.CustomMenus().size(), 1);
  if (!machine.CustomMenus().empty())
    machine.CustomMenus()[1] = 0;
}

// The two converters of a pass as the conversion loop leaves them (the
// writer set to save up, or down a generation), and their families of slot;
// null families when a converter could not be made.
struct BlockPass {
  std::unique_ptr<CConv_00001> converters[2];
  CHostbase* families[2] = {};
};

BlockPass MakeBlockPass(char letter, FamilySlot slot, int kinds, int writer, int reader)
{
  BlockPass pass;
  for (int i = 0; i < 2; ++i) {
    const int index = i == 0 ? writer : reader;
    pass.converters[i] = CreateConverter(index);
    if (!pass.converters[i])
      return BlockPass{};
    pass.converters[i]->Initialise(index, 0, 0, 0, kinds);
    pass.converters[i]->SetHeaderParamsAll(static_cast<BYTE>(letter), 0, index);
    pass.converters[i]->SetFileTypeLetter(static_cast<BYTE>(letter));
    pass.families[i] = pass.converters[i]->GetFamily(slot);
  }
  pass.converters[0]->SetOutputParamsAll('L', nullptr, reader > writer ? 0 : 1);
  return pass;
}

TEST_F(PassImageWalk, ABlockPassWorkedOutWithoutItsFileHoldsWhatTheFileGives)
{
  struct Case {
    const char* letter;
    FamilySlot slot;
    int kinds;
    void (*fill)(CHostbase& family);
    std::vector<std::pair<int, int>> passes; // the writer's generation, the reader's
  };
  const Case cases[] = {
    {"F", FamilySlot::Formats, CConv_00001::kDataKindFormats, FillOddLabels,
     {{gen::k00400, gen::k00350}, {gen::k00350, gen::k00400}, {gen::k00001Last, gen::k00001Last + 1},
      {gen::k00001Last + 1, gen::k00001Last}, {gen::k00300, gen::k00006}}},
    {"L", FamilySlot::Logos, CConv_00001::kDataKindLogos, FillOddLogos,
     {{gen::k00001Last, gen::k00001Last + 1}, {gen::k00320, gen::k00330}, {gen::k00330, gen::k00320},
      {gen::k00400, gen::k00350}, {gen::k00400, gen::kP4000}}},
    {"D", FamilySlot::Machine, CConv_00001::kAllDataKinds, FillOddMachine,
     {{gen::k00002, gen::k00003}, {gen::k00003, gen::k00002}, {gen::k00005, gen::k00006}, {gen::k00006, gen::k00005},
      {gen::k00310, gen::k00320}, {gen::k00340, gen::k00350}, {gen::k00400, gen::k00350}, {gen::k00400, gen::kP4000},
      {gen::kP4000, gen::k00400}}},
    {"A", FamilySlot::Wizard, CConv_00001::kAllDataKinds, FillOddWizard,
     {{gen::k00003, gen::k00004}, {gen::k00004, gen::k00003}, {gen::k00004, gen::k00005}, {gen::k00005, gen::k00006},
      {gen::k00006, gen::k00005}, {gen::k00310, gen::k00320}, {gen::k00320, gen::k00310}, {gen::k00400, gen::k00350}}},
  };
  for (const Case& c : cases)
    for (const auto& [writer, reader] : c.passes) {
      SCOPED_TRACE(std::string(c.letter) + " " + std::to_string(writer) + " to " + std::to_string(reader));
      const bool up = reader > writer;
      const BlockPass pass = MakeBlockPass(c.letter[0], c.slot, c.kinds, writer, reader);
      CHostbase* const* families = pass.families;
      ASSERT_TRUE(families[0] != nullptr && families[1] != nullptr);
      c.fill(*families[0]);

      const std::string file = Path((std::string("block") + c.letter + std::to_string(writer) + "_" +
                                     std::to_string(reader)).c_str());
      ASSERT_EQ(pass.converters[0]->OpenFileToSaveTo(file.c_str(), static_cast<BYTE>(c.letter[0]), nullptr, up ? 0 : 1),
                1);
      ASSERT_EQ(GetFileVersionIndex(file, c.letter, nullptr, nullptr), up ? writer : reader);
      ASSERT_TRUE(families[1]->StepInMemory(*families[0], up));

      CFileConvert facade(file, std::string(), reader, 0, 'N');
      facade.SuppressDialogs(1);
      ASSERT_EQ(facade.Create(1, c.letter), 1) << facade.GetLastError();
      const std::string fromFile = HeldAsTheyStand(facade.GetFamily(c.slot));
      EXPECT_FALSE(fromFile.empty());
      EXPECT_EQ(HeldAsTheyStand(families[1]), fromFile);
    }
}

// Dedicated keys beyond the numbers a block carries: the save refuses them,
// so the pass is not worked out without the file, and the family reading
// stays as it was.
TEST_F(PassImageWalk, MachineTablesTheBlockSaveRefusesAreLeftToTheBlockFile)
{
  const BlockPass pass =
    MakeBlockPass('D', FamilySlot::Machine, CConv_00001::kAllDataKinds, gen::k00320, gen::k00320 + 1);
  CMAC_00002* const machines[2] = {dynamic_cast<CMAC_00002*>(pass.families[0]),
                                   dynamic_cast<CMAC_00002*>(pass.families[1])};
  ASSERT_TRUE(machines[0] != nullptr && machines[1] != nullptr);
  FillOddMachine(*machines[0]);
  machines[0]->DedicatedKeys().resize(machine::kMostKeyNumber + 2);
  const std::string before = HeldAsTheyStand(machines[1]);

  EXPECT_FALSE(machines[1]->StepInMemory(*machines[0], true));
  EXPECT_EQ(HeldAsTheyStand(machines[1]), before);
  EXPECT_EQ(pass.converters[0]->OpenFileToSaveTo(Path("refused.blocks").c_str(), 'D', nullptr, 0), 0);
}

// A logo whose bitmap says it is longer than its area: the file's read
// refuses it, so the pass is not worked out without the file.
TEST_F(PassImageWalk, ALogoLongerThanItsAreaIsLeftToTheBlockFile)
{
  const BlockPass pass =
    MakeBlockPass('L', FamilySlot::Logos, CConv_00001::kDataKindLogos, gen::k00320, gen::k00320 + 1);
  CLGO_00001* const logos[2] = {dynamic_cast<CLGO_00001*>(pass.families[0]),
                                dynamic_cast<CLGO_00001*>(pass.families[1])};
  ASSERT_TRUE(logos[0] != nullptr && logos[1] != nullptr);
  auto area = MakeArea(0, logo::kUsageReceiptHeader, "Header", MakeBitmap(64, 8, 1, 1));
  const DWORD size = static_cast<DWORD>(logo::kAreaImageBytes) + 10;
  for (int i = 0; i < 4; ++i)
    area->Image[2 + i] = static_cast<BYTE>(size >> (8 * i));
  ASSERT_GT(logo::ImageSizeField(area->Image), logo::kAreaImageBytes);
  logos[0]->AddArea(std::move(area));

  EXPECT_FALSE(logos[1]->StepInMemory(*logos[0], true));
  EXPECT_FALSE(logos[1]->HoldsLogos());
  const std::string file = Path("long.blocks");
  ASSERT_EQ(pass.converters[0]->OpenFileToSaveTo(file.c_str(), 'L', nullptr, 0), 1);
  CFileConvert facade(file, std::string(), gen::k00320 + 1, 0, 'N');
  facade.SuppressDialogs(1);
  EXPECT_EQ(facade.Create(1, "L"), 0);
}
