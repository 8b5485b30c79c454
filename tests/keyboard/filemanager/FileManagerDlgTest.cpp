// The file manager's window over its engine with stand-in frame, editors,
// converter and connections: the data-kind list, the scale tree with its
// ticking rules, the grid of chosen scales and their statuses, and which
// controls a medium allows. Discovery is kept off the machine's networks.
#include "keyboard/filemanager/FileManagerDlg.h"

#include "controls/widgets/IPAddrCtl.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "tests/keyboard/filemanager/FileManagerFakes.h"
#include "tests/keyboard/filemanager/QuietDiscovery.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <list>
#include <memory>

using namespace fmtest;

namespace {

// Drives the real dialog and model through their widgets and reads the results back from those
// widgets and from what the fakes recorded. A test sets the fakes, calls Make to build the model
// and the dialog over it, then usually ShowScales for a known tree, and after that ticks items or
// clicks buttons. Where a transfer is needed, the test plays the link's part by calling
// comms.events itself, so its outcome arrives when the test says. The fakes, the model and the
// dialog are shared through the fixture, and each is built over the one before, so they must go in
// the reverse order.
class FileManagerDlgTest : public testing::Test {
protected:
  // The dialog was built over the model, so it goes first; the fakes are members and are still
  // alive while both are taken down.
  void TearDown() override
  {
    dialog.reset();
    model.reset();
  }

  // Builds the model, then the dialog, and returns with the opening scan over. A test that calls
  // it twice must reset the dialog first, because assigning the new model destroys the one the old
  // dialog was built over.
  CFileManagerDlg& Make(bool send, DATATYPE type)
  {
    model = std::make_unique<CFileManagerModel>(send, type, frame, docs, converter, comms);
    dialog = std::make_unique<CFileManagerDlg>(*model);
    // The scan it starts finds nothing here; its end rebuilds tree and grid.
    EXPECT_TRUE(tztest::WaitUntil([&] { return !dialog->IsScanning(); }, 5000));
    return *dialog;
  }
  // Two ports, 28700 with two scales and 28715 with one.
  void ShowScales(bool portsDiffer = true)
  {
    CPortMap ports;
    // The .2 address comes before .1 on purpose: the grid tests expect .1 first, so the order must
    // come from InsertSorted and not from the order of arrival.
    const std::pair<DWORD, const char*> found[] = {
      {28700, "127.0.44.2"}, {28700, "127.0.44.1"}, {28715, "127.0.44.3"}};
    for (const auto& [port, ip] : found) {
      // The address of this record is handed on below, so it lives in a std::list: later
      // emplace_back calls leave earlier elements where they are, which a vector would not
      // promise.
      CScaleIPID& scale = records.emplace_back();
      scale.m_strIP = ip;
      scale.m_nScalePort = static_cast<int>(port);
      scale.m_strVersion = "v4.00";
      scale.m_cReplyKind = 'S';
      auto& group = ports[port];
      // The map's operator[] makes an empty pointer the first time a port is seen. The second
      // scale on 28700 finds the group already there and joins it.
      if (!group) {
        group = std::make_unique<portD>();
        group->m_dwPort = port;
      }
      group->m_scales.InsertSorted(&scale);
    }
    dialog->PopulateTree(ports, portsDiffer);
  }
  // Walks the whole tree for the item that carries the address in kAddressRole, and gives null
  // when none does. Callers use the result unchecked, so ShowScales has to come first.
  QTreeWidgetItem* Scale(const char* ip) const
  {
    for (QTreeWidgetItemIterator it(dialog->Tree()); *it; ++it)
      if ((*it)->data(0, CFileManagerDlg::kAddressRole).toString() == QLatin1String(ip))
        return *it;
    return nullptr;
  }
  // Counts the ports under the single root: after ShowScales, 0 is port 28700 and 1 is port 28715.
  QTreeWidgetItem* Port(int index) const { return dialog->Tree()->topLevelItem(0)->child(index); }
  // Column 0 holds the addresses and column 1 the statuses. A row without a cell still gives an
  // empty string, so the result has one entry for each row and positions match between columns.
  std::vector<std::string> GridColumn(int column) const
  {
    std::vector<std::string> cells;
    for (int row = 0; row < dialog->Grid()->rowCount(); ++row) {
      const QTableWidgetItem* cell = dialog->Grid()->item(row, column);
      cells.push_back(cell ? cell->text().toStdString() : std::string());
    }
    return cells;
  }
  // Each pair is whether the row is ticked, then whether the user may change it. The second comes
  // from the item's checkable flag, so a row can be ticked and still locked.
  std::vector<std::pair<bool, bool>> KindRows() const
  {
    std::vector<std::pair<bool, bool>> rows;
    for (int i = 0; i < dialog->KindList()->count(); ++i) {
      const QListWidgetItem* item = dialog->KindList()->item(i);
      rows.push_back({item->checkState() == Qt::Checked, (item->flags() & Qt::ItemIsUserCheckable) != 0});
    }
    return rows;
  }
  // Finds the button by the object name derived from its control id; an id without a button gives
  // null.
  QPushButton* ButtonOf(int id) const { return dialog->findChild<QPushButton*>(DialogControlName(id)); }

