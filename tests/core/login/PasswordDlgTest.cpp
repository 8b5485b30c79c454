// The login dialog driven offscreen as a user drives it: pick a name, type a
// password, click OK, read what is shown. Logging on per level, changing a
// level's name and password, disabled levels at start-up, and stored values
// that cannot be read.
#include "core/app/AppCore.h"
#include "core/login/PasswordDlg.h"
#include "core/login/PasswordHash.h"
#include "core/login/PasswordStore.h"
#include "platform/settings/Profile.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

using Dlg = CPasswordDlg;
using Store = CPasswordStore;

// The administrator's default passwords of this test run.
constexpr const char* kManagerDefault = "mgr-default";
// It differs from the manager's default, so a login that checked the wrong level's record would
// give a wrong result instead of passing by chance.
constexpr const char* kServiceDefault = "svc-default";

// Each test runs on cleared settings with known defaults for both levels, then works real dialog
// controls through the helpers below. What a test expects is read from three places: the dialog's
// own result and level, the profile entries under "Settings", and the messages caught by m_prompt.
// Changes made through one dialog reach the next one only through the stored settings and the
// level held in m_app, which is why tests build a new dialog for each attempt at a change.
class PasswordDlg : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    m_iterations = CPasswordHash::SetIterations(CPasswordHash::kMinIterations);
    // The order matters: clearing the settings later would wipe these defaults, and the records
    // are made with the iteration count in force, so the count is lowered first. A failed ASSERT
    // here makes the framework skip the test body, while TearDown still runs.
    ASSERT_TRUE(Store::SetDefaultPassword(Store::kManager, kManagerDefault));
    ASSERT_TRUE(Store::SetDefaultPassword(Store::kService, kServiceDefault));
  }
  void TearDown() override
  {
    CPasswordHash::SetIterations(m_iterations);
    tztest::ClearAllSettings();
  }

  // Finds a child by the object name that ControlName gives for the id and by its type T, so a
  // control of another type counts as missing. The EXPECT records which id was missing but does
  // not stop the test.
  template <class T>
  static T* Control(const QWidget& dialog, int id)
  {
    T* control = dialog.findChild<T*>(Dlg::ControlName(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  static QComboBox* Names(const QWidget& dialog) { return Control<QComboBox>(dialog, Dlg::IDC_USER_NAME); }
  // Gives the entries in the order shown, so a comparison with the result checks the order as well
  // as the names.
  static QStringList Listed(const QWidget& dialog)
  {
    QStringList names;
    for (int i = 0; i < Names(dialog)->count(); ++i)
      names << Names(dialog)->itemText(i);
    return names;
  }

  // The user picks the entry of name, types the password and clicks OK.
  static void LogOn(QWidget& dialog, const QString& name, const QString& password)
  {
    QComboBox* names = Names(dialog);
    const int index = names->findText(name);
    // An ASSERT leaves only this helper, not the test that called it. The failure is recorded,
    // nothing is typed or clicked, and the caller goes on with the dialog still open.
    ASSERT_GE(index, 0) << name.toStdString();
    names->setCurrentIndex(index);
    QLineEdit* edit = Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD);
    // Some tests call LogOn twice on one dialog. Without the clear, a second password could be
    // added to the first, as in "s3cretmgr-default", and be refused for the wrong reason.
    edit->clear();
    QTest::keyClicks(edit, password);
    QTest::mouseClick(Control<QPushButton>(dialog, Dlg::IDC_OK), Qt::LeftButton);
  }

  // The user types a new name, the password and its confirmation and clicks OK.
  static void ChangeTo(QWidget& dialog, const QString& name, const QString& password, const QString& confirm)
  {
    QComboBox* names = Names(dialog);
    // With the present name selected, the first character typed replaces it; otherwise the new
    // name would be mixed into the old one.
    names->lineEdit()->selectAll();
    QTest::keyClicks(names->lineEdit(), name);
    // Typing an empty string sends no key, so the selected old name would stay in place. It has to
    // be cleared for the case of a missing name to be tested at all.
    if (name.isEmpty())
      names->lineEdit()->clear();
    // The two password fields are typed into without being cleared first, so this helper is meant
    // for a newly built dialog, which is what its callers pass.
    QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD), password);
    QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_CONFIRM), confirm);
    QTest::mouseClick(Control<QPushButton>(dialog, Dlg::IDC_OK), Qt::LeftButton);
  }

  // Has the shape StartupLogin wants for its act argument, so it can be passed there by name.
  static void Cancel(QWidget& dialog)
  {
    QTest::mouseClick(Control<QPushButton>(dialog, Dlg::IDC_CANCEL), Qt::LeftButton);
  }

  // Changes the name and password of level through the dialog, as the user
  // logged on at that level does.
  void Change(int level, const QString& name, const QString& password)
  {
    // Set before the dialog is built, because change mode works on the level logged on. The level
    // stays set after the call, and an accepted change also adds a message to m_prompt; tests that
    // look at either afterwards must allow for that.
    m_app.SetCurrentAccessLevel(level);
    Dlg dialog(nullptr, CLoginModel::kChangeMode);
    dialog.show();
    ChangeTo(dialog, name, password, password);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << name.toStdString();
  }

  std::vector<std::string> Texts() const
  {
    std::vector<std::string> texts;
    for (const auto& call : m_prompt.Calls())
      texts.push_back(call.text);
    return texts;
  }

  // Runs the start-up login; act plays the user on the dialog when it shows.
  int StartupLogin(const std::function<void(QWidget&)>& act, bool* shown)
  {
    *shown = false;
    // Dlg::StartupLogin does not return while its dialog is open, so the user's part has to be
    // queued beforehand and runs from the dialog's own event loop. The lambda holds references to
    // act and shown, which may be gone once this call is over; the timer must therefore fire
    // before the return.
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        *shown = true;
        // act has to end with the dialog closed, by a logon or by Cancel, or StartupLogin below
        // never comes back. When the login is skipped there is no modal widget, act is not called
        // and *shown stays false.
        act(*dialog);
      }
    });
    const int level = Dlg::StartupLogin();
    QCoreApplication::processEvents(); // lets the timer go when no dialog ran
    return level;
  }

  // Dialogs are not handed this object, yet the level set on it decides which level a change
  // dialog edits, and a start-up login leaves the level logged on here.
  CAppCore m_app;
  // Catches the messages a user would have to click away, with their text and flags. Calls pile up
  // over a whole test, so loops note the size before each case and compare with that.
  tztest::RecordingPrompt m_prompt;

