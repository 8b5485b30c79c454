// What the product window's tests share: the started program's product
// view and list page, sample PLU files opened through the frame's road, a
// page found in the view, shown from the bar, left and revisited, and the
// file saved and read back.
#pragma once
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/ProductFormView.h"
#include "app/pages/PageInfo.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/IntegerEdit.h"
#include "controls/widgets/OutlookCtrl.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/road/RoadTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <string>
#include <vector>

namespace productpagetest {

// A list entry picked with the keyboard: from the top, then down to position.
inline void ChooseByKeys(QComboBox* list, int position)
{
  ASSERT_TRUE(list && list->isEnabled());
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < position; ++i)
    QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->currentIndex(), position);
}

// Typed as on the keypad into the field: cleared, then the digits.
inline void TypeByKeys(CIntegerEdit* edit, long value)
{
  ASSERT_TRUE(edit && edit->isEnabled());
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QString::number(value));
}

// A started program with its product view.
class ProductViewFixture : public roadtest::RoadTest {
protected:
  void SetUp() override
  {
    roadtest::RoadTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_view = m_product->GetViews().empty() ? nullptr : dynamic_cast<CProductFormView*>(m_product->GetViews().front());
    ASSERT_NE(m_view, nullptr);
  }

  // The editors started anew in generation, as the set-up sheet stores it.
  void StartEditorsIn(int generation)
  {
    WriteProfileInt("Editors Settings", "Default Version", generation - GetFirstQseriesVersionIndex());
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
    ASSERT_EQ(EditorVersion(), generation);
  }

  // Products written as the file name of generation and opened from the frame.
  void OpenFile(const char* name, int generation,
                const std::vector<producttest::Product>& products = producttest::SampleProducts())
  {
    m_path = File(name);
    ASSERT_TRUE(producttest::WritePluFile(m_path, generation, products));
    LoadFile(generation);
  }
  // The file opened (again) from the frame: the editor takes it in its own
  // generation, asking nothing.
  void LoadFile(int generation)
  {
    ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(m_path.c_str()), 0), 1);
    ASSERT_EQ(EditorVersion(), generation);
  }

  // The editor's save request, as File Save makes it.
  void Save()
  {
    roadtest::ModalScript script({});
    m_view->OnFileSave();
    EXPECT_TRUE(script.stray.isEmpty());
  }

  // The values of key in the saved file.
  const PLU_VALUES& SavedValues(ULONGLONG key)
  {
    m_saved = producttest::ReadPluFile(m_path);
    EXPECT_EQ(m_saved.count(key), 1u);
    return m_saved.at(key)->values;
  }
  // Saved as File Save does it and read back into m_saved: the editor's
  // mark is gone and the file holds key.
  void SaveAndReadBack(ULONGLONG key)
  {
    Save();
    EXPECT_FALSE(m_product->IsModified());
    m_saved = producttest::ReadPluFile(m_path);
    ASSERT_EQ(m_saved.count(key), 1u);
  }

  // Neither a record nor the file is marked as edited.
  void ExpectNothingMarked() const
  {
    ASSERT_FALSE(m_product->GetRecords().empty());
    for (const auto& [key, record] : m_product->GetRecords())
      EXPECT_EQ(record->IsModified(), 0) << key;
    EXPECT_FALSE(m_product->IsModified());
  }

  CProductFormView* m_view = nullptr;
  std::string m_path;
  PLUBucket m_saved;
};

// The view with its list page.
class ProductListFixture : public ProductViewFixture {
protected:
  void SetUp() override
  {
    ProductViewFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_list = m_view->GetListPage();
    ASSERT_NE(m_list, nullptr);
  }

  CPLUFileList* m_list = nullptr;
};

// The view with one of its pages of type Page, found in the view's group.
template <class Page>
class ProductPageFixture : public ProductViewFixture {
protected:
  explicit ProductPageFixture(CProductFormView::PageGroup group = CProductFormView::kRecordPages) : m_group(group) {}

  void SetUp() override
  {
    ProductViewFixture::SetUp();
    ASSERT_FALSE(this->HasFatalFailure());
    for (CObject* page : m_view->GetGroup(m_group))
      if (auto* found = dynamic_cast<Page*>(page))
        m_page = found;
    ASSERT_NE(m_page, nullptr) << "the view offers the page";
  }

  // The bar's item of that text, as the user clicks it.
  void ShowPageNamed(const char* text)
  {
    COutlookCtrl* bar = m_view->GetBar();
    for (int folder = 0; folder < bar->GetFolderCount(); ++folder)
      for (int item = 0; item < bar->GetItemCount(folder); ++item)
        if (bar->GetItemText(folder, item) == text) {
          m_view->SelectPage(folder, item);
          ASSERT_EQ(m_view->GetActivePage(), m_page);
          return;
        }
    FAIL() << "no " << text << " item in the bar";
  }
  // The page's own place in the bar (its folder shown first).
  void ShowPageFromItsInfo()
  {
    const CPageInfo* info = m_view->FindPageInfo(m_page);
    ASSERT_NE(info, nullptr);
    m_view->SelectPage(info->nFolder, info->nItem);
    ASSERT_EQ(m_view->GetActivePage(), m_page);
  }

  // Back to the list: the page is left and writes its record.
  void LeavePage()
  {
    m_view->SelectPage(0, 0);
    EXPECT_EQ(m_view->GetActivePage(), m_view->GetListPage());
  }
  // Stepped to the record before and back, the page left, shown again by
  // show and left: none of it may mark a record or the file.
  template <class Show>
  void RevisitAndLeave(Show show)
  {
    m_view->OnSpinDeltaPos(-1);
    m_view->OnSpinDeltaPos(+1);
    LeavePage();
    ASSERT_NO_FATAL_FAILURE(show());
    LeavePage();
    ASSERT_NO_FATAL_FAILURE(this->ExpectNothingMarked());
  }
  // The record of key edited on the page: marked, the page left, the file
  // saved and read back into m_saved.
  void LeaveAndSave(ULONGLONG key)
  {
    ASSERT_NE(m_product->GetRecord(key), nullptr);
    EXPECT_EQ(m_product->GetRecord(key)->IsModified(), 1);
    EXPECT_TRUE(m_product->IsModified());
    LeavePage();
    ASSERT_NO_FATAL_FAILURE(this->SaveAndReadBack(key));
  }
  // Back to the list; false when the page kept the user.
  bool Leave()
  {
    if (!m_view->ActivateCurrentPage(FALSE))
      return false;
    m_view->SelectPage(0, 0);
    return true;
  }

  Page* m_page = nullptr;

private:
  CProductFormView::PageGroup m_group;
};

} // namespace productpagetest
