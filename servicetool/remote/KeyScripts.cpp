/*
 * Connects the script buttons of the remote tab with recording, auditing and playing. The "tag"
 * property of a button holds the state of its function, and playing, recording and auditing read
 * it from there. A press that goes to the scale arrives through keySent and is written to the
 * outputs that are on, while remote mode adds display lines to the audit and closes the files
 * through hooks. A playback runs inside the click handler with events flowing during its waits, so
 * a second click can stop it and the object itself may disappear meanwhile; QPointers guard
 * against that.
 */
#include "servicetool/remote/KeyScripts.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/FileLines.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServicePrompt.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/maintenance/FileDialogs.h"
#include "servicetool/remote/AuditFrameLine.h"
#include "servicetool/remote/RemoteKeyPress.h"
#include "servicetool/remote/RemoteKeyboards.h"
#include "servicetool/remote/RemoteMode.h"

#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace {

const QString keyScriptsName = QStringLiteral("keyScripts");
const QString remoteTab = QStringLiteral("REMOTE_TAB");
const QString tagOn = QStringLiteral("True");
const QString tagOff = QStringLiteral("False");

// The tool's run-time failure numbers for files.
constexpr int fileAccessError = 75;
constexpr int deviceIoError = 57;

// A missing button counts as off.
bool ksTagOn(const QPushButton* button)
{
  return button && button->property("tag").toString() == tagOn;
}

QString ksCaption(const char* key, int number)
{
  return language::text(remoteTab, QString::fromLatin1(key), number);
}

// The window seen by a playback; everything goes quiet once the scripts are gone.
class KsWindowTarget : public KeyScriptTarget
{
public:
  KsWindowTarget(frmMain& window, KeyScripts& scripts, RemoteKeyPress* keyPress)
    : m_window(window), m_scripts(&scripts), m_keyPress(keyPress)
  {
  }

  // m_scripts has to be tested first: it is a child of the window, so once it is null the window
  // may be gone too and m_window must not be used.
  bool connected() override { return m_scripts && m_window.connectionState().scaleConnected; }
  bool playing() override { return m_scripts && m_scripts->playing(); }

  void pressKey(int keyNumber) override
  {
    // The call takes a value one below the key number: script key 5 is passed as 4.
    if (m_scripts && m_keyPress)
      m_keyPress->sendKeyAuto(keyNumber - 1, true, KeySource::Script);
  }

  bool send(const QByteArray& message) override
  {
    // A connection gone since the line began ends the playback at its next line.
    if (!connected())
      return true;
    return m_window.connection().SendIfConnected(message);
  }

  void wait(double seconds) override
  {
    // The condition is how a stop ends a long delay early; it also turns true when the scripts
    // object is deleted during the wait.
    FrmSumm::delayUntil(seconds, [this] { return !playing(); });
  }

  void showKeyCount(long long count) override
  {
    if (!m_scripts)
      return;
    if (auto* label = m_window.findChild<QLabel*>(QStringLiteral("lblPlayKeyCount")))
      label->setText(QStringLiteral("Key Count = ") + QString::number(count));
  }

private:
  frmMain& m_window;
  QPointer<KeyScripts> m_scripts;
  QPointer<RemoteKeyPress> m_keyPress;
};

QString ksLabelText(const frmMain& window, const char* name)
{
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

} // namespace

KeyScripts::KeyScripts(frmMain& window)
  : QObject(&window)
  , m_window(window)
  , m_record{"btnScriptRec", "scp", "btnScriptRec", 201, "btnScriptRecEnd", 217, {}}
  , m_audit{"btnAudit", "aud", "btnScriptAudit", 203, "btnScriptEndAudit", 215, {}}
{
  // of() finds the object by this name among the window's direct children, so both the name and
  // the parent set above are needed.
  setObjectName(keyScriptsName);
  // The remote tab's layout has these; a window without them gets them here.
  auto* frame = window.findChild<QGroupBox*>(QStringLiteral("frmScripts"));
  // Buttons already in the window are kept. Without the frame none are created, which is why later
  // code tests each button for null.
  for (const char* name : {"btnScriptRec", "btnScriptPlay", "btnAudit"}) {
    if (button(name) || !frame)
      continue;
    auto* created = new QPushButton(frame);
    created->setObjectName(QString::fromLatin1(name));
    if (frame->layout())
      frame->layout()->addWidget(created);
  }
  if (!window.findChild<QLabel*>(QStringLiteral("lblPlayKeyCount")) && frame) {
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lblPlayKeyCount"));
    if (frame->layout())
      frame->layout()->addWidget(label);
  }
  // A tag that is already set is left alone, so this does not switch off a state the button came
  // with.
  for (const char* name : {"btnScriptRec", "btnScriptPlay", "btnAudit"})
    if (QPushButton* b = button(name); b && !b->property("tag").isValid())
      b->setProperty("tag", tagOff);

  if (QPushButton* play = button("btnScriptPlay"))
    connect(play, &QPushButton::clicked, this, &KeyScripts::btnScriptPlay_Click);
  if (QPushButton* rec = button("btnScriptRec"))
    connect(rec, &QPushButton::clicked, this, &KeyScripts::btnScriptRec_Click);
  if (QPushButton* audit = button("btnAudit"))
    connect(audit, &QPushButton::clicked, this, &KeyScripts::btnAudit_Click);
}

