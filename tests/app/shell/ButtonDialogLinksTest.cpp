// The button dialog as the program links it: the PLUs it offers are the
// product list's rows, department and whole 64-bit number in text.
#include "app/shell/ButtonDialogLinks.h"

#include "app/editors/product/ProductDoc.h"
#include "convert/plu/PluLayouts.h"

#include <gtest/gtest.h>

#include <memory>

namespace button_dialog_links_test {

TEST(ButtonDialogLinks, TheProductListRowsGiveDepartmentAndTheWholeNumber)
{
  CProductDoc document;
  constexpr ULONGLONG kHam = (2ULL << 56) | 12345678901ULL;
  auto ham = std::make_unique<CPLUItem>(plu::kEditorGeneration, kHam);
  ASSERT_NE(ham->TextCount(), 0u);
  ham->SetText(0, "Smoked ham");
  document.AddRecord(std::move(ham));
  document.AddRecord(std::make_unique<CPLUItem>(plu::kEditorGeneration, 17));

  const std::vector<button_dialog::PluListRow> rows = ProductPluRows(document);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].department, u"2");
  EXPECT_EQ(rows[0].number, u"12345678901");
  EXPECT_EQ(rows[0].text, u"Smoked ham");
  EXPECT_EQ(rows[1].department, u"0");
  EXPECT_EQ(rows[1].number, u"17");

  const std::optional<button_dialog::PluChoice> choice = button_dialog::ReadPluRow(rows[0], {});
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(static_cast<ULONGLONG>(button_dialog::ComposeValue(choice->department, choice->number)), kHam);
}

} // namespace button_dialog_links_test
