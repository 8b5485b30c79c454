// The traceability page from its window, over real PLU files opened through
// the main frame's road: which controls each generation's limits enable, the
// ranges they give, every field edited and found again in the saved file,
// and no changed mark without an edit.
#include "app/editors/product/PLUTraceSelect.h"
#include "controls/widgets/InfoWnd.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/EditLimits.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QCheckBox>
#include <QTest>

using namespace producttest;

namespace {

constexpr ULONGLONG kKey = 42;

class PLUTraceSelectTest : public productpagetest::ProductPageFixture<CPLUTraceSelect> {
protected:
  PLUTraceSelectTest() : ProductPageFixture(CProductFormView::kTracePages) {}

  void SetUp() override
  {
    ProductPageFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_view->GetGroup(CProductFormView::kTracePages).size(), 1u);
  }

  // The sample products as a file of generation, opened from the frame.
  void Open(int generation) { OpenFile("products.plu", generation); }
  // The file opened again (the weight question answered when it is asked).
  void Reload(int generation = -1) { LoadFile(generation < 0 ? EditorVersion() : generation); }
  void UseLimits(int chain, int action)
  {
    EDIT_LIMITS limits = ComputeEditLimits(chain, action);
    limits.versionIndex = m_product->GetEditLimits().versionIndex;
    limits.scaleType = m_product->GetEditLimits().scaleType;
    m_product->SetEditLimits(limits);
    m_view->UpdatePageLimits();
  }

  // The record page's traceability switch, as the record page sets it.
  void TraceOn(bool on) { m_product->GetRecord(kKey)->values.TraceOn = on ? 1 : 0; }

  // The page on screen for the current record, as the record page offers it.
  void ShowPage()
  {
    m_view->ShowTracePages(TRUE);
    ShowPageFromItsInfo();
  }

  void Type(int id, long value)
  {
    CIntegerEdit* edit = m_page->Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->isEnabled()) << id;
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(value));
  }
  void Click(int id)
  {
    QCheckBox* box = m_page->Check(id);
    ASSERT_NE(box, nullptr) << id;
    ASSERT_TRUE(box->isEnabled()) << id;
    box->click();
  }
  const PLU_VALUES& SavedValues() { return ProductViewFixture::SavedValues(kKey); }
  bool Marked() const { return m_product->GetRecord(kKey)->IsModified() != 0 || m_product->IsModified(); }

};

// ---- Enable and range rules ------------------------------------------------------------------

TEST_F(PLUTraceSelectTest, EachGenerationsLimitsDecideTheEnablesAndRanges)
{
  Open(gen::kP7600);
  struct Case {
    const char* name;
    int chain;
    int action; // 3: HN-series output, 6: LK-series output
    bool traceOn;
    bool panelSwitch;
    bool panelSwitchEnabled, panelRefEnabled, schemeEnabled, lotPromptEnabled;
    long maxPanelRef, minScheme, maxScheme;
  };
  const Case cases[] = {
    {"00310: no traceability", kConv00310, 0, true, true, false, false, false, false, 0, 0, 9},
    {"00340: panel only", kConv00340, 0, true, true, true, true, false, false, 249, 0, 9},
    {"00340 HN: none", kConv00340, 3, true, true, false, false, false, false, 249, 0, 9},
    {"P5000: switch off", kConvP5000, 0, true, false, true, false, true, false, 9998, 0, 9},
    {"P5200: record untraced", kConvP5200, 0, false, true, false, false, true, true, 9998, 0, 9},
    {"P7600: all", kConvP7600, 0, true, true, true, true, true, true, 9998, 0, 9},
    {"P7000 LK: small ranges", kConvP7000, 6, true, true, true, true, true, true, 99, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseLimits(c.chain, c.action);
    const EDIT_LIMITS& limits = m_product->GetEditLimits();
    TraceOn(c.traceOn);
    m_product->GetRecord(kKey)->values.LotNumberOn = c.panelSwitch ? 1 : 0;
    m_product->GetRecord(kKey)->values.TraceRecord = 7;
    m_product->GetRecord(kKey)->values.Scheme = static_cast<BYTE>(c.minScheme);
    ShowPage();

    const std::pair<int, bool> enables[] = {
      {CPLUTraceSelect::IDC_PANEL_SWITCH, c.panelSwitchEnabled},
      {CPLUTraceSelect::IDC_PANEL_REF, c.panelRefEnabled},
      {CPLUTraceSelect::IDC_SCHEME, c.schemeEnabled},
      {CPLUTraceSelect::IDC_LOT_PROMPT, c.lotPromptEnabled},
    };
    for (const auto& [id, enabled] : enables) {
      EXPECT_EQ(CPLUTraceSelect::IsEnabled(id, limits, c.traceOn, c.panelSwitch), enabled) << id;
      QWidget* control = m_page->Edit(id) ? static_cast<QWidget*>(m_page->Edit(id)) : m_page->Check(id);
      EXPECT_EQ(control->isEnabled(), enabled) << id;
    }
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->Model().Maximum(), c.maxPanelRef);
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_SCHEME)->Model().Minimum(), c.minScheme);
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_SCHEME)->Model().Maximum(), c.maxScheme);
    // The reference shows only while it counts.
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->text().isEmpty(), !(c.panelSwitch && c.traceOn));
    // A disabled reference out of the range does not keep the user.
    EXPECT_TRUE(Leave());
    EXPECT_FALSE(Marked()) << "showing and leaving the page is no edit";
    EXPECT_EQ(m_product->GetRecord(kKey)->values.TraceRecord, c.panelSwitch && c.traceOn ? 7 : 0xFFFF);
  }
}