// Without this, the key press object would go on calling keySent on a deleted observer. The
// pointer is null if that object went first.
KeyScripts::~KeyScripts()
{
  if (m_keyPress)
    m_keyPress->removeObserver(this);
}

// A second call returns the object already there, so the observer is registered once and the hooks
// are not replaced.
KeyScripts& KeyScripts::install(frmMain& window)
{
  if (KeyScripts* installed = of(window))
    return *installed;
  RemoteMode& remote = RemoteMode::install(window);
  RemoteKeyboards& keyboards = RemoteKeyboards::install(window);
  auto* scripts = new KeyScripts(window);
  scripts->m_keyPress = &keyboards.keyPress();
  keyboards.keyPress().addObserver(scripts);

  // The hooks are handed to the remote mode object and could be called after the scripts are gone;
  // the QPointer then makes them do nothing.
  QPointer<KeyScripts> self(scripts);
  RemoteMode::ScriptHooks hooks;
  hooks.closeScriptFile = [self] {
    if (self)
      self->m_record.file.close();
  };
  hooks.closeAuditFile = [self] {
    if (self)
      self->m_audit.file.close();
  };
  hooks.writeAuditLine = [self] {
    if (self)
      self->writeAuditLine();
  };
  remote.setScriptHooks(std::move(hooks));
  return *scripts;
}

KeyScripts* KeyScripts::of(const frmMain& window)
{
  return window.findChild<KeyScripts*>(keyScriptsName, Qt::FindDirectChildrenOnly);
}

QPushButton* KeyScripts::button(const char* name) const
{
  return m_window.findChild<QPushButton*>(QString::fromLatin1(name));
}

void KeyScripts::setButton(const char* name, bool on, const QString& caption)
{
  if (QPushButton* b = button(name)) {
    b->setProperty("tag", on ? tagOn : tagOff);
    b->setText(caption);
  }
}

bool KeyScripts::playing() const { return ksTagOn(button("btnScriptPlay")); }
bool KeyScripts::recording() const { return ksTagOn(button(m_record.button)); }
bool KeyScripts::auditing() const { return ksTagOn(button(m_audit.button)); }

void KeyScripts::btnScriptPlay_Click()
{
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  // This branch is reached while an earlier click is still inside playScript, waiting with events
  // flowing. It just clears the tag, and the running playback does the rest.
  if (playing()) {
    // The running playback sees this after its current line or wait.
    setButton("btnScriptPlay", false, ksCaption("btnScriptPlay", 202));
    return;
  }
  const QString path = fileutil::showOpenFileDialog(QStringLiteral("scp"));
  if (path.isEmpty())
    return;
  const int count = Module1::readFileLines(path);
  // The tag must be on before the playback starts: the player asks playing() after each line and
  // would otherwise stop after the first.
  setButton("btnScriptPlay", true, ksCaption("btnScriptPlayEnd", 216));
  playScript(count);
}

void KeyScripts::playScript(int lineCount)
{
  // Copied: a wait of the playback may let another feature load a file.
  QStringList lines;
  // A negative count becomes 0, and a longer file is cut at maxLines.
  const int count = std::clamp(lineCount, 0, KeyScriptPlayer::maxLines);
  for (int i = 0; i < count; ++i)
    lines << Module1::fileLine(i);

  QPointer<KeyScripts> self(this);
  KsWindowTarget target(m_window, *this, m_keyPress);
  const KeyScriptResult result = KeyScriptPlayer::playScript(lines, target);
  // The waits may have let the window close, and then neither members nor m_window can be used.
  if (!self)
    return;
  // The player counts lines from 0, and the message shows that number unchanged.
  if (result.end == KeyScriptResult::End::Refused)
    showMessage(keyScriptFaultText(result.fault) + QStringLiteral(" in line ") + QString::number(result.line),
                MsgIcon::Critical, QStringLiteral("Error"));
  if (result.unclosedLoop >= 0)
    m_window.appendMainWindow(language::text(QStringLiteral("REMOTE_TAB"), QStringLiteral("scriptLoopUnclosed"), 6308) +
                              u' ' + QString::number(result.unclosedLoop) + QStringLiteral("\r\n"));
  // A failed send was reported; the button stays on until pressed again.
  if (result.end != KeyScriptResult::End::SendFailed)
    setButton("btnScriptPlay", false, QStringLiteral("Play"));
}

