// The port and department dialog and the host port dialog, driven offscreen.
#include "../ServiceToolTestSupport.h"

#include "servicetool/core/ServiceSettings.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/network/PortDeptTable.h"
#include "servicetool/network/hostPortForm.h"
#include "servicetool/network/sclPortForm.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sttest;

namespace {

// Drives the two port dialogs with key presses and mouse clicks, then checks their boxes, the
// table, the port number handed back and the file on disk. The fixture holds one table and one
// port number, so a dialog opened again in the same test starts from what the earlier one left and
// then reads the file. Messages are not shown but collected in a list, which lets the tests count
// them and compare their texts.
QStringList items(const QComboBox* box)
{
  QStringList list;
  for (int i = 0; i < box->count(); ++i)
    list << box->itemText(i);
  return list;
}

class PortDeptDialog : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), folder.path());
  }

  // A dialog on a private table, shown as the engineer would see it.
  std::unique_ptr<sclPortForm> open()
  {
    auto dialog = std::make_unique<sclPortForm>(nullptr, scalePort, table, path());
    dialog->show();
    // Both pointers lead into the dialog just built. They follow the newest one opened here and
    // are valid only while the caller keeps the returned dialog.
    port = dialog->findChild<QComboBox*>(QStringLiteral("CmbPort"));
    dept = dialog->findChild<QComboBox*>(QStringLiteral("CmbDept"));
    return dialog;
  }
  void type(QComboBox* box, const QString& text)
  {
    // Clearing first stops the new text from being added to the old. Real key presses let the
    // dialog react to each character, so "4000" passes through 4, 40 and 400.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
  }
  void click(QDialog& dialog, const char* button)
  {
    QPushButton* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    // A failed assertion leaves this helper only; the test that called it goes on.
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QString path() const { return inFolder(QStringLiteral("portdept.dat")); }

  PortDeptTable table;
  // The dialog changes this variable directly: it holds the port after OK, or -1 after a refused
  // one.
  int scalePort = 24672;
  QComboBox* port = nullptr;
  QComboBox* dept = nullptr;
};

} // namespace

TEST_F(PortDeptDialog, FirstRunAddsAPortAndOkWritesTheFile)
{
  auto dialog = open();
  EXPECT_EQ(port->count(), 0);
  EXPECT_EQ(dept->count(), 0);
  // The box is empty although scalePort is 24672, because its first text comes from the port text
  // in the file and there is no file yet.
  EXPECT_EQ(port->currentText(), QString());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("??? 1057"));
  EXPECT_FALSE(QFileInfo::exists(path()));

  type(port, QStringLiteral("24672"));
  type(dept, QStringLiteral("Bakery"));
  // OK is enough by itself: it adds the typed pair to the table and saves it, with no press of
  // btnAddPort before.
  click(*dialog, "btnOk");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(scalePort, 24672);
  const QByteArray bytes = readFile(path());
  ASSERT_EQ(bytes.size(), 50 * 44 + 2 + 5);
  EXPECT_EQ(bytes.mid(4, 6), QByteArray("Bakery"));
  EXPECT_EQ(bytes.mid(2200), QByteArray("\x05\x00", 2) + "24672");

  // The next opening reads the file: the last port and its department show.
  auto again = open();
  EXPECT_EQ(port->currentText(), QStringLiteral("24672"));
  EXPECT_EQ(dept->currentText(), QStringLiteral("Bakery"));
  EXPECT_EQ(items(port), QStringList{QStringLiteral("24672")});
  EXPECT_EQ(items(dept), QStringList{QStringLiteral("Bakery")});
}

