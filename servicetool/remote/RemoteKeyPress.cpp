/*
 * Sends key presses and releases to the scale and marks the pressed key on screen. Touches and PC
 * keys are first translated into a key code, then go through sendKey, which sends the message,
 * tells the observers and last shows the marker. Codes count from 0 and key numbers from 1, so
 * callers that hold a key number subtract one before they call. The marker waits let events run,
 * so a second press can start inside the first; the shared depth count keeps such nesting in
 * bounds.
 */
#include "servicetool/remote/RemoteKeyPress.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/remote/KeyboardGeometry.h"
#include "servicetool/remote/OnScreenKeyboards.h"
#include "servicetool/remote/PcKeyMap.h"
#include "servicetool/remote/TouchKeyTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// QByteArrayLiteral takes its length from the literal's size, so the written \0 is part of the
// message and goes out as a zero byte. In a key press it stands between the verb and the digits.
const QByteArray keyPressVerb = QByteArrayLiteral(":KEYPRESS:\0");
const QByteArray noKeyReleaseMessage = QByteArrayLiteral(":NOKEYRELEASE:\0");
const QByteArray keyReleaseMessage = QByteArrayLiteral(":KEYRELEASE:\0");

// Codes 0 to 64 belong to the main keyboard; from here on a code is a fixed key or a touch key.
constexpr int firstNonMainCode = 65;

constexpr double markerShownSeconds = 0.2;
constexpr double afterMarkerSeconds = 0.15;

// Display touch cells in pixels of the display picture.
constexpr double touchCellWidth = 40.5;
constexpr int touchCellHeight = 16;

QByteArray keyPressMessage(int keyNumber)
{
  // Key number 5 gives the digits "005"; a number that already has three digits stays as it is.
  return keyPressVerb + QByteArray::number(keyNumber).rightJustified(3, '0');
}

// Keeps the count of presses in progress right on every way out.
class DepthGuard
{
public:
  explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~DepthGuard() { --m_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

private:
  int& m_depth;
};

} // namespace

RemoteKeyPress::RemoteKeyPress(frmMain& window, const KeyLegendTables& legends, const PcKeyMap& pcKeyMap,
                               OnScreenKeyboards& keyboards, QObject* parent)
  : QObject(parent), m_window(window), m_legends(legends), m_pcKeyMap(pcKeyMap), m_keyboards(keyboards)
{
}

KeyboardLayouts RemoteKeyPress::layouts() const { return KeyLegends::layoutsOf(m_window.connectionState()); }

void RemoteKeyPress::sendKey(int code, bool showPress, bool autoRelease, KeySource source)
{
  ScaleConnectionState& state = m_window.connectionState();
  if (!state.scaleConnected) {
    m_window.connection().ShowNotConnectedError();
    return;
  }
  // Counts this press until the method returns, the marker waits included, so a press that starts
  // meanwhile sees a higher depth.
  DepthGuard depth(m_keyPressDepth);

  // One Service key, three forms: production mode, the LK keyboard, the rest.
  if (code == serviceKeyCode || code == productionServiceKeyCode) {
    if (m_window.commandLine().has(CommandLine::productionMode))
      code = productionServiceKeyCode;
    else if (m_keyboards.lkKeyboardShown())
      code = lkServiceKeyCode;
    else
      code = serviceKeyCode;
  }

  // Taken after the Service key is settled: code 127 goes out as key 128, 253 as 254 and 254 as
  // 255.
  const int keyNumber = code + 1;
  try {
    m_window.connection().Send(keyPressMessage(keyNumber));
    if (!autoRelease)
      m_window.connection().Send(noKeyReleaseMessage);
  } catch (const ServiceToolError& error) {
    // A failed send ends the connected state, so later presses show the not-connected message
    // instead of trying again. Observers hear nothing of this press.
    state.scaleConnected = false;
    reportError(error.Number(), error.Description());
    return;
  }

  // Observers may go away while a press waits: walk a copy.
  const std::vector<KeyPressObserver*> observers = m_observers;
  // An observer removed by an earlier one in this walk is skipped; one added during the walk first
  // hears the next press.
  for (KeyPressObserver* observer : observers)
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
      observer->keySent(keyNumber, source);

  if (!showPress || m_keyPressDepth >= maxMarkedDepth)
    return;
  showPressMarker(code);
  // With the 0.2 s that placeMarker waits, a marked press holds its caller for about 0.35 s.
  FrmSumm::delay(afterMarkerSeconds);
}

void RemoteKeyPress::sendKeyAuto(int code, bool showPress, KeySource source)
{
  sendKey(code, showPress, true, source);
}

void RemoteKeyPress::sendRelease()
{
  if (!m_window.connectionState().scaleConnected)
    return;
  try {
    m_window.connection().Send(keyReleaseMessage);
  } catch (const ServiceToolError& error) {
    reportError(error.Number(), error.Description());
  }
}

void RemoteKeyPress::pressTouchCell(int row, int column)
{
  const std::optional<int> key = TouchKeyTable::keyAt(row, column);
  if (!key)
    return;
  // No auto release, so the scale also gets the no-release message. No marker either, since the
  // user's own touch shows the place.
  sendKey(*key - 1, false, false, KeySource::DisplayTouch);
}