void KeyScripts::btnScriptRec_Click() { toggleOutput(m_record); }

void KeyScripts::btnAudit_Click() { toggleOutput(m_audit); }

// Switches an output off if its tag is on. Otherwise it asks for a path, creates the file, asks
// for the description, writes the header and then sets the tag; a failure or a cancelled file
// dialog leaves the output off.
void KeyScripts::toggleOutput(Output& output)
{
  if (!m_window.connectionState().scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  if (ksTagOn(button(output.button))) {
    turnOff(output);
    return;
  }
  const QString path = fileutil::showSaveFileDialog(QString::fromLatin1(output.kind));
  if (path.isEmpty()) {
    if (QPushButton* b = button(output.button))
      b->setProperty("tag", tagOff);
    return;
  }
  QString error;
  // Creating the file empties an existing one before the description is asked for.
  if (!output.file.create(path, &error)) {
    reportError(fileAccessError, path + QStringLiteral(": ") + error);
    return;
  }
  // The description box runs its own event loop, in which this object can be deleted; output is
  // one of its members and would go with it.
  QPointer<KeyScripts> self(this);
  const QString description = askDescription();
  // Remote mode may have ended, and closed the file, while the box was open.
  if (!self || !output.file.isOpen())
    return;
  if (!output.file.write(KeyScriptFile::header(description), &error)) {
    output.file.close();
    reportError(deviceIoError, path + QStringLiteral(": ") + error);
    return;
  }
  // The tag goes on after the header has been written. keySent skips the file until then, so no
  // recorded key can come before the header.
  setButton(output.button, true, ksCaption(output.onKey, output.onNumber));
}

void KeyScripts::turnOff(Output& output)
{
  setButton(output.button, false, ksCaption(output.offKey, output.offNumber));
  output.file.close();
}

// A replacement set in m_askDescription answers instead of the box. Cancelling the box gives an
// empty string, which goes into the header like an empty description.
QString KeyScripts::askDescription()
{
  const QString prompt = language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("enterTextLine"), 1502);
  const QString title = language::text(QStringLiteral("MISC"), QStringLiteral("enterTextLine1"), 315);
  if (m_askDescription)
    return m_askDescription(prompt, title);
  return QInputDialog::getText(&m_window, title, prompt);
}

// Does nothing for a closed file. A failed write switches the output off, so recording has to be
// started again by hand.
void KeyScripts::writeTo(Output& output, const QString& text)
{
  if (!output.file.isOpen())
    return;
  QString error;
  if (output.file.write(text, &error))
    return;
  // What was written so far stays; the function ends so the failure shows once.
  const QString path = output.file.path();
  turnOff(output);
  reportError(deviceIoError, path + QStringLiteral(": ") + error);
}

// The source is not looked at, so keys pressed by a playing script are recorded like those pressed
// by hand.
void KeyScripts::keySent(int keyNumber, KeySource)
{
  if (!m_keyPress)
    return;
  for (Output* output : {&m_record, &m_audit}) {
    // Both tests are needed: the file is open but the tag still off while the description is being
    // asked for, and a remote mode hook can close the file while the tag stays on.
    if (!ksTagOn(button(output->button)) || !output->file.isOpen())
      continue;
    // No value means the key has no legend column, and such a press leaves no line.
    if (const std::optional<QString> line = m_keyPress->recordKeyLine(keyNumber))
      writeTo(*output, *line);
  }
}

// Takes the display contents from the labels on the window, so it records what they show at the
// moment of the call; a label that is not there gives an empty text.
void KeyScripts::writeAuditLine()
{
  if (!m_audit.file.isOpen())
    return;
  AuditCaptions captions;
  captions.weight = ksLabelText(m_window, "lblWeightDisplay");
  captions.tare = ksLabelText(m_window, "lblTareDisplay");
  captions.unitPrice = ksLabelText(m_window, "lblUnitPriceDisplay");
  captions.totalPrice = ksLabelText(m_window, "lblTotalPriceDisplay");
  captions.alpha = ksLabelText(m_window, "lblAlphaDisplay");
  if (RemoteMode* remote = RemoteMode::of(m_window))
    captions.ledFlags = remote->ledFlagText();
  writeTo(m_audit, auditFrameLine(captions));
}

// A handler set in the window's hooks takes the error in place of the connection's own handler.
void KeyScripts::reportError(int number, const QString& description)
{
  if (m_window.hooks().standardErrorHandler)
    m_window.hooks().standardErrorHandler(number, description);
  else
    m_window.connection().StandardErrorHandler(ServiceToolError(number, description));
}