private:
  int m_iterations = 0;
};

TEST_F(PasswordDlg, WithNothingStoredTheManagerLogsOnWithTheDefault)
{
  Dlg dialog(nullptr, CLoginModel::kLoginMode);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password"));
  EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_USER_NAME_LABEL)->text(), QStringLiteral("User name:"));
  EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_PASSWORD_LABEL)->text(), QStringLiteral("Enter password:"));
  EXPECT_EQ(Control<QLabel>(dialog, Dlg::IDC_CONFIRM_LABEL)->text(), QStringLiteral("Confirm password:"));
  EXPECT_EQ(Control<QPushButton>(dialog, Dlg::IDC_OK)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Control<QPushButton>(dialog, Dlg::IDC_CANCEL)->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(Listed(dialog), (QStringList{QStringLiteral("manager"), QStringLiteral("service")}));
  EXPECT_EQ(Names(dialog)->currentText(), QStringLiteral("manager"));
  EXPECT_FALSE(Names(dialog)->isEditable());
  EXPECT_FALSE(Control<QLabel>(dialog, Dlg::IDC_CONFIRM_LABEL)->isEnabled());
  EXPECT_FALSE(Control<QLineEdit>(dialog, Dlg::IDC_CONFIRM)->isEnabled());
  EXPECT_EQ(Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Control<QLineEdit>(dialog, Dlg::IDC_CONFIRM)->echoMode(), QLineEdit::Password);
  // focusWidget tells which child of this window holds the focus even when the window itself is
  // not the active one, so the check does not hang on a window manager.
  EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD));

  QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD), QString::fromLatin1(kManagerDefault));
  QTest::mouseClick(Control<QPushButton>(dialog, Dlg::IDC_OK), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // Despite its name, GetCurrentMode gives the access level here, not login or change mode.
  EXPECT_EQ(dialog.GetCurrentMode(), Store::kManager);
  // The manager level is 0, so the fallback is -1: it tells an entry that was never written from
  // one that names the manager.
  EXPECT_EQ(GetProfileInt("Settings", "Last User", -1), Store::kManager);
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(PasswordDlg, EachLevelOpensOnlyWithItsOwnPassword)
{
  // The rows cross the two levels' passwords, change the case, drop the last character
  // ("mgr-defaul") and leave the password empty. The empty one is refused because the service
  // level is not disabled; a disabled level would take it.
  const struct {
    const char* name;
    const char* password;
    int level; // -1: refused
  } cases[] = {
    {"manager", kManagerDefault, Store::kManager},
    {"service", kServiceDefault, Store::kService},
    {"manager", kServiceDefault, -1},
    {"service", kManagerDefault, -1},
    {"manager", "MGR-DEFAULT", -1},
    {"manager", "mgr-defaul", -1},
    {"service", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with \"" + c.password + "\"");
    const std::size_t before = m_prompt.Calls().size();
    Dlg dialog(nullptr, CLoginModel::kLoginMode);
    dialog.show();
    LogOn(dialog, QString::fromLatin1(c.name), QString::fromLatin1(c.password));
    if (c.level >= 0) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.GetCurrentMode(), c.level);
      EXPECT_EQ(m_prompt.Calls().size(), before);
    } else {
      EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open to try again";
      ASSERT_EQ(m_prompt.Calls().size(), before + 1);
      EXPECT_EQ(m_prompt.Calls().back().text, "Incorrect password.");
      EXPECT_EQ(m_prompt.Calls().back().flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
      EXPECT_EQ(dialog.focusWidget(), Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD));
    }
    // The level chosen is remembered either way, and selected next time.
    const int chosen = QString::fromLatin1(c.name) == QStringLiteral("service") ? 1 : 0;
    EXPECT_EQ(GetProfileInt("Settings", "Last User", -1), chosen);
    // This dialog is never shown: the remembered level must already be selected when the
    // constructor returns.
    Dlg next(nullptr, CLoginModel::kLoginMode);
    EXPECT_EQ(Names(next)->currentIndex(), chosen);
  }
}

