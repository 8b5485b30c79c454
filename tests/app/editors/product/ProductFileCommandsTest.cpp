// The product window's own file commands: its Save To and Load From buttons,
// and File Save To and Open on the product tab, open the file manager for
// PLU data; Save To first takes the pages' edits into the document, which
// the file manager gathers from, and a page that refuses them stops it.
#include "app/editors/product/PLURecord.h"
#include "app/editors/product/PLURecordRules.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "keyboard/filemanager/FileManagerKinds.h"
#include "platform/prompt/UserPrompt.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"

#include <QPushButton>
#include <QTest>

#include <functional>

using namespace producttest;
using roadtest::AnsweringFileManager;

namespace {

class ProductFileCommandsTest : public productpagetest::ProductPageFixture<CPLURecord> {
protected:
  void SetUp() override
  {
    ProductPageFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(OpenFile("commands.plu", gen::kP7600));
    ASSERT_EQ(m_product->GetRecords().size(), 3u);
  }

  // The record page's group typed as on the keypad.
  void TypeGroup(long value)
  {
    CIntegerEdit* edit = m_page->Edit(plurecord::kGroup);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    for (int n = 0; n < 8; ++n)
      QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::number(value));
  }
};

TEST_F(ProductFileCommandsTest, ButtonsAndFileCommandsOpenTheFileManagerForPLUData)
{
  const struct {
    const char* what;
    std::function<void()> give;
    bool send;
  } commands[] = {
    {"Save To button", [&] { m_view->GetSaveToButton()->click(); }, true},
    {"Load From button", [&] { m_view->GetLoadFromButton()->click(); }, false},
    {"File Save To", [&] { Run(CDataRoad::ID_FILE_SAVE_TO, {}); }, true},
    {"File Open", [&] { Run(CDataRoad::ID_FILE_OPEN, {}); }, false},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.what);
    AnsweringFileManager fileManager(TZ_IDCANCEL);
    command.give();
    ASSERT_EQ(fileManager.calls.size(), 1u);
    EXPECT_EQ(fileManager.calls[0].send, command.send);
    EXPECT_EQ(fileManager.calls[0].type, DATA_PLU);
    // Sending names the editor's file; receiving names none.
    EXPECT_EQ(fileManager.calls[0].fileName, command.send ? m_path : std::string());
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(ProductFileCommandsTest, SaveToTakesThePageEditsFirstAndARefusingPageStopsIt)
{
  m_view->GetListPage()->SelectOnly(m_view->GetListPage()->Model()->RowOf(42));
  m_view->GetListPage()->SelectionChanged();
  EDIT_LIMITS limits = m_product->GetEditLimits();
  limits.maxGroups = 50;
  m_product->SetEditLimits(limits);
  ASSERT_NO_FATAL_FAILURE(ShowPageNamed("Record"));
  const BYTE before = m_product->GetRecord(42)->values.GroupNumber;

  AnsweringFileManager fileManager(TZ_IDOK);
  // A group beyond the range: the page keeps it and nothing is sent.
  ASSERT_NO_FATAL_FAILURE(TypeGroup(60));
  m_view->GetSaveToButton()->click();
  EXPECT_TRUE(fileManager.calls.empty());
  EXPECT_EQ(m_view->GetActivePage(), m_page);
  EXPECT_EQ(m_product->GetRecord(42)->values.GroupNumber, before);

  // Put right, the edit is in the document before the file manager opens.
  const int group = m_page->Limits().maxGroup;
  ASSERT_NE(group, before);
  ASSERT_NO_FATAL_FAILURE(TypeGroup(group));
  m_view->GetSaveToButton()->click();
  ASSERT_EQ(fileManager.calls.size(), 1u);
  EXPECT_TRUE(fileManager.calls[0].send);
  EXPECT_EQ(m_product->GetRecord(42)->values.GroupNumber, group);
}

} // namespace
