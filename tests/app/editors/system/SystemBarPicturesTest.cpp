// The pictures of the system view's folder bar: every page's item shows a
// picture of its own, keyed out of the bar's background.
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "tests/app/pages/FolderBarPictures.h"
#include "tests/app/road/RoadTestSupport.h"

namespace {

using SystemBarPicturesTest = roadtest::RoadTest;

TEST_F(SystemBarPicturesTest, EveryPageHasAPictureOfItsOwn)
{
  CSystemDoc* system = m_road->State().system;
  ASSERT_NE(system, nullptr);
  CSystemFormView* view = system->GetSystemFormView();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->GetPages().empty());
  tztest::ExpectDistinct(tztest::PagePictures(*view));
}

} // namespace
