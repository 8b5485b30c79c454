// The count of modified editor documents that the main frame's prompts and
// the editors' save requests go by: every template's document, each by its
// own rule (the system document by its pages' changed flags).
#include "app/designers/label/LabelDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/road/DataRoad.h"
#include "platform/messages/AppMessages.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

using ModifiedDocsTest = tztest::StartedFrameTest;

TEST_F(ModifiedDocsTest, EveryTemplatesDocumentCountsOnceByItsOwnRule)
{
  CSystemDoc* system = m_app->GetSystemDoc();
  CLabelDoc* label = m_app->GetLabelDoc();
  ASSERT_NE(system, nullptr);
  ASSERT_NE(label, nullptr);
  CDataRoad* road = CDataRoad::Of(m_frame);
  ASSERT_NE(road, nullptr);
  CSystemFormView* view = system->GetSystemFormView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(m_app->CountModifiedDocs(), 0);
  // A new session (nothing to save, so no question) hands the system pages
  // the road's save host.
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(m_frame, WM_NEW_EDIT_SESSION, 0, 0, &result));
  ASSERT_EQ(result, 1);

  // Two pages of one document count once.
  system->SetPageModified(CSystemDoc::kNutrientPage, true);
  system->SetPageModified(CSystemDoc::kAlertPage, true);
  label->SetModifiedFlag(TRUE);
  EXPECT_EQ(m_app->CountModifiedDocs(), 2);
  EXPECT_EQ(road->CountModifiedDocs(), 2);
  EXPECT_EQ(view->GetSaveHost().modifiedDocuments, 2) << "the nutrient and alert saves see every editor";

  // The system document's own framework flag is not one of its pages.
  system->SetPageModified(CSystemDoc::kAllPages, false);
  system->SetModifiedFlag(TRUE);
  EXPECT_EQ(m_app->CountModifiedDocs(), 1);
  label->SetModifiedFlag(FALSE);
  EXPECT_EQ(m_app->CountModifiedDocs(), 0);
}

} // namespace
