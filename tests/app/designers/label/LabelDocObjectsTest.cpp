// The label document's objects: added up to the field limit, removed,
// found, cleaned out of a format, kept inside the label and out of the
// store-name band, overlaps warned of; default formats and the bucket.
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/LabelDoc.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/designers/label/FakeToolHost.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace labeldocobjectstest {

using labeltest::DocWithFormat;

TEST(LabelDocObjects, AddObjectRefusesBeyondTheFieldLimit)
{
  tztest::RecordingPrompt prompt;
  DocWithFormat m;
  const std::size_t limit = static_cast<std::size_t>(m.doc.GetLimits().maxLabelFields);
  ASSERT_GT(limit, 0u);
  for (std::size_t n = 0; n < limit; ++n)
    ASSERT_NE(m.Add(CRect(0, 0, 10, 10)), nullptr);
  EXPECT_TRUE(m.doc.IsModified());
  EXPECT_EQ(m.format.m_changed, 1);
  EXPECT_EQ(m.doc.Objects().front()->GetDocument(), &m.doc);
  EXPECT_TRUE(prompt.Calls().empty());

  EXPECT_EQ(m.Add(CRect(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(m.doc.Objects().size(), limit);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "maxFields", 5506));
  EXPECT_EQ(m.host.m_cancelled, 1);

  // Nothing to add to without a current format.
  m.doc.SetCurFormat(nullptr);
  EXPECT_EQ(m.Add(CRect(0, 0, 10, 10)), nullptr);
}

TEST(LabelDocObjects, RemoveHandsTheObjectBackAndDropsItFromTheSelection)
{
  DocWithFormat m;
  CDrawRect* a = m.Add(CRect(0, 0, 10, 10));
  CDrawRect* b = m.Add(CRect(20, 0, 30, 10));
  m.host.m_selection = {a, b};
  m.doc.SetModifiedFlag(FALSE);
  m.format.m_changed = 0;

  std::unique_ptr<CDrawRect> removed = m.doc.RemoveObject(a);
  EXPECT_EQ(removed.get(), a);
  EXPECT_EQ(m.doc.Objects(), std::vector<CDrawRect*>{b});
  EXPECT_EQ(m.host.m_selection, std::vector<CDrawRect*>{b});
  EXPECT_TRUE(m.doc.IsModified());
  EXPECT_EQ(m.format.m_changed, 1);

  // One the format does not hold stays with its owner.
  EXPECT_EQ(m.doc.RemoveObject(removed.get()), nullptr);
}

TEST(LabelDocObjects, ObjectAtIsTheFirstInListOrder)
{
  DocWithFormat m;
  CDrawRect* under = m.Add(CRect(0, 0, 100, 100));
  CDrawRect* over = m.Add(CRect(50, 50, 150, 150));
  CDrawRect* line = m.Add(CRect(0, 300, 200, 300), 26);
  line->SetShape(CDrawRect::kLine);
  struct Case {
    QPoint at;
    CDrawRect* found;
  };
  const Case cases[] = {{{75, 75}, under}, {{120, 120}, over},  {{100, 100}, over},  {{99, 99}, under},
                        {{160, 10}, nullptr}, {{60, 300}, line}, {{60, 299}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
    EXPECT_EQ(m.doc.ObjectAt(c.at), c.found);
  }
}

TEST(LabelDocObjects, CleanFormatDropsWhatCannotPrintAndMendsWidths)
{
  DocWithFormat m;
  const CRect extent = m.format.GetExtent();
  struct Case {
    const char* name;
    BYTE usage;
    CRect position;
    BYTE font;
    bool kept;
    CRect after;
    BYTE fontAfter;
  };
  const Case cases[] = {
    {"inside", 1, {10, 10, 100, 100}, 'D', true, {10, 10, 100, 100}, 'D'},
    {"partly outside is clipped", 1, {extent.right - 20, 10, extent.right + 50, 100}, 'D', true,
     {extent.right - 20, 10, extent.right, 100}, 'D'},
    {"wholly outside", 1, {extent.right + 10, 10, extent.right + 50, 100}, 'D', false, {}, 0},
    {"too small", 1, {10, 10, 15, 100}, 'D', false, {}, 0},
    {"a thin box", 27, {10, 10, 200, 14}, 5, true, {10, 10, 200, 14}, 5},
    {"a line without width", 26, {10, 50, 200, 50}, 0, true, {10, 50, 200, 50}, 2},
    {"a box with a negative width", 27, {10, 10, 200, 100}, 0x90, true, {10, 10, 200, 100}, 2},
    {"a barcode keeps the font byte a file gave it", 10, {10, 10, 200, 100}, '1', true, {10, 10, 200, 100}, '1'},
    {"a line of no length", 26, {10, 50, 10, 50}, 2, false, {}, 0},
  };
  for (const Case& c : cases) {
    auto object = std::make_unique<CDrawRect>(c.position, c.font);
    object->m_field.m_nUsage = c.usage;
    m.format.m_objects.push_back(std::move(object));
  }
  std::vector<CDrawRect*> all = m.doc.Objects();
  m.host.m_selection = all;
  m.doc.CleanFormat(m.format, &m.host);

  std::vector<CDrawRect*> kept = m.doc.Objects();
  std::size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.kept)
      continue;
    ASSERT_LT(at, kept.size());
    EXPECT_EQ(kept[at]->m_position, c.after);
    EXPECT_EQ(kept[at]->m_field.m_nFont, c.fontAfter);
    ++at;
  }
  EXPECT_EQ(at, kept.size());
  // What left the format left the selection.
  EXPECT_EQ(m.host.m_selection, kept);
}

TEST(LabelDocObjects, TheStoreNameBandOfEachRotation)
{
  DocWithFormat m;
  m.doc.SetStoreNameDots(30);          // 40 units from the generation
  m.doc.Settings().storenameHeight = 50; // and 50 from the setting
  const CRect extent(0, 0, 597, 800);
  struct Case {
    int rotation;
    bool fromSetting;
    CRect band;
  };
  const Case cases[] = {
    {0, false, {1, 0, 597, 43}},   {0, true, {1, 0, 597, 53}},    {1, false, {1, 0, 42, 798}},
    {1, true, {1, 0, 52, 798}},    {2, false, {1, 764, 597, 798}}, {2, true, {1, 754, 597, 798}},
    {3, false, {557, 0, 597, 798}}, {3, true, {547, 0, 597, 798}}, {9, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rotation) + (c.fromSetting ? " setting" : " generation"));
    EXPECT_EQ(m.doc.StoreNameBand(extent, c.rotation, c.fromSetting), c.band);
  }
  // No height: the band ends at the label's edge.
  m.doc.Settings().storenameHeight = 0;
  EXPECT_EQ(m.doc.StoreNameBand(extent, 0, true), CRect(1, 0, 597, 0));
  EXPECT_EQ(m.doc.StoreNameBand(extent, 1, true), CRect(1, 0, 0, 798));
  // Without a rotation given, the current format's.
  m.format.SetOrientation(2);
  EXPECT_EQ(m.doc.StoreNameBand(extent, false), CRect(1, 764, 597, 798));
}

