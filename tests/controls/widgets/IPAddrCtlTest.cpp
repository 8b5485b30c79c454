/*
 * Checks entry of an IP address from the rules up to the dialog. The model keeps four octets as
 * text and judges them, the control adds focus and key handling, and DDX_IPAddr moves the address
 * between the control and a number or a string. Octets count from 0 in the model and in the
 * record's bytes, but from 1 in OctetEdit and in the record's error, where 0 means no fault.
 */
#include "controls/widgets/IPAddrCtl.h"
#include "controls/widgets/IPAddrModel.h"
#include "controls/widgets/InfoWnd.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"
#include "platform/settings/LoopbackSetting.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <string>

namespace {

CIPAddrModel ModelWith(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
  CIPAddrModel model;
  model.SetOctet(0, a);
  model.SetOctet(1, b);
  model.SetOctet(2, c);
  model.SetOctet(3, d);
  return model;
}

TEST(IPAddrModel, AddressCheckNamesTheOctetAtFault)
{
  struct Case {
    const char* octets[4];
    int error;
  };
  const Case cases[] = {
      {{"0", "0", "0", "0"}, 0},       {{"10", "0", "0", "0"}, 2},     {{"172", "16", "0", "0"}, 3},
      {{"192", "168", "1", "0"}, 4},   {{"127", "0", "0", "1"}, 1},    {{"224", "1", "1", "1"}, 1},
      {{"0", "1", "2", "3"}, 1},       {{"10", "1", "2", "256"}, 4},   {{"192", "168", "1", "1"}, 0},
      {{"10", "0", "0", "1"}, 0},      {{"172", "16", "0", "1"}, 0},   {{"999", "1", "1", "1"}, 1},
  };
  for (const auto& c : cases) {
    const CIPAddrModel model = ModelWith(c.octets[0], c.octets[1], c.octets[2], c.octets[3]);
    IPADDRRECORD record;
    EXPECT_EQ(model.CheckAddress(record), c.error == 0) << c.octets[0] << "." << c.octets[3];
    EXPECT_EQ(record.error, c.error) << c.octets[0] << "." << c.octets[1] << "." << c.octets[2] << "." << c.octets[3];
  }

  CIPAddrModel noIP = ModelWith("0", "0", "0", "0");
  // With this off, four zeros are no longer accepted as "no address".
  noIP.EnableWantNoIP(false);
  IPADDRRECORD record;
  EXPECT_FALSE(noIP.CheckAddress(record));
  EXPECT_EQ(record.error, 1);

  // Without validation only bytes above 255 fail.
  CIPAddrModel loose = ModelWith("172", "16", "0", "0");
  loose.EnableValidate(false);
  EXPECT_TRUE(loose.CheckAddress(record));
  EXPECT_EQ(record.bytes[0], 172);
}

TEST(IPAddrModel, LoopbackAddressesPassOnlyWithTheLoopbackSetting)
{
  tztest::ClearAllSettings();
  const CIPAddrModel model = ModelWith("127", "0", "0", "2");
  IPADDRRECORD record;
  EXPECT_FALSE(model.CheckAddress(record));
  EXPECT_EQ(record.error, 1);

  // The model was built before this and is not touched, so the setting is read at the time of the
  // check.
  WriteProfileInt(kLoopbackSection, kLoopbackEntry, 1);
  EXPECT_TRUE(model.CheckAddress(record));
  EXPECT_EQ(record.bytes[0], 127);
  EXPECT_EQ(record.bytes[3], 2);
  // The rest of the check still holds: a network address is no scale.
  const CIPAddrModel network = ModelWith("127", "0", "0", "0");
  EXPECT_FALSE(network.CheckAddress(record));
  EXPECT_EQ(record.error, 2);
  tztest::ClearAllSettings();
}

TEST(IPAddrModel, DisabledOctetKeepsItsText)
{
  CIPAddrModel model = ModelWith("10", "1", "2", "3");
  // The mask "XXX" is for display. The octet's text stays behind it, and the check still reads 2.
  model.EnableOctet(2, false);
  EXPECT_EQ(model.Octet(2), "XXX");
  IPADDRRECORD record;
  EXPECT_TRUE(model.CheckAddress(record));
  EXPECT_EQ(record.bytes[2], 2);
  model.EnableOctet(2, true);
  EXPECT_EQ(model.Octet(2), "2");
  EXPECT_EQ(model.RangeText(), "Error! Valid Range is 0 - 255");
}

TEST(IPAddrModel, TextFormIsReadLikeTheDataExchange)
{
  struct Case {
    const char* text;
    BYTE bytes[4];
  };
  // The last part goes into the last octet and the gap is filled with zeros, so "10.1" is
  // 10.0.0.1. Parts after the fourth are dropped, and a part is cut to a byte: 300 - 256 = 44.
  const Case cases[] = {
      {"10.1", {10, 0, 0, 1}},
      {"192.168.1.1", {192, 168, 1, 1}},
      {"", {0, 0, 0, 0}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {"300.2.3.4", {44, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // The nines show that each byte is written, even for an empty text.
    BYTE bytes[4] = {9, 9, 9, 9};
    ParseIPAddrText(c.text, bytes);
    for (int n = 0; n < 4; ++n)
      EXPECT_EQ(bytes[n], c.bytes[n]) << c.text << " octet " << n;
  }
}

class IPAddrWidget : public ::testing::Test {
protected:
  // Returns void because ASSERT_TRUE needs that. Qt gives keyboard focus within the active window,
  // so the dialog has to be active before the control asks for it.
  void Make(DWORD style)
  {
    dialog.resize(300, 100);
    control = new CIPAddrCtl(&dialog, style);
    control->setObjectName(DialogControlName(1010));
    control->setGeometry(10, 10, 160, 24);
    // A short tick lets the message window close within the time a test waits for it.
    control->InfoWnd()->SetTickInterval(5);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    control->setFocus();
    QCoreApplication::processEvents();
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  // Types into whichever octet has the focus, as a user would.
  void TypeAtFocus(const QString& keys) const
  {
    // The focused widget is looked up again for each key, since a digit or a dot may move the
    // focus to the next octet.
    for (QChar ch : keys)
      QTest::keyClick(Focused(), ch.toLatin1());
  }

  QDialog dialog;
  CIPAddrCtl* control = nullptr;
};

TEST_F(IPAddrWidget, ThreeDigitsAdvanceAndADotRightAfterIsIgnored)
{
  Make(0);
  EXPECT_EQ(Focused(), control->OctetEdit(1));
  TypeAtFocus(QStringLiteral("192"));
  EXPECT_EQ(Focused(), control->OctetEdit(2));
  // The third digit has already moved on. If the dot counted too, 168 would land in the third
  // octet.
  TypeAtFocus(QStringLiteral(".168.1.1"));
  IPADDRRECORD record;
  EXPECT_TRUE(control->GetAddress(record, false));
  EXPECT_EQ(record.bytes[0], 192);
  EXPECT_EQ(record.bytes[1], 168);
  EXPECT_EQ(record.bytes[3], 1);
  // Left moves within the octet first, then to the previous one.
  QTest::keyClick(Focused(), Qt::Key_Left);
  EXPECT_EQ(Focused(), control->OctetEdit(4));
  // The caret stood behind the single digit. The first Left put it in front, so this one leaves
  // the octet.
  QTest::keyClick(Focused(), Qt::Key_Left);
  EXPECT_EQ(Focused(), control->OctetEdit(3));
}

TEST_F(IPAddrWidget, OctetAboveTheRangeKeepsTheFocus)
{
  Make(0);
  QTest::keyClicks(Focused(), QStringLiteral("300"));
  EXPECT_EQ(Focused(), control->OctetEdit(1));
  EXPECT_TRUE(control->InfoWnd()->isVisible());
  EXPECT_EQ(control->InfoWnd()->Text(), QStringLiteral(" Error! Valid Range is 0 - 255 "));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !control->InfoWnd()->isVisible(); }, 2000));
}

TEST_F(IPAddrWidget, NoValidateStyleAcceptsUntilThreeDigitsAreTyped)
{
  Make(CIPAddrCtl::kStyleNoValidate);
  BYTE bytes[4] = {172, 16, 0, 0};
  // WM_APP + 1 sets the address from four bytes, and WM_APP fills a record and returns whether it
  // is valid. Both carry a pointer to a local variable.
  SendAppMessage(control, WM_APP + 1, 0, reinterpret_cast<LPARAM>(bytes));
  IPADDRRECORD record;
  LRESULT valid = 0;
  ASSERT_TRUE(SendAppMessage(control, WM_APP, 0, reinterpret_cast<LPARAM>(&record), &valid));
  EXPECT_EQ(valid, 1);
  control->OctetEdit(1)->clear();
  control->OctetEdit(1)->setFocus();
  // Typing the third digit ends the lenient mode: the address is the same as before, but now it
  // fails at octet 3.
  QTest::keyClicks(control->OctetEdit(1), QStringLiteral("172"));
  ASSERT_TRUE(SendAppMessage(control, WM_APP, 0, reinterpret_cast<LPARAM>(&record), &valid));
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(record.error, 3);
}

TEST_F(IPAddrWidget, DataExchangeForms)
{
  Make(0);
  // The first octet is the highest byte: C0 A8 01 01 is 192.168.1.1.
  DWORD address = 0xC0A80101;
  EXPECT_TRUE(UpdateData(&dialog, FALSE, [&](CDataExchange* dx) { DDX_IPAddr(dx, 1010, address); }));
  EXPECT_EQ(control->OctetEdit(1)->text(), QStringLiteral("192"));
  EXPECT_EQ(control->OctetEdit(4)->text(), QStringLiteral("1"));

  std::string text = "10.1";
  EXPECT_TRUE(UpdateData(&dialog, FALSE, [&](CDataExchange* dx) { DDX_IPAddr(dx, 1010, text); }));
  // Emptied so that the text below can come from the control alone, which returns all four octets.
  text.clear();
  EXPECT_TRUE(UpdateData(&dialog, TRUE, [&](CDataExchange* dx) { DDX_IPAddr(dx, 1010, text); }));
  EXPECT_EQ(text, "10.0.0.1");

  // An invalid address fails the exchange and the octet at fault gets the focus.
  text = "192.168.1.0";
  EXPECT_TRUE(UpdateData(&dialog, FALSE, [&](CDataExchange* dx) { DDX_IPAddr(dx, 1010, text); }));
  DWORD saved = 0;
  EXPECT_FALSE(UpdateData(&dialog, TRUE, [&](CDataExchange* dx) { DDX_IPAddr(dx, 1010, saved); }));
  // A failed exchange leaves the variable as it was.
  EXPECT_EQ(saved, 0u);
  // The focus may move after the call has returned, so the test waits for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == control->OctetEdit(4); }, 1000));
}

} // namespace
