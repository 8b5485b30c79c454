/*
 * Runs a modal dialog whose two editable boxes look each other up in a shared PortDeptTable. The
 * constructor builds and connects the controls, reloads the table from its file, then fills both
 * lists. After that, a port typed or chosen sets the department, and a known department sets the
 * port. The add and delete steps change the table in memory, and only the OK step goes on to save
 * it. The table and the port number are held by reference, so both must outlive the dialog.
 */
#include "servicetool/network/sclPortForm.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/network/PortNumberCheck.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString section = QStringLiteral("FORM_PORT_DEPT");

QString formText(const char* key, int number) { return language::text(section, QString::fromLatin1(key), number); }

// Hands back the same pointer with its own type, so a widget can be created, named and placed in
// one expression.
template <typename W>
W* named(W* widget, const char* name)
{
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QComboBox* editableBox(const char* name, QWidget* parent)
{
  auto* box = named(new QComboBox(parent), name);
  box->setEditable(true);
  // Enter must not put the typed text into the list: the buttons decide that.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QPushButton* plainButton(const char* name, const QString& caption, QWidget* parent)
{
  auto* button = named(new QPushButton(caption, parent), name);
  // A push button in a QDialog is auto-default unless told otherwise, so Enter in one of the boxes
  // could press a button the engineer never chose.
  button->setAutoDefault(false);
  return button;
}

// A number typed into the port box, rounded; nothing beyond the 32-bit range.
std::optional<int32_t> roundedPort(double value)
{
  // With the usual rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which fails every comparison, is turned away too.
  // The cast below is undefined for a value outside the range.
  if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
    return std::nullopt;
  return int32_t(rounded);
}

} // namespace

sclPortForm::sclPortForm(QWidget* mainWindow, int& scalePortNumber, PortDeptTable& table, QString filePath)
  : QDialog(mainWindow)
  , m_mainWindow(mainWindow)
  , m_scalePortNumber(scalePortNumber)
  , m_table(table)
  , m_filePath(std::move(filePath))
{
  setObjectName(QStringLiteral("sclPortForm"));
  setModal(true);
  setWindowTitle(formText("portNumberDeptnames", 1057));

  auto* frame = named(new QGroupBox(formText("frmNewScalePortNumber", 1050), this), "Frame1");
  auto* grid = new QGridLayout(frame);
  grid->addWidget(named(new QLabel(formText("portNumber", 1051), frame), "LblPort"), 0, 0);
  grid->addWidget(named(new QLabel(formText("deptNumber", 1052), frame), "LblDept"), 0, 1);
  m_CmbPort = editableBox("CmbPort", frame);
  m_CmbDept = editableBox("CmbDept", frame);
  grid->addWidget(m_CmbPort, 1, 0);
  grid->addWidget(m_CmbDept, 1, 1);
  auto* add = plainButton("btnAddPort", formText("addPort", 1053), frame);
  auto* del = plainButton("btnDelPort", formText("deletePort", 1054), frame);
  grid->addWidget(add, 2, 0);
  grid->addWidget(del, 2, 1);

  QString description =
      language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("portDeptDesc"), 1512);
  description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* desc = named(new QLabel(description, this), "lblDesc");
  desc->setWordWrap(true);

  auto* ok = plainButton("btnOk", formText("okPrompt", 1055), this);
  auto* cancel = plainButton("btnCancel", formText("cancelPrompt", 1056), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(desc);
  layout->addLayout(buttons);

  // textActivated and textEdited come from the user's actions only. The setEditText calls in the
  // handlers and in the set-up below therefore do not set off the other handler.
  connect(m_CmbPort, &QComboBox::textActivated, this, &sclPortForm::CmbPort_Change);
  connect(m_CmbPort->lineEdit(), &QLineEdit::textEdited, this, &sclPortForm::CmbPort_Change);
  connect(m_CmbDept, &QComboBox::textActivated, this, &sclPortForm::CmbDept_Change);
  connect(m_CmbDept->lineEdit(), &QLineEdit::textEdited, this, &sclPortForm::CmbDept_Change);
  connect(add, &QPushButton::clicked, this, &sclPortForm::btnAddPort_Click);
  connect(del, &QPushButton::clicked, this, &sclPortForm::btnDelPort_Click);
  connect(ok, &QPushButton::clicked, this, &sclPortForm::btnOk_Click);
  connect(cancel, &QPushButton::clicked, this, &sclPortForm::btnCancel_Click);

  // The file is read anew at each opening; a change cancelled before is lost.
  loadDeptArray([](const QString& message) { showMessage(message, MsgIcon::Exclamation); }, m_table, m_filePath);
  fillComboBoxes();
  // Read only after the load above, which fills the table. Text that gives no port still appears
  // in the port box, with the department left empty.
  const QString lastPort = m_table.lastScalePortText();
  if (!lastPort.isEmpty()) {
    m_CmbPort->setEditText(lastPort);
    const std::optional<int32_t> port = lookupPortValue(lastPort);
    m_CmbDept->setEditText(port ? m_table.findDeptString(*port) : QString());
  }
}

void sclPortForm::loadDeptArray(const std::function<void(const QString&)>& report, PortDeptTable& table,
                                const QString& filePath)
{
  // The load happens whether or not a report function was given; an empty function only drops the
  // message.
  const QString message = readFailureMessage(table.load(filePath), filePath);
  if (!message.isEmpty() && report)
    report(message);
}

QString sclPortForm::readFailureMessage(const PortDeptTable::ReadReport& report, const QString& filePath)
{
  using Outcome = PortDeptTable::ReadOutcome;
  // Just these two outcomes count as failures; any other gives an empty text, which loadDeptArray
  // takes as nothing to report.
  if (report.outcome != Outcome::Damaged && report.outcome != Outcome::Unreadable)
    return {};
  return formText("portDeptReadError", 1058) + QStringLiteral("\n") + filePath + QStringLiteral(": ") +
         report.detail;
}

void sclPortForm::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (m_mainWindow)
    Module3::centreForm(this, m_mainWindow);
  m_CmbPort->setFocus();
}

