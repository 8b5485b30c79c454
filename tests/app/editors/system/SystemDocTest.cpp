// The system document: its changed flags per page, its default nutrient
// definitions by locale, and the nutrient loader's answers for converters
// with and without definitions, from a system file and from a single file.
#include "app/editors/system/SystemDoc.h"
#include "convert/framework/FileConvert.h"
#include "tests/app/editors/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

namespace {

// Makes CSystemDoc objects without a main window and checks what they answer on their own. The
// plain tests build a document on the stack, change its page flags, the default locale or the
// vitamin choice, and read the effect back, for instance through IsModified or Nutrients. The
// SystemDocLoadTest cases hand CFileConvert objects to LoadNutrientsFromConverter, whose second
// argument tells a whole system file from a single nutrient file. The default QLocale is shared by
// the whole process, so the test that changes it has to put it back.
TEST(SystemDocTest, AFreshDocumentIsUnchangedWithFiftyOneDefinitions)
{
  CSystemDoc doc;
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.Nutrients().size(), 51u);
  // Entry 0 is a placeholder, so real definitions start at 1. Entry 26 is named and entry 27 is
  // blank, yet blank entries still count towards the 51.
  EXPECT_STREQ(doc.Nutrients()[0].fixed.name, "Dummy");
  EXPECT_STREQ(doc.Nutrients()[26].fixed.name, "Trans Fat");
  EXPECT_STREQ(doc.Nutrients()[27].fixed.name, "");
}

TEST(SystemDocTest, TheDocumentIsModifiedWhileAnyPageIsChanged)
{
  CSystemDoc doc;
  EXPECT_EQ(doc.SetPageModified(CSystemDoc::kAllPages, true), CSystemDoc::kAllPages);
  EXPECT_TRUE(doc.IsModified());
  doc.SetPageModified(CSystemDoc::kEmailPage, false);
  EXPECT_TRUE(doc.IsModified()) << "the other pages still hold changes";
  // With the e-mail flag already down, these are the three flags left of the four that kAllPages
  // raised.
  for (const int page : {CSystemDoc::kNutrientPage, CSystemDoc::kLogoPage, CSystemDoc::kAlertPage})
    doc.SetPageModified(page, false);
  EXPECT_FALSE(doc.IsModified());
  // An id of no page changes no page's flag.
  doc.SetPageModified(4242, true);
  EXPECT_FALSE(doc.IsModified());
}

// The user's locale decides, when the document is made, which vitamins are
// relative by default.
TEST(SystemDocTest, TheLocaleMakesVitaminsRelativeOnlyInTheUnitedStatesAustraliaAndCanada)
{
  // Language and territory count together: English in Canada gives relative vitamins but French in
  // Canada does not, and the United States differ in the same way between English and Spanish.
  const struct {
    QLocale::Language language;
    QLocale::Territory territory;
    bool relative;
  } cases[] = {
    {QLocale::English, QLocale::UnitedStates, true},   {QLocale::English, QLocale::Australia, true},
    {QLocale::English, QLocale::Canada, true},         {QLocale::English, QLocale::UnitedKingdom, false},
    {QLocale::English, QLocale::NewZealand, false},    {QLocale::French, QLocale::Canada, false},
    {QLocale::Spanish, QLocale::UnitedStates, false},  {QLocale::German, QLocale::Germany, false},
  };
  // A QLocale made without arguments copies the current default. The loop checks with EXPECT,
  // which goes on after a failure, so the restore below is still reached and later tests find the
  // locale unchanged.
  const QLocale before;
  for (const auto& c : cases) {
    QLocale::setDefault(QLocale(c.language, c.territory));
    const CSystemDoc doc;
    for (const std::size_t row : {12u, 17u, 22u, 23u})
      EXPECT_EQ(doc.Nutrients()[row].fixed.relativeValue, c.relative ? 1 : 0)
        << QLocale().name().toStdString() << " row " << row;
    // Row 13 lies between the vitamin rows and stays 0 in each case, so the choice reaches single
    // rows and not a range.
    EXPECT_EQ(doc.Nutrients()[13].fixed.relativeValue, 0) << QLocale().name().toStdString();
  }
  QLocale::setDefault(before);
}

TEST(SystemDocTest, ANewDocumentIsTitledSystemDataAndUnchanged)
{
  CSystemDoc doc;
  // Raising and lowering the page flags leaves them all down, so only the SetModifiedFlag call
  // that follows could still make IsModified true.
  doc.SetPageModified(CSystemDoc::kAllPages, true);
  doc.SetPageModified(CSystemDoc::kAllPages, false);
  doc.SetModifiedFlag(TRUE);
  EXPECT_FALSE(doc.IsModified()) << "only the pages' flags count";
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetTitle(), "System data");
  EXPECT_EQ(doc.GetSystemFormView(), nullptr) << "no view yet";
}

