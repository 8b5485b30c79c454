// The scale details dialog against a simulated scale: ":CONNECT:", the
// greeting, ":PROPERTY:" and the listing up to its end marker; every failure
// ends in "errorNoInfo" within a bound.
#include "NetworkTestSupport.h"

#include "app/network/ScaleDetailsDlg.h"
#include "core/app/AppCore.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using tztest::ProcessEventsUntil;

const QByteArray kListing = "Scale Type : Q counter\nSerial No  : 4711-0815\nMemory     : 64 MB\n";

std::string NoInfoText()
{
  std::string text;
  for (char c : GetLangString(3, "errorNoInfo", 5638)) {
    if (c == '\n')
      text += '\r';
    text += c;
  }
  return text;
}

class ScaleDetails : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartTextCommands());
    scale.SetTextReply(":PROPERTY:", kListing + "END PROPERTY");
    dialog.SetCommandPort(scale.TextCommandPort());
    dialog.SetReplyTimeout(1500);
  }
  bool Finished() { return ProcessEventsUntil([&] { return !dialog.IsBusy(); }); }
  std::string Shown() const { return dialog.GetTextControl()->toPlainText().toStdString(); }
  QPushButton* Button(int id) const { return dialog.findChild<QPushButton*>(QString("IDC_%1").arg(id)); }

  tztest::RecordingPrompt prompt;
  fakescale::FakeScale scale{QHostAddress(QStringLiteral("127.0.0.51"))};
  CScaleDetailsDlg dialog{"127.0.0.51"};
};

TEST_F(ScaleDetails, ShowsTheListingUpToItsEndMarker)
{
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.windowTitle(), "127.0.0.51");
  // While the request runs, neither button can start another.
  EXPECT_TRUE(dialog.IsBusy());
  EXPECT_FALSE(Button(CScaleDetailsDlg::IDC_GET_AGAIN)->isEnabled());
  EXPECT_FALSE(Button(CScaleDetailsDlg::IDC_CLEAR_WINDOW)->isEnabled());
  ASSERT_TRUE(Finished());

  EXPECT_EQ(Shown(), kListing.toStdString());
  EXPECT_TRUE(Button(CScaleDetailsDlg::IDC_GET_AGAIN)->isEnabled());
  EXPECT_EQ(scale.ReceivedCommands(),
            (QList<QByteArray>{QByteArray(":CONNECT:\0", 10), QByteArray(":PROPERTY:\0", 11)}));
  // The dialog hangs up once it has the listing.
  EXPECT_TRUE(ProcessEventsUntil([&] { return scale.TextConnectionCount() == 0; }));
  EXPECT_TRUE(prompt.Calls().empty());

  dialog.resize(520, 360);
  dialog.show();
  ASSERT_TRUE(tztest::SaveScreenshot(dialog, "scaledetails.png"));
  QTest::mouseClick(Button(CScaleDetailsDlg::IDC_CLEAR_WINDOW), Qt::LeftButton);
  EXPECT_EQ(Shown(), "");
}

TEST_F(ScaleDetails, ListingInPiecesIsShownWhole)
{
  scale.SetTextSplitSize(7);
  scale.InjectTextFault(fakescale::Fault::SplitReply, 2);
  dialog.OnInitDialog();
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Shown(), kListing.toStdString());
}

TEST_F(ScaleDetails, GetAgainReconnectsAndShowsTheNewListing)
{
  dialog.OnInitDialog();
  ASSERT_TRUE(Finished());
  scale.SetTextReply(":PROPERTY:", "Memory : 128 MB\nEND PROPERTY");
  QTest::mouseClick(Button(CScaleDetailsDlg::IDC_GET_AGAIN), Qt::LeftButton);
  EXPECT_FALSE(Button(CScaleDetailsDlg::IDC_GET_AGAIN)->isEnabled());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Shown(), "Memory : 128 MB\n");
  EXPECT_EQ(scale.ReceivedCommands().count(QByteArray(":CONNECT:\0", 10)), 2);
}

TEST_F(ScaleDetails, FailuresEndInNoInformation)
{
  struct Case {
    const char* what;
    std::function<void(fakescale::FakeScale&)> arrange;
    bool cantConnect;
  };
  const Case cases[] = {
    {"only the end marker", [](auto& s) { s.SetTextReply(":PROPERTY:", "END PROPERTY"); }, false},
    {"blanks before the end marker", [](auto& s) { s.SetTextReply(":PROPERTY:", " \r\nEND PROPERTY"); }, false},
    {"no greeting", [](auto& s) { s.SetTextReply(":CONNECT:", {}); }, false},
    {"listing never ends", [](auto& s) { s.SetTextReply(":PROPERTY:", "Serial No : 1\n"); }, false},
    {"scale falls silent", [](auto& s) { s.SetTextReply(":PROPERTY:", {}); }, false},
    {"connection refused", [](auto& s) { s.SetRefuseTextCommands(true); }, true},
  };
  for (const Case& c : cases) {
    fakescale::FakeScale peer(QHostAddress(QStringLiteral("127.0.0.52")));
    ASSERT_TRUE(peer.StartTextCommands()) << c.what;
    c.arrange(peer);
    tztest::RecordingPrompt questions;
    CScaleDetailsDlg details("127.0.0.52");
    details.SetCommandPort(peer.TextCommandPort());
    details.SetReplyTimeout(800);
    details.OnInitDialog();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !details.IsBusy(); })) << c.what;
    EXPECT_EQ(details.GetText(), NoInfoText()) << c.what;
    EXPECT_TRUE(details.findChild<QPushButton*>("IDC_1305")->isEnabled()) << c.what;
    EXPECT_TRUE(ProcessEventsUntil([&] { return peer.TextConnectionCount() == 0; })) << c.what;
    const auto calls = questions.Calls();
    if (c.cantConnect) {
      ASSERT_EQ(calls.size(), 1u) << c.what;
      EXPECT_EQ(calls[0].text, GetLangString(3, "cantConnectNet", 5538)) << c.what;
    } else {
      EXPECT_TRUE(calls.empty()) << c.what;
    }
  }
}

} // namespace