TEST_F(PasswordDlg, CancelStoresNothingAndGivesMinusOne)
{
  Dlg dialog(nullptr, CLoginModel::kLoginMode);
  dialog.show();
  // Moves off the manager first, so that a wrongly stored choice would appear as 1 below and not
  // be missed.
  Names(dialog)->setCurrentIndex(1);
  QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD), QStringLiteral("whatever"));
  QTest::mouseClick(Control<QPushButton>(dialog, Dlg::IDC_CANCEL), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.GetCurrentMode(), -1);
  EXPECT_EQ(GetProfileInt("Settings", "Last User", -1), -1);
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(PasswordDlg, ChangingNamesAndPasswordsPerLevel)
{
  m_app.SetCurrentAccessLevel(Store::kService);
  {
    Dlg dialog(nullptr, CLoginModel::kChangeMode);
    dialog.show();
    EXPECT_EQ(dialog.GetCurrentMode(), Store::kService);
    EXPECT_EQ(Listed(dialog), QStringList{QStringLiteral("service")}) << "only the level logged on";
    EXPECT_TRUE(Names(dialog)->isEditable());
    EXPECT_TRUE(Control<QLineEdit>(dialog, Dlg::IDC_CONFIRM)->isEnabled());
    ChangeTo(dialog, QStringLiteral("tech"), QStringLiteral("s3cret"), QStringLiteral("s3cret"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(Texts(), std::vector<std::string>{"The password has been changed."});
  EXPECT_EQ(m_prompt.Calls().back().flags, unsigned(TZ_MB_OK));
  // Entry names count from one while levels count from zero: User1 and Password1 belong to the
  // manager, level 0, and User2 and Password2 to the service level, level 1.
  EXPECT_EQ(GetProfileString("Settings", "User2"), "tech");
  EXPECT_EQ(GetProfileString("Settings", "User1", "<none>"), "<none>");
  EXPECT_EQ(GetProfileInt("Settings", "Last User", -1), Store::kService) << "the level, not the one-entry list's index";

  Change(Store::kManager, QStringLiteral("boss"), QStringLiteral("m4nage"));
  EXPECT_EQ(GetProfileString("Settings", "User1"), "boss");

  // Once a level has its own password, its default no longer opens it; the last two rows try each
  // new name with the old default.
  const struct {
    const char* name;
    const char* password;
    int level;
  } logons[] = {
    {"tech", "s3cret", Store::kService}, {"boss", "m4nage", Store::kManager},
    {"tech", kServiceDefault, -1},       {"boss", kManagerDefault, -1},
  };
  for (const auto& c : logons) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.password);
    Dlg dialog(nullptr, CLoginModel::kLoginMode);
    dialog.show();
    LogOn(dialog, QString::fromLatin1(c.name), QString::fromLatin1(c.password));
    // GetCurrentMode is only taken when the dialog was accepted, so a refused logon counts as -1
    // whatever level was selected.
    EXPECT_EQ(dialog.result() == QDialog::Accepted ? dialog.GetCurrentMode() : -1, c.level);
  }
}

TEST_F(PasswordDlg, TheManagerStillLogsOnAfterTheServiceLevelChanges)
{
  Change(Store::kService, QStringLiteral("tech"), QStringLiteral("s3cret"));

  Dlg dialog(nullptr, CLoginModel::kLoginMode);
  EXPECT_TRUE(dialog.ServiceChanged());
  dialog.show();
  EXPECT_EQ(Listed(dialog), (QStringList{QStringLiteral("manager"), QStringLiteral("tech")}));
  EXPECT_EQ(Names(dialog)->currentText(), QStringLiteral("tech")) << "the service level is offered first";

  // The password is checked against the level chosen, not always the service level's.
  LogOn(dialog, QStringLiteral("manager"), QStringLiteral("s3cret"));
  EXPECT_TRUE(dialog.isVisible());
  LogOn(dialog, QStringLiteral("manager"), QString::fromLatin1(kManagerDefault));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetCurrentMode(), Store::kManager);
}