void sclPortForm::addToComboBox(const QString& text, QComboBox* box)
{
  if (text.isEmpty() || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
    return;
  // Qt makes the first item added to an empty box current and copies it into the edit line, so the
  // shown text is kept and put back.
  const QString shown = box->currentText();
  box->addItem(text);
  box->setEditText(shown);
}

void sclPortForm::deleteFromComboBox(const QString& text, QComboBox* box)
{
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0)
    return;
  // Removing the current item makes Qt select another and show its text; putting the old text back
  // hides that.
  const QString shown = box->currentText();
  box->removeItem(index);
  box->setEditText(shown);
}

void sclPortForm::fillComboBoxes()
{
  for (int i = 0; i < PortDeptTable::entryCount; ++i) {
    const PortDeptTable::Entry& e = m_table.entry(i);
    // Unused slots hold freePort and must not be offered as a port. Ports that share a department
    // name give one list item, because addToComboBox refuses equal and empty texts.
    if (e.port == PortDeptTable::freePort)
      continue;
    addToComboBox(QString::number(e.port), m_CmbPort);
    addToComboBox(m_table.trimmedName(i), m_CmbDept);
  }
}

// The department box is overwritten on each change of port: text that gives no port empties it, so
// a name left from the previous port cannot be added to the new one by mistake.
void sclPortForm::CmbPort_Change(const QString& text)
{
  const std::optional<int32_t> port = lookupPortValue(text);
  const QString department = port ? m_table.findDeptString(*port) : QString();
  m_CmbDept->setEditText(department);
  addToComboBox(department, m_CmbDept);
}

// Unlike a port change, an unknown name leaves the other box alone. That lets the engineer pick a
// port first and then type a new department for it.
void sclPortForm::CmbDept_Change(const QString& text)
{
  const int32_t port = m_table.findPortNumber(text);
  if (port == PortDeptTable::freePort)
    return;
  const QString portText = QString::number(port);
  m_CmbPort->setEditText(portText);
  addToComboBox(portText, m_CmbPort);
}

void sclPortForm::addToArray(int32_t port, const QString& department)
{
  // The table is changed before the old name is looked up, so this port no longer counts as a user
  // of it. If port 5 goes from "Meat" to "Deli", "Meat" leaves the list only when no other entry
  // has it.
  const PortDeptTable::AddResult result = m_table.addToArray(port, department);
  // A renamed port's old name leaves the list, unless another port still has it.
  if (result.replacedName && *result.replacedName != department &&
      m_table.findPortNumber(*result.replacedName) == PortDeptTable::freePort)
    deleteFromComboBox(*result.replacedName, m_CmbDept);
}

void sclPortForm::btnAddPort_Click()
{
  const QString portText = m_CmbPort->currentText();
  // A refused port gives -1 and ends the step before the lists or the table are touched.
  const int32_t port = Module3::checkPortNumber(portText);
  if (port == -1)
    return;
  addToComboBox(portText, m_CmbPort);
  addToComboBox(m_CmbDept->currentText(), m_CmbDept);
  addToArray(port, m_CmbDept->currentText());
}

void sclPortForm::btnDelPort_Click()
{
  const QString portText = m_CmbPort->currentText();
  const std::optional<double> value = numericTextValue(portText);
  if (!value)
    return;
  // A number outside the 32-bit range, such as 3000000000, cannot be an entry's port, so the table
  // is skipped; the list items and both edit texts are still cleared.
  if (const std::optional<int32_t> port = roundedPort(*value))
    m_table.deleteFromArray(*port);
  deleteFromComboBox(m_CmbDept->currentText(), m_CmbDept);
  deleteFromComboBox(portText, m_CmbPort);
  m_CmbPort->setEditText(QString());
  m_CmbDept->setEditText(QString());
}

void sclPortForm::btnOk_Click()
{
  // The result lands in the caller's variable at once, ahead of the table change and the save.
  m_scalePortNumber = Module3::checkPortNumber(m_CmbPort->currentText());
  if (m_scalePortNumber == -1)
    return;
  // The pair now shown is stored as well, so pressing the add button first is not needed.
  addToArray(m_scalePortNumber, m_CmbDept->currentText());
  if (!SaveDeptArray())
    return;
  accept();
}

void sclPortForm::btnCancel_Click() { reject(); }

bool sclPortForm::SaveDeptArray()
{
  QString error;
  // The port text goes to the file as it stands in the box, not as the checked number.
  if (m_table.save(m_filePath, m_CmbPort->currentText(), &error))
    return true;
  // The table in memory keeps the change; the engineer may mend the folder or cancel.
  showMessage(formText("portDeptWriteError", 1059) + QStringLiteral("\n") + m_filePath + QStringLiteral(": ") + error,
              MsgIcon::Critical);
  return false;
}