// ---- Editing from the window -----------------------------------------------------------------

// The editor works in the generation of the file it opened: 00400 has a
// reference of three digits and neither scheme nor lot prompt.
TEST_F(PLUTraceSelectTest, EveryFieldEditedFromTheWindowIsInTheSavedFile)
{
  const struct {
    int generation;
    long reference;
    bool scheme;
    bool lotPrompt;
  } cases[] = {{gen::k00400, 123, false, false}, {gen::kP7600, 1234, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    Open(c.generation);
    TraceOn(true);
    m_product->GetRecord(kKey)->SetModified(0);
    ShowPage();
    EXPECT_FALSE(m_page->Check(CPLUTraceSelect::IDC_PANEL_SWITCH)->isChecked());
    EXPECT_TRUE(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->text().isEmpty()) << "no reference shows empty";
    EXPECT_FALSE(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->isEnabled());
    EXPECT_TRUE(m_page->Check(CPLUTraceSelect::IDC_LOT_PROMPT)->isChecked());
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_SCHEME)->isEnabled(), c.scheme);
    EXPECT_EQ(m_page->Check(CPLUTraceSelect::IDC_LOT_PROMPT)->isEnabled(), c.lotPrompt);
    EXPECT_FALSE(Marked());

    Click(CPLUTraceSelect::IDC_PANEL_SWITCH);
    EXPECT_TRUE(Marked());
    Type(CPLUTraceSelect::IDC_PANEL_REF, c.reference);
    if (c.scheme)
      Type(CPLUTraceSelect::IDC_SCHEME, 7);
    if (c.lotPrompt)
      Click(CPLUTraceSelect::IDC_LOT_PROMPT);
    ASSERT_TRUE(Leave());
    const PLU_VALUES& edited = m_product->GetRecord(kKey)->values;
    EXPECT_EQ(edited.LotNumberOn, 1);
    EXPECT_EQ(edited.TraceRecord, c.reference);
    EXPECT_EQ(edited.Scheme, c.scheme ? 7 : 0);
    EXPECT_EQ(edited.LotPromptDisabled, c.lotPrompt ? 1 : 0);

    Save();
    {
      const PLU_VALUES& saved = SavedValues();
      EXPECT_EQ(saved.TraceOn, 1);
      EXPECT_EQ(saved.LotNumberOn, 1);
      EXPECT_EQ(saved.TraceRecord, c.reference);
      EXPECT_EQ(saved.Scheme, c.scheme ? 7 : 0);
      EXPECT_EQ(saved.LotPromptDisabled, c.lotPrompt ? 1 : 0);
    }

    // Reloaded, the page shows them; switching the reference off stores
    // none (and, where there is a scheme, scheme 1).
    Reload();
    ShowPage();
    EXPECT_TRUE(m_page->Check(CPLUTraceSelect::IDC_PANEL_SWITCH)->isChecked());
    EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->text(), QString::number(c.reference));
    if (c.scheme) {
      EXPECT_EQ(m_page->Edit(CPLUTraceSelect::IDC_SCHEME)->text(), QStringLiteral("7"));
    }
    EXPECT_EQ(m_page->Check(CPLUTraceSelect::IDC_LOT_PROMPT)->isChecked(), !c.lotPrompt);
    EXPECT_FALSE(Marked());
    Click(CPLUTraceSelect::IDC_PANEL_SWITCH);
    EXPECT_TRUE(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->text().isEmpty());
    EXPECT_FALSE(m_page->Edit(CPLUTraceSelect::IDC_PANEL_REF)->isEnabled());
    if (c.lotPrompt)
      Click(CPLUTraceSelect::IDC_LOT_PROMPT);
    ASSERT_TRUE(Leave());
    Save();
    const PLU_VALUES& saved = SavedValues();
    EXPECT_EQ(saved.LotNumberOn, 0);
    EXPECT_EQ(saved.TraceRecord, 0xFFFF);
    EXPECT_EQ(saved.Scheme, c.scheme ? 1 : 0);
    EXPECT_EQ(saved.LotPromptDisabled, 0);
  }
}