TEST(LabelDocObjects, PushOutOfBandMovesWithoutResizing)
{
  struct Case {
    int rotation;
    CRect band;
    CRect rect;
    BOOL moved;
    CRect after;
  };
  const Case cases[] = {
    {0, {1, 0, 597, 43}, {10, 20, 110, 70}, TRUE, {10, 42, 110, 92}},
    {0, {1, 0, 597, 43}, {10, 43, 110, 70}, FALSE, {10, 43, 110, 70}},
    {1, {1, 0, 42, 798}, {30, 20, 80, 70}, TRUE, {41, 20, 91, 70}},
    {2, {1, 764, 597, 798}, {10, 700, 110, 780}, TRUE, {10, 685, 110, 765}},
    {3, {557, 0, 597, 798}, {500, 20, 560, 70}, TRUE, {496, 20, 556, 70}},
    {3, {557, 0, 597, 798}, {500, 20, 557, 70}, FALSE, {500, 20, 557, 70}},
    {7, {1, 0, 597, 43}, {10, 20, 110, 70}, FALSE, {10, 20, 110, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rotation) + " " + std::to_string(c.rect.left));
    CRect r = c.rect;
    EXPECT_EQ(CLabelDoc::PushOutOfBand(c.band, &r, c.rotation), c.moved);
    EXPECT_EQ(r, c.after);
  }
}

