// Key scripts and the audit on the remote tab: btnScriptRec records every
// key press into a script file, btnScriptPlay plays a script back against
// the scale (lblPlayKeyCount counts its keys), btnAudit logs every display
// frame and key press into an audit file. Each button keeps its on/off state
// in its "tag" property ("True"/"False"); leaving remote mode turns all three
// off. Playing, recording and auditing are independent: played keys are
// recorded and audited like any other press.
//
// What other rooms call: KeyScripts::install(window) once (it installs the
// remote mode and the keyboards it needs); KeyScripts::of(window).
#pragma once

#include "servicetool/remote/KeyPressObserver.h"
#include "servicetool/remote/KeyScriptFile.h"
#include "servicetool/remote/KeyScriptPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class frmMain;
class QLabel;
class QPushButton;
class RemoteKeyPress;

class KeyScripts : public QObject, public KeyPressObserver
{
  Q_OBJECT

public:
  // Asks the engineer for the description of a new file's header; the empty
  // text when cancelled.
  using DescriptionAsker = std::function<QString(const QString& prompt, const QString& title)>;

  static KeyScripts& install(frmMain& window);
  static KeyScripts* of(const frmMain& window);
  ~KeyScripts() override;

  // Replaces the input box (tests); an empty function restores it.
  void setDescriptionAsker(DescriptionAsker asker) { m_askDescription = std::move(asker); }

  void btnScriptPlay_Click();
  void btnScriptRec_Click();
  void btnAudit_Click();

  // Plays the first lineCount lines of the line buffer (taken as they stand
  // when it starts, so a file read meanwhile changes nothing). Script errors
  // are shown with their line; the play button then shows "Play".
  void playScript(int lineCount);
  // Appends the line of the frame just shown to the audit file, if open.
  void writeAuditLine();

  bool playing() const;
  bool recording() const;
  bool auditing() const;

  // KeyPressObserver
  void keySent(int keyNumber, KeySource source) override;

private:
  // The recording and the audit: a button, its file kind, its captions, its file.
  struct Output
  {
    const char* button;
    const char* kind;
    const char* offKey;
    int offNumber;
    const char* onKey;
    int onNumber;
    KeyScriptFile file;
  };

  explicit KeyScripts(frmMain& window);
  QPushButton* button(const char* name) const;
  void setButton(const char* name, bool on, const QString& caption);
  void toggleOutput(Output& output);
  void turnOff(Output& output);
  void writeTo(Output& output, const QString& text);
  QString askDescription();
  void reportError(int number, const QString& description);

  frmMain& m_window;
  QPointer<RemoteKeyPress> m_keyPress;
  DescriptionAsker m_askDescription;
  Output m_record;
  Output m_audit;
};
