// Who else hears of every key press that reaches the scale: key scripts
// being recorded and the audit. Nothing listens unless registered with
// RemoteKeyPress::addObserver.
#pragma once

enum class KeySource { MainKeyboard, ServiceKey, FixedKeyboard, LkKeyboard, DisplayTouch, PcKeyboard, Script };

class KeyPressObserver
{
public:
  virtual ~KeyPressObserver() = default;
  // The key press message for keyNumber (1..255, the Service key in the form
  // sent) has gone to the scale. RemoteKeyPress::recordKeyLine gives the line
  // a script or audit file takes for it.
  virtual void keySent(int keyNumber, KeySource source) = 0;
};
