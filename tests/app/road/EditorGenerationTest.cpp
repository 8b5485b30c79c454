// The generation the editors work in: new documents take the set-up's
// editor version, every editor the same.
#include "app/designers/label/LabelDoc.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/SystemDoc.h"
#include "core/app/RegistryReaders.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "platform/messages/AppMessages.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"

using namespace roadtest;

namespace {

class EditorGenerationTest : public RoadTest {
protected:
  void UseEditorGeneration(int generation)
  {
    WriteProfileInt(CDataRoad::kSettingsSection, "Default Version", generation - GetFirstQseriesVersionIndex());
    ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  }

  // The generation of every editor's document, named.
  std::vector<std::pair<std::string, int>> Generations() const
  {
    const RoadFrame state = m_road->State();
    return {
      {"products", state.product->GetEditLimits().versionIndex},
      {"labels", state.label->GetLimits().versionIndex},
      {"system", state.system->GetEditLimits().versionIndex},
      {"logos", state.system->GetLogoPage() ? state.system->GetLogoPage()->Limits().versionIndex : -1},
      {"nutrients", state.system->NutrientFile().limits.versionIndex},
      {"e-mail alerts", state.system->EmailAlerts().Limits().versionIndex},
      {"keyboards", state.keyboard->GetVersionIndex()},
    };
  }

};

} // namespace

TEST_F(EditorGenerationTest, EveryEditorTakesTheSetUpsGenerationTheSameWay)
{
  for (const int generation : {gen::k00400, gen::kP7501, gen::kP7700}) {
    SCOPED_TRACE(GetAVersionShort(generation, VERTYPE_VERSION));
    ASSERT_NO_FATAL_FAILURE(UseEditorGeneration(generation));
    for (const auto& [editor, held] : Generations())
      EXPECT_EQ(held, generation) << editor;
    // A designer made afresh starts there too.
    EXPECT_EQ(CLabelDoc().GetLimits().versionIndex, generation);
    EXPECT_EQ(RegGetEditorVersionIndex(0), generation);
  }
  EXPECT_TRUE(Messages().empty());
}