TEST_F(PortDeptDialog, TypingOrChoosingFindsTheOtherHalf)
{
  table.addToArray(3000, QStringLiteral("Bakery"));
  table.addToArray(4000, QStringLiteral("Deli"));
  ASSERT_TRUE(table.save(path(), QString()));
  auto dialog = open();
  EXPECT_EQ(items(port), (QStringList{QStringLiteral("3000"), QStringLiteral("4000")}));

  struct Case
  {
    const char* typed;
    const char* department;
  };
  // "3001" follows a match on purpose: an unknown port must empty the department box, not leave
  // "Bakery" there. "4000.2" finds the entry for 4000.
  const Case cases[] = {
    {"4000", "Deli"}, {"3000", "Bakery"}, {"3001", ""}, {"99999999999999", ""}, {"abc", ""}, {"4000.2", "Deli"},
  };
  for (const Case& c : cases) {
    type(port, QString::fromLatin1(c.typed));
    EXPECT_EQ(dept->currentText(), QString::fromLatin1(c.department)) << c.typed;
    // The port box keeps what was typed.
    EXPECT_EQ(port->currentText(), QString::fromLatin1(c.typed));
  }

  // Choosing a department from its list shows its port.
  port->lineEdit()->clear();
  const int deli = dept->findText(QStringLiteral("Deli"));
  ASSERT_GE(deli, 0);
  dept->setCurrentIndex(deli);
  // Qt sends textActivated only for a choice made by the user, not for setCurrentIndex(), so the
  // test has to send it itself.
  Q_EMIT dept->textActivated(QStringLiteral("Deli"));
  EXPECT_EQ(port->currentText(), QStringLiteral("4000"));
  // An unknown name leaves the port as it is.
  type(dept, QStringLiteral("Fish"));
  EXPECT_EQ(port->currentText(), QStringLiteral("4000"));
}

