// The remote tab's keyboards installed into the main window: the key layout
// file read at start-up, the on-screen keyboards with their legends, key
// presses from them, from the keyboard entry box and from touches on the
// display picture. Owned by the window (a child object).
//
// What other features call: RemoteKeyboards::of(window)->keyPress() for
// sendKeyAuto (script play), pressTouchCell (display touches), recordKeyLine
// and showPressMarker; addObserver to hear of every press sent.
#pragma once

#include "servicetool/remote/KeyLegendTables.h"
#include "servicetool/remote/PcKeyMap.h"

#include <QObject>

class frmMain;
class OnScreenKeyboards;
class RemoteKeyPress;

class RemoteKeyboards : public QObject
{
  Q_OBJECT

public:
  // Sets the start-up and closing hooks (loadKeyLayout, initRemoteDisplay,
  // fillTouchTable, removeDisplayFonts, applyKeyboardMode) and wires the
  // keyboards' controls. Once per window.
  static RemoteKeyboards& install(frmMain& window);
  // The installed keyboards of the window, or nullptr.
  static RemoteKeyboards* of(const frmMain& window);

  // Clears the scale's layouts, reads "layout.key" beside the program and
  // reports in the message window, once, the lines it had to leave out.
  void loadKeyLayout();

  const KeyLegendTables& legends() const { return m_legends; }
  const PcKeyMap& pcKeyMap() const { return m_pcKeyMap; }
  OnScreenKeyboards& keyboards() { return *m_keyboards; }
  RemoteKeyPress& keyPress() { return *m_keyPress; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit RemoteKeyboards(frmMain& window);

  frmMain& m_window;
  KeyLegendTables m_legends;
  PcKeyMap m_pcKeyMap;
  OnScreenKeyboards* m_keyboards;
  RemoteKeyPress* m_keyPress;
};
