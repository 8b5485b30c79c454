// What the set-up sheet's tests share: editor generations found by what
// their limits offer and made the registry's choice, and the sheet opened
// from the main frame's menu while a step works on it.
#pragma once
#include "app/editors/setup/SetupControls.h"
#include "app/editors/setup/SetupSheet.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "platform/ddx/DataExchange.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace tztest {

struct Generation {
  int scaleType;
  int versionIndex;
};

inline EDIT_LIMITS LimitsOf(const Generation& generation)
{
  EDIT_LIMITS limits{};
  CFileConvert(generation.versionIndex, generation.scaleType).GetEditorLimits(&limits);
  return limits;
}

// The first generation of any family whose limits are wanted.
inline std::optional<Generation> FindGeneration(const std::function<bool(const EDIT_LIMITS&)>& wanted)
{
  for (int type = 0; type < 3; ++type)
    for (int index = GetFirstVersionIndex(type); index >= 0 && index <= GetLastVersionIndex(type); ++index)
      if (wanted(LimitsOf({type, index})))
        return Generation{type, index};
  return std::nullopt;
}

// Makes generation the registry's editor generation.
inline void UseGeneration(const Generation& generation)
{
  static const char* const keys[] = {"Default Version", "Default HNVersion", "Default LKVersion"};
  WriteProfileInt("Settings", "Scale Type", generation.scaleType);
  WriteProfileInt("Editors Settings", keys[generation.scaleType],
                  generation.versionIndex - GetFirstQseriesVersionIndex());
}

// The pages see a generation of these limits while the object lives (the
// real generations differ too little to show some rules).
class LimitsOverride {
public:
  explicit LimitsOverride(const EDIT_LIMITS& limits)
  {
    setup::SetGenerationLimitsSource([limits] { return limits; });
  }
  ~LimitsOverride() { setup::SetGenerationLimitsSource(nullptr); }
  LimitsOverride(const LimitsOverride&) = delete;
  LimitsOverride& operator=(const LimitsOverride&) = delete;
};

// A number typed into an integer edit over what it showed.
inline void TypeNumber(CIntegerEdit* edit, const QString& digits)
{
  edit->setFocus();
  for (qsizetype n = edit->text().size(); n > 0; --n)
    QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, digits);
}

// A list chosen as the user chooses: the selection and the list's notice.
inline void Choose(QComboBox* list, int position)
{
  list->setCurrentIndex(position);
  Q_EMIT list->activated(position);
}

inline QPushButton* SheetButton(CSetupSheet* sheet, int id)
{
  return sheet->findChild<QPushButton*>(DialogControlName(id));
}

// Shows page of the sheet as a click on its tab would.
template <class T>
T* ShowPage(CSetupSheet* sheet)
{
  T* page = sheet->FindPage<T>();
  if (page)
    sheet->SetActivePage(page);
  return page;
}

class SetupSheetTest : public StartedFrameTest {
protected:
  // The set-up command from the menu; act works on the sheet and ends it.
  void RunSheet(std::function<void(CSetupSheet*)> act)
  {
    Run(CMainFrame::ID_OPTIONS_SETUP, {On<CSetupSheet>(std::move(act))});
  }
};

} // namespace tztest
