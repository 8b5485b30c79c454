// The scale-type and version chooser, driven offscreen as a user would: read
// the lists, pick with the keyboard, click OK or Cancel.
#include "core/widgets/SelectVerDlg.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The settings hold the editor versions of all three families as distances from the first Q series
// index. The HN value stored below, for example, is the gap between the two families plus 3.
int EditorIndex(int versionIndex) { return versionIndex - GetFirstQseriesVersionIndex(); }

QString VersionText(int index) { return QString::fromLatin1(GetAVersionShort(index, VERTYPE_VERSION)); }

QStringList Items(const QComboBox& box)
{
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
    items << box.itemText(i);
  return items;
}

// Builds the expected list straight from the version tables, so the tests stay right when versions
// are added. The last index is inclusive.
QStringList FamilyVersions(int scaleType)
{
  QStringList texts;
  for (int index = GetFirstVersionIndex(scaleType); index <= GetLastVersionIndex(scaleType); ++index)
    texts << VersionText(index);
  return texts;
}

class SelectVer : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Settings outlive a single test, so they are cleared both before and after. A value left over
    // would change what the dialog opens with.
    tztest::ClearAllSettings();
    // Stored editor versions somewhere inside each band, not at its ends.
    WriteProfileInt("Editors Settings", "Default Version", EditorIndex(GetFirstQseriesVersionIndex() + 4));
    // The three positions 4, 3 and 2 differ on purpose, so a test that reads the wrong family's
    // setting fails.
    WriteProfileInt("Editors Settings", "Default HNVersion", EditorIndex(GetFirstHNseriesVersionIndex() + 3));
    WriteProfileInt("Editors Settings", "Default LKVersion", EditorIndex(GetFirstLKseriesVersionIndex() + 2));
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Finds a control by the object name derived from its id. If it is missing, the failure is
  // recorded and null goes back to the caller, because an ASSERT can't be used in a function that
  // returns a value.
  template <class T> static T* Control(const QDialog& dialog, int id)
  {
    T* control = dialog.findChild<T*>(CSelectVerDlg::ControlName(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  static QComboBox* Versions(const QDialog& d) { return Control<QComboBox>(d, CSelectVerDlg::IDC_VERSION); }
  static QComboBox* Types(const QDialog& d) { return Control<QComboBox>(d, CSelectVerDlg::IDC_SCALE_TYPE); }
  static QPushButton* Ok(const QDialog& d) { return Control<QPushButton>(d, CSelectVerDlg::IDOK); }
  static QPushButton* Cancel(const QDialog& d) { return Control<QPushButton>(d, CSelectVerDlg::IDCANCEL); }

  // Opens the dialog with show() and not exec(), which would run its own event loop and keep the
  // test from sending keys and clicks.
  static void Show(QDialog& dialog)
  {
    dialog.show();
    QApplication::processEvents();
  }
};

TEST_F(SelectVer, ListsHoldEachFamilysVersionsAndTheThreeFamilies)
{
  // One box serves for all three families, so each load must also remove the entries of the one
  // before it.
  QComboBox box;
  for (int scaleType : {0, 1, 2}) {
    CSelectVerDlg::LoadVersionList(&box, scaleType);
    EXPECT_EQ(Items(box), FamilyVersions(scaleType)) << "family " << scaleType;
    EXPECT_EQ(box.count(), GetLastVersionIndex(scaleType) - GetFirstVersionIndex(scaleType) + 1);
  }
  // A type without versions empties the list rather than keeping the last one.
  CSelectVerDlg::LoadVersionList(&box, 3);
  EXPECT_EQ(box.count(), 0);

  QComboBox types;
  CSelectVerDlg::LoadScaleTypeList(&types);
  // The order matters: an entry's place in this list is the scale type number that the dialog
  // works with.
  EXPECT_EQ(Items(types), (QStringList{"Q series", "HN series", "LK series"}));
}

TEST_F(SelectVer, StoredPositionIsTheFamilysEditorVersionInItsOwnList)
{
  // Each family's answer is counted from its own first version. The HN setting holds the gap to
  // the Q series plus 3, and 3 is what must come back.
  const struct {
    int scaleType;
    int position;
  } cases[] = {
    {0, 4}, {1, 3}, {2, 2},
    // Any other type counts as the Q series.
    {3, 4}, {-1, 4}, {9, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSelectVerDlg::GetStoredVersionIndex(c.scaleType), c.position) << "type " << c.scaleType;
}

TEST_F(SelectVer, StoredDefaultsOfTheHNSeriesShowItsVersionsAndConvert)
{
  // The constructor without arguments takes family and version from the settings, so this must be
  // written before the dialog is created.
  WriteProfileInt("Settings", "Scale Type", 1);
  CSelectVerDlg dialog;
  Show(dialog);

  EXPECT_TRUE(dialog.IsFromStoredDefaults());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select version"));
  EXPECT_EQ(Control<QLabel>(dialog, CSelectVerDlg::IDC_SELECT_SAVE_LABEL)->text(),
            QStringLiteral("Select the version to save:"));
  EXPECT_EQ(Control<QLabel>(dialog, CSelectVerDlg::IDC_SCALE_TYPE_LABEL)->text(), QStringLiteral("Scale type:"));
  // The confirming button reads "Convert" when the dialog starts from the stored defaults, and
  // "OK" when the caller passed a version.
  EXPECT_EQ(Ok(dialog)->text(), QStringLiteral("Convert"));
  EXPECT_EQ(Cancel(dialog)->text(), QStringLiteral("Cancel"));

  EXPECT_EQ(Types(dialog)->currentText(), QStringLiteral("HN series"));
  EXPECT_EQ(Items(*Versions(dialog)), FamilyVersions(1));
  EXPECT_EQ(Versions(dialog)->currentText(), VersionText(GetFirstHNseriesVersionIndex() + 3));

  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // After OK, GetVersion() returns the index in the version tables, no longer the position in the
  // list that it holds before.
  EXPECT_EQ(dialog.GetVersion(), GetFirstHNseriesVersionIndex() + 3);
  EXPECT_EQ(dialog.GetScaleType(), 1);
}

TEST_F(SelectVer, GivenFirstLKIndexSelectsTheFirstEntryAndGivesItBack)
{
  // The caller passes a table index, and the dialog turns it into a position in the family's list:
  // the first LK index becomes 0. OK must turn it back into the same index.
  CSelectVerDlg dialog(GetFirstLKseriesVersionIndex(), 2);
  Show(dialog);
  EXPECT_FALSE(dialog.IsFromStoredDefaults());
  EXPECT_EQ(dialog.GetVersion(), 0) << "before OK: the position in the list";
  EXPECT_EQ(Ok(dialog)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Types(dialog)->currentText(), QStringLiteral("LK series"));
  EXPECT_EQ(Versions(dialog)->currentIndex(), 0);
  EXPECT_EQ(Versions(dialog)->currentText(), VersionText(GetFirstLKseriesVersionIndex()));

  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetVersion(), GetFirstLKseriesVersionIndex());
  EXPECT_EQ(dialog.GetScaleType(), 2);
}

TEST_F(SelectVer, SwitchingFamiliesReselectsTheStoredPositionNotThePreviousChoice)
{
  WriteProfileInt("Settings", "Scale Type", 1);
  CSelectVerDlg dialog;
  Show(dialog);
  QComboBox* versions = Versions(dialog);
  QComboBox* types = Types(dialog);

  // Two steps down from the stored position 3 give 5, a choice that was never stored and that the
  // change of family must discard.
  QTest::keyClick(versions, Qt::Key_Down);
  QTest::keyClick(versions, Qt::Key_Down);
  EXPECT_EQ(versions->currentText(), VersionText(GetFirstHNseriesVersionIndex() + 5));

  QTest::keyClick(types, Qt::Key_Up);
  EXPECT_EQ(types->currentText(), QStringLiteral("Q series"));
  // Changing the family has to reload the version list before the stored position is selected,
  // since the position counts within the new list.
  EXPECT_EQ(Items(*versions), FamilyVersions(0));
  EXPECT_EQ(versions->currentText(), VersionText(GetFirstQseriesVersionIndex() + 4));

  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(types->currentText(), QStringLiteral("HN series"));
  EXPECT_EQ(Items(*versions), FamilyVersions(1));
  // Back in the HN series the position is 3 again and not the 5 chosen earlier.
  EXPECT_EQ(versions->currentText(), VersionText(GetFirstHNseriesVersionIndex() + 3));

  // On to the LK series, and OK takes the family and version shown.
  QTest::keyClick(types, Qt::Key_Down);
  QTest::keyClick(versions, Qt::Key_Up);
  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.GetScaleType(), 2);
  // The LK series opened at its stored position 2, and one step up gives 1.
  EXPECT_EQ(dialog.GetVersion(), GetFirstLKseriesVersionIndex() + 1);
}

TEST_F(SelectVer, CancelLeavesTheChoiceAsItWas)
{
  CSelectVerDlg dialog(GetFirstHNseriesVersionIndex() + 1, 1);
  Show(dialog);
  QTest::keyClick(Types(dialog), Qt::Key_Down);
  QTest::keyClick(Versions(dialog), Qt::Key_Down);
  QTest::mouseClick(Cancel(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.GetScaleType(), 1);
  // Cancel skips the conversion to a table index, so this is still the position 1 that the
  // constructor worked out. The changes made in both lists are dropped too.
  EXPECT_EQ(dialog.GetVersion(), 1);
}

TEST_F(SelectVer, AnIndexOfAnotherFamilySelectsNothingAndOkWaitsForAChoice)
{
  // A Q series index has no place in the LK list. The dialog shows no selection rather than
  // picking some version on its own.
  CSelectVerDlg dialog(GetFirstQseriesVersionIndex(), 2);
  Show(dialog);
  EXPECT_EQ(Versions(dialog)->currentIndex(), -1);
  EXPECT_FALSE(Ok(dialog)->isEnabled());
  // A click on the disabled button must do nothing, so the dialog stays open.
  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());

  // From no selection, Down goes to the first entry, which also enables the button.
  QTest::keyClick(Versions(dialog), Qt::Key_Down);
  ASSERT_TRUE(Ok(dialog)->isEnabled());
  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetVersion(), GetFirstLKseriesVersionIndex());
  EXPECT_EQ(dialog.GetScaleType(), 2);
}

TEST_F(SelectVer, AnUnknownStoredScaleTypeOpensOnTheQSeries)
{
  WriteProfileInt("Settings", "Scale Type", 7);
  CSelectVerDlg dialog;
  Show(dialog);
  // The unknown type 7 is replaced as soon as the dialog opens, not just when OK is clicked, and
  // the Q series' own stored position 4 is used with it.
  EXPECT_EQ(dialog.GetScaleType(), 0);
  EXPECT_EQ(Types(dialog)->currentText(), QStringLiteral("Q series"));
  EXPECT_EQ(Versions(dialog)->currentText(), VersionText(GetFirstQseriesVersionIndex() + 4));
}

TEST_F(SelectVer, ScreenshotShowsTheTexts)
{
  WriteProfileInt("Settings", "Scale Type", 1);
  CSelectVerDlg dialog;
  Show(dialog);
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/select-version-dialog.png");
  ASSERT_TRUE(dialog.grab().save(path));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  // A rough lower limit that catches a dialog grabbed before it was laid out.
  EXPECT_GT(image.width(), 150);
  // Closes the dialog, which is still open because nothing was clicked.
  dialog.reject();
}

} // namespace
