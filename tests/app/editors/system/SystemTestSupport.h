// What the system editor's tests share: nutrient definitions written as a
// real nutrient data file of a generation through the front door, the
// definitions of a nutrient or system data file read back from disk, a grid
// cell's editor opened with the mouse, and a started program with its
// system view.
#pragma once
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "controls/grid/GridCtrl.h"
#include "controls/grid/GridModel.h"
#include "controls/grid/InPlaceEditBase.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/EditorNutrient.h"
#include "core/text/FixedText.h"
#include "tests/app/road/RoadTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

namespace systemtest {

// A cell's text without the padding integer cells are drawn with.
// The grid's cell clicked, and clicked again as the user opens its editor:
// the editor that opened, or null.
inline QWidget* OpenCellEditor(CGridCtrl& grid, int row, int column)
{
  grid.EnsureVisible(row, column);
  QRect cell;
  if (!grid.GetCellRect(row, column, &cell))
    return nullptr;
  QTest::mouseClick(&grid, Qt::LeftButton, {}, cell.center());
  if (grid.GetFocusCell().row != row || grid.GetFocusCell().col != column)
    return nullptr;
  QTest::mouseClick(&grid, Qt::LeftButton, {}, cell.center());
  for (QWidget* open : grid.findChildren<QWidget*>())
    if (auto* base = dynamic_cast<CInPlaceEditBase*>(open); base && !base->HasEnded())
      return open;
  return nullptr;
}

inline std::string Shown(const CGridModel& grid, int row, int column)
{
  std::string text = grid.GetItemText(row, column);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// 51 definitions (entry 0 none) with a few filled in every field.
inline std::vector<sysdata::EDITOR_NUTRIENT> SampleNutrients()
{
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients(51);
  auto set = [&nutrients](std::size_t index, const char* name, BYTE unit, BYTE places, DWORD rda, BYTE relative,
                          DWORD medium, DWORD high, const char* low, const char* mid, const char* top) {
    sysdata::EDITOR_NUTRIENT& n = nutrients[index];
    CopyFixedText(n.fixed.name, name);
    n.fixed.unitsCode = unit;
    n.fixed.decimalPlaces = places;
    n.fixed.rda = rda;
    n.fixed.relativeValue = relative;
    n.fixed.mediumThreshold = medium;
    n.fixed.highThreshold = high;
    n.guideMessages[0] = low;
    n.guideMessages[1] = mid;
    n.guideMessages[2] = top;
  };
  set(1, "Energy", 3, 0, 8400, 0, 0, 0, "", "", "");
  set(2, "Fat", 0, 1, 700, 0, 30, 175, "Low fat", "Medium fat", "High fat");
  set(3, "Sugars", 0, 1, 900, 0, 50, 225, "Low sugar", "", "High sugar");
  set(4, "Vitamin C", 1, 0, 60, 1, 0, 0, "", "", "");
  set(5, "Salt", 0, 2, 600, 0, 30, 150, "Low salt", "Medium salt", "High salt");
  return nutrients;
}

inline ::testing::AssertionResult SameNutrients(const std::vector<sysdata::EDITOR_NUTRIENT>& a,
                                                const std::vector<sysdata::EDITOR_NUTRIENT>& b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " definitions against " << b.size();
  for (std::size_t i = 1; i < a.size(); ++i) {
    const auto& x = a[i].fixed;
    const auto& y = b[i].fixed;
    if (std::string(x.name) != y.name || x.unitsCode != y.unitsCode || x.decimalPlaces != y.decimalPlaces ||
        x.rda != y.rda || x.relativeValue != y.relativeValue || x.mediumThreshold != y.mediumThreshold ||
        x.highThreshold != y.highThreshold)
      return ::testing::AssertionFailure() << "definition " << i << ": " << x.name << " | " << y.name;
    for (int m = 0; m < 3; ++m)
      if (a[i].guideMessages[m] != b[i].guideMessages[m])
        return ::testing::AssertionFailure() << "definition " << i << " message " << m << ": "
                                             << a[i].guideMessages[m] << " | " << b[i].guideMessages[m];
  }
  return ::testing::AssertionSuccess();
}

// The definitions as a nutrient data file of generation (Q series).
inline bool WriteNutrientFile(const std::string& path, int generation,
                              const std::vector<sysdata::EDITOR_NUTRIENT>& nutrients)
{
  CFileConvert convert(std::string(), path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  return convert.SaveBucketToFile('C', generation, 0, CFileConvert::NutriBucketFiller(nutrients)) == 1;
}

// The definitions of a data file of kind ('C' nutrient, 'S' system).
inline std::vector<sysdata::EDITOR_NUTRIENT> ReadNutrients(const std::string& path, const char* kinds = "C")
{
  CFileConvert convert(path, true);
  std::vector<sysdata::EDITOR_NUTRIENT> nutrients;
  if (convert.Create(kinds) == 1)
    convert.FillNutriEditBucket(nutrients);
  return nutrients;
}

// A started program and the system document and view of its road.
class SystemViewTest : public roadtest::RoadTest {
protected:
  void SetUp() override
  {
    roadtest::RoadTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_system = m_road->State().system;
    ASSERT_NE(m_system, nullptr);
    m_view = m_system->GetSystemFormView();
    ASSERT_NE(m_view, nullptr);
  }

  CSystemDoc* m_system = nullptr;
  CSystemFormView* m_view = nullptr;
};

} // namespace systemtest
