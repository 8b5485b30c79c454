// Every command of the main frame shows the user something when given from
// its menu: its window, its question or its message. Commands that
// need a scale, start a program or act on the editors without a window are
// named with where they are tested.
#include "app/editors/merge/PLUMergeDlg.h"
#include "app/editors/setup/SetupSheet.h"
#include "app/road/DataRoad.h"
#include "app/shell/AboutDlg.h"
#include "core/login/PasswordDlg.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "keyboard/designer/KeyboardView.h"
#include "platform/prompt/UserPrompt.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/ModalScript.h"

#include <QAction>
#include <QPageSetupDialog>

#include <set>

namespace cmdtable {

// A modal window's class, noted; then the window is let go.
tztest::ModalScript::Step NoteAndClose(QStringList& seen)
{
  return [&seen](QWidget* window) {
    seen << QString::fromLatin1(window->metaObject()->className());
    if (auto* dialog = qobject_cast<QDialog*>(window))
      dialog->reject();
    else
      window->close();
    return true;
  };
}

class CommandTableTest : public tztest::StartedFrameTest {};

} // namespace cmdtable

using cmdtable::CommandTableTest;

TEST_F(CommandTableTest, EveryCommandShowsItsWindowOrSaysWhatItDoes)
{
  struct Case {
    UINT id;
    const char* window;   // the modal window's class, or null
    std::string message;  // the first message, or empty
  };
  const Case cases[] = {
    {CMainFrame::ID_OPTIONS_SETUP, CSetupSheet::staticMetaObject.className(), {}},
    {CMainFrame::ID_DELETE_LOGOS, nullptr, GetLangString(3, "removeAllLogos", 5541)},
    {CMainFrame::ID_MODEM, nullptr, GetLangString(26, "dialUpNotAvailable", 8530)},
    {CMainFrame::ID_CONVERT, CSelectVerDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_VIEW_FILE_TYPE, CFileSaveExtDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_FILE_SEND, CFileSaveExtDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_FILE_RECEIVE, CFileSaveExtDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_PLU_MERGE, CPLUMergeDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_CHANGE_PASSWORD, CPasswordDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_APP_ABOUT, CAboutDlg::staticMetaObject.className(), {}},
    {CMainFrame::ID_FILE_PRINT_SETUP, QPageSetupDialog::staticMetaObject.className(), {}},
  };
  // Tested elsewhere: with the editors (New, Open, Save, Save To, Backup
  // Data, the keyboard tab's menu), with a scale (Restore Fixed Keyboards),
  // with the network scan (Communications, Upgrade Wizard), with simulated
  // scales (the file manager), or what they do is the window itself
  // (Tool Bar, Exit) or another program (Service Tool).
  const std::set<UINT> elsewhere = {
    CMainFrame::ID_NEW_SESSION,    CDataRoad::ID_FILE_OPEN,         CDataRoad::ID_FILE_SAVE,
    CDataRoad::ID_FILE_SAVE_TO,    CMainFrame::ID_BACKUP_DATA,      CMainFrame::ID_RESTORE_KEYBOARDS,
    CMainFrame::ID_OPTIONS_COMMS,  CMainFrame::ID_UPGRADE_WIZARD,   CMainFrame::ID_VIEW_TOOLBAR,
    CMainFrame::ID_APP_EXIT,       CMainFrame::ID_SERVICE_TOOL,     CMainFrame::ID_FILE_MANAGER_SEND,
    CMainFrame::ID_FILE_MANAGER_RECEIVE,
    CKeyboardView::ID_VIEW_CREATEBUTTON, CKeyboardView::ID_VIEW_ZOOMIN, CKeyboardView::ID_VIEW_ZOOMOUT,
    CKeyboardView::ID_VIEW_PRINT,  CKeyboardView::ID_VIEW_PRINTPREVIEW,
  };
  std::set<UINT> listed(elsewhere);
  for (const Case& c : cases)
    listed.insert(c.id);
  for (QAction* action : m_frame->actions()) {
    if (action->data().isValid()) {
      EXPECT_TRUE(listed.count(action->data().toUInt())) << "command " << action->data().toUInt() << " is in no row";
    }
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QStringList seen;
    const std::size_t before = m_prompt.Calls().size();
    {
      tztest::ModalScript script({cmdtable::NoteAndClose(seen)});
      QAction* action = m_frame->GetCommand(c.id);
      ASSERT_NE(action, nullptr);
      m_frame->UpdateCommandStates();
      ASSERT_TRUE(action->isEnabled());
      action->trigger();
    }
    const auto calls = m_prompt.Calls();
    if (c.window) {
      EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.window)});
    } else {
      EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char(' ')).toStdString();
    }
    if (!c.message.empty()) {
      ASSERT_GT(calls.size(), before);
      EXPECT_EQ(calls[before].text, c.message);
    } else {
      EXPECT_EQ(calls.size(), before) << calls.back().text;
    }
  }
  // The set-up pauses the backup timer only while it speaks.
  EXPECT_TRUE(m_frame->m_backupTimer.IsTicking());
}
