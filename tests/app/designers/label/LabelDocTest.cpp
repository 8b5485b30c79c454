// The label document: label-format files of block, database and XML
// generations opened through the main frame's road, formats deleted and
// saved, the file read back; a save that did not write keeps the document
// modified; the stationery settings with their range rules.
#include "app/designers/label/LabelDoc.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "core/app/AppCore.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/app/designers/label/LabelTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace labeldoctest {

using labeltest::Field;
using labeltest::ReadAll;


std::unique_ptr<CLabel> SampleLabel(BYTE number)
{
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = number;
  label->m_strDescription = "Format " + std::to_string(number);
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  label->m_Fields = {
    Field(1, 10, 300 + number, 400, 250),
    Field(kUsageBarcode, 20, 200, 300, 100, '2', 0, 3),
    Field(kUsageLine, 10, 90, 580, 88, '4', 2),
  };
  return label;
}

// A label's header and its used fields, whatever order the file keeps them in.
std::string Summary(const CLabel& label)
{
  std::ostringstream out;
  out << int(label.m_nNumber) << " '" << label.m_strDescription << "' r" << int(label.m_nRotation) << " w"
      << label.m_nWidth << ":";
  std::vector<std::tuple<int, int, int, int, long, long, long, long>> fields;
  for (const CField& f : label.m_Fields)
    if (f.m_nUsage != 0)
      fields.emplace_back(f.m_nUsage, f.m_nType, f.m_nFont, f.m_nParameter, f.m_rcField.left, f.m_rcField.top,
                          f.m_rcField.right, f.m_rcField.bottom);
  std::sort(fields.begin(), fields.end());
  for (const auto& [u, t, fo, p, l, tp, r, b] : fields)
    out << " [" << u << " " << t << " " << fo << " " << p << " " << l << "," << tp << "," << r << "," << b << "]";
  return out.str();
}

// The file's labels as the converter reads them, by number.
std::map<int, std::string> ReadFormats(const std::string& path)
{
  std::map<int, std::string> formats;
  CFileConvert loader(path, true);
  loader.SuppressDialogs(1);
  EXPECT_EQ(loader.Create("F"), 1) << path << " error " << loader.GetLastError();
  if (FormatBucket* bucket = GetFormatBucket(loader))
    for (const auto& [number, label] : *bucket)
      if (label)
        formats[number] = Summary(*label);
  return formats;
}


struct Generation {
  const char* what;
  int index;
};
const Generation kGenerations[] = {
  {"block file", gen::k00340},
  {"database file", gen::kP5200},
  {"XML file", gen::kP7000},
};

class LabelDocFiles : public roadtest::RoadTest {
protected:
  // The editors started in generation, and a file of it with formats 1, 2
  // and 5 opened from the frame.
  void OpenFile(int generation, const char* name = "labels.fmt")
  {
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
    ASSERT_EQ(EditorVersion(), generation);
    m_path = File(name);
    FormatBucket bucket;
    for (const BYTE number : {1, 2, 5})
      bucket[number] = SampleLabel(number);
    CFileConvert saver(std::string(), m_path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();
    m_original = ReadFormats(m_path);
    ASSERT_EQ(m_original.size(), 3u);
    Load();
  }
  void Load()
  {
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
    m_doc = m_road->State().label;
    ASSERT_NE(m_doc, nullptr);
  }
  std::vector<DWORD> Numbers() const
  {
    std::vector<DWORD> numbers;
    for (const auto& [number, format] : m_doc->Formats())
      numbers.push_back(number);
    return numbers;
  }

  CLabelDoc* m_doc = nullptr;
  std::string m_path;
  std::map<int, std::string> m_original;
};

TEST_F(LabelDocFiles, AFormatDeletedIsSavedAndTheRestComesBackUnchanged)
{
  for (const Generation& g : kGenerations) {
    SCOPED_TRACE(g.what);
    ASSERT_NO_FATAL_FAILURE(OpenFile(g.index));
    EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 2, 5}));
    EXPECT_EQ(m_doc->GetInName(), m_path);
    EXPECT_EQ(m_doc->GetLimits().versionIndex, g.index);
    EXPECT_FALSE(m_doc->IsModified());

    ASSERT_TRUE(m_doc->DeleteFormat(2));
    EXPECT_TRUE(m_doc->IsModified());
    tztest::RecordingPrompt prompt;
    EXPECT_EQ(m_doc->SaveDocument(), 1);
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_FALSE(m_doc->IsModified());

    std::map<int, std::string> expected = m_original;
    expected.erase(2);
    EXPECT_EQ(ReadFormats(m_path), expected);
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 5}));
  }
}

TEST_F(LabelDocFiles, SavingInAnotherGenerationKeepsTheDocumentsFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenFile(gen::kP5200));
  const std::string before = ReadAll(m_path);
  const std::string other = File("other.fmt");
  tztest::RecordingPrompt prompt;
  m_doc->SetInName(other);
  EXPECT_EQ(m_doc->SaveFormatFile(gen::kP7000), other);
  EXPECT_EQ(m_doc->GetInName(), other) << "a save in another generation does not rename";
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(ReadAll(other).rfind("<?xml", 0), 0u) << "written as an XML file";
  // The generation step owns what the target makes of each field; the
  // formats are all there.
  std::vector<int> numbers;
  for (const auto& [number, summary] : ReadFormats(other))
    numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(ReadAll(m_path), before);
}