TEST(LabelDocObjects, KeepSelectionInBoundsClipsAndPushesAllButLogos)
{
  DocWithFormat m;
  m.doc.SetStoreNameDots(30); // band (1, 0, right, 43) upright
  const CRect extent = m.format.GetExtent();
  CDrawRect* inBand = m.Add(CRect(100, 10, 200, 60));
  CDrawRect* logo = m.Add(CRect(300, 10, 400, 60), 21);
  CDrawRect* over = m.Add(CRect(extent.right - 50, 100, extent.right + 40, 200));
  CDrawRect* fine = m.Add(CRect(100, 300, 200, 400));
  CDrawRect* unselected = m.Add(CRect(100, 5, 200, 30));

  m.host.m_selection = {fine};
  EXPECT_FALSE(m.doc.KeepSelectionInBounds());
  EXPECT_EQ(fine->m_position, CRect(100, 300, 200, 400));

  m.host.m_selection = {inBand, logo, over, fine};
  EXPECT_TRUE(m.doc.KeepSelectionInBounds());
  EXPECT_EQ(inBand->m_position, CRect(100, 42, 200, 92));
  EXPECT_EQ(logo->m_position, CRect(300, 10, 400, 60));
  EXPECT_EQ(over->m_position, CRect(extent.right - 50, 100, extent.right, 200));
  EXPECT_EQ(unselected->m_position, CRect(100, 5, 200, 30));

  // A generation without a store name has no band.
  m.doc.SetStoreNameDots(0);
  m.host.m_selection = {unselected};
  EXPECT_FALSE(m.doc.KeepSelectionInBounds());
}

TEST(LabelDocObjects, WarnIfOverlapWarnsOfOneSelectedFieldOverAnother)
{
  tztest::RecordingPrompt prompt;
  DocWithFormat m;
  CDrawRect* a = m.Add(CRect(0, 0, 100, 100));
  CDrawRect* b = m.Add(CRect(90, 90, 200, 200));
  CDrawRect* c = m.Add(CRect(300, 300, 400, 400));
  struct Case {
    const char* name;
    int settingOff;
    std::vector<CDrawRect*> selection;
    BOOL warned;
  };
  const Case cases[] = {
    {"one over another", 0, {a}, 1},
    {"one alone", 0, {c}, 0},
    {"two selected", 0, {a, b}, 0},
    {"nothing selected", 0, {}, 0},
    {"warning turned off", 1, {a}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WriteProfileInt("Label Settings", "Overlap Warning", k.settingOff);
    m.host.m_selection = k.selection;
    const std::size_t before = prompt.Calls().size();
    EXPECT_EQ(m.doc.WarnIfOverlap(), k.warned);
    EXPECT_EQ(prompt.Calls().size() - before, k.warned ? 1u : 0u);
  }
  WriteProfileInt("Label Settings", "Overlap Warning", 0);
}

// A pane that records what the document told it.
class RecordingPane : public QWidget, public CLabelPane {
public:
  void OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate& update) override
  {
    m_heard.push_back({sender, hint, update.object});
  }
  struct Heard {
    QWidget* sender;
    LPARAM hint;
    const CDrawRect* object;
  };
  std::vector<Heard> m_heard;
};

TEST(LabelDocObjects, PanesHearOfChangesButTheOneThatMadeThem)
{
  DocWithFormat m;
  RecordingPane first, second;
  QWidget plain;
  m.doc.AddView(&first);
  m.doc.AddView(&plain);
  m.doc.AddView(&second);

  m.doc.UpdateAllViews(&first, labelhint::kObjects);
  EXPECT_TRUE(first.m_heard.empty());
  ASSERT_EQ(second.m_heard.size(), 1u);
  EXPECT_EQ(second.m_heard[0].sender, &first);
  EXPECT_EQ(second.m_heard[0].hint, labelhint::kObjects);

  // An object's change goes to every pane with the object.
  CDrawRect* a = m.Add(CRect(0, 0, 50, 50));
  a->SetFillBrush(stockbrush::kNull);
  ASSERT_EQ(first.m_heard.size(), 1u);
  EXPECT_EQ(first.m_heard[0].hint, labelhint::kObject);
  EXPECT_EQ(first.m_heard[0].object, a);

  // The extent before printing: told only when it differed.
  m.doc.SetFormatExtent(1, 1);
  m.doc.SyncFormatExtent();
  EXPECT_EQ(m.doc.GetFormatWidth(), m.format.GetExtent().Width());
  EXPECT_EQ(m.doc.GetFormatHeight(), m.format.GetExtent().Height());
  ASSERT_EQ(first.m_heard.size(), 2u);
  EXPECT_EQ(first.m_heard[1].hint, labelhint::kAll);
  m.doc.SyncFormatExtent();
  EXPECT_EQ(first.m_heard.size(), 2u);
  m.doc.RemoveView(&first);
  m.doc.RemoveView(&plain);
  m.doc.RemoveView(&second);
}