TEST_F(PortDeptDialog, AddingAPortAgainRenamesIt)
{
  auto dialog = open();
  type(port, QStringLiteral("3000"));
  type(dept, QStringLiteral("Bakery"));
  click(*dialog, "btnAddPort");
  EXPECT_EQ(table.findDeptString(3000), QStringLiteral("Bakery"));
  EXPECT_EQ(items(dept), QStringList{QStringLiteral("Bakery")});

  type(dept, QStringLiteral("Bread"));
  click(*dialog, "btnAddPort");
  EXPECT_EQ(table.findDeptString(3000), QStringLiteral("Bread"));
  // A second entry that is still free shows that the port was renamed in place and not stored
  // twice.
  EXPECT_EQ(table.entry(1).port, PortDeptTable::freePort);
  EXPECT_EQ(items(port), QStringList{QStringLiteral("3000")});
  EXPECT_EQ(items(dept), QStringList{QStringLiteral("Bread")});

  // The same name again stays in the list.
  click(*dialog, "btnAddPort");
  // Taking the old name out of the list must not lose it when the old and new names are the same.
  EXPECT_EQ(items(dept), QStringList{QStringLiteral("Bread")});
  // Add and Delete change the table at once, but only OK writes the file.
  EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(PortDeptDialog, DeleteFreesTheEntryAndEmptiesBothBoxes)
{
  table.addToArray(3000, QStringLiteral("Bakery"));
  table.addToArray(4000, QStringLiteral("Deli"));
  // The file has to exist before the dialog opens, because opening loads it and a missing file
  // would free both ports.
  ASSERT_TRUE(table.save(path(), QString()));
  auto dialog = open();

  type(port, QStringLiteral("3000"));
  click(*dialog, "btnDelPort");
  EXPECT_EQ(table.findDeptString(3000), QString());
  EXPECT_EQ(port->currentText(), QString());
  EXPECT_EQ(dept->currentText(), QString());
  EXPECT_EQ(items(port), QStringList{QStringLiteral("4000")});
  EXPECT_EQ(items(dept), QStringList{QStringLiteral("Deli")});

  // A new port takes the lowest free entry.
  type(port, QStringLiteral("5000"));
  type(dept, QStringLiteral("Fish"));
  click(*dialog, "btnAddPort");
  EXPECT_EQ(table.entry(0).port, 5000);

  // A text that is no number deletes nothing.
  type(port, QStringLiteral("x4000"));
  click(*dialog, "btnDelPort");
  EXPECT_EQ(table.findDeptString(4000), QStringLiteral("Deli"));
  EXPECT_EQ(port->currentText(), QStringLiteral("x4000"));
}

TEST_F(PortDeptDialog, RefusedPortKeepsTheDialogOpenAndCancelWritesNothing)
{
  auto dialog = open();
  // Each text breaks the check in its own way: below 2000, above 65535, and longer than six
  // characters.
  for (const char* text : {"1999", "65536", "1234567"}) {
    prompt.messages.clear();
    type(port, QString::fromLatin1(text));
    click(*dialog, "btnOk");
    EXPECT_TRUE(dialog->isVisible()) << text;
    // -1 replaces the 24672 held before, so the old port cannot be taken for an accepted one.
    EXPECT_EQ(scalePort, -1) << text;
    ASSERT_EQ(prompt.messages.size(), 1u) << text;
    EXPECT_EQ(prompt.messages[0].text, QStringLiteral("??? 819"));
    click(*dialog, "btnAddPort");
    // Add makes the same check as OK, so a second message joins the first.
    EXPECT_EQ(prompt.messages.size(), 2u) << text;
  }
  type(port, QStringLiteral("3000"));
  type(dept, QStringLiteral("Bakery"));
  click(*dialog, "btnAddPort");
  click(*dialog, "btnCancel");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(QFileInfo::exists(path()));
  // Until the next opening reads the file again, lookups see the change.
  EXPECT_EQ(table.findDeptString(3000), QStringLiteral("Bakery"));
  auto again = open();
  // Opening found no file, which freed every port, so the addition that was never saved is gone.
  EXPECT_EQ(table.findDeptString(3000), QString());
}

TEST_F(PortDeptDialog, DamagedOrUnwritableFileIsReportedAndTheDialogGoesOn)
{
  // 91 bytes are two whole records and three bytes of a third. The second record's port is 0,
  // which is kept as read and is not the same as free; entries are freed from entry 2 on.
  QByteArray damaged(2 * 44 + 3, '\0');
  damaged.replace(0, 4, QByteArray("\xB8\x0B\0\0", 4)); // port 3000, name of NULs
  writeFile(path(), damaged);
  auto dialog = open();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith(QStringLiteral("??? 1058\n") + path())) << qPrintable(prompt.messages[0].text);
  EXPECT_EQ(table.entry(0).port, 3000);
  EXPECT_EQ(table.entry(1).port, 0);
  EXPECT_EQ(table.entry(2).port, PortDeptTable::freePort);

  // OK into a data folder that cannot be written: a message, the dialog stays, the file is untouched.
  const QString blocked = inFolder(QStringLiteral("blocked"));
  // A plain file stands where the folder would be, so nothing can be created below it.
  writeFile(blocked, "a file, not a folder");
  PortDeptTable other;
  // Built here and not with open(), so port and dept still point into the first dialog, which is
  // used again below.
  sclPortForm cannotWrite(nullptr, scalePort, other, QDir(blocked).filePath(QStringLiteral("portdept.dat")));
  cannotWrite.show();
  prompt.messages.clear();
  cannotWrite.findChild<QComboBox*>(QStringLiteral("CmbPort"))->setEditText(QStringLiteral("3000"));
  click(cannotWrite, "btnOk");
  EXPECT_TRUE(cannotWrite.isVisible());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith(QStringLiteral("??? 1059")));
  EXPECT_EQ(readFile(blocked), QByteArray("a file, not a folder"));

  // The damaged file is kept aside when the table is saved.
  type(port, QStringLiteral("3000"));
  click(*dialog, "btnOk");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(readFile(path() + QStringLiteral(".damaged")), damaged);
  EXPECT_EQ(readFile(path()).size(), 2200 + 2 + 4);
}

class HostPortDialog : public ServiceToolTest
{
};

TEST_F(HostPortDialog, ShowsTheNumberSelectedAndChecksWhatIsTyped)
{
  int hostPort = 3001;
  hostPortForm dialog(nullptr, hostPort);
  dialog.show();
  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(text, nullptr);
  // The leading blank is part of the text. It makes five characters, within the six that the port
  // number check allows.
  EXPECT_EQ(text->text(), QStringLiteral(" 3001"));
  EXPECT_EQ(text->selectedText(), QStringLiteral(" 3001"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New PC Host Port Number"));

  // A refused number keeps the dialog open with -1 until a valid one is given.
  text->setText(QStringLiteral("1999"));
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(hostPort, -1);
  EXPECT_EQ(prompt.messages.size(), 1u);

  text->setText(QStringLiteral("4001"));
  QTest::keyClick(text, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(hostPort, 4001);

  hostPortForm cancelled(nullptr, hostPort);
  cancelled.show();
  cancelled.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("5000"));
  QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  // Cancel leaves the number accepted by the first dialog: neither the typed 5000 nor -1 reaches
  // hostPort.
  EXPECT_EQ(hostPort, 4001);
}