  QuietDiscovery quiet; // first: it outlives every dialog
  FakeFrame frame;
  FakeDocs docs;
  FakeConverter converter;
  FakeComms comms;
  tztest::RecordingPrompt prompt;
  std::list<CScaleIPID> records;
  std::unique_ptr<CFileManagerModel> model;
  std::unique_ptr<CFileManagerDlg> dialog;
};

} // namespace

TEST_F(FileManagerDlgTest, ReceivingTicksEveryKindAndTakesOneScaleOnly)
{
  Make(false, DATA_PLU);
  // Every row ticked, none the user's to change.
  EXPECT_EQ(KindRows(), (std::vector<std::pair<bool, bool>>(7, {true, false})));
  EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
  EXPECT_TRUE(ButtonOf(CFileManagerDlg::IDC_LOAD_FILE)->isEnabled());
  EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_SAVE_FILE)->isEnabled());
  ShowScales();
  EXPECT_FALSE(Port(0)->flags() & Qt::ItemIsUserCheckable);
  // The frame names no current scale here, so nothing comes ticked and there is nothing to receive
  // from yet.
  EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_RECEIVE)->isEnabled());

  // Ticking .3 takes the tick away from .1, even though they sit under different ports: the limit
  // of one holds across the tree.
  Scale("127.0.44.1")->setCheckState(0, Qt::Checked);
  Scale("127.0.44.3")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Scale("127.0.44.1")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(dialog->CheckedScales(), std::vector<std::string>{"127.0.44.3"});
  EXPECT_EQ(GridColumn(0), std::vector<std::string>{"127.0.44.3"});
  EXPECT_TRUE(ButtonOf(CFileManagerDlg::IDC_RECEIVE)->isEnabled());
}

TEST_F(FileManagerDlgTest, SendingTicksTheKindAndChangedDataAndTheAllRowOverridesThem)
{
  // Must be set before Make, since the ticks are read straight after the dialog opens. It makes
  // row 4 come ticked beside row 3, the kind the dialog was opened for.
  docs.changed[DATA_NUTRITION] = true;
  Make(true, DATA_LOGOS);
  // allData, plu, formats, logos, nutrients, e-mail, keyboards.
  const std::vector<std::pair<bool, bool>> own = {{false, true}, {false, true}, {false, true}, {true, true},
                                                  {true, true},  {false, true}, {false, true}};
  EXPECT_EQ(KindRows(), own);
  dialog->KindList()->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(KindRows()[0], std::make_pair(true, true));
  for (size_t i = 1; i < KindRows().size(); ++i)
    EXPECT_EQ(KindRows()[i], std::make_pair(true, false)) << i;
  EXPECT_EQ(model->GetTransferType(), DATA_ALL);
  // Unticking the first row gives back the ticks the rows had before, so they have to be
  // remembered while it overrides them.
  dialog->KindList()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(KindRows(), own);
  EXPECT_EQ(model->GetTransferType(), DATA_ALL); // logos and nutrients
  // With nutrients gone one kind is left, and the transfer type narrows from DATA_ALL to that
  // kind.
  dialog->KindList()->item(4)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(model->GetTransferType(), DATA_LOGOS);
}

