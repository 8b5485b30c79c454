// The main frame on its own: the connection pane and the commands that
// follow the medium and the level, the default scale address, the window
// placement that comes back at the next start, and closing refused while a
// transfer's progress dialog is open.
#include "app/gui/AppSwitches.h"
#include "app/shell/MainFrame.h"
#include "app/shell/WindowPlacement.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/MessageRecorder.h"

#include <QAction>
#include <QApplication>

namespace {

std::unique_ptr<CMainFrame> MakeFrame()
{
  auto frame = std::make_unique<CMainFrame>();
  EXPECT_TRUE(frame->LoadFrame());
  return frame;
}

const UINT kLinkCommands[] = {CMainFrame::ID_FILE_SEND, CMainFrame::ID_FILE_RECEIVE, CMainFrame::ID_DELETE_LOGOS,
                              CMainFrame::ID_RESTORE_KEYBOARDS};

} // namespace

class MainFrameTest : public tztest::ShellTest {};

TEST_F(MainFrameTest, MediumNoneDisablesTheLinkCommandsAndSaysSo)
{
  WriteProfileInt("Communications", "Media", CMainFrame::kMediaNone);
  auto frame = MakeFrame();
  EXPECT_EQ(frame->GetConnectionPaneText().toStdString(), GetLangString(4, "noConnection", 6035));
  for (const UINT id : kLinkCommands) {
    ASSERT_NE(frame->GetCommand(id), nullptr) << id;
    EXPECT_FALSE(frame->GetCommand(id)->isEnabled()) << id;
  }
  EXPECT_TRUE(frame->GetCommand(CMainFrame::ID_CONVERT)->isEnabled());
  EXPECT_TRUE(frame->GetCommand(CMainFrame::ID_OPTIONS_COMMS)->isEnabled());

  // A network medium enables them and names the scale.
  frame->ApplyCommsSettings(CMainFrame::kMediaLan, "127.0.0.9");
  frame->ShowConnectionStatus(frame->m_nMedia);
  for (const UINT id : kLinkCommands)
    EXPECT_TRUE(frame->GetCommand(id)->isEnabled()) << id;
  EXPECT_EQ(frame->GetConnectionPaneText().toStdString(),
            GetLangString(4, "scaleSelected", 6037) + " = 127.0.0.9 (" + GetLangString(4, "lan", 6090) + ")");
}

TEST_F(MainFrameTest, ConnectionPaneByMedium)
{
  WriteProfileString("Communications", "Scale Connection IP", "127.0.0.7");
  auto frame = MakeFrame();
  const std::string scale = GetLangString(4, "scaleSelected", 6037) + " = 127.0.0.7 (";
  const struct {
    int medium;
    std::string text;
  } cases[] = {
    {CMainFrame::kMediaSerial, GetLangString(4, "serialPort", 6036)},
    {CMainFrame::kMediaLan, scale + GetLangString(4, "lan", 6090) + ")"},
    {CMainFrame::kMediaModem, scale + GetLangString(4, "modem", 6087) + ")"},
    {7, ""},
  };
  for (const auto& c : cases) {
    frame->ShowConnectionStatus(c.medium);
    EXPECT_EQ(frame->GetConnectionPaneText().toStdString(), c.text) << c.medium;
    EXPECT_EQ(frame->m_modemTimer.IsTicking(), c.medium == CMainFrame::kMediaModem) << c.medium;
  }
  frame->ShowConnectionStatus(CMainFrame::kMediaNone);
  EXPECT_EQ(frame->m_strScaleIP, "0.0.0.0");
  EXPECT_FALSE(frame->m_modemTimer.IsTicking());
}

TEST_F(MainFrameTest, AStoredNoScaleAddressComesBackAsTheDefault)
{
  const struct {
    const char* stored;
    const char* defaultSetting;
    std::string expected;
  } cases[] = {
    {"0.0.0.0", nullptr, CMainFrame::DefaultScaleIP()},
    {"0.0.0.0", "127.0.0.44", "127.0.0.44"},
    {nullptr, "127.0.0.45", "127.0.0.45"},
    {"127.0.0.46", "127.0.0.45", "127.0.0.46"},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.stored)
      WriteProfileString("Communications", "Scale Connection IP", c.stored);
    if (c.defaultSetting)
      WriteProfileString("Communications", "Default Scale IP", c.defaultSetting);
    CMainFrame frame;
    EXPECT_EQ(frame.m_strScaleIP, c.expected) << (c.stored ? c.stored : "-");
  }
  EXPECT_NE(CMainFrame::DefaultScaleIP(), "0.0.0.0");

  // Medium "none" stores the no-scale address; the next start shows the default.
  SetUp();
  WriteProfileString("Communications", "Default Scale IP", "127.0.0.50");
  {
    CMainFrame frame;
    frame.ShowConnectionStatus(CMainFrame::kMediaNone);
  }
  EXPECT_EQ(GetProfileString("Communications", "Scale Connection IP"), "0.0.0.0");
  EXPECT_EQ(CMainFrame().m_strScaleIP, "127.0.0.50");
}

