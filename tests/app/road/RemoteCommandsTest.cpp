// Delete Logos and Restore Fixed Keyboards from the main frame's menu against
// simulated scales on loopback addresses: a block-file generation takes the
// logo delete as a remote code over the block link, a host-protocol
// generation takes both commands through the progress dialog's worker; the
// result is read back from the scale.
#include "app/gui/RestoreKeysDlg.h"
#include "comms/report/HostErrorMsg.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Hostbase.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "convert/keyboard/KeyboardRecords.h"
#include "convert/logo/LogoLayouts.h"
#include "core/app/AppCore.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/TransferTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <QListWidget>

namespace remotecmd {

using namespace roadtest;

// A scale answering the version query as generation protocol; a host
// generation also listens on the host port.
class RemoteScale : public LoopbackScale {
public:
  RemoteScale(const QByteArray& protocol, bool host) : LoopbackScale(protocol, host, 93) {}
};

// The key a fixed keyboard is filed under in the scale's keyboard table.
QByteArray FixedKeyboardKey(DWORD id, char order)
{
  std::vector<BYTE> key(keyboard::kKeySize);
  keyboard::PackKey(keyboard::KEYBOARDKEY{id, id, keyboard::kFixedKind, 0}, order, key);
  return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

class RemoteCommandsTest : public TransferTest {
protected:
  // Nothing of the command is left open.
  bool Closed() const
  {
    return !Progress() && !Transfer()->GetLink() && !Transfer()->GetSocket() && !m_frame->GetProgressDialog();
  }
  bool WaitForEnd(int ms = 30000)
  {
    return tztest::WaitUntil([this] { return Closed(); }, ms);
  }

  static std::string RestoreQuestion()
  {
    return GetLangString(7, "restoreDefaults", 6674) + "\n" + GetLangString(4, "areYouSure", 6001);
  }

  // The restore dialog with the choice of code, then OK.
  static ModalScript::Step ChooseKeyboard(int code)
  {
    return On<CRestoreKeysDlg>([code](CRestoreKeysDlg* dialog) {
      QListWidget* list = dialog->GetList();
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == code)
          list->setCurrentRow(row);
      ASSERT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), code);
      dialog->accept();
    });
  }
};

} // namespace remotecmd

using remotecmd::RemoteCommandsTest;
using remotecmd::RemoteScale;
using roadtest::Cancel;

TEST_F(RemoteCommandsTest, DeleteLogosGoesAsRemoteCodeFifteenOverTheBlockLink)
{
  RemoteScale scale("P0400", false);
  UseScale(scale);

  // No to the question: nothing is opened or sent.
  m_prompt.Answer(TZ_IDNO);
  Run(CMainFrame::ID_DELETE_LOGOS, {});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().front(), GetLangString(3, "removeAllLogos", 5541));
  EXPECT_EQ(m_prompt.Calls().front().flags & TZ_MB_DEFBUTTON2, static_cast<unsigned>(TZ_MB_DEFBUTTON2));
  EXPECT_TRUE(Closed());
  tztest::WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());

  // Yes: the scale acknowledges code 15 and the user is told.
  m_prompt.Answer(TZ_IDYES);
  Run(CMainFrame::ID_DELETE_LOGOS, {});
  const std::string processed = GetLangString(3, "commandProcessed", 5546);
  ASSERT_TRUE(tztest::WaitUntil([&] { return Said(processed); }, 10000)) << testing::PrintToString(Messages());
  EXPECT_TRUE(WaitForEnd());
  EXPECT_EQ(Transfer()->GetLinkKind(), CDataTransfer::kTcpLink);
  EXPECT_FALSE(Transfer()->GetRemoteReplyTimer()->isActive());
  ASSERT_EQ(scale.scale.RemoteMessages().size(), 1);
  EXPECT_TRUE(scale.scale.RemoteMessages().front().contains("0015")) << scale.scale.RemoteMessages().front().toHex().toStdString();
}

TEST_F(RemoteCommandsTest, ALogoDeleteTheScaleDoesNotAnswerFailsWithinTheShortenedWait)
{
  WriteProfileInt(CDataTransfer::kTimerSection, CDataTransfer::kRemoteReplyEntry, 300);
  RemoteScale scale("P0400", false);
  UseScale(scale);
  // The version query is answered; the remote message is not.
  scale.scale.InjectBlockFault(fakescale::BlockFault::Pass);
  scale.scale.InjectBlockFault(fakescale::BlockFault::Silent);
  m_prompt.Answer(TZ_IDYES);
  Run(CMainFrame::ID_DELETE_LOGOS, {});
  const std::string failed = GetLangString(3, "commandFailed", 5547);
  ASSERT_TRUE(tztest::WaitUntil([&] { return Said(failed); }, 10000)) << testing::PrintToString(Messages());
  EXPECT_TRUE(WaitForEnd(5000));
  EXPECT_EQ(scale.scale.RemoteMessages().size(), 1);
}