TEST_F(PLUTraceSelectTest, AValueOutOfRangeKeepsThePageAndTheRecord)
{
  Open(gen::kP7600);
  m_frame->show();
  TraceOn(true);
  CPLUItem* record = m_product->GetRecord(kKey);
  record->values.LotNumberOn = 1;
  record->values.TraceRecord = 5;
  record->values.Scheme = 2;
  struct Case {
    const char* name;
    int chain, action;
    int id;
    long wrong, right;
  };
  // Only a value with no more digits than the highest can be typed.
  const Case cases[] = {
    {"scheme 1 to 3", kConvP7000, 6, CPLUTraceSelect::IDC_SCHEME, 5, 3},
    {"reference to 9998", kConvP7600, 0, CPLUTraceSelect::IDC_PANEL_REF, 9999, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseLimits(c.chain, c.action);
    ShowPage();
    m_frame->activateWindow();
    QApplication::processEvents();
    const PLU_VALUES before = record->values;
    Type(c.id, c.wrong);
    EXPECT_FALSE(Leave()) << "the page keeps the user";
    EXPECT_EQ(m_view->GetActivePage(), m_page);
    CIntegerEdit* edit = m_page->Edit(c.id);
    EXPECT_EQ(edit->Model().ErrorMessage(), m_view->GetRangeMessage());
    ASSERT_NE(edit->InfoWnd(), nullptr);
    EXPECT_EQ(edit->InfoWnd()->Text().trimmed().toStdString(), edit->Model().ErrorText());
    EXPECT_EQ(record->values.TraceRecord, before.TraceRecord);
    EXPECT_EQ(record->values.Scheme, before.Scheme);
    // Put right, the page lets go; the refused check held no mark back.
    record->SetModified(0);
    m_product->SetModifiedFlag(FALSE);
    Type(c.id, c.right);
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(Leave());
  }
  EXPECT_EQ(record->values.Scheme, 3);
  EXPECT_EQ(record->values.TraceRecord, 3);
}

TEST_F(PLUTraceSelectTest, SteppingToAnUntracedRecordLeavesItAsItWas)
{
  Open(gen::kP7600);
  TraceOn(true);
  PLU_VALUES& shown = m_product->GetRecord(kKey)->values;
  shown.LotNumberOn = 1;
  shown.TraceRecord = 1234;
  shown.Scheme = 3;
  shown.LotPromptDisabled = 1;
  ASSERT_EQ(m_product->GetListRows().at(1), 123456u);
  const PLU_VALUES before = m_product->GetRecord(123456)->values;
  ASSERT_EQ(before.TraceOn, 0);
  ShowPage();
  // The next row is traced nowhere: the page goes from the bar while the
  // list already made that record current.
  m_view->OnSpinDeltaPos(-1);
  ASSERT_EQ(m_product->GetCurrentKey(), 123456u);
  EXPECT_NE(m_view->GetActivePage(), m_page);
  const PLU_VALUES& after = m_product->GetRecord(123456)->values;
  EXPECT_EQ(after.LotNumberOn, before.LotNumberOn);
  EXPECT_EQ(after.TraceRecord, before.TraceRecord);
  EXPECT_EQ(after.Scheme, before.Scheme);
  EXPECT_EQ(after.LotPromptDisabled, before.LotPromptDisabled);
  EXPECT_EQ(m_product->GetRecord(123456)->IsModified(), 0);
  EXPECT_EQ(shown.TraceRecord, 1234) << "the record shown keeps its values";
}

TEST_F(PLUTraceSelectTest, ThePageReadsWellOnScreen)
{
  Open(gen::kP7600);
  TraceOn(true);
  m_product->GetRecord(kKey)->values.LotNumberOn = 1;
  m_product->GetRecord(kKey)->values.TraceRecord = 1234;
  m_product->GetRecord(kKey)->values.Scheme = 3;
  m_frame->resize(1100, 650);
  m_frame->show();
  ShowPage();
  QTest::qWait(500);
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "plutrace.png"));
}

} // namespace
