// The PC interfaces that take part in discovery broadcasts, from address
// tables the tests make up (never the machine's own).
#include "../ServiceToolTestSupport.h"

#include "servicetool/network/PcInterfaces.h"
#include "servicetool/network/frmInter.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace sttest;

namespace {

// Drives PcInterfaces with address tables built from row() and follows the outcome into its
// InterfaceTable and the frmInter dialog. FakeSource reads the fixture's table by reference, so
// changing that table and calling findOurInterfaces plays a change in the PC's network. A refill
// replaces the entries, keeps them or falls back to one broadcast, depending on the table's
// status. Enabled flags belong to positions, not addresses, and decide which broadcasts are handed
// out.
IpAddressRow row(const char* address, const char* mask)
{
  return {QHostAddress(QString::fromLatin1(address)).toIPv4Address(),
          QHostAddress(QString::fromLatin1(mask)).toIPv4Address()};
}

// An address table the test sets; it can also fail.
class FakeSource : public PcAddressSource
{
public:
  // Keeps a reference, so later changes to the test's table show up at the next refill without
  // setting a new source.
  explicit FakeSource(Table& table)
    : m_table(table)
  {
  }
  Table addressTable() override { return m_table; }

private:
  Table& m_table;
};

// Set as the excluded address in the fixture; a row with it gets no entry.
const char* const pppPcEnd = "192.168.253.1";

class PcInterfacesFixture : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    // The interfaces own the source, but the table behind it stays with the fixture.
    interfaces.setSource(std::make_unique<FakeSource>(table));
    interfaces.setExcludedAddress(QString::fromLatin1(pppPcEnd));
    // Errors are collected with their number, so a test can check which one came and how often.
    interfaces.setErrorReport([this](int number, const QString& text) { errors.push_back({number, text}); });
  }
  void setRows(std::vector<IpAddressRow> rows)
  {
    // Resets the status too, so rows set after a failure are read again.
    table.status = PcAddressSource::Status::Ok;
    table.rows = std::move(rows);
  }
  // The start-up: the table is filled, then every entry enabled.
  void startUp()
  {
    // Filling comes first because enabling works on the entries that are there.
    interfaces.findOurInterfaces();
    interfaces.enableAllInterfacesForBroadcast();
  }
  QStringList broadcasts() const
  {
    // Lists the entries whether enabled or not, unlike enabledBroadcastAddresses, so a test can
    // tell a missing entry from one switched off.
    QStringList all;
    for (int i = 0; i < interfaces.table().count(); ++i)
      all << interfaces.table().entry(i).broadcast;
    return all;
  }

  // Declared before interfaces, so it is destroyed after them and the source's reference stays
  // good to the end.
  PcAddressSource::Table table;
  PcInterfaces interfaces;
  std::vector<std::pair<int, QString>> errors;
};

using PcInterfaceTable = PcInterfacesFixture;
using PcInterfacesDialog = PcInterfacesFixture;

} // namespace

TEST_F(PcInterfaceTable, OneEntryPerAddressWithItsDirectedBroadcast)
{
  setRows({row("0.0.0.0", "0.0.0.0"), row("127.0.0.1", "255.0.0.0"), row("172.20.5.9", "255.255.240.0"),
           row(pppPcEnd, "255.255.255.255"), row("192.168.1.10", "255.255.255.0")});
  startUp();
  EXPECT_EQ(broadcasts(), (QStringList{QStringLiteral("127.255.255.255"), QStringLiteral("172.20.15.255"),
                                       QStringLiteral("192.168.1.255")}));
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), broadcasts());
  EXPECT_TRUE(errors.empty());
}

TEST_F(PcInterfaceTable, FlagsSurviveRefillsUntilTheCountChanges)
{
  setRows({row("127.0.0.1", "255.0.0.0"), row("192.168.1.10", "255.255.255.0")});
  startUp();
  // Ticks are given by position: the first entry stays on and the second goes off.
  interfaces.table().applyTicks({true, false});
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), QStringList{QStringLiteral("127.255.255.255")});

  // Same count: the unticked position stays off, whatever address it now holds.
  setRows({row("127.0.0.1", "255.0.0.0"), row("10.1.2.3", "255.255.0.0")});
  // The refill also returns the rows for display, and their ticks must agree with the flags in the
  // table.
  InterfaceTable::Refill refill = interfaces.findOurInterfaces();
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), QStringList{QStringLiteral("127.255.255.255")});
  ASSERT_EQ(refill.rows.size(), 2u);
  EXPECT_TRUE(refill.rows[0].ticked);
  EXPECT_FALSE(refill.rows[1].ticked);
  EXPECT_EQ(refill.rows[1].mask, QStringLiteral("255.255.0.0"));

  // A second card: every interface is enabled again, the unticked one too.
  setRows({row("127.0.0.1", "255.0.0.0"), row("10.1.2.3", "255.255.0.0"), row("192.168.1.10", "255.255.255.0")});
  // Going from two entries to three is the change of count that drops the earlier choice.
  refill = interfaces.findOurInterfaces();
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses().size(), 3);
  for (const InterfaceTable::ListRow& r : refill.rows)
    EXPECT_TRUE(r.ticked) << qPrintable(r.address);
}

