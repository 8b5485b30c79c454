// The barcode template pages in the set-up sheet opened from the main
// frame's menu: where they stand, and what the sheet's own OK and Cancel
// buttons leave in the registry once the sheet is gone.
#include "app/editors/setup/CrbBtmplt.h"
#include "app/editors/setup/QSeriesBtmplt.h"
#include "controls/barcode/BarcodeCombo.h"
#include "controls/barcode/BarcodeEdit.h"
#include "controls/widgets/IntegerEdit.h"
#include "tests/app/editors/setup/SetupTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

namespace barcodesheettest {

class BarcodeSetupSheet : public tztest::SetupSheetTest {
protected:
  static std::string Stored(const char* section, const char* key)
  {
    return GetProfileString(section, key, "<missing>");
  }
  // Types into the list's edit where the user put the caret.
  static void TypeAt(CBarcodeCombo* list, int position, const QString& keys)
  {
    list->Edit()->setFocus();
    list->Edit()->setCursorPosition(position);
    QTest::keyClicks(list->Edit(), keys);
  }
};

TEST_F(BarcodeSetupSheet, TheBarcodePagesStandSecondAndFifth)
{
  RunSheet([&](CSetupSheet* sheet) {
    EXPECT_EQ(sheet->GetPageIndex(sheet->FindPage<CQSeriesBtmplt>()), 1);
    EXPECT_EQ(sheet->GetPageIndex(sheet->FindPage<CCrbBtmplt>()), 4);
    EXPECT_EQ(sheet->GetTabControl()->tabText(1), QStringLiteral("Barcode Formats"));
    EXPECT_EQ(sheet->GetTabControl()->tabText(4), QStringLiteral("JR Corbel Templates"));
    tztest::SheetButton(sheet, CSetupSheet::kCancelId)->click();
  });
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), "<missing>");
}

TEST_F(BarcodeSetupSheet, OkWritesTheEditedFormatAndTheReference)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* page = tztest::ShowPage<CQSeriesBtmplt>(sheet);
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    TypeAt(page->GetFormatList(), 2, QStringLiteral("1"));
    page->GetMachineRefEdit()->SetValue(2, FALSE);
    page->GetFormatList()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tztest::SaveScreenshot(*sheet, "tz-setup-barcodes.png"));
    tztest::SheetButton(sheet, CSetupSheet::kOkId)->click();
  });
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 1"), "3021AAAVPPPPPC");
  EXPECT_EQ(Stored("Barcode Formats", "Barcode 2"), "<missing>");
  EXPECT_EQ(GetProfileInt("Barcode Formats", "Machine Ref", -1), 2);
  EXPECT_EQ(Stored("Barcode Templates", "Template 0"), "<missing>");
}

TEST_F(BarcodeSetupSheet, CancelOnThePageWritesNoTemplate)
{
  RunSheet([&](CSetupSheet* sheet) {
    auto* page = tztest::ShowPage<CCrbBtmplt>(sheet);
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    TypeAt(page->GetTemplateList(), 0, QStringLiteral("12x"));
    // A click takes the focus from the edit to the button first.
    QPushButton* cancel = tztest::SheetButton(sheet, CSetupSheet::kCancelId);
    cancel->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    cancel->click();
  });
  EXPECT_EQ(Stored("Barcode Templates", "Template 0"), "<missing>");
}

} // namespace barcodesheettest