TEST_F(FileManagerDlgTest, APortTicksItsScalesAndTheGridFollowsTheTree)
{
  frame.scaleIP = "127.0.44.2";
  Make(true, DATA_PLU);
  ShowScales();
  // The frame's scale comes ticked.
  EXPECT_EQ(GridColumn(0), std::vector<std::string>{"127.0.44.2"});
  EXPECT_TRUE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
  // Ticking the port adds its one scale and leaves the tick under the other port alone.
  Port(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"127.0.44.2", "127.0.44.3"}));
  // The .2 scale was ticked already and must not get a second row; .1 is new and sorts in ahead of
  // it.
  Port(0)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"127.0.44.1", "127.0.44.2", "127.0.44.3"}));
  // Unticking the port clears both its scales, the one that came ticked with the frame's address
  // included.
  Port(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(GridColumn(0), std::vector<std::string>{"127.0.44.3"});
  // A port shows ticked once all its scales are, one by one too.
  Scale("127.0.44.1")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Port(0)->checkState(0), Qt::Unchecked);
  Scale("127.0.44.2")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Port(0)->checkState(0), Qt::Checked);
  // The root and the details under a scale are not the user's to tick.
  EXPECT_FALSE(dialog->Tree()->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(Scale("127.0.44.3")->child(0)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(Scale("127.0.44.3")->child(0)->text(0), QStringLiteral("v4.00"));
  EXPECT_EQ(Scale("127.0.44.3")->child(1)->text(0).toStdString(), GetLangString(6, "server", 6494));
}

TEST_F(FileManagerDlgTest, PortTextsShowTheHundredsOnlyWhenThePortsDifferInThem)
{
  const std::string id = GetLangString(6, "networkID", 6493);
  // The number after the dash is the port's last two digits and the one in brackets is the port
  // rounded down to its hundred: 28815 gives 15 and 28800. Without the brackets, 28715 and 28815
  // would read the same.
  const struct {
    DWORD port;
    bool differ;
    std::string text;
  } cases[] = {{28700, true, id + " - 0 (28700)"},
               {28715, true, id + " - 15 (28700)"},
               {28815, true, id + " - 15 (28800)"},
               {28715, false, id + " - 15"},
               {28700, false, id + " - 0"}};
  for (const auto& c : cases)
    EXPECT_EQ(CFileManagerDlg::PortText(c.port, c.differ), c.text) << c.port << " " << c.differ;
  Make(true, DATA_PLU);
  // Passes false although two ports are listed: both lie in the same hundred, so the texts need no
  // brackets.
  ShowScales(false);
  EXPECT_EQ(Port(0)->text(0).toStdString(), id + " - 0");
  EXPECT_EQ(Port(1)->text(0).toStdString(), id + " - 15");
}

TEST_F(FileManagerDlgTest, MediaDecideWhatCanBeUsed)
{
  const struct {
    int medium;
    bool networked;
    bool records;
  } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.medium);
    frame.medium = c.medium;
    // Make replaces the model, so the dialog of the previous pass has to be gone before it runs.
    dialog.reset();
    Make(true, DATA_PLU);
    EXPECT_EQ(dialog->Tree()->isEnabled(), c.networked);
    EXPECT_EQ(dialog->KindList()->isEnabled(), c.networked);
    EXPECT_EQ(dialog->AddressControl()->isEnabled(), c.networked);
    EXPECT_EQ(ButtonOf(CFileManagerDlg::IDC_SCAN)->isEnabled(), c.networked);
    EXPECT_EQ(ButtonOf(CFileManagerDlg::IDC_ADD_SCALE)->isEnabled(), c.networked);
    EXPECT_EQ(dialog->findChild<QWidget*>(DialogControlName(CFileManagerDlg::IDC_RECORDS_ALL))->isEnabled(),
              c.records);
    if (!c.networked) {
      // No scan: the tree tells that no scale was found, and nothing can go.
      EXPECT_FALSE(dialog->IsScanning());
      // An assertion that stops the test, because the next line uses the first item without
      // checking it.
      ASSERT_EQ(dialog->Tree()->topLevelItemCount(), 1);
      EXPECT_EQ(dialog->Tree()->topLevelItem(0)->text(0).toStdString(), GetLangString(4, "noScalesFound", 6032));
      EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
      EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_RECEIVE)->isEnabled());
    }
  }
}

