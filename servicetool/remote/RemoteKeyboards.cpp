/*
 * Joins the key tables, the on-screen keyboards and the key sender, and hangs them into the main
 * window. install creates the one object per window and sets the start-up hooks, which later load
 * the layout file and prepare the keyboards. From then on, mouse presses arrive through signals
 * and PC keys through an event filter on the entry box, and both end in RemoteKeyPress.
 */
#include "servicetool/remote/RemoteKeyboards.h"

#include "servicetool/core/ProgramFolder.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/remote/KeyLayoutFile.h"
#include "servicetool/remote/KeyboardFonts.h"
#include "servicetool/remote/OnScreenKeyboards.h"
#include "servicetool/remote/RemoteKeyPress.h"
#include "servicetool/remote/TouchKeyTable.h"
#include "servicetool/remote/VirtualKey.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString objectNameOfKeyboards = QStringLiteral("remoteKeyboards");
const QString layoutFileName = QStringLiteral("layout.key");

} // namespace

// m_keyPress is built from *m_keyboards, and both get references to the tables, so the members
// must stay declared in the order tables, keyboards, key press.
RemoteKeyboards::RemoteKeyboards(frmMain& window)
  : QObject(&window)
  , m_window(window)
  , m_keyboards(new OnScreenKeyboards(window, m_legends, this))
  , m_keyPress(new RemoteKeyPress(window, m_legends, m_pcKeyMap, *m_keyboards, this))
{
  setObjectName(objectNameOfKeyboards);
  // A mouse press goes out without marker and without auto release; the matching keyUp sends the
  // release.
  connect(m_keyboards, &OnScreenKeyboards::keyDown, m_keyPress,
          [this](int code, KeySource source) { m_keyPress->sendKey(code, false, false, source); });
  connect(m_keyboards, &OnScreenKeyboards::keyUp, m_keyPress, &RemoteKeyPress::sendRelease);
  if (auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtKeyboardEntryBox")))
    box->installEventFilter(this);
}

RemoteKeyboards& RemoteKeyboards::install(frmMain& window)
{
  // A second call returns the existing object and leaves the hooks alone, so the controls are not
  // wired twice.
  if (RemoteKeyboards* installed = of(window))
    return *installed;
  auto* keyboards = new RemoteKeyboards(window);
  StartupHooks& hooks = window.hooks();
  hooks.loadKeyLayout = [keyboards] { keyboards->loadKeyLayout(); };
  hooks.initRemoteDisplay = [keyboards] { keyboards->keyboards().initRemoteDisplay(); };
  // The touch table is constant data; nothing to fill at start-up.
  hooks.fillTouchTable = [] { TouchKeyTable::table(); };
  hooks.removeDisplayFonts = [] { KeyboardFonts::removeDisplayFonts(); };
  hooks.applyKeyboardMode = [keyboards] { keyboards->keyboards().applyKeyboardMode(); };
  return *keyboards;
}

RemoteKeyboards* RemoteKeyboards::of(const frmMain& window)
{
  return window.findChild<RemoteKeyboards*>(objectNameOfKeyboards, Qt::FindDirectChildrenOnly);
}

void RemoteKeyboards::loadKeyLayout()
{
  ScaleConnectionState& state = m_window.connectionState();
  state.salesLayout = 0;
  state.managerLayout = 0;
  state.touchscreenKeyboard = false;
  // The tables are emptied in place because the keyboards and the key sender hold references to
  // them. Without this, a second load would mix old and new entries.
  m_legends.clear();
  m_pcKeyMap.clear();
  const KeyLayoutFile::ParseReport report =
      KeyLayoutFile::loadKeyLayoutFile(programFile(layoutFileName), m_legends, m_pcKeyMap);
  if (!report.clean())
    m_window.appendMainWindow(programFile(layoutFileName) + QStringLiteral(":\r\n") +
                              KeyLayoutFile::describeReport(report));
}

bool RemoteKeyboards::eventFilter(QObject* watched, QEvent* event)
{
  // A held key repeats as further KeyPress events, and each repeat is passed on as a press of its
  // own. The result of the base class lets the event go on to the box, which then echoes the
  // character.
  if (event->type() == QEvent::KeyPress)
    m_keyPress->keyboardEntryKeyDown(VirtualKey::fromKeyEvent(*static_cast<QKeyEvent*>(event)));
  return QObject::eventFilter(watched, event);
}