// File Save on each page: the logo page saves its list, so it needs rows or
// unsaved removals (an emptied list is saved as an empty set); any other
// page, or none on show, may always save.
TEST(SystemDocTest, FileSaveNeedsLogosOrRemovalsOnlyOnTheLogoPage)
{
  const struct {
    int page;
    int logoRows;
    bool changed;
    bool enabled;
  } cases[] = {
    {CSystemDoc::kLogoPage, 0, false, false}, {CSystemDoc::kLogoPage, 3, false, true},
    {CSystemDoc::kLogoPage, 0, true, true},   {CSystemDoc::kNutrientPage, 0, false, true},
    {CSystemDoc::kEmailPage, 0, false, true}, {CSystemDoc::kAlertPage, 0, false, true},
    {0, 0, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSystemDoc::FileSaveEnabled(c.page, c.logoRows, c.changed), c.enabled)
      << c.page << " " << c.logoRows << " " << c.changed;
  const CSystemDoc alone;
  EXPECT_TRUE(alone.OnUpdateFileSave()) << "no view, no page on show";
}

TEST(SystemDocTest, VitaminsAreRelativeByDefaultOnlyWhereTheLocaleSaysSo)
{
  for (const bool relative : {true, false}) {
    CSystemDoc doc;
    // The choice has to be set before SetDefaultNutrients, which fills the table from it. It
    // replaces what the constructor took from the locale, so the result does not depend on the
    // machine.
    doc.SetRelativeVitaminDefaults(relative);
    doc.SetDefaultNutrients();
    for (const std::size_t row : {12u, 17u, 22u, 23u})
      EXPECT_EQ(doc.Nutrients()[row].fixed.relativeValue, relative ? 1 : 0) << row;
    EXPECT_EQ(doc.Nutrients()[13].fixed.relativeValue, 0);
  }
}

// GoogleTest makes a new fixture object for each test, so each starts with a fresh document and an
// empty directory, which QTemporaryDir removes again at the end.
class SystemDocLoadTest : public ::testing::Test {
protected:
  std::string File(const char* name) const { return QString(m_files.path() + QLatin1Char('/') + QLatin1String(name)).toStdString(); }
  QTemporaryDir m_files;
  CSystemDoc m_doc;
};

TEST_F(SystemDocLoadTest, AConverterWithoutDefinitionsLoadsNothingUnlessItIsAWholeSystemFile)
{
  // 4242 is a marker that the defaults do not hold in this row. If it survives a load, the table
  // was left alone; if it is gone, the table was replaced.
  m_doc.Nutrients()[3].fixed.rda = 4242;
  CFileConvert empty(std::string(), std::string(), gen::kP6000, 0, 'N');
  EXPECT_EQ(m_doc.LoadNutrientsFromConverter(empty, false, false), 0);
  EXPECT_EQ(m_doc.Nutrients()[3].fixed.rda, 4242u) << "nothing changes";
  EXPECT_FALSE(m_doc.IsModified());

  // This converter has no definitions either, but it is of type 'S' and is passed as a whole
  // system file, so the answer is 1 and the default table replaces the marker.
  CFileConvert system(std::string(), std::string(), gen::kP6000, 0, 'N');
  ASSERT_TRUE(system.CreateFileType('S'));
  EXPECT_EQ(m_doc.LoadNutrientsFromConverter(system, true, false), 1);
  EXPECT_NE(m_doc.Nutrients()[3].fixed.rda, 4242u) << "the defaults";
  EXPECT_EQ(m_doc.Nutrients().size(), 51u);
}

TEST_F(SystemDocLoadTest, ASingleFileOverASystemFileKeepsTheSystemFilesNameAndLimits)
{
  const std::string sis = File("all.nut");
  ASSERT_TRUE(systemtest::WriteNutrientFile(sis, gen::kP6000, systemtest::SampleNutrients()));
  CFileConvert first(sis, true);
  ASSERT_EQ(first.Create("C"), 1);
  // As the road hands a system file's part on.
  first.SetFileType('S');
  ASSERT_EQ(m_doc.LoadNutrientsFromConverter(first, true, false), 1);
  EXPECT_EQ(m_doc.NutrientFile().fileName, sis);
  EXPECT_EQ(m_doc.NutrientFile().limits.versionIndex, gen::kP6000);

  // The second file differs from the first in both name and generation, so the checks below can
  // tell whose name and limits the document kept.
  const std::string single = File("one.nut");
  ASSERT_TRUE(systemtest::WriteNutrientFile(single, gen::kP6400, systemtest::SampleNutrients()));
  CFileConvert second(single, true);
  ASSERT_EQ(second.Create("C"), 1);
  ASSERT_EQ(m_doc.LoadNutrientsFromConverter(second, false, false), 1);
  EXPECT_EQ(m_doc.NutrientFile().fileName, sis);
  EXPECT_EQ(m_doc.NutrientFile().limits.versionIndex, gen::kP6000);
  EXPECT_STREQ(m_doc.Nutrients()[2].fixed.name, "Fat");
}

} // namespace