TEST_F(MainFrameTest, LevelCommandsFollowTheAccessLevel)
{
  auto frame = MakeFrame();
  for (const int level : {0, 1}) {
    tzapp::CAppSwitches::SetAccessLevel(level);
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->GetCommand(CMainFrame::ID_UPGRADE_WIZARD)->isEnabled(), level == 1);
    EXPECT_EQ(frame->GetCommand(CMainFrame::ID_SERVICE_TOOL)->isEnabled(), level == 1);
  }
  tzapp::CAppSwitches::SetAccessLevel(0);
}

TEST_F(MainFrameTest, ClosingWithAProgressDialogOpenDoesNothing)
{
  auto frame = MakeFrame();
  frame->ActivateFrame(-1);
  QWidget progress;
  frame->SetProgressDialog(&progress);
  EXPECT_FALSE(frame->GetCommand(CMainFrame::ID_OPTIONS_SETUP)->isEnabled());
  EXPECT_FALSE(frame->close());
  frame->OnCommand(CMainFrame::ID_APP_EXIT);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(GetProfileString("Settings", "WindowPos").empty()) << "nothing was saved";

  frame->SetProgressDialog(nullptr);
  EXPECT_TRUE(frame->GetCommand(CMainFrame::ID_OPTIONS_SETUP)->isEnabled());
  EXPECT_TRUE(frame->close());
  EXPECT_FALSE(GetProfileString("Settings", "WindowPos").empty());
}

TEST_F(MainFrameTest, TheWindowComesBackWhereItWasClosed)
{
  {
    auto frame = MakeFrame();
    frame->ActivateFrame(-1);
    frame->setGeometry(40, 50, 700, 500);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return frame->geometry() == QRect(40, 50, 700, 500); }));
    ASSERT_TRUE(frame->close());
  }
  const auto saved = CWindowPlacement::Parse(GetProfileString("Settings", "WindowPos"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->NormalRect(), QRect(40, 50, 700, 500));
  EXPECT_EQ(saved->showCmd, UINT(SW_SHOWNORMAL));

  auto frame = MakeFrame();
  frame->ActivateFrame(-1);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return frame->geometry() == QRect(40, 50, 700, 500); }))
    << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x" << frame->height();
}

TEST(WindowPlacementTest, TextRoundTripAndDamagedTexts)
{
  CWindowPlacement placement;
  placement.flags = WPF_RESTORETOMAXIMIZED;
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.left = -8;
  placement.top = 10;
  placement.right = 1024;
  placement.bottom = 768;
  EXPECT_EQ(placement.ToString(), "2,3,-1,-1,-1,-1,-8,10,1024,768");
  EXPECT_EQ(CWindowPlacement::Parse(placement.ToString()), placement);

  // Every value must read back, and the rectangle must have an area.
  const char* damaged[] = {
    "",
    "2,3,-1,-1,-1,-1,-8,10,1024",
    "2,3,-1,-1,-1,-1,-8,10,1024,768,5",
    "2,3,-1,-1,-1,-1,-8,10,1024,768x",
    "a,3,-1,-1,-1,-1,-8,10,1024,768",
    "0,1,-1,-1,-1,-1,100,100,100,300",
    "0,1,-1,-1,-1,-1,100,300,400,200",
    "0,1,-1,-1,-1,-1,0,0,99999999,400",
  };
  for (const char* text : damaged)
    EXPECT_FALSE(CWindowPlacement::Parse(text).has_value()) << text;
}

TEST(ServiceToolTest, ArgumentsAddTheServiceSwitchOnce)
{
  const struct {
    QStringList own;
    QStringList expected;
  } cases[] = {
    {{}, {"-x"}},
    {{"-kzhtltax"}, {"-x", "-kzhtltax"}},
    {{"-x", "file name; rm -rf"}, {"-x", "file name; rm -rf"}},
    {{"a", "-x"}, {"a", "-x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMainFrame::ServiceToolArguments(c.own), c.expected) << c.own.join(' ').toStdString();
}