void RemoteKeyPress::keyboardEntryKeyDown(int virtualKey)
{
  if (m_window.commandLine().has(CommandLine::showKeyCodes)) {
    if (auto* debug = m_window.findChild<QLabel*>(QStringLiteral("lblKeycodeDebug")))
      debug->setText(QStringLiteral("Key = ") + u' ' + QString::number(virtualKey));
  }
  const KeyboardLayouts current = layouts();
  const int keyNumber = m_pcKeyMap.pcKeyToScaleKey(virtualKey, current.managerLayout, current.lkFamily);
  // Zero means that the PC key has no scale key in the current layouts; the typed character still
  // shows in the box.
  if (keyNumber != 0)
    sendKeyAuto(keyNumber - 1, true, KeySource::PcKeyboard);

  // The box only echoes what was typed: it keeps a short tail.
  if (auto* box = m_window.findChild<QLineEdit*>(QStringLiteral("txtKeyboardEntryBox"))) {
    // A text of 26 characters is cut to its last 10, and the cursor goes back to the end so that
    // typing continues there.
    if (box->text().size() > 25) {
      box->setText(box->text().right(10));
      box->setCursorPosition(int(box->text().size()));
    }
  }
}

bool RemoteKeyPress::showPressMarker(int code)
{
  // The three Service codes share one on-screen button, so they fold into one code before the
  // keyboard is chosen. The Service key is then excluded from the first three branches and lands
  // in the last.
  if (code == lkServiceKeyCode || code == productionServiceKeyCode)
    code = serviceKeyCode;

  bool placed = false;
  if (m_keyboards.lkKeyboardShown() && code != serviceKeyCode) {
    QWidget* key = m_keyboards.lkKey(code + 1);
    placed = key && placeMarker("btnLKOverlay", key, key->rect(), code);
  } else if (code != serviceKeyCode && code >= firstNonMainCode && KeyboardGeometry::isFixedKeyCode(code)) {
    QWidget* key = m_keyboards.fixedKey(KeyboardGeometry::fixedKeyIndex(code));
    placed = key && placeMarker("btnFixedOverlay", key, key->rect(), code);
  } else if (code != serviceKeyCode && code >= firstNonMainCode) {
    const int cell = TouchKeyTable::firstCellOf(code + 1);
    auto* picture = m_window.findChild<QWidget*>(QStringLiteral("Q2DisplayPicture"));
    if (cell >= 0 && picture) {
      // Cells are numbered row by row. With eight columns, cell 19 is row 2, column 3: x is 40.5 *
      // 3 rounded to 122, y is 32, and the area is 40 by 32 pixels.
      const int row = cell / TouchKeyTable::columns;
      const int column = cell % TouchKeyTable::columns;
      // The four left columns hold keys two rows high.
      const QRect area(qRound(touchCellWidth * column), touchCellHeight * row, column == 7 ? 38 : 40,
                       column < 4 ? 2 * touchCellHeight : touchCellHeight);
      placed = placeMarker("btnTouchOverlay", picture, area.translated(picture->contentsRect().topLeft()), code);
    }
  } else {
    QWidget* key = code == serviceKeyCode ? m_keyboards.serviceKey() : m_keyboards.mainKey(code);
    placed = key && placeMarker("btnOverlay", key, key->rect(), code);
  }
  return placed;
}

bool RemoteKeyPress::placeMarker(const char* markerName, QWidget* target, const QRect& areaInTarget, int code)
{
  auto* marker = m_window.findChild<QWidget*>(QString::fromLatin1(markerName));
  if (!marker || !marker->parentWidget())
    return false;
  QWidget* parent = marker->parentWidget();
  // mapTo needs an ancestor of the target. A key that lies elsewhere in the widget tree is mapped
  // through global coordinates instead.
  const QPoint origin = parent->isAncestorOf(target) ? target->mapTo(parent, areaInTarget.topLeft())
                                                     : parent->mapFromGlobal(target->mapToGlobal(areaInTarget.topLeft()));
  marker->setGeometry(QRect(origin, areaInTarget.size()));
  marker->raise();
  // Emitted before show(), so a receiver can still adapt the marker, for instance its caption,
  // without a visible change.
  Q_EMIT pressMarked(marker, code);
  marker->show();
  FrmSumm::delay(markerShownSeconds);
  marker->hide();
  return true;
}

std::optional<QString> RemoteKeyPress::recordKeyLine(int keyNumber) const
{
  return KeyLegends::recordedKeyLine(keyNumber, m_keyboards.mode(), layouts(), m_legends);
}

void RemoteKeyPress::addObserver(KeyPressObserver* observer)
{
  // Null and repeated observers are ignored, so each one is told once per press and a single
  // removal is enough.
  if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
    m_observers.push_back(observer);
}

void RemoteKeyPress::removeObserver(KeyPressObserver* observer)
{
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void RemoteKeyPress::reportError(int number, const QString& description)
{
  // The window's hook takes precedence; without one the connection's own handler reports the
  // error.
  if (m_window.hooks().standardErrorHandler)
    m_window.hooks().standardErrorHandler(number, description);
  else
    m_window.connection().StandardErrorHandler(ServiceToolError(number, description));
}