TEST_F(LabelDocFiles, DeletingTheLastFormatSavesAnEmptySetWhereTheGenerationHoldsOne)
{
  for (const Generation& g : kGenerations) {
    SCOPED_TRACE(g.what);
    ASSERT_NO_FATAL_FAILURE(OpenFile(g.index));
    for (const DWORD number : {1, 2, 5})
      ASSERT_TRUE(m_doc->DeleteFormat(number));
    EXPECT_TRUE(m_doc->IsModified()) << "an empty set is still to be saved";
    const std::string before = ReadAll(m_path);
    tztest::RecordingPrompt prompt;
    const bool block = g.index <= gen::k00400;
    EXPECT_EQ(m_doc->SaveDocument(), block ? 0 : 1);
    if (block) {
      // Said plainly; the file and the mark stay.
      ASSERT_EQ(prompt.Calls().size(), 1u);
      EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "emptyLabelSetBlockFile", 5533));
      EXPECT_TRUE(m_doc->IsModified());
      EXPECT_EQ(ReadAll(m_path), before);
      // The next generation's session starts without the question.
      m_doc->SetModifiedFlag(FALSE);
    } else {
      EXPECT_TRUE(prompt.Calls().empty());
      EXPECT_FALSE(m_doc->IsModified());
      EXPECT_TRUE(ReadFormats(m_path).empty());
      ASSERT_NO_FATAL_FAILURE(Load());
      EXPECT_TRUE(m_doc->Formats().empty());
    }
  }
}

TEST_F(LabelDocFiles, ASaveThatWroteNothingKeepsTheDocumentModified)
{
  ASSERT_NO_FATAL_FAILURE(OpenFile(gen::kP7000));
  ASSERT_TRUE(m_doc->DeleteFormat(5));
  {
    SCOPED_TRACE("no folder to write in");
    tztest::RecordingPrompt prompt;
    const std::string nowhere = File("missing/labels.fmt");
    m_doc->SetInName(nowhere);
    EXPECT_EQ(m_doc->SaveDocument(), 0);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_FALSE(prompt.Calls().empty()) << "the failure is shown";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(nowhere)));
  }
  {
    // Without a file the file manager asks where the formats go.
    SCOPED_TRACE("the file manager cancelled");
    m_doc->SetInName(std::string());
    int result = -1;
    {
      roadtest::ModalScript script({roadtest::Cancel()});
      result = m_doc->SaveDocument();
      EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(result, TZ_IDCANCEL);
    EXPECT_TRUE(m_doc->IsModified());
  }
  EXPECT_EQ(ReadFormats(m_path), m_original) << "the old file is untouched";
}

TEST_F(LabelDocFiles, TheStationerySettingsAreReadWithTheirLimitsAndWrittenBack)
{
  struct Case {
    const char* value;
    int stored;
    int LabelSettings::*member;
    int read;
  };
  const Case cases[] = {
    {"Left Margin", 598, &LabelSettings::leftMargin, 0},
    {"Left Margin", -1, &LabelSettings::leftMargin, 0},
    {"Left Margin", 597, &LabelSettings::leftMargin, 597},
    {"Label Width", 800, &LabelSettings::labelWidth, 597},
    {"Label Width", 400, &LabelSettings::labelWidth, 400},
    {"Preview Magnification", 7, &LabelSettings::previewMagnification, 6},
    {"Preview Magnification", -1, &LabelSettings::previewMagnification, 6},
    {"Preview Magnification", 3, &LabelSettings::previewMagnification, 3},
    {"Storename Height", -5, &LabelSettings::storenameHeight, 33},
    {"Storename Height", 100, &LabelSettings::storenameHeight, 100},
    {"Label Height", 100000, &LabelSettings::labelHeight, LabelSettings::MaxLabelHeight()},
    {"Label Height", 700, &LabelSettings::labelHeight, 700},
    {"Printer Type", 0, &LabelSettings::printerType, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.stored));
    WriteProfileInt("Label Settings", c.value, c.stored);
    EXPECT_EQ(LabelSettings::Read(CLabelDoc::kStoreNameDots).*(c.member), c.read);
  }

  // What the pages changed goes back when the document goes.
  {
    CLabelDoc doc;
    doc.Settings().leftMargin = 12;
    doc.Settings().labelWidth = 500;
    doc.Settings().labelHeight = 640;
    doc.Settings().storenameHeight = 40;
    doc.Settings().previewMagnification = 2;
    doc.Settings().printerType = 0;
  }
  const LabelSettings read = LabelSettings::Read(CLabelDoc::kStoreNameDots);
  EXPECT_EQ(read.leftMargin, 12);
  EXPECT_EQ(read.labelWidth, 500);
  EXPECT_EQ(read.labelHeight, 640);
  EXPECT_EQ(read.storenameHeight, 40);
  EXPECT_EQ(read.previewMagnification, 2);
  EXPECT_EQ(read.printerType, 0);
}

} // namespace labeldoctest