TEST_F(PcInterfaceTable, ProductionModeLeavesTen5NetworksUnticked)
{
  // The mode is set before the fill because it affects the ticks in the rows a refill returns.
  // There is no separate enabling step here, yet the first fill leaves all three entries enabled.
  interfaces.setProductionMode(true);
  setRows({row("10.5.0.7", "255.255.0.0"), row("10.50.1.1", "255.255.255.0"), row("192.168.1.10", "255.255.255.0")});
  const InterfaceTable::Refill refill = interfaces.findOurInterfaces();
  ASSERT_EQ(refill.rows.size(), 3u);
  EXPECT_FALSE(refill.rows[0].ticked); // 10.5.255.255
  EXPECT_FALSE(refill.rows[1].ticked); // 10.50.1.255 begins with "10.5" too
  EXPECT_TRUE(refill.rows[2].ticked);
  // The flags stay set until the list is confirmed.
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses().size(), 3);
}

TEST_F(PcInterfaceTable, TableFailures)
{
  setRows({row("127.0.0.1", "255.0.0.0"), row("192.168.1.10", "255.255.255.0")});
  startUp();
  const QStringList before = broadcasts();

  // An empty or unreadable table keeps what was there.
  for (PcAddressSource::Status status : {PcAddressSource::Status::Empty, PcAddressSource::Status::Failed}) {
    // The rows are empty in both cases; the status alone tells the refill to leave the entries
    // standing.
    table = {status, {}};
    EXPECT_EQ(interfaces.findOurInterfaces().outcome, InterfaceTable::Outcome::KeptPrevious);
    EXPECT_EQ(broadcasts(), before);
  }

  // Nine interfaces: the common error report, the first eight kept, no re-enabling.
  interfaces.table().applyTicks({false, false});
  std::vector<IpAddressRow> nine;
  for (int i = 1; i <= 9; ++i)
    nine.push_back(row(qPrintable(QStringLiteral("10.0.%1.1").arg(i)), "255.255.255.0"));
  setRows(nine);
  EXPECT_EQ(interfaces.findOurInterfaces().outcome, InterfaceTable::Outcome::TooMany);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first, PcInterfaces::tooManyInterfacesError);
  EXPECT_EQ(interfaces.table().count(), 8);
  EXPECT_EQ(interfaces.table().entry(7).broadcast, QStringLiteral("10.0.8.255"));
  EXPECT_FALSE(interfaces.table().entry(0).enabled);

  // No table at all: one limited broadcast, and the interfaces button is disabled.
  QPushButton button;
  interfaces.setInterfacesButton(&button);
  table = {PcAddressSource::Status::Unavailable, {}};
  EXPECT_EQ(interfaces.findOurInterfaces().outcome, InterfaceTable::Outcome::Fallback);
  // The fallback entry is enabled although the entries before it were off, so discovery still has
  // one address to send to.
  EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), QStringList{QStringLiteral("255.255.255.255")});
  EXPECT_FALSE(button.isEnabled());
}

TEST_F(PcInterfacesDialog, ListsInterfacesAndTakesTheTicksOnOk)
{
  setRows({row("127.0.0.1", "255.0.0.0"), row("192.168.1.10", "255.255.255.0")});
  startUp();

  // Looks up the box of every possible position by its name; a position without a row gives a null
  // pointer.
  const auto boxes = [](frmInter& dialog) {
    std::vector<QCheckBox*> all;
    for (int i = 0; i < InterfaceTable::maxInterfaces; ++i)
      all.push_back(dialog.findChild<QCheckBox*>(QStringLiteral("chkInterfaceEnable_%1").arg(i)));
    return all;
  };
  {
    frmInter dialog(nullptr, interfaces);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("??? 358"));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Column 0 holds the check box, so address, mask and broadcast start at column 1.
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("192.168.1.255"));
    // Each row carries its check box; there is none without a row.
    const std::vector<QCheckBox*> ticks = boxes(dialog);
    ASSERT_TRUE(ticks[0] && ticks[1]);
    EXPECT_EQ(list->itemWidget(list->topLevelItem(1), 0), ticks[1]);
    // A child widget counts as visible only once its dialog is shown, hence the show() above.
    EXPECT_TRUE(ticks[0]->isVisible() && ticks[0]->isChecked());
    EXPECT_TRUE(ticks[1]->isVisible() && ticks[1]->isChecked());
    EXPECT_EQ(ticks[2], nullptr);

    // Unticking and Cancel changes nothing.
    ticks[1]->setChecked(false);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    // Ticks live in the dialog until OK; both entries are still enabled here.
    EXPECT_EQ(interfaces.table().enabledBroadcastAddresses().size(), 2);
  }
  {
    frmInter dialog(nullptr, interfaces);
    dialog.show();
    boxes(dialog)[1]->setChecked(false);
    // OK passes the ticks on by position, so the second interface loses its broadcast and loopback
    // keeps its own.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), QStringList{QStringLiteral("127.255.255.255")});
  }
  {
    // Reopened: the unticked interface shows unticked.
    frmInter dialog(nullptr, interfaces);
    // Read without show(): the rows and their ticks are already set up when the dialog is
    // constructed.
    EXPECT_FALSE(boxes(dialog)[1]->isChecked());
  }
  {
    // Opened while the table cannot be read: an empty list, and OK switches nothing off.
    table = {PcAddressSource::Status::Failed, {}};
    // The failed read keeps the table's entries, but the dialog has no rows to show for them.
    frmInter dialog(nullptr, interfaces);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount(), 0);
    EXPECT_EQ(boxes(dialog)[0], nullptr);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // Still the choice from the earlier OK: with no rows there are no ticks to apply, and missing
    // boxes must not count as unticked.
    EXPECT_EQ(interfaces.table().enabledBroadcastAddresses(), QStringList{QStringLiteral("127.255.255.255")});
  }
}