TEST_F(RemoteCommandsTest, DeleteLogosEmptiesTheLogoTableOfAHostScale)
{
  RemoteScale scale("P6000", true);
  UseScale(scale);
  scale.scale.SetTable(logo::kLogoTable, QByteArray(64, 'L'));
  m_prompt.Answer(TZ_IDYES);
  Run(CMainFrame::ID_DELETE_LOGOS, {});
  EXPECT_EQ(Transfer()->GetLinkKind(), CDataTransfer::kHostProtocol);
  ASSERT_TRUE(WaitForEnd()) << testing::PrintToString(Messages());
  EXPECT_TRUE(scale.scale.Table(logo::kLogoTable).isEmpty());
  EXPECT_TRUE(Said(HostErrorMsg(kHostDataDeleted))) << testing::PrintToString(Messages());
}

TEST_F(RemoteCommandsTest, RestoreFixedKeyboardsClearsOnlyTheChosenKeyboardInAHostScale)
{
  RemoteScale scale("P6000", true);
  UseScale(scale);
  // The scale files its keyboards by key; a clear empties the records under its prefix.
  const char order = scale.scale.ByteOrder();
  scale.scale.SetPrefixLength(keyboard::kKeyboardTable, static_cast<int>(keyboard::kKeySize));
  scale.scale.SetClearedTables(keyboard::kKeyboardTable, {keyboard::kKeyboardTable});
  for (const DWORD id : {2u, 3u, 4u})
    scale.scale.SetRecord(keyboard::kKeyboardTable, remotecmd::FixedKeyboardKey(id, order), QByteArray(40, 'K'));

  // Cancel in the dialog: nothing is asked or sent.
  Run(CMainFrame::ID_RESTORE_KEYBOARDS, {Cancel()});
  EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
  EXPECT_EQ(scale.scale.RecordKeys(keyboard::kKeyboardTable).size(), 3);

  // No to the question: nothing is sent either.
  m_prompt.Answer(TZ_IDNO);
  Run(CMainFrame::ID_RESTORE_KEYBOARDS, {ChooseKeyboard(26)});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), RestoreQuestion());
  EXPECT_TRUE(Closed());
  EXPECT_EQ(scale.scale.RecordKeys(keyboard::kKeyboardTable).size(), 3);

  // Yes: code 26 restores fixed keyboard 3 and no other.
  m_prompt.Answer(TZ_IDYES);
  Run(CMainFrame::ID_RESTORE_KEYBOARDS, {ChooseKeyboard(26)});
  ASSERT_TRUE(WaitForEnd()) << testing::PrintToString(Messages());
  EXPECT_TRUE(Said(HostErrorMsg(kHostDataReset))) << testing::PrintToString(Messages());
  const QList<QByteArray> left = scale.scale.RecordKeys(keyboard::kKeyboardTable);
  EXPECT_EQ(left, (QList<QByteArray>{remotecmd::FixedKeyboardKey(2, order), remotecmd::FixedKeyboardKey(4, order)}));
}

TEST_F(RemoteCommandsTest, RestoreFixedKeyboardsNeedsAHostScale)
{
  RemoteScale scale("P0400", false);
  UseScale(scale);
  Run(CMainFrame::ID_RESTORE_KEYBOARDS, {});
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), GetLangString(3, "cantConnectNet", 5538));
  EXPECT_TRUE(Closed());
  tztest::WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(scale.scale.RemoteMessages().isEmpty());
}

TEST(RestoreKeysChoices, EachGenerationOffersTheFixedKeyboardsItHas)
{
  struct Case {
    int generation;
    bool keyboards;
    std::vector<int> codes;
  };
  const Case cases[] = {
    {gen::kP5000, false, {}},
    {gen::kP6000, true, {24, 25, 26, 27, 28, 29}},
    {gen::kP7000, true, {24, 25, 26, 27, 28, 29, 30, 31, 32, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    EDIT_LIMITS limits{};
    limits.versionIndex = c.generation;
    limits.keyboards = c.keyboards ? 1 : 0;
    std::vector<int> codes;
    for (const CRestoreKeysDlg::Choice& choice : CRestoreKeysDlg::ChoicesFor(limits))
      codes.push_back(choice.code);
    EXPECT_EQ(codes, c.codes);
  }
  // Every choice but the first names its keyboard.
  EDIT_LIMITS limits{};
  limits.versionIndex = gen::kP7000;
  limits.keyboards = 1;
  const auto choices = CRestoreKeysDlg::ChoicesFor(limits);
  EXPECT_EQ(choices.front().text, GetLangString(7, "allFixedKeyboards", 6677));
  EXPECT_NE(choices.back().text.find("11"), std::string::npos) << choices.back().text;
}