TEST_F(PasswordDlg, TheServiceLevelCountsAsChangedOnlyWithANewNameAndANewPassword)
{
  // Builds a new model on each call, so each answer comes from the settings as they are stored now
  // and not from a state kept by an earlier model.
  const auto changed = [] { return CLoginModel(CLoginModel::kLoginMode).ServiceChanged() != FALSE; };
  EXPECT_FALSE(changed());
  // Typing the default as the new password leaves the level without a record of its own, because
  // the store removes it in that case. The name alone is then new, which is not enough.
  Change(Store::kService, QStringLiteral("tech"), QString::fromLatin1(kServiceDefault));
  EXPECT_FALSE(changed()) << "new name, default password";
  Change(Store::kService, QStringLiteral("tech"), QStringLiteral("other"));
  EXPECT_TRUE(changed());
  Change(Store::kService, QStringLiteral("tech"), QString::fromLatin1(kServiceDefault));
  EXPECT_FALSE(changed()) << "back on the default password";
  // The empty password stores no hash but sets the disabled flag, and that counts as a changed
  // password too.
  Change(Store::kService, QStringLiteral("tech"), QString());
  EXPECT_TRUE(changed()) << "disabled";

  // ServiceChanged is more than a query: when the service level counts as changed, it also moves
  // the model from the manager to the service level. The model starts on the manager even though
  // the changes above stored the service level as the last user, so the order of the calls decides
  // what GetCurrentMode gives.
  CLoginModel model(CLoginModel::kLoginMode);
  EXPECT_EQ(model.GetCurrentMode(), Store::kManager);
  model.ServiceChanged();
  EXPECT_EQ(model.GetCurrentMode(), Store::kService);
}

