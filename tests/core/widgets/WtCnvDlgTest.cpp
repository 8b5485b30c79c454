// The weight-unit chooser, driven offscreen: the locale decides the starting
// unit, a click or Escape decides what the caller gets.
#include "core/widgets/WtCnvDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Keeps the process-wide default locale from leaking between tests: some tests replace it and none
// puts it back itself, so TearDown does, even after a failed check.
class WtCnv : public ::testing::Test {
protected:
  void SetUp() override { m_saved = QLocale(); }
  void TearDown() override { QLocale::setDefault(m_saved); }

  // Looks the child up by the object name that ControlName gives for the id. A fatal ASSERT cannot
  // stand in a function that returns a value, so a missing control is reported with its id and
  // null goes back to the caller.
  template <class T> static T* Control(const QDialog& dialog, int id)
  {
    T* control = dialog.findChild<T*>(CWtCnvDlg::ControlName(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  static QRadioButton* Radio(const QDialog& d, int id) { return Control<QRadioButton>(d, id); }

  // Shows the dialog without blocking, unlike exec(), so the test keeps control; the events
  // already waiting are then handled before anything is read or clicked.
  static void Show(QDialog& dialog)
  {
    dialog.show();
    QApplication::processEvents();
  }

private:
  QLocale m_saved;
};

TEST_F(WtCnv, LocaleDecidesTheStartingUnit)
{
  // Language and territory count together: Spanish in the United States and English in Canada both
  // start with kilograms.
  const struct {
    QLocale::Language language;
    QLocale::Territory territory;
    bool cental;
  } cases[] = {
    {QLocale::English, QLocale::UnitedStates, true},
    {QLocale::English, QLocale::UnitedKingdom, false},
    {QLocale::English, QLocale::Canada, false},
    {QLocale::Spanish, QLocale::UnitedStates, false},
    {QLocale::German, QLocale::Germany, false},
  };
  for (const auto& c : cases) {
    // Has to come before the dialog is built, because the starting choice is read below without
    // any click.
    QLocale::setDefault(QLocale(c.language, c.territory));
    const QString name = QLocale().name();
    EXPECT_EQ(CWtCnvDlg::IsCentalMarket(), c.cental) << name.toStdString();

    CWtCnvDlg dialog;
    Show(dialog);
    EXPECT_EQ(dialog.GetChoice(), c.cental ? 1 : 0) << name.toStdString();
    EXPECT_EQ(Radio(dialog, CWtCnvDlg::IDC_WTCNV_CENTAL)->isChecked(), c.cental) << name.toStdString();
    EXPECT_EQ(Radio(dialog, CWtCnvDlg::IDC_WTCNV_METRIC)->isChecked(), !c.cental) << name.toStdString();
    EXPECT_FALSE(Radio(dialog, CWtCnvDlg::IDC_WTCNV_AVOIR)->isChecked());
    // The flag follows from the choice: 1 for pounds gives 2, 0 for kilograms gives 1.
    EXPECT_EQ(dialog.GetDecodedConversion(), c.cental ? 2 : 1) << name.toStdString();
    dialog.reject();
  }
}

TEST_F(WtCnv, ShowsItsTextsWithOnlyAnOkButtonAndNoCloseBox)
{
  CWtCnvDlg dialog;
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Weight conversion"));
  EXPECT_EQ(Control<QLabel>(dialog, CWtCnvDlg::IDC_WTCNV_PROMPT)->text(), QStringLiteral("Convert the weights to:"));
  EXPECT_EQ(Radio(dialog, CWtCnvDlg::IDC_WTCNV_METRIC)->text(), QStringLiteral("Kilograms"));
  EXPECT_EQ(Radio(dialog, CWtCnvDlg::IDC_WTCNV_CENTAL)->text(), QStringLiteral("Decimal pounds"));
  EXPECT_EQ(Radio(dialog, CWtCnvDlg::IDC_WTCNV_AVOIR)->text(), QStringLiteral("Pounds and ounces"));
  EXPECT_EQ(Control<QPushButton>(dialog, CWtCnvDlg::IDOK)->text(), QStringLiteral("OK"));
  // findChildren searches the whole tree below the dialog, so a second push button at any depth
  // would fail this.
  EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  dialog.reject();
}

TEST_F(WtCnv, ChoosingPoundsAndOuncesGivesFlagFour)
{
  // Starts from choice 1, so the later 2 can come only from the click and OK, not from the
  // default.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  CWtCnvDlg dialog;
  Show(dialog);
  QTest::mouseClick(Radio(dialog, CWtCnvDlg::IDC_WTCNV_AVOIR), Qt::LeftButton);
  EXPECT_EQ(dialog.GetChoice(), 1) << "the choice changes only on OK";
  QTest::mouseClick(Control<QPushButton>(dialog, CWtCnvDlg::IDOK), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetChoice(), 2);
  EXPECT_EQ(dialog.GetDecodedConversion(), 4);
}

TEST_F(WtCnv, EscapeKeepsTheDefault)
{
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  CWtCnvDlg dialog;
  Show(dialog);
  // Moves the radio mark away from the default first; otherwise Escape would have nothing to
  // discard and the test would prove little.
  QTest::mouseClick(Radio(dialog, CWtCnvDlg::IDC_WTCNV_AVOIR), Qt::LeftButton);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.GetChoice(), 0);
  EXPECT_EQ(dialog.GetDecodedConversion(), 1);
}

TEST_F(WtCnv, ChoiceDecodesToItsFlag)
{
  // Choices 0 to 2 give one bit each, 1 shifted left by the choice; below or above that range the
  // flag is 0.
  const struct {
    int choice;
    int flag;
  } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 0}, {-1, 0}, {4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CWtCnvDlg::GetDecodedConversion(c.choice), c.flag) << "choice " << c.choice;
}

} // namespace
