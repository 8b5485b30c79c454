// A label-format file of every generation opened through the main frame's
// road and saved, unchanged, by the designer's document: in its own
// generation it is the same file, in a neighbouring one the file the front
// door's conversion makes of it; and a file the designer wrote, opened and
// saved again, is the same file.
#include "app/designers/label/LabelDoc.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/Generations.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/FormatFamily.h"
#include "core/datafile/DCUFile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/FixedHeaderClock.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace labelunchangedtest {

using labeltest::Field;
using labeltest::ReadAll;

// Formats as a scale leaves them: fields in an order of its own (the
// designer's usage order would print 5 and 11 among the first), barcodes
// with no font and with font '1', lines and boxes of width 2, a blank
// record between fields, text2 (which 00001 does not print), text4 and the
// third price symbols (which older generations blank), a nutrition panel
// and a custom logo; and a turned format in the designer's own order with
// a box whose type does not make its width a number.
FormatBucket SourceFormats()
{
  FormatBucket bucket;
  auto own = std::make_unique<CLabel>();
  own->m_nNumber = 1;
  own->m_strDescription = "Own order";
  own->m_nHeaderByte = 3;
  own->m_dwHeaderValue1 = 11;
  own->m_dwHeaderValue2 = 22;
  own->SetLabelRect(static_cast<LONG>(::kLabelWidth), CLabel::MaxLabelLength());
  own->m_Fields = {
    Field(1, 10, 700, 400, 650),
    Field(2, 10, 640, 400, 600),
    Field(9, 300, 590, 590, 540),
    CField(),
    Field(kUsageBarcode, 20, 500, 300, 400, '2', 0, 3),
    Field(kUsageLine, 10, 390, 580, 388, '4', 2),
    Field(kUsageBox, 5, 380, 590, 300, '4', 2),
    Field(5, 10, 290, 200, 250),
    Field(11, 210, 290, 400, 250, '1', 'B', 2),
    Field(74, 10, 240, 200, 200),
    Field(31, 210, 240, 300, 200),
    Field(kUsageBarcode, 310, 240, 590, 150, '2', '1', 1),
    Field(kUsageLogo, 10, 140, 200, 40, '3', 0, kLargePanelLogo),
    Field(kUsageLogo, 210, 140, 400, 40, '3', 0, 5),
  };
  bucket[1] = std::move(own);

  auto turned = std::make_unique<CLabel>();
  turned->m_nNumber = 7;
  turned->m_strDescription = "Turned";
  turned->m_nRotation = 1;
  turned->SetLabelRect(static_cast<LONG>(::kLabelWidth), CLabel::MaxLabelLength());
  turned->m_Fields = {
    Field(1, 10, 500, 700, 450),
    Field(4, 10, 440, 300, 400),
    Field(7, 310, 440, 600, 400),
    Field(kUsageBarcode, 10, 390, 600, 300, '2', 0, 2),
    Field(kUsageBox, 5, 590, 780, 5, '1', 2),
  };
  bucket[7] = std::move(turned);
  return bucket;
}

// The formats in a file of the generation as its family writes them, with
// none of the repairs the editors' formats get.
bool WriteAsAScale(const std::string& path, int generation)
{
  std::unique_ptr<CConv_00001> converter = CreateConverter(generation);
  if (!converter)
    return false;
  converter->Initialise(generation, 0, 0, 0, CConv_00001::kAllDataKinds);
  converter->SetHeaderParamsAll('F', 0, generation);
  converter->SetOutputParamsAll('N', nullptr, 0);
  auto* formats = dynamic_cast<CFMT_00001*>(converter->GetFormatBaseClass());
  if (formats == nullptr)
    return false;
  formats->Formats() = SourceFormats();
  return converter->OpenFileToSaveTo(path.c_str(), 'F', nullptr, 0) == 1;
}

// The generations of one storage, each file saved in its own and in the
// generations on either side.
struct Storage {
  const char* what;
  int first;
  int last;
};

class LabelUnchangedSave : public roadtest::RoadTest, public ::testing::WithParamInterface<Storage> {
protected:
  tztest::FixedHeaderClock m_clock;