TEST(LabelDocObjects, DefaultFormatsReplaceTheFormatsOnlyWhenTheUserAgrees)
{
  tztest::RecordingPrompt prompt;
  DocWithFormat m;
  m.doc.SetModifiedFlag(TRUE);
  prompt.Answer(TZ_IDNO);
  EXPECT_FALSE(m.doc.LoadDefaultFormats());
  EXPECT_EQ(m.doc.GetCurFormat(), &m.format);
  EXPECT_TRUE(m.doc.Formats().empty());
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls()[0].flags & TZ_MB_DEFBUTTON2, 0u);

  prompt.Answer(TZ_IDYES);
  ASSERT_TRUE(m.doc.LoadDefaultFormats());
  EXPECT_FALSE(m.doc.IsModified());
  EXPECT_EQ(m.doc.Formats().size(), static_cast<std::size_t>(m.doc.GetLimits().maxLabelFormat + 1));
  EXPECT_EQ(m.doc.GetCurFormat(), m.doc.FindFormat(0));
  std::size_t fields = 0;
  for (const auto& [number, format] : m.doc.Formats())
    for (const std::unique_ptr<CDrawObj>& object : format->m_objects) {
      const CDrawRect* field = AsDrawRect(object.get());
      ASSERT_NE(field, nullptr);
      ++fields;
      EXPECT_EQ(field->GetDocument(), &m.doc);
      const BYTE usage = field->m_field.m_nUsage;
      const int shape = usage == kUsageLine  ? CDrawRect::kLine
                        : usage == kUsageBox ? CDrawRect::kHollowRectangle
                        : usage == kUsageLogo ? CDrawRect::kLogoRectangle
                                              : CDrawRect::kRectangle;
      EXPECT_EQ(field->GetShape(), shape);
      EXPECT_EQ(field->m_minWidth, usage == kUsageLine ? 1 : 8);
    }
  EXPECT_GT(fields, 0u);
  m.doc.SetCurFormat(nullptr);
}

TEST(LabelDocObjects, TheCurrentFormatGoesWithItsFormat)
{
  tztest::RecordingPrompt prompt;
  DocWithFormat m;
  ASSERT_TRUE(m.doc.LoadDefaultFormats());
  m.doc.SetCurFormat(m.doc.FindFormat(1));
  ASSERT_NE(m.doc.GetCurFormat(), nullptr);
  EXPECT_EQ(m.doc.GetFormatWidth(), m.doc.FindFormat(1)->GetExtent().Width());
  ASSERT_TRUE(m.doc.DeleteFormat(0));
  EXPECT_EQ(m.doc.GetCurFormat(), m.doc.FindFormat(1));
  ASSERT_TRUE(m.doc.DeleteFormat(1));
  EXPECT_EQ(m.doc.GetCurFormat(), nullptr);
  EXPECT_TRUE(m.doc.Objects().empty());
  EXPECT_EQ(m.doc.ObjectAt(QPoint(10, 10)), nullptr);

  m.doc.SetCurFormat(m.doc.FindFormat(2));
  m.doc.ResetContents();
  EXPECT_EQ(m.doc.GetCurFormat(), nullptr);
}

TEST(LabelDocObjects, TheStatusTextNamesTheFile)
{
  DocWithFormat m;
  m.doc.UpdateStatusText("Format 1");
  EXPECT_EQ(m.doc.GetStatusText(), "Format 1");
  m.doc.SetInName("/data/labels.fmt");
  m.doc.UpdateStatusText("Format 1");
  EXPECT_EQ(m.doc.GetStatusText(), "Format 1 - [/data/labels.fmt]");
}

