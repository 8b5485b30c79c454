// The main window's start-up with the port table and PC interfaces hooked in,
// and the menu items that open the port dialogs.
#include "../ServiceToolTestSupport.h"

#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/network/Modem.h"
#include "servicetool/network/PcInterfaces.h"
#include "servicetool/network/PortDeptTable.h"
#include "servicetool/network/PortInterfaceHooks.h"
#include "servicetool/network/ScanTabHooks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace sttest;

namespace {

// Starts a main window with the port hooks installed and checks that start-up loads the port table
// and the PC interfaces, and that two menu items open the port dialogs. A fixed address list
// replaces the computer's own. The table and interfaces are program-wide, so the fixture sets them
// up for each test and lets go of them afterwards. A dialog test first starts a timer that will
// answer the dialog, then triggers the menu item.
class TableSource : public PcAddressSource
{
public:
  Table addressTable() override
  {
    Table table{Status::Ok, {}};
    for (const char* address : {"127.0.0.1", "192.168.253.1", "192.168.1.10"})
      table.rows.push_back({QHostAddress(QString::fromLatin1(address)).toIPv4Address(),
                            QHostAddress(QStringLiteral("255.255.255.0")).toIPv4Address()});
    return table;
  }
};

class PortInterfaceStartup : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    setProgramFolder(QCoreApplication::applicationDirPath());
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), folder.path());
    pcInterfaces().setSource(std::make_unique<TableSource>());
  }
  void TearDown() override
  {
    // The program-wide table and interfaces outlive the window: let go of it.
    pcInterfaces().setSource(nullptr);
    pcInterfaces().setErrorReport({});
    pcInterfaces().setInterfacesButton(nullptr);
    // No file can be read from an empty path, and a load without a file frees the ports, so none
    // are carried into the next test.
    portDeptTable().load(QString());
    ServiceToolTest::TearDown();
  }
  QString path() const { return inFolder(QStringLiteral("portdept.dat")); }

  // Runs action while a modal dialog of that name is open, then closes it with button.
  static void answerDialog(const QString& name, const std::function<void(QDialog&)>& inspect,
                           const char* closeButton, bool& seen)
  {
    // A modal dialog holds up the code that opened it, so the test itself could not press a
    // button. The timer still fires inside the dialog's event loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // seen is held by reference and must live until the timer has met its dialog; the other
    // arguments are copied.
    QObject::connect(poll, &QTimer::timeout, poll, [=, &seen] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->objectName() == name && dialog->isVisible()) {
          seen = true;
          inspect(*dialog);
          QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(closeButton)), Qt::LeftButton);
          // One dialog is enough. deleteLater() is used because the timer is still inside its own
          // timeout signal.
          poll->deleteLater();
          return;
        }
      }
    });
    poll->start();
  }
};

} // namespace

TEST_F(PortInterfaceStartup, DamagedTableIsReportedAndTheToolRuns)
{
  // One whole record and nothing after it: "Bakery" can be read, but 49 records and the port text
  // are missing, so the file counts as damaged.
  QByteArray bytes(44, ' ');
  bytes.replace(0, 4, QByteArray("\x60\x60\0\0", 4));
  bytes.replace(4, 6, "Bakery");
  writeFile(path(), bytes);

  frmMain window(CommandLine(QStringList{QStringLiteral("-x")}));
  installPortInterfaceHooks(window);
  ASSERT_TRUE(window.Form_Load());
  EXPECT_EQ(window.state(), frmMain::State::Running);
  // At start-up the damage is written to the message window, whereas the port dialog raises a
  // prompt for it.
  EXPECT_TRUE(prompt.messages.empty());
  const QString shown = window.messages().content();
  EXPECT_TRUE(shown.contains(path())) << qPrintable(shown);
  EXPECT_FALSE(shown.contains(QStringLiteral("???"))) << qPrintable(shown);
  EXPECT_EQ(portDeptTable().findDeptString(24672), QStringLiteral("Bakery"));

  // The interfaces, without the modem link's PC end, all enabled.
  EXPECT_EQ(pcInterfaces().table().enabledBroadcastAddresses(),
            (QStringList{QStringLiteral("127.0.0.255"), QStringLiteral("192.168.1.255")}));

  // The scan tab's hooks read the same table and interfaces.
  ScanTabHooks scan;
  fillScanTabPortHooks(scan, window);
  EXPECT_EQ(scan.findDeptString(24672), QStringLiteral("Bakery"));
  // 2 to the power of 40 does not fit the table's 32-bit ports and must find nothing, not be cut
  // down to a smaller number.
  EXPECT_EQ(scan.findDeptString(qint64(1) << 40), QString());
  EXPECT_EQ(scan.portTextToDepartment(QStringLiteral("Hello from Q Port = 24672 (10.1.1.1)")),
            QStringLiteral("Hello from Q Port = Bakery (10.1.1.1)"));
  EXPECT_EQ(scan.broadcastAddresses().size(), 2);
  window.close();
}

TEST_F(PortInterfaceStartup, MenuItemsOpenThePortDialogs)
{
  frmMain window(CommandLine(QStringList{QStringLiteral("-x")}));
  installPortInterfaceHooks(window);
  ASSERT_TRUE(window.Form_Load());
  EXPECT_TRUE(window.messages().content().isEmpty()); // no file yet: nothing to say

  bool seen = false;
  QString hostText;
  answerDialog(QStringLiteral("hostPortForm"),
               [&hostText](QDialog& d) { hostText = d.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(); },
               "Command2", seen);
  window.findChild<QAction*>(QStringLiteral("mnuSetHostPort"))->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(hostText, QStringLiteral(" 3001"));
  EXPECT_EQ(window.hostPortNumber, 3001);

  // Without this reset, the first dialog's true would hide a second one that never opened.
  seen = false;
  answerDialog(QStringLiteral("sclPortForm"),
               [](QDialog& d) {
                 d.findChild<QComboBox*>(QStringLiteral("CmbPort"))->setEditText(QStringLiteral("5000"));
                 d.findChild<QComboBox*>(QStringLiteral("CmbDept"))->setEditText(QStringLiteral("Deli"));
               },
               "btnOk", seen);
  window.findChild<QAction*>(QStringLiteral("mnuSetScalePort"))->trigger();
  EXPECT_TRUE(seen);
  // OK carries the typed port to the window, the shared table and the file, which has 2206 bytes
  // with a four-digit port text.
  EXPECT_EQ(window.scalePortNumber, 5000);
  EXPECT_EQ(portDeptTable().findDeptString(5000), QStringLiteral("Deli"));
  EXPECT_EQ(readFile(path()).size(), 2200 + 2 + 4);
  window.close();
}