TEST_F(FileManagerDlgTest, TheGridShowsEachScalesStatusAndANewRunClearsEveryRow)
{
  Make(true, DATA_PLU);
  // The fake's Gather answers 0 for a kind without an entry, so a send needs this count to have
  // records to carry.
  docs.records[DATA_PLU] = 2;
  for (const char* ip : {"127.0.44.1", "127.0.44.2", "127.0.44.3"})
    comms.versions[ip] = ScaleVersion{docs.version, true, docs.type, 'N'};
  // The versions set above match the editors' own generation and type. A scale missing from that
  // table would answer as switched off, with -14.
  ShowScales();
  Port(0)->setCheckState(0, Qt::Checked);
  ASSERT_EQ(GridColumn(0), (std::vector<std::string>{"127.0.44.1", "127.0.44.2"}));
  ButtonOf(CFileManagerDlg::IDC_SEND)->click();
  EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
  EXPECT_FALSE(ButtonOf(CFileManagerDlg::IDC_SCAN)->isEnabled());
  const std::string sending = GetLangString(15, "sending", 6447);
  const std::string complete = GetLangString(4, "complete", 6060);
  // The fake's StartSend returns at once and reports no outcome, so the first row stays at sending
  // and the second has not been served.
  EXPECT_EQ(GridColumn(1), (std::vector<std::string>{sending, ""}));
  ASSERT_NE(comms.events, nullptr);
  // The first call ends the row being served and moves the run to the next scale; the second ends
  // that one, and with it the run.
  comms.events->OnFinalStatus(0, 0);
  comms.events->OnFinalStatus(0, 0);
  EXPECT_EQ(GridColumn(1), (std::vector<std::string>{complete, complete}));
  EXPECT_TRUE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
  // The second run starts with no outcome of the first, the last row's too.
  ButtonOf(CFileManagerDlg::IDC_SEND)->click();
  EXPECT_EQ(GridColumn(1), (std::vector<std::string>{sending, ""}));
  comms.events->OnFinalStatus(0, 0);
  comms.events->OnFinalStatus(0, 0);
  // Two runs over two ticked scales make four sends.
  EXPECT_EQ(comms.sends.size(), 4u);
}