  // in converted by the front door to target as out.
  static bool Convert(const std::string& in, const std::string& out, int target)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int done = facade.Create(0, "F");
    EXPECT_EQ(done, 1) << in << " to " << target << " error " << facade.GetLastError();
    return done == 1;
  }

  // The set in every generation from first to last: written at P5200, then
  // stepped one generation at a time by the front door, up and down.
  void WriteSet(int first, int last)
  {
    m_set.assign(static_cast<std::size_t>(GetMaxVersionIndex() + 1), std::string());
    m_set[gen::kP5200] = Name("set", gen::kP5200);
    ASSERT_TRUE(WriteAsAScale(m_set[gen::kP5200], gen::kP5200));
    for (int g = gen::kP5200 + 1; g <= last; ++g) {
      m_set[g] = Name("set", g);
      ASSERT_TRUE(Convert(m_set[g - 1], m_set[g], g));
    }
    for (int g = gen::kP5200 - 1; g >= first; --g) {
      m_set[g] = Name("set", g);
      ASSERT_TRUE(Convert(m_set[g + 1], m_set[g], g));
    }
  }

  // The front door's conversion of the set's file of generation to target.
  std::string FrontDoor(int generation, int target)
  {
    // Away from P5200 the set's file is that conversion already.
    if (std::abs(target - gen::kP5200) > std::abs(generation - gen::kP5200))
      return m_set[target];
    const std::string door = Name("door", generation, target);
    EXPECT_TRUE(Convert(m_set[generation], door, target));
    return door;
  }

  // The file opened from the frame, with the editors at their default (the
  // newest generation): the designer takes it in its own generation.
  CLabelDoc* Open(int generation, const std::string& path)
  {
    EXPECT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
    EXPECT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0), 1);
    CLabelDoc* doc = m_road->State().label;
    if (doc == nullptr || doc->GetLimits().versionIndex != generation) {
      ADD_FAILURE() << path << " did not open in its own generation " << generation;
      return nullptr;
    }
    EXPECT_NE(doc->FindFormat(1), nullptr) << path;
    EXPECT_NE(doc->FindFormat(7), nullptr) << path;
    return doc;
  }

  // The document saved in generation as path: as the Save command saves it
  // to its own file in its own generation, else as the document writes a
  // file of another.
  static void Save(CLabelDoc& doc, const std::string& path, int generation)
  {
    tztest::RecordingPrompt prompt;
    if (path == doc.GetInName() && generation == doc.GetLimits().versionIndex)
      EXPECT_EQ(doc.SaveDocument(), 1);
    else
      EXPECT_EQ(doc.WriteFormatFile(path, doc.ListedFormats(), generation), 0);
    EXPECT_TRUE(prompt.Calls().empty());
  }

  std::string Name(const char* what, int generation, int target = -1) const
  {
    std::string name = std::string(what) + "." + std::to_string(generation);
    if (target >= 0)
      name += "." + std::to_string(target);
    return File(name.c_str());
  }

  std::vector<std::string> m_set;
};

TEST_P(LabelUnchangedSave, ComesBackAndGoesToItsNeighboursAsTheFrontDoorTakesIt)
{
  const Storage& storage = GetParam();
  const int first = std::max(storage.first - 1, gen::k00001);
  const int last = std::min(storage.last + 1, GetLastQseriesVersionIndex());
  ASSERT_NO_FATAL_FAILURE(WriteSet(first, last));

  struct Round {
    const char* what;
    int step;
  };
  const Round rounds[] = {
    {"saved in its own generation", 0},
    {"saved to the generation before", -1},
    {"saved to the generation after", +1},
  };
  // The files the designer wrote that the set does not hold.
  std::vector<std::pair<int, std::string>> written;
  for (int g = storage.first; g <= storage.last; ++g) {
    SCOPED_TRACE(GetAVersionShort(g, VERTYPE_PROTOCOL));
    const std::string source = ReadAll(m_set[g]);
    CLabelDoc* doc = Open(g, m_set[g]);
    ASSERT_NE(doc, nullptr);
    for (const Round& round : rounds) {
      const int target = g + round.step;
      if (target < first || target > last)
        continue;
      SCOPED_TRACE(round.what);
      if (round.step == 0) {
        Save(*doc, m_set[g], g);
        EXPECT_TRUE(ReadAll(m_set[g]) == source) << m_set[g] << " changed";
        continue;
      }
      const std::string saved = Name("saved", g, target);
      Save(*doc, saved, target);
      const std::string door = FrontDoor(g, target);
      const std::string bytes = ReadAll(saved);
      EXPECT_TRUE(bytes == ReadAll(door)) << saved << " and " << door << " differ";
      if (bytes != ReadAll(m_set[target]))
        written.emplace_back(target, saved);
    }
  }
  // A file the designer wrote, opened and saved again.
  for (const auto& [g, path] : written) {
    SCOPED_TRACE("the designer's own " + path);
    const std::string before = ReadAll(path);
    CLabelDoc* doc = Open(g, path);
    ASSERT_NE(doc, nullptr);
    Save(*doc, path, g);
    EXPECT_TRUE(ReadAll(path) == before) << path << " changed";
  }
}

const Storage kStorages[] = {
  {"BlockFiles", gen::k00001, gen::k00400},
  {"DatabaseFiles", gen::kP4000, gen::kP6400},
  {"XmlFiles", gen::kP7000, gen::kP7700},
};
INSTANTIATE_TEST_SUITE_P(EveryGeneration, LabelUnchangedSave, ::testing::ValuesIn(kStorages),
                         [](const ::testing::TestParamInfo<Storage>& info) { return std::string(info.param.what); });

} // namespace labelunchangedtest
