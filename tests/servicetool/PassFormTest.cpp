/*
 * Checks the service password dialog against a password stored by the fixture: its captions,
 * refusal, acceptance and cancelling, and the repair of a damaged record. Some tests hold a form
 * and call its handlers directly. Others run loadPasswordForm, which returns only when the dialog
 * is closed, so their answer is queued on a zero timer beforehand and runs in the dialog's own
 * event loop. Messages are read back from prompt.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/PasswordStore.h"
#include "servicetool/core/passForm.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/frmMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

using namespace sttest;

class PasswordDialog : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    usePrivateProgramFolder();
    writeFile(inFolder(QStringLiteral("lang.ctl")),
              "[FORM_PASSWORD]\nenterPassword=Service Password\nqueryPassword=Enter it:\n"
              "[FORM_PORT_DEPT]\nokPrompt=OK\ncancelPrompt=Cancel\n"
              "[ERROR_MESSAGES]\npasswordError=Wrong password\njustErrorText=Error\n");
    // Has to be set before a form is built, since the forms take their captions from the current
    // language file.
    language::setLanguageFileName(QStringLiteral("lang.ctl"));
    // Few iterations keep the test quick; the check is the same.
    PasswordStore::setPassword(PasswordStore::startupPassword, QStringLiteral("opensesame"), 1000);
  }

  // Finds the box by its object name, so renaming the widget in the form breaks these tests and
  // not the build.
  static QLineEdit* box(passForm& f) { return f.findChild<QLineEdit*>(QStringLiteral("TxtPassword")); }
  static QString labelText(passForm& f, const char* name)
  {
    return f.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
};

TEST_F(PasswordDialog, CaptionsComeFromTheLanguageFile)
{
  passForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Service Password"));
  EXPECT_EQ(labelText(form, "lblEnterPass"), form.windowTitle());
  EXPECT_EQ(labelText(form, "lblQueryPass"), QStringLiteral("Enter it:"));
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(box(form)->echoMode(), QLineEdit::Password);

  language::setLanguageFileName(QStringLiteral("absent.ctl"));
  // Builds a second form after the change of language file; its captions are the placeholders,
  // each with its own number.
  passForm missing;
  EXPECT_EQ(missing.windowTitle(), QStringLiteral("??? 550"));
  EXPECT_EQ(labelText(missing, "lblEnterPass"), QStringLiteral("??? 550"));
  EXPECT_EQ(missing.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("??? 1055"));
}

TEST_F(PasswordDialog, WrongTextsAreRefusedAndKept)
{
  passForm form;
  form.show();
  form.activateWindow();
  QApplication::processEvents();
  // A capital first letter, a trailing blank and an empty text: the comparison respects letter
  // case and does not trim what was typed.
  for (const char* typed : {"Opensesame", "opensesame ", ""}) {
    prompt.messages.clear();
    box(form)->setText(QString::fromLatin1(typed));
    // Takes the focus out of the box; otherwise the focus check at the end would pass even if the
    // refusal did nothing about it.
    form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->setFocus(); // as a click would
    form.cmdOK_Click();
    ASSERT_EQ(prompt.messages.size(), 1u) << typed;
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Wrong password"));
    EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(form.passwordAccepted());
    EXPECT_TRUE(form.isVisible()) << "another try";
    EXPECT_EQ(box(form)->text(), QString::fromLatin1(typed)) << "the text stays";
    EXPECT_EQ(form.focusWidget(), box(form)) << "the focus is back in the box";
  }
}

TEST_F(PasswordDialog, EnterAcceptsLikeOk)
{
  passForm form;
  form.show();
  box(form)->setText(QStringLiteral("opensesame"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // The key goes to the text box, not to the OK button, so this passes only if Enter in the box
  // triggers the same check.
  QApplication::sendEvent(box(form), &press);
  EXPECT_TRUE(form.passwordAccepted());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PasswordDialog, ModalDialogReportsTheOutcome)
{
  // Answer the modal dialog from inside its own loop.
  auto answer = [](const QString& text, bool cancel) {
    // The text is captured by value, because answer() has returned and its argument may be gone by
    // the time the timer fires.
    QTimer::singleShot(0, [text, cancel] {
      auto* form = qobject_cast<passForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      if (cancel) {
        form->cmdCancel_Click();
        return;
      }
      form->findChild<QLineEdit*>(QStringLiteral("TxtPassword"))->setText(text);
      form->cmdOK_Click();
    });
  };
  answer(QStringLiteral("opensesame"), false);
  EXPECT_TRUE(passForm::loadPasswordForm(nullptr));
  answer(QString(), true);
  EXPECT_FALSE(passForm::loadPasswordForm(nullptr));

  // A wrong password, then Cancel.
  prompt.onMessage = [] {
    // Runs while cmdOK_Click is still showing its message, so Cancel is queued and not called
    // directly. It takes effect once the dialog's loop is running again, with the dialog still
    // open after the refusal.
    QTimer::singleShot(0, [] {
      if (auto* form = qobject_cast<passForm*>(QApplication::activeModalWidget()))
        form->cmdCancel_Click();
    });
  };
  answer(QStringLiteral("guess"), false);
  EXPECT_FALSE(passForm::loadPasswordForm(nullptr));
  // The wrong password gives one message, and cancelling adds none.
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(PasswordDialog, ADamagedStoredPasswordIsRestoredAndTheMessageWindowSaysSo)
{
  frmMain main;
  auto cancel = [] {
    QTimer::singleShot(0, [] {
      if (auto* form = qobject_cast<passForm*>(QApplication::activeModalWidget()))
        form->cmdCancel_Click();
    });
  };
  cancel();
  EXPECT_FALSE(passForm::loadPasswordForm(&main));
  EXPECT_EQ(main.messages().content(), QString()) << "a good record says nothing";

  // Overwrites the record that SetUp stored, so that the next dialog finds one it cannot use.
  ServiceSettings::saveSetting(ServiceSettings::Passwords, PasswordStore::startupPassword, QString());
  cancel();
  EXPECT_FALSE(passForm::loadPasswordForm(&main));
  // The fixture's language file has no text for this notice, so its number appears, followed by a
  // line break as the message window needs.
  EXPECT_EQ(main.messages().content(), QStringLiteral("??? 552\r\n"));
  // The shipped default is stored although the dialog was cancelled, so the repair does not depend
  // on a password being accepted.
  EXPECT_EQ(ServiceSettings::getSetting(ServiceSettings::Passwords, PasswordStore::startupPassword, QString()),
            PasswordStore::shippedDefault(PasswordStore::startupPassword));
}
