// The product editor's records: every block generation's records move to the
// editor's generation and back by the rules of their generation, and the
// buckets change hands whole.
#include "tests/convert/plu/PluTestSupport.h"

namespace {

using namespace tztest;

// The tests call a generation's handler directly, without files. CopyFromEditor and CopyToEditor
// take single records across; the bucket calls do it for a whole bucket and decide what happens to
// the records already there.
class PluEditor : public PluFixture {
protected:
  std::unique_ptr<CPLUItem> Editor(ULONGLONG number)
  {
    auto editor = std::make_unique<CPLUItem>(plu::kEditorGeneration, number);
    return editor;
  }
};

} // namespace

TEST_F(PluEditor, Generation00001)
{
  CPLU_00001& plu = Plu(gen::k00001Last);
  struct Case {
    BYTE barcodeEnabled;
    BYTE tradingMode;
    BYTE enabled00001;
    BYTE status00001;
  };
  // Barcode setting 2 becomes 0 in 00001, while 3 and 1 stay. The trading mode shrinks to a
  // status: 4 gives 1, 2 gives 2, 5 gives 0.
  for (const Case c : {Case{2, 4, 0, 1}, Case{3, 2, 3, 2}, Case{1, 5, 1, 0}}) {
    auto editor = Editor(plu::MakePLUNumber(5, 1234));
    editor->values.BarcodeEnabled = c.barcodeEnabled;
    editor->values.TradingMode = c.tradingMode;
    editor->SetText(1, "long");
    const auto old = plu.CopyFromEditor(*editor);
    EXPECT_EQ(old->values.BarcodeEnabled, c.enabled00001);
    EXPECT_EQ(old->values.Status, c.status00001);
    EXPECT_EQ(old->values.Department, 5);
    EXPECT_EQ(old->GetDeptNumber(), 5);
    EXPECT_EQ(old->GetPLUNumber(), 1234);
    // Of the two texts here the first takes the editor's text 1; the way back below puts text 0
    // into text 1 again.
    EXPECT_EQ(old->Texts(), (std::vector<std::string>{"long", ""}));
  }

  auto old = SampleRecord(gen::k00001Last, 77);
  old->values.Status = 2;
  old->values.PromotionType = 0x13;
  old->values.Tax1 = 0x21;
  const auto editor = plu.CopyToEditor(*old);
  EXPECT_EQ(editor->values.Status, 2);
  EXPECT_EQ(editor->values.TradingMode, 2);
  EXPECT_EQ(editor->values.PriceMultiple, 1);
  // 0x13 gives 3 and 0x21 gives 1: the low hex digit is what the editor receives.
  EXPECT_EQ(editor->values.PromotionType, 3);
  EXPECT_EQ(editor->values.Tax1, 1);
  // The old record brings no scheme and no traceability record, so the editor gets defaults;
  // 0xFFFF stands for no traceability record.
  EXPECT_EQ(editor->values.Scheme, 1);
  EXPECT_EQ(editor->values.TraceRecord, 0xFFFF);
  EXPECT_EQ(editor->TextCount(), 7u);
  EXPECT_EQ(editor->Text(0), "");
  EXPECT_EQ(editor->Text(1), "Apple pie 77");
}

TEST_F(PluEditor, NutritionAndPromotionNumbersByGeneration)
{
  auto editor = Editor(10);
  editor->values.NutriPanel = 2;
  editor->values.PromotionNumber = 7;
  NUTRI_DETAILS nutri = editor->Nutri();
  nutri.Values[3] = 33;
  editor->SetNutri(nutri);
  struct Case {
    int index;
    BYTE nutriPresent;
    BYTE promotionNumber;
  };
  // Of these generations, 00006 and later keep the promotion number. 00320 has a mere flag for the
  // panel, so type 2 comes back as 1; 00400 keeps the 2 but not the old nutrition values.
  for (const Case c : {Case{gen::k00002, 0, 0}, Case{gen::k00004, 0, 0}, Case{gen::k00006, 0, 7},
                       Case{gen::k00320, 1, 7}, Case{gen::k00400, 0, 7}}) {
    SCOPED_TRACE(c.index);
    CPLU_00001& plu = Plu(c.index);
    const auto record = plu.CopyFromEditor(*editor);
    EXPECT_EQ(record->Generation(), c.index);
    EXPECT_EQ(record->values.NutriPresent, c.nutriPresent);
    const auto back = plu.CopyToEditor(*record);
    EXPECT_EQ(back->values.PromotionNumber, c.promotionNumber);
    EXPECT_EQ(back->Nutri().Values[3], c.index < gen::k00400 ? 33 : 0);
    EXPECT_EQ(back->values.NutriPanel, c.index == gen::k00400 ? 2 : c.index == gen::k00320 ? 1 : 0);
  }
}