TEST_F(FileManagerDlgTest, CancelWhileATransferRunsAsksFirstAndTheGridStaysUntilClosed)
{
  Make(true, DATA_PLU);
  docs.records[DATA_PLU] = 2;
  comms.versions["127.0.44.1"] = ScaleVersion{docs.version, true, docs.type, 'N'};
  dialog->show();
  ShowScales();
  Scale("127.0.44.1")->setCheckState(0, Qt::Checked);
  ButtonOf(CFileManagerDlg::IDC_SEND)->click();
  // The fake does not set this itself when a send starts. It is what makes the transfer count as
  // running when Cancel is clicked.
  comms.running = true;
  model->OnHostProgress(1, 4, "PLU");
  // The scale being served is the grid's selected row.
  EXPECT_TRUE(dialog->Grid()->item(0, 0)->isSelected());
  // A no leaves the transfer alone: the window stays and the link is not told to cancel.
  prompt.Answer(TZ_IDNO);
  ButtonOf(CFileManagerDlg::IDC_CANCEL)->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(comms.cancels, 0);
  prompt.Answer(TZ_IDYES);
  ButtonOf(CFileManagerDlg::IDC_CANCEL)->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(comms.cancels, 1);
  // Cleared before the outcome is delivered, as the link would be finished by then; -105 is the
  // status that the grid shows as cancelled with partial data.
  comms.running = false;
  comms.events->OnFinalStatus(-105, 0);
  EXPECT_EQ(GridColumn(1), std::vector<std::string>{GetLangString(4, "cancelledPartial", 6454)});
  EXPECT_FALSE(dialog->Grid()->item(0, 0)->isSelected());
  EXPECT_TRUE(ButtonOf(CFileManagerDlg::IDC_SEND)->isEnabled());
  // With no transfer running the same button closes the window, and the dialog ends as rejected.
  ButtonOf(CFileManagerDlg::IDC_CANCEL)->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(FileManagerDlgTest, SaveFileAsksTheGenerationAndTheNameThenLoadsTheFileAndCloses)
{
  docs.records[DATA_PLU] = 3;
  Make(true, DATA_PLU);
  dialog->show();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("saved.dat"));
  int chosenVersion = -1;
  {
    // The script has to be in place before the click, because the click does not return until both
    // modal dialogs are closed. The first step accepts the generation as offered, the second picks
    // the path.
    tztest::ModalScript script({tztest::On<CSelectVerDlg>([](CSelectVerDlg* generation) { generation->accept(); }),
                                tztest::On<CFileSaveExtDlg>([&](CFileSaveExtDlg* save) {
                                  save->selectFile(path);
                                  save->accept();
                                })});
    ButtonOf(CFileManagerDlg::IDC_SAVE_FILE)->click();
    EXPECT_TRUE(script.Done());
  }
  ASSERT_EQ(converter.jobs.size(), 1u);
  // Whichever generation the dialog offered was accepted, so the test asks just for a valid index
  // and not for a particular one.
  chosenVersion = converter.jobs[0].targetVersion;
  EXPECT_GE(chosenVersion, 0);
  EXPECT_EQ(converter.jobs[0].path, path.toStdString());
  EXPECT_EQ(converter.jobs[0].fileType, 'P');
  ASSERT_EQ(frame.loads.size(), 1u);
  EXPECT_EQ(frame.loads[0].path, path.toStdString());
  // The frame is told the file did not come from a scale, which sets this load apart from one
  // after a receive.
  EXPECT_FALSE(frame.loads[0].received);
  EXPECT_FALSE(dialog->isVisible());
}

// A dialog that ends while its scan still runs must not leave the scan's
// socket open behind it: the next file manager talks to the same scales.
TEST_F(FileManagerDlgTest, EveryEndingStopsARunningScan)
{
  struct Ending {
    const char* name;
    bool send;
    int button;
  };
  const Ending endings[] = {
    {"Load File", false, CFileManagerDlg::IDC_LOAD_FILE},
    {"Cancel", true, CFileManagerDlg::IDC_CANCEL},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // Built by hand and not with Make, which would wait until the scan was over and leave nothing
    // to stop.
    model = std::make_unique<CFileManagerModel>(ending.send, DATA_PLU, frame, docs, converter, comms);
    dialog = std::make_unique<CFileManagerDlg>(*model);
    dialog->show();
    // Without a scan under way at this point the checks below would pass and prove nothing.
    ASSERT_TRUE(dialog->IsScanning());
    ButtonOf(ending.button)->click();
    EXPECT_FALSE(dialog->isVisible());
    // Nothing waits between the click and this check, so the scan must be stopped within the click
    // itself and not by running out later.
    EXPECT_FALSE(dialog->IsScanning());
    // The next pass assigns a new model, so the dialog over the present one has to go now.
    dialog.reset();
  }
}
