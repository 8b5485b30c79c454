// A file of one kind of the system editor (nutrient definitions, e-mail
// alert settings, logos) of every generation that holds the kind, opened
// through the frame's road with the editors at its generation and saved
// unchanged by its page's own File Save, holds what the front door's rewrite
// of the same file holds: the definitions the file held (the placeholder 0
// with its name, none added), a server given by name and address, logos on
// reserved places with the references their file gave them (where the
// generation has no place for a mark, the mark at its reference).
#include "app/editors/system/SystemDoc.h"
#include "core/text/FixedText.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/editors/system/LogoTestSupport.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/app/road/UnchangedSaveSupport.h"

#include <QFile>

namespace {

using namespace unchangedsave;

struct KindFile {
  char kind;
  int generation;
};

void PrintTo(const KindFile& file, std::ostream* out)
{
  *out << file.kind << " " << GenerationName(file.generation);
}

// Four definitions, the placeholder 0 named as the scale's defaults name it.
std::vector<sysdata::EDITOR_NUTRIENT> FourDefinitions()
{
  std::vector<sysdata::EDITOR_NUTRIENT> definitions(4);
  const char* names[] = {"Dummy", "Energy", "Fat", "Salt"};
  for (std::size_t n = 0; n < definitions.size(); ++n) {
    CopyFixedText(definitions[n].fixed.name, names[n]);
    definitions[n].fixed.unitsCode = static_cast<BYTE>(n % 4);
    definitions[n].fixed.decimalPlaces = static_cast<BYTE>(n % 3);
    definitions[n].fixed.rda = static_cast<DWORD>(150 * n);
  }
  return definitions;
}

// The server given by a name and by its address as well.
sysdata::COMBINED_DETAILS NamedServerAtAnAddress()
{
  sysdata::COMBINED_DETAILS settings = emailtest::SampleSettings();
  const BYTE address[4] = {127, 0, 0, 25};
  std::copy(std::begin(address), std::end(address), settings.details.serverAddress);
  return settings;
}

// In reference order: ordinary logos, from 00002 a large nutrition panel
// (to 00320 its file puts it at its place, reference 10) and from 00330,
// whose logo numbers reach 12, a safe-handling mark, each at a reference of
// its own.
std::vector<logotest::FileLogo> LogosWithMarks(int generation)
{
  std::vector<logotest::FileLogo> logos = {{"header.bmp", 1, 1, tztest::MakeBitmap(40, 20, 1, 1)}};
  if (generation >= gen::k00330)
    logos.push_back({"safe.bmp", 12, 16, tztest::MakeBitmap(16, 16, 1, 4)});
  if (generation >= gen::k00002)
    logos.push_back({"panel.bmp", 99, 4, tztest::MakeBitmap(32, 32, 1, 3)});
  return logos;
}

class UnchangedPageFile : public systemtest::SystemViewTest, public ::testing::WithParamInterface<KindFile> {
protected:
  void SetUp() override
  {
    tztest::ShellTest::SetUp();
    ASSERT_TRUE(m_files.isValid());
    SetEditorsGeneration(GetParam().generation);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    m_system = m_road->State().system;
    ASSERT_NE(m_system, nullptr);
  }

  bool WriteFile(const KindFile& file, const std::string& path)
  {
    switch (file.kind) {
    case 'C': return systemtest::WriteNutrientFile(path, file.generation, FourDefinitions());
    case 'E': return emailtest::WriteAlertFile(path, file.generation, NamedServerAtAnAddress());
    default: return logotest::WriteLogoFile(path, file.generation, LogosWithMarks(file.generation));
    }
  }

  FixedHeaderClock m_clock;
};

TEST_P(UnchangedPageFile, ComesBackAsTheFrontDoorRewritesIt)
{
  const KindFile file = GetParam();
  const std::string path = File("data.dat");
  const std::string expected = File("frontdoor.dat");
  ASSERT_TRUE(WriteFile(file, path));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(path), QString::fromStdString(expected)));
  ASSERT_TRUE(FrontDoorConversion(path, expected, file.generation, std::string(1, file.kind).c_str()));

  ASSERT_EQ(m_road->LoadDataFile(path, false, false), 1) << testing::PrintToString(Messages());
  m_road->SelectEditorPage(file.kind, true);
  EXPECT_FALSE(m_system->IsModified());
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(SameContents(path, expected));
}

std::vector<KindFile> FilesOfEveryGeneration()
{
  std::vector<KindFile> files;
  for (int generation = gen::k00400; generation <= gen::kP7700; ++generation)
    files.push_back({'C', generation});
  for (int generation = gen::kP5000; generation <= gen::kP7700; ++generation)
    files.push_back({'E', generation});
  for (int generation = GetFirstQseriesVersionIndex(); generation <= gen::kP7700; ++generation)
    files.push_back({'L', generation});
  return files;
}

INSTANTIATE_TEST_SUITE_P(Pages, UnchangedPageFile, ::testing::ValuesIn(FilesOfEveryGeneration()),
                         [](const ::testing::TestParamInfo<KindFile>& info) {
                           return std::string(1, info.param.kind) + "index" + std::to_string(info.param.generation);
                         });

} // namespace