TEST_F(PasswordDlg, ChangesThatAreRefusedStoreNothing)
{
  // Names are tested before passwords: "service" with an empty password gets the message about the
  // name, and the level is not disabled. Reserved names match in any case, and "Manager" is
  // refused even to the manager. A name of blanks counts as none, while the confirmation must
  // match exactly, including case.
  const struct {
    const char* name;
    const char* password;
    const char* confirm;
    const char* message;
    int focus;
  } cases[] = {
    {"Manager", "abc", "abc", "This user name is reserved. Choose another one.", Dlg::IDC_USER_NAME},
    {"SERVICE", "abc", "abc", "This user name is reserved. Choose another one.", Dlg::IDC_USER_NAME},
    {"service", "", "", "This user name is reserved. Choose another one.", Dlg::IDC_USER_NAME},
    {"", "abc", "abc", "Enter a user name.", Dlg::IDC_USER_NAME},
    {"   ", "abc", "abc", "Enter a user name.", Dlg::IDC_USER_NAME},
    {"tech", "abc", "abd", "Incorrect password.", Dlg::IDC_PASSWORD},
    {"tech", "abc", "ABC", "Incorrect password.", Dlg::IDC_PASSWORD},
    {"tech", "abc", "", "Incorrect password.", Dlg::IDC_PASSWORD},
  };
  m_app.SetCurrentAccessLevel(Store::kManager);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\" " + c.password + "/" + c.confirm);
    const std::size_t before = m_prompt.Calls().size();
    Dlg dialog(nullptr, CLoginModel::kChangeMode);
    dialog.show();
    ChangeTo(dialog, QString::fromLatin1(c.name), QString::fromLatin1(c.password), QString::fromLatin1(c.confirm));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_prompt.Calls().size(), before + 1);
    EXPECT_EQ(m_prompt.Calls().back().text, c.message);
    EXPECT_EQ(m_prompt.Calls().back().flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
    // The expected control may be the name box or a password field, so it is looked up as a plain
    // QWidget.
    EXPECT_EQ(dialog.focusWidget(), Control<QWidget>(dialog, c.focus));
    // Name, password and disabled flag are stored apart, so each is checked; one written before
    // the refusal would show here.
    EXPECT_EQ(Store::GetUserName(Store::kManager), "manager");
    EXPECT_EQ(GetProfileString("Settings", "Password1", "<none>"), "<none>");
    EXPECT_FALSE(Store::IsDisabled(Store::kManager));
  }
}

TEST_F(PasswordDlg, TypedValuesStopAtTheirLimits)
{
  m_app.SetCurrentAccessLevel(Store::kManager);
  {
    Dlg dialog(nullptr, CLoginModel::kChangeMode);
    dialog.show();
    // Sixteen typed characters keep fifteen; the name keeps thirty-two.
    ChangeTo(dialog, QString(40, QLatin1Char('n')), QStringLiteral("0123456789ABCDEF"),
             QStringLiteral("0123456789ABCDEF"));
    // Both fields cut the sixteen characters to "0123456789ABCDE", so they still match and the
    // change is accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(GetProfileString("Settings", "User1"), std::string(32, 'n'));

  // A fifteen-character password reads back exactly.
  Dlg dialog(nullptr, CLoginModel::kLoginMode);
  dialog.show();
  EXPECT_EQ(Names(dialog)->itemText(0), QString(32, QLatin1Char('n')));
  // All sixteen characters are typed again, and the login field cuts them at fifteen as well. If
  // the two dialogs had different limits, the typed password would no longer fit the stored hash.
  LogOn(dialog, QString(32, QLatin1Char('n')), QStringLiteral("0123456789ABCDEF"));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetCurrentMode(), Store::kManager);
}