TEST_F(PluEditor, BucketsChangeHands)
{
  CPLU_00001& plu = Plu(gen::k00006);
  Put(plu, SampleRecord(gen::k00006, 0));
  Put(plu, SampleRecord(gen::k00006, 1));
  Put(plu, SampleRecord(gen::k00006, 2));
  PLUBucket editor;
  editor[2] = Editor(2);
  editor[2]->SetText(1, "old");
  editor[3] = Editor(3);
  // Filling merges by number: 1 is added, 2 replaces the old record, 3 stays because the handler
  // has none, and key 0 is passed over. That makes three.
  plu.FillPLUEditBucket(editor);
  EXPECT_EQ(editor.count(0), 0u);
  ASSERT_EQ(editor.size(), 3u);
  EXPECT_EQ(editor[2]->Text(1), "Apple pie, baked today 2");
  EXPECT_EQ(editor[2]->Generation(), plu::kEditorGeneration);
  EXPECT_NE(editor[3], nullptr);

  editor[0] = Editor(0);
  CPLU_00001& other = Plu(gen::k00400);
  // The other direction does take key 0, so 0 to 3 arrive.
  other.FillPLUBucket(editor);
  EXPECT_EQ(other.GetPLUBucket()->size(), 4u);
  EXPECT_EQ(other.GetPLUBucket()->at(0)->Generation(), gen::k00400);

  editor[5] = nullptr;
  CPLU_00001::RemovePLUObjects(editor);
  // The records go but the keys stay: 0, 1, 2, 3 and 5, the last of which was empty before.
  EXPECT_EQ(editor.size(), 5u);
  for (const auto& entry : editor)
    EXPECT_EQ(entry.second, nullptr);
}

TEST_F(PluEditor, AHandOverGivesTheEditorWhatACopyGivesAndLeavesTheHandlerNone)
{
  CPLU_00001& plu = Plu(gen::kP7600);
  for (const ULONGLONG number : {0, 1, 2, 77})
    Put(plu, SampleRecord(gen::kP7600, number));
  PLUBucket copy;
  // The copy has to come first, because the move empties the handler, key 0 included.
  plu.FillPLUEditBucket(copy);
  EXPECT_EQ(plu.GetPLUBucket()->size(), 4u);
  PLUBucket handedOver;
  plu.MovePLUEditBucket(handedOver);
  EXPECT_TRUE(plu.GetPLUBucket()->empty());
  ASSERT_EQ(handedOver.size(), 3u) << "key 0 is no product";
  for (const auto& [number, record] : copy) {
    ASSERT_EQ(handedOver.count(number), 1u) << number;
    EXPECT_TRUE(SameRecord(*handedOver.at(number), *record)) << number;
  }
}

TEST(PluHelpers, StatusAndPrices)
{
  const std::pair<int, int> statuses[] = {{5, 0}, {6, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 1}, {0, 0}};
  for (const auto& [type, status] : statuses)
    EXPECT_EQ(plu::ProductTypeToStatus(type), status) << type;
  EXPECT_EQ(plu::StatusToProductType(3), 0);
  EXPECT_EQ(plu::StatusToProductType(2), 2);
  // 0x40 alone turns the price negative; with 0x80 added, as in 0xC0, it stays as it was.
  EXPECT_EQ(plu::AdjustForNegPrice(250, 0x40), -250);
  EXPECT_EQ(plu::AdjustForNegPrice(250, 0xC0), 250);
  EXPECT_EQ(plu::AdjustForNegPrice(250, 0), 250);
}