TEST(LabelDocObjects, TheBucketTakesCleanedFormatsAndClearsTheirChanges)
{
  DocWithFormat m;
  m.Add(CRect(10, 10, 100, 100));
  auto tiny = std::make_unique<CDrawRect>(CRect(10, 200, 12, 300), BYTE{'D'});
  tiny->m_field.m_nUsage = 1;
  m.format.m_objects.push_back(std::move(tiny));
  m.format.m_changed = 1;
  FormatBucket bucket;
  EXPECT_EQ(m.doc.BuildFormatBucket({&m.format}, bucket), 1);
  EXPECT_EQ(m.format.m_changed, 0);
  ASSERT_EQ(bucket.count(1), 1u);
  EXPECT_EQ(bucket[1]->m_Fields.size(), 1u);
  EXPECT_EQ(m.format.m_objects.size(), 1u);
}

// ---- A file opened from the frame and saved -------------------------------------------

class LabelDocObjectFiles : public roadtest::RoadTest {};

TEST_F(LabelDocObjectFiles, LoadedFieldsAreDrawingObjectsAndTheSaveWritesThemCleaned)
{
  const int generation = gen::k00340;
  WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  const std::string path = File("objects.fmt");
  {
    auto label = std::make_unique<CLabel>();
    label->m_nNumber = 3;
    label->m_strDescription = "Objects";
    label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
    label->m_Fields = {
      labeltest::Field(1, 10, 300, 400, 250),
      labeltest::Field(kUsageBarcode, 20, 200, 300, 120, '2', 0),
      labeltest::Field(kUsageLine, 10, 90, 580, 88, '4', 2),
      labeltest::Field(kUsageBox, 10, 80, 580, 20, '4', 3),
      labeltest::Field(kUsageLogo, 420, 300, 500, 220, '3', 0, 1),
    };
    FormatBucket bucket;
    bucket[3] = std::move(label);
    CFileConvert saver(std::string(), path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();
  }
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0), 1);
  CLabelDoc* doc = m_road->State().label;
  ASSERT_NE(doc, nullptr);
  CDesignerFormat* format = doc->FindFormat(3);
  ASSERT_NE(format, nullptr);
  ASSERT_EQ(format->m_objects.size(), 5u);
  std::map<BYTE, int> shapes;
  for (const std::unique_ptr<CDrawObj>& object : format->m_objects) {
    const CDrawRect* field = AsDrawRect(object.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetDocument(), doc);
    EXPECT_EQ(field->m_minWidth, field->m_field.m_nUsage == kUsageLine ? 1 : 8);
    shapes[field->m_field.m_nUsage] = field->GetShape();
  }
  EXPECT_EQ(shapes[kUsageLine], CDrawRect::kLine);
  EXPECT_EQ(shapes[kUsageBox], CDrawRect::kHollowRectangle);
  EXPECT_EQ(shapes[kUsageLogo], CDrawRect::kLogoRectangle);
  EXPECT_EQ(shapes[kUsageBarcode], CDrawRect::kRectangle);

  // A field dragged off the label does not reach the file.
  auto off = std::make_unique<CDrawRect>(CRect(900, 100, 990, 150), BYTE{'D'});
  off->m_field.m_nUsage = 5;
  format->m_objects.push_back(std::move(off));
  doc->SetModifiedFlag(TRUE);
  tztest::RecordingPrompt prompt;
  ASSERT_EQ(doc->SaveDocument(), 1);
  EXPECT_TRUE(prompt.Calls().empty());

  CFileConvert loader(path, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("F"), 1);
  FormatBucket* bucket = GetFormatBucket(loader);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->count(3), 1u);
  std::vector<BYTE> usages;
  for (const CField& field : bucket->at(3)->m_Fields)
    if (field.m_nUsage != 0)
      usages.push_back(field.m_nUsage);
  std::sort(usages.begin(), usages.end());
  EXPECT_EQ(usages, (std::vector<BYTE>{1, kUsageBarcode, kUsageLogo, kUsageLine, kUsageBox}));
  // The format the designer holds lost it too.
  EXPECT_EQ(format->m_objects.size(), 5u);
}

} // namespace labeldocobjectstest