TEST_F(PasswordDlg, StoredValuesThatCannotBeReadCountAsAbsent)
{
  // Each entry is bad in its own way: names of 5000 and 33 characters against a limit of 32, a
  // text and a block of bytes that are no hash records, a last user that is no level, and a
  // disabled flag that is not 1. Each must fall back as if absent: the usual names, the default
  // passwords, the manager selected and the login shown.
  ASSERT_TRUE(WriteProfileString("Settings", "User1", std::string(5000, 'x')));
  ASSERT_TRUE(WriteProfileString("Settings", "User2", std::string(33, 'y')));
  ASSERT_TRUE(WriteProfileString("Settings", "Password1", std::string(5000, 'A')));
  ASSERT_TRUE(WriteProfileBinary("Settings", "Password2", std::vector<unsigned char>(40, 0xFF)));
  ASSERT_TRUE(WriteProfileInt("Settings", "Last User", 7));
  ASSERT_TRUE(WriteProfileString("Settings", "Password1 Disabled", "true"));

  bool shown = false;
  const int level = StartupLogin(
    [](QWidget& dialog) {
      EXPECT_EQ(Listed(dialog), (QStringList{QStringLiteral("manager"), QStringLiteral("service")}));
      EXPECT_EQ(Names(dialog)->currentIndex(), 0);
      LogOn(dialog, QStringLiteral("service"), QString::fromLatin1(kServiceDefault));
    },
    &shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(level, Store::kService);
  // The start-up login has to set the level on the application as well as return it.
  EXPECT_EQ(m_app.GetCurrentAccessLevel(), Store::kService);
}

TEST_F(PasswordDlg, StartupSkipsTheLoginOfADisabledLevel)
{
  // The manager's empty password disables the manager level.
  Change(Store::kManager, QStringLiteral("boss"), QString());
  EXPECT_EQ(GetProfileInt("Settings", "Password1 Disabled", 0), 1);
  bool shown = true;
  // Change has just left the manager level set, so the check below would pass even if start-up set
  // nothing. A value that is no level makes the check count.
  m_app.SetCurrentAccessLevel(-5);
  // Cancel is passed only as a way out: should a dialog appear by mistake, it is closed and the
  // test fails instead of waiting forever.
  EXPECT_EQ(StartupLogin(Cancel, &shown), Store::kManager);
  EXPECT_FALSE(shown);
  EXPECT_EQ(m_app.GetCurrentAccessLevel(), Store::kManager);

  // A renamed, disabled service level is the level to use, and it is skipped too.
  Change(Store::kService, QStringLiteral("tech"), QString());
  EXPECT_EQ(StartupLogin([](QWidget&) {}, &shown), Store::kService);
  EXPECT_FALSE(shown);
  EXPECT_EQ(m_app.GetCurrentAccessLevel(), Store::kService);
}

TEST_F(PasswordDlg, ADisabledLevelOnTheListOpensWithAnEmptyPassword)
{
  // Only the service level is disabled; the manager's login shows.
  Change(Store::kService, QStringLiteral("service2"), QStringLiteral("s3cret"));
  Change(Store::kService, QStringLiteral("tech"), QString());
  Change(Store::kManager, QStringLiteral("boss"), QStringLiteral("m4nage"));
  // Written straight to the profile because the dialog refuses "service" as a reserved name. With
  // its usual name back, the service level no longer counts as changed, so start-up goes by the
  // manager, who has a password, and shows the login although the service level is disabled.
  ASSERT_TRUE(WriteProfileString("Settings", "User2", "service"));

  bool shown = false;
  const int level = StartupLogin(
    [](QWidget& dialog) {
      // The password from before the level was disabled no longer opens it. The dialog stays open
      // after the refusal, so the empty password can be tried in the same one.
      LogOn(dialog, QStringLiteral("service"), QStringLiteral("s3cret"));
      EXPECT_TRUE(dialog.isVisible());
      LogOn(dialog, QStringLiteral("service"), QString());
    },
    &shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(level, Store::kService);
}

TEST_F(PasswordDlg, StartupEndsWhenTheUserCancels)
{
  bool shown = false;
  // A level other than the manager's 0 is set first, so that a cancelled login which reset it
  // would be noticed.
  m_app.SetCurrentAccessLevel(Store::kService);
  EXPECT_EQ(StartupLogin(Cancel, &shown), -1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(m_app.GetCurrentAccessLevel(), Store::kService) << "no level was logged on";
  const auto logOn = [](QWidget& dialog) {
    LogOn(dialog, QStringLiteral("manager"), QString::fromLatin1(kManagerDefault));
  };
  EXPECT_EQ(StartupLogin(logOn, &shown), Store::kManager);
  EXPECT_EQ(m_app.GetCurrentAccessLevel(), Store::kManager);
}

TEST_F(PasswordDlg, ScreenshotsShowReadableText)
{
  // The pictures go to a folder beside the one holding the test program. mkpath also succeeds when
  // the folder is already there, so repeated runs work and write over the earlier pictures.
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Change mode needs a level logged on; login mode does not depend on it.
  m_app.SetCurrentAccessLevel(Store::kService);
  for (int mode : {CLoginModel::kLoginMode, CLoginModel::kChangeMode}) {
    Dlg dialog(nullptr, mode);
    dialog.show();
    QTest::keyClicks(Control<QLineEdit>(dialog, Dlg::IDC_PASSWORD), QStringLiteral("secret"));
    // grab draws the widget into a picture by itself, so no visible screen is needed. The width
    // check then rules out an empty or collapsed dialog.
    const QImage shot = dialog.grab().toImage();
    EXPECT_GT(shot.width(), 200);
    const QString path = folder + (mode == CLoginModel::kLoginMode ? QStringLiteral("/PasswordDlg-login.png")
                                                                   : QStringLiteral("/PasswordDlg-change.png"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
  }
}

} // namespace
