// Pressing the scale's keys from the PC: one ":KEYPRESS:" message per press
// with the key number as three digits, ":NOKEYRELEASE:" after presses that
// the mouse releases later, ":KEYRELEASE:" on that release. Presses come from
// the on-screen keyboards, touches on the display picture, PC keys typed into
// the keyboard entry box and key scripts. Script and PC-key presses are
// marked on screen for a moment; the waits keep events flowing, so presses
// can nest (keyPressDepth counts them; from the tenth on no marker).
#pragma once

#include "servicetool/remote/KeyLegends.h"
#include "servicetool/remote/KeyPressObserver.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class frmMain;
class OnScreenKeyboards;
class PcKeyMap;
class QWidget;
struct KeyLegendTables;

class RemoteKeyPress : public QObject
{
  Q_OBJECT

public:
  static constexpr int serviceKeyCode = 127;
  static constexpr int lkServiceKeyCode = 253;
  static constexpr int productionServiceKeyCode = 254;
  static constexpr int maxMarkedDepth = 10;

  RemoteKeyPress(frmMain& window, const KeyLegendTables& legends, const PcKeyMap& pcKeyMap,
                 OnScreenKeyboards& keyboards, QObject* parent = nullptr);

  // One press of key code (key number - 1). Without a connection the
  // not-connected message shows and nothing is sent.
  void sendKey(int code, bool showPress, bool autoRelease, KeySource source = KeySource::Script);
  // A press the scale releases by itself (script lines, PC keys).
  void sendKeyAuto(int code, bool showPress, KeySource source = KeySource::Script);
  // The mouse let go of an on-screen key: ":KEYRELEASE:" when connected.
  void sendRelease();
  // A touch on the display picture's 8 x 8 grid; touches outside it are ignored.
  void pressTouchCell(int row, int column);
  // A key-down in the keyboard entry box (Windows virtual-key code).
  void keyboardEntryKeyDown(int virtualKey);

  // Puts the press marker over the key of code for a moment; false when the
  // key has no button or touch cell to mark.
  bool showPressMarker(int code);
  // The line a script or audit file takes for a press of keyNumber in the
  // current mode and layouts; nullopt when the legend column lies outside the
  // legend table (such a press is not recorded).
  std::optional<QString> recordKeyLine(int keyNumber) const;

  KeyboardLayouts layouts() const;
  int keyPressDepth() const { return m_keyPressDepth; }

  void addObserver(KeyPressObserver* observer);
  void removeObserver(KeyPressObserver* observer);

Q_SIGNALS:
  // A marker was placed over a pressed key and is about to show.
  void pressMarked(QWidget* marker, int code);

private:
  void reportError(int number, const QString& description);
  bool placeMarker(const char* markerName, QWidget* target, const QRect& areaInTarget, int code);

  frmMain& m_window;
  const KeyLegendTables& m_legends;
  const PcKeyMap& m_pcKeyMap;
  OnScreenKeyboards& m_keyboards;
  std::vector<KeyPressObserver*> m_observers;
  int m_keyPressDepth = 0;
};
