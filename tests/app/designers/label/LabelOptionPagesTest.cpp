// The label form's option pages: the stationery sliders with the store-name
// band of the generation, and the zoom and printer choices with the rule
// of the scale series.
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelOptionPages.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

namespace labeloptionpagestest {

// Looks a control up by the object name the page derives from its id. findChild also gives null
// when the child of that name has another type. The EXPECT only records the failure, so a null
// still reaches the caller.
template <class Control, class Page>
Control* Find(const Page& page, int id)
{
  auto* control = page.template findChild<Control*>(Page::ControlName(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// The tests write profile values such as "Scale Type", which would otherwise carry over into the
// next test, so the settings are cleared on both sides of each one.
class LabelOptionPages : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

TEST_F(LabelOptionPages, TheStoreNameSliderRunsOverTheGenerationsBand)
{
  struct Case {
    int dots;
    int minimum;
    int maximum;
    QString text;
  };
  // Heights count tenths of a millimetre, so 50 shows as 5.0mm. With 0 dots the band shrinks to 0
  // to 0 and the slider shows 0.0mm, although the document still holds 50.
  for (const Case& c : {Case{25, 33, 433, QStringLiteral("5.0mm")}, Case{0, 0, 0, QStringLiteral("0.0mm")}}) {
    SCOPED_TRACE(c.dots);
    CLabelDoc doc;
    doc.SetStoreNameDots(c.dots);
    doc.Settings().storenameHeight = 50;
    CLabelPage2 page(&doc);
    page.OnSetActive();
    auto* slider = Find<QSlider>(page, CLabelPage2::IDC_STORENAME_HEIGHT);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), c.minimum);
    EXPECT_EQ(slider->maximum(), c.maximum);
    EXPECT_EQ(Find<QLabel>(page, CLabelPage2::IDC_STORENAME_TEXT)->text(), c.text);
    // QSlider clamps a value to its range: in the band 0 to 0 the 60 becomes the 0 it already
    // stands at, no change is signalled and the stored 50 stays.
    slider->setValue(60);
    EXPECT_EQ(doc.Settings().storenameHeight, c.dots > 0 ? 60 : 50) << "a band of 0 does not move";
  }
}

TEST_F(LabelOptionPages, ASliderMovedChangesTheStationeryAndAnUnmovedOneNothing)
{
  CLabelDoc doc;
  // Both start values differ from those set in the loop, so each first move is a real change. The
  // 597 must be in place before the page is built, since the width slider's maximum is checked
  // against it.
  doc.Settings().labelWidth = 597;
  doc.Settings().leftMargin = 0;
  CLabelPage2 page(&doc);
  QSignalSpy changed(&page, &CLabelPage2::SettingsChanged);
  struct Case {
    int slider;
    int text;
    int LabelSettings::*member;
    int value;
    QString shown;
  };
  const Case cases[] = {
    {CLabelPage2::IDC_LABEL_WIDTH, CLabelPage2::IDC_LABEL_WIDTH_TEXT, &LabelSettings::labelWidth, 455,
     QStringLiteral("45.5mm")},
    {CLabelPage2::IDC_LEFT_MARGIN, CLabelPage2::IDC_LEFT_MARGIN_TEXT, &LabelSettings::leftMargin, 7,
     QStringLiteral("0.7mm")},
    {CLabelPage2::IDC_LABEL_HEIGHT, CLabelPage2::IDC_LABEL_HEIGHT_TEXT, &LabelSettings::labelHeight, 640,
     QStringLiteral("64.0mm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    changed.clear();
    auto* slider = Find<QSlider>(page, c.slider);
    ASSERT_NE(slider, nullptr);
    slider->setValue(c.value);
    EXPECT_EQ(doc.Settings().*(c.member), c.value);
    EXPECT_EQ(Find<QLabel>(page, c.text)->text(), c.shown);
    EXPECT_EQ(changed.count(), 1);
    slider->setValue(c.value);
    EXPECT_EQ(changed.count(), 1) << "the old position updates nothing";
  }
  // The width setting is 455 by now, yet the maximum is still 597: moving the slider does not
  // narrow its own range.
  EXPECT_EQ(Find<QSlider>(page, CLabelPage2::IDC_LABEL_WIDTH)->maximum(), 597);
  EXPECT_EQ(Find<QSlider>(page, CLabelPage2::IDC_LABEL_HEIGHT)->maximum(), LabelSettings::MaxLabelHeight());
}

TEST_F(LabelOptionPages, ThePrinterFollowsTheScaleSeriesAndTheChoiceIsKept)
{
  struct Case {
    int scaleType;
    int printerType;
    bool qEnabled;
    bool q2Enabled;
  };
  // Series 0 offers both printers and keeps the 1 already held. Series 1 leaves only Q, so a held
  // 1 turns into 0; series 2 leaves only Q2, so a held 0 turns into 1.
  for (const Case& c : {Case{0, 1, true, true}, Case{1, 0, true, false}, Case{2, 1, false, true}}) {
    SCOPED_TRACE(c.scaleType);
    // Written before the document is made, because the document takes its scale type from the
    // profile.
    WriteProfileInt("Settings", "Scale Type", c.scaleType);
    CLabelDoc doc;
    ASSERT_EQ(doc.GetLimits().scaleType, c.scaleType);
    // Held the other way round where the series allows one printer only.
    doc.Settings().printerType = c.scaleType == 2 ? 0 : 1;
    // Building the page is enough to correct a printer the series does not offer; no button is
    // clicked before the setting is checked.
    CLabelPage1 page(&doc);
    auto* q = Find<QRadioButton>(page, CLabelPage1::IDC_Q_SERIES);
    auto* q2 = Find<QRadioButton>(page, CLabelPage1::IDC_Q2_SERIES);
    ASSERT_TRUE(q && q2);
    EXPECT_EQ(doc.Settings().printerType, c.printerType);
    EXPECT_EQ(q2->isChecked(), c.printerType == 1);
    EXPECT_EQ(q->isEnabled(), c.qEnabled);
    EXPECT_EQ(q2->isEnabled(), c.q2Enabled);
  }

  // Back to the series with both buttons enabled, as click() does nothing on a disabled one.
  WriteProfileInt("Settings", "Scale Type", 0);
  CLabelDoc doc;
  CLabelPage1 page(&doc);
  Find<QRadioButton>(page, CLabelPage1::IDC_Q_SERIES)->click();
  EXPECT_EQ(doc.Settings().printerType, 0);
  // The default of -1 tells a stored 0 from an entry that was not written.
  EXPECT_EQ(GetProfileInt("Label Settings", "Printer Type", -1), 0) << "written at once";
}

TEST_F(LabelOptionPages, TheZoomChoiceSetsTheDrawingScale)
{
  CLabelDoc doc;
  CLabelPage1 page(&doc);
  struct Case {
    int id;
    int zoom;
    int unitsPerInch;
  };
  // The zoom is an index, not a factor: 0, 1 and 2 stand for 323, 150 and 100 units per inch.
  for (const Case& c : {Case{CLabelPage1::IDC_MIDVIEW, 1, 150}, Case{CLabelPage1::IDC_FULLVIEW, 2, 100},
                        Case{CLabelPage1::IDC_PREVIEW, 0, 323}}) {
    SCOPED_TRACE(c.id);
    Find<QRadioButton>(page, c.id)->click();
    EXPECT_EQ(doc.Settings().zoom, c.zoom);
    EXPECT_EQ(doc.GetUnitsPerInch(), c.unitsPerInch);
  }
}

} // namespace labeloptionpagestest
