/*
 * Creates the buttons of the on-screen keyboards, draws them and turns mouse presses on them into
 * keyDown and keyUp signals. Each button carries its key code and source as dynamic properties, so
 * one event filter serves all the keyboards. The constructor finds the designed widgets and builds
 * the LK keys; the main and fixed keys follow in the first initRemoteDisplay(), and until then
 * their lookups have no button to return. Legends are worked out from the window's connection
 * state each time they are set, so a change of that state shows only after setLegends() or
 * applyKeyboardMode() runs again.
 */
#include "servicetool/remote/OnScreenKeyboards.h"

#include "servicetool/core/FormSetup.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/remote/KeyLegendTables.h"
#include "servicetool/remote/KeyboardFonts.h"
#include "servicetool/remote/KeyboardGeometry.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>

#include <algorithm>

namespace {

// Holds the key number minus 1. A button without this property is ignored by the event filter.
const char* const keyCodeProperty = "keyCode";
const char* const keySourceProperty = "keySource";
const char* const legendFaceProperty = "legendFace";
// The unscaled rectangle in twips. Layout starts from it each time, so repeated resizing does not
// add up rounding errors.
const char* const designRectProperty = "designRect";

// The window's widths while the fixed touch keyboard shows beside the tabs.
constexpr double touchInnerWidthTwips = 11880;

constexpr int designPointSize = 13;
constexpr int lkPointSize = 9;
// The floor for the shrinking in paintKey(); a legend that is still too large at this size is
// drawn all the same.
constexpr double smallestFittedSize = 5;

// Space kept round the keys of a frame, in twips.
constexpr double frameMargin = 60;

const QString markerStyle = QStringLiteral(
    "QPushButton { background-color: rgba(255, 176, 0, 150); border: 2px solid rgb(200, 90, 0); }");

QString paddedNumber(int number)
{
  return u' ' + QString::number(number) + u' ';
}

} // namespace

OnScreenKeyboards::OnScreenKeyboards(frmMain& window, const KeyLegendTables& legends, QObject* parent)
  : QObject(parent), m_window(window), m_legends(legends)
{
  // A widget that is not found stays null, and the code below and the build methods skip it, so a
  // window with only some of the keyboards still works.
  m_qStyleFrame = window.findChild<QGroupBox*>(QStringLiteral("fraQStyleKeyboard"));
  m_lkStyleFrame = window.findChild<QGroupBox*>(QStringLiteral("fraLKStyleKeyboard"));
  m_fixedFrame = window.findChild<QGroupBox*>(QStringLiteral("TouchFixedKeyboardFrame"));
  m_modeButtons[0] = window.findChild<QRadioButton*>(QStringLiteral("optKeyboardMode_0"));
  m_modeButtons[1] = window.findChild<QRadioButton*>(QStringLiteral("optKeyboardMode_1"));
  m_serviceKey = window.findChild<QPushButton*>(QStringLiteral("btnKeyboard_127"));

  // The two keyboard frames have no border of their own.
  for (QGroupBox* frame : {m_qStyleFrame, m_lkStyleFrame}) {
    if (!frame)
      continue;
    frame->setTitle(QString());
    frame->setFlat(true);
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; padding: 0px; }"));
  }
  if (m_fixedFrame) {
    m_fixedFrame->setTitle(QStringLiteral("Fixed Keyboard"));
    // The fixed keys' marker sits among them.
    if (auto* marker = window.findChild<QPushButton*>(QStringLiteral("btnFixedOverlay")))
      marker->setParent(m_fixedFrame);
  }
  for (const char* name : {"btnOverlay", "btnLKOverlay", "btnFixedOverlay", "btnTouchOverlay"}) {
    if (auto* marker = window.findChild<QPushButton*>(QString::fromLatin1(name))) {
      marker->setStyleSheet(markerStyle);
      marker->setFocusPolicy(Qt::NoFocus);
      // A marker lies over a key, so mouse events must pass through it to reach the button
      // beneath.
      marker->setAttribute(Qt::WA_TransparentForMouseEvents);
      marker->hide();
    }
  }

  if (m_modeButtons[0])
    m_modeButtons[0]->setChecked(true);
  // QRadioButton emits clicked for a click but not for setChecked(), so a mode that is set from
  // code needs applyKeyboardMode() to bring the legends into line.
  for (int i = 0; i < 2; ++i)
    if (m_modeButtons[i])
      connect(m_modeButtons[i], &QRadioButton::clicked, this, [this, i] { setLegends(i == 0 ? 0 : 1); });

  // The service key is a designed button and keeps its place and look. It gets the same two
  // properties as the built keys so that the event filter reports it in the same way, but no
  // design rectangle, so the layout leaves it alone.
  if (m_serviceKey) {
    m_serviceKey->setProperty(keyCodeProperty, KeyboardGeometry::serviceKeyCode);
    m_serviceKey->setProperty(keySourceProperty, int(KeySource::ServiceKey));
    m_serviceKey->setFocusPolicy(Qt::NoFocus);
    m_serviceKey->installEventFilter(this);
  }
  buildLkKeyboard();
}

// Gives a button all that the rest of the class relies on: the name, the design rectangle for
// layOutKeys(), the code and source for eventFilter(), and the filter itself. An existing button
// is adopted instead of a new one being created; it keeps its parent, so it should already sit in
// the given frame.
QPushButton* OnScreenKeyboards::makeKey(QWidget* frame, const QString& name, const QRectF& twips, int code,
                                        KeySource source, QPushButton* existing)
{
  QPushButton* key = existing ? existing : new QPushButton(frame);
  key->setObjectName(name);
  key->setProperty(designRectProperty, twips);
  key->setGeometry(Module3::twipsToPixels(twips.left(), frame), Module3::twipsToPixels(twips.top(), frame),
                   Module3::twipsToPixels(twips.width(), frame), Module3::twipsToPixels(twips.height(), frame));
  key->setProperty(keyCodeProperty, code);
  key->setProperty(keySourceProperty, int(source));
  // A click on a key must not take the keyboard focus away from the widget that has it.
  key->setFocusPolicy(Qt::NoFocus);
  key->setAutoDefault(false);
  key->installEventFilter(this);
  return key;
}

namespace {

QList<QPushButton*> keysOf(QWidget* frame)
{
  QList<QPushButton*> keys;
  // Markers may share a frame with the keys. They have no design rectangle and are left out here,
  // so they are neither moved nor counted in the bounds.
  for (QPushButton* child : frame->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->property(designRectProperty).isValid())
      keys << child;
  return keys;
}

QRectF designBounds(const QList<QPushButton*>& keys)
{
  // Uniting with a null rectangle returns the other one, so the bounds start at the first key and
  // do not stretch to the origin.
  QRectF bounds;
  for (QPushButton* key : keys)
    bounds |= key->property(designRectProperty).toRectF();
  return bounds;
}

// A borderless keyboard frame: its keys from its top left corner, narrowed
// together when the tab is narrower than the keyboard's design.
void layOutKeys(QWidget* frame)
{
  const QList<QPushButton*> keys = keysOf(frame);
  if (keys.isEmpty())
    return;
  const QRectF bounds = designBounds(keys);
  const double margin = Module3::twipsToPixels(frameMargin, frame);
  const double designWidth = Module3::twipsToPixels(bounds.width(), frame) + 2 * margin;
  // Never above 1, so a wide frame leaves the keys at design size. Only left and right edges are
  // scaled; tops and heights stay as designed.
  const double scale = std::min(1.0, frame->width() / designWidth);
  for (QPushButton* key : keys) {
    const QRectF twips = key->property(designRectProperty).toRectF();
    const double left = margin + Module3::twipsToPixels(twips.left() - bounds.left(), frame) * scale;
    const double right = margin + Module3::twipsToPixels(twips.right() - bounds.left(), frame) * scale;
    const int top = int(margin) + Module3::twipsToPixels(twips.top() - bounds.top(), frame);
    // The width is the difference of two rounded edges, so a key ends where its own right edge
    // falls and rounding does not pile up along the row.
    key->setGeometry(qRound(left), top, qRound(right) - qRound(left), Module3::twipsToPixels(twips.height(), frame));
  }
}

void sizeFrameToKeys(QWidget* frame, bool borderless)
{
  const QList<QPushButton*> keys = keysOf(frame);
  const QRectF bounds = designBounds(keys);
  const int margin = Module3::twipsToPixels(frameMargin, frame);
  // Keys in a frame with a border keep their design positions, so its size is measured from the
  // frame's origin to the far edges and not from the first key.
  if (!borderless) {
    frame->setMinimumSize(Module3::twipsToPixels(bounds.right(), frame) + margin,
                          Module3::twipsToPixels(bounds.bottom(), frame) + margin);
    return;
  }
  // Narrower than the design is allowed; the keys are then narrowed with it.
  frame->setMinimumSize(Module3::twipsToPixels(bounds.width() * 0.6, frame),
                        Module3::twipsToPixels(bounds.height(), frame) + 2 * margin);
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Places the keys at once; later changes of size reach layOutKeys() through the event filter.
  layOutKeys(frame);
}

} // namespace

void OnScreenKeyboards::buildLkKeyboard()
{
  if (!m_lkStyleFrame)
    return;
  for (int n = 1; n <= KeyboardGeometry::lkKeyCount; ++n) {
    if (!KeyboardGeometry::lkKeyExists(n))
      continue;
    QPushButton* key = makeKey(m_lkStyleFrame, QStringLiteral("btnLKKey_%1").arg(n), KeyboardGeometry::lkKeyRect(n),
                               n - 1, KeySource::LkKeyboard);
    key->setText(QString::number(n));
    key->setFont(KeyboardFonts::legendFont(LegendFace::Arial, lkPointSize));
    // Indexed by the key number itself, unlike the main and fixed arrays, which are indexed by
    // button from 0. The code sent is still n - 1.
    m_lkKeys[std::size_t(n)] = key;
  }
  sizeFrameToKeys(m_lkStyleFrame, true);
  m_lkStyleFrame->installEventFilter(this);
}

void OnScreenKeyboards::buildMainKeyboard()
{
  if (!m_qStyleFrame)
    return;
  for (int i = 0; i < KeyboardGeometry::mainButtonCount; ++i) {
    if (i == KeyboardGeometry::removedMainButton)
      continue;
    QPushButton* key = makeKey(m_qStyleFrame, QStringLiteral("btnKeyboard_%1").arg(i),
                               KeyboardGeometry::mainKeyRect(i), i, KeySource::MainKeyboard);
    key->setText(QString::number(i + 1));
    key->setToolTip(paddedNumber(i + 1));
    key->setFont(KeyboardFonts::legendFont(LegendFace::Arial, designPointSize));
    // Qt does not show a child that is added to an already visible parent until it is told to.
    key->show();
    m_mainKeys[std::size_t(i)] = key;
  }
  sizeFrameToKeys(m_qStyleFrame, true);
  m_qStyleFrame->installEventFilter(this);
}

void OnScreenKeyboards::buildFixedKeyboard()
{
  if (!m_fixedFrame)
    return;
  // Button 0 exists in the window's design and is adopted; the other 19 are created. Caption and
  // tool tip differ on purpose: button 0 starts with the caption 1, but sends code 84 and so has
  // 85 in its tool tip.
  auto* designed = m_window.findChild<QPushButton*>(QStringLiteral("btnFixedKeyboard_0"));
  for (int i = 0; i < KeyboardGeometry::fixedButtonCount; ++i) {
    const int code = KeyboardGeometry::fixedKeyCode(i);
    QPushButton* key = makeKey(m_fixedFrame, QStringLiteral("btnFixedKeyboard_%1").arg(i),
                               KeyboardGeometry::fixedKeyRect(i), code, KeySource::FixedKeyboard,
                               i == 0 ? designed : nullptr);
    key->setText(QString::number(i + 1));
    key->setToolTip(paddedNumber(code + 1));
    key->setFont(KeyboardFonts::legendFont(LegendFace::Arial, designPointSize));
    key->hide();
    m_fixedKeys[std::size_t(i)] = key;
  }
  sizeFrameToKeys(m_fixedFrame, false);
}

void OnScreenKeyboards::initRemoteDisplay()
{
  KeyboardFonts::registerDisplayFonts();
  if (auto* alpha = m_window.findChild<QLabel*>(QStringLiteral("lblAlphaDisplay")))
    alpha->setFont(KeyboardFonts::alphaDisplayFont());
  for (const char* name : {"lblWeightDisplay", "lblUnitPriceDisplay", "lblTareDisplay", "lblTotalPriceDisplay"})
    if (auto* label = m_window.findChild<QLabel*>(QString::fromLatin1(name)))
      label->setFont(KeyboardFonts::segmentDisplayFont());

  // The keys are built once, while the fonts and legends are set again on each call. Building
  // twice would put a second set of buttons over the first.
  if (!m_built) {
    buildMainKeyboard();
    buildFixedKeyboard();
    m_built = true;
  }
  // Hidden before the legends are set, because setMainLegends() shows the frame and its keys again
  // when the current layout has the touch keyboard.
  if (m_fixedFrame)
    m_fixedFrame->hide();
  if (m_fixedKeys[0])
    m_fixedKeys[0]->hide();
  setLegends(0);
}

KeyboardLayouts OnScreenKeyboards::layouts() const { return KeyLegends::layoutsOf(m_window.connectionState()); }

// Mode 0 stands for the manager legends; any other value selects the sales legends.
void OnScreenKeyboards::setLegends(int mode)
{
  setMainLegends(mode);
  setLKLegends(mode);
}

void OnScreenKeyboards::setMainLegends(int mode)
{
  const KeyboardMode keyboardMode = mode == 0 ? KeyboardMode::Manager : KeyboardMode::Sales;
  const KeyboardLayouts current = layouts();
  for (int k = 1; k <= KeyLegends::mainKeyCount; ++k) {
    // Legends count keys from 1 and buttons from 0. The removed button 61 has no entry and is
    // skipped.
    QPushButton* key = mainKey(k - 1);
    if (!key)
      continue;
    const MainKeyLegend legend = KeyLegends::mainKeyLegend(k, keyboardMode, current, m_legends);
    key->setVisible(legend.visible);
    // The face and weight are set anew each time, but a legend without a size of its own keeps the
    // size the key has now.
    key->setFont(KeyboardFonts::legendFont(legend.face, legend.pointSize.value_or(key->font().pointSize())));
    key->setProperty(legendFaceProperty, int(legend.face));
    key->setText(legend.caption);
  }

  if (current.touchscreenKeyboard) {
    const int width = Module3::twipsToPixels(touchInnerWidthTwips, &m_window);
    m_window.resize(width, m_window.height());
    if (auto* tabs = m_window.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
      tabs->setFixedWidth(width);
  }
  if (m_fixedFrame)
    m_fixedFrame->setVisible(current.touchscreenKeyboard);
  for (int i = 0; i < KeyboardGeometry::fixedButtonCount; ++i) {
    QPushButton* key = fixedKey(i);
    if (!key)
      continue;
    // buildFixedKeyboard() hid each key by itself, so showing the frame alone would not bring them
    // back.
    key->setVisible(current.touchscreenKeyboard);
    const FixedKeyLegend legend = KeyLegends::fixedKeyLegend(i, current, m_legends);
    key->setText(legend.caption);
    if (legend.pointSize)
      key->setFont(KeyboardFonts::legendFont(LegendFace::Arial, *legend.pointSize));
  }
}

// Changes only captions and tool tips: the set of LK keys and their font stay as built.
void OnScreenKeyboards::setLKLegends(int mode)
{
  const KeyboardMode keyboardMode = mode == 0 ? KeyboardMode::Manager : KeyboardMode::Sales;
  const KeyboardLayouts current = layouts();
  for (int n = 1; n <= KeyboardGeometry::lkKeyCount; ++n) {
    QPushButton* key = lkKey(n);
    if (!key)
      continue;
    const LkKeyLegend legend = KeyLegends::lkKeyLegend(n, keyboardMode, current, m_legends);
    key->setText(legend.caption);
    key->setToolTip(legend.toolTip);
  }
}

void OnScreenKeyboards::applyKeyboardMode()
{
  // Falls back to the manager legends when the second radio button is missing, as mode() does when
  // the first one is.
  setLegends(m_modeButtons[1] && m_modeButtons[1]->isChecked() ? 1 : 0);
}

KeyboardMode OnScreenKeyboards::mode() const
{
  return m_modeButtons[0] && !m_modeButtons[0]->isChecked() ? KeyboardMode::Sales : KeyboardMode::Manager;
}

// Asks for the frame's own hidden flag and not for its visibility, so a frame on a tab that is not
// in front still counts as shown.
bool OnScreenKeyboards::lkKeyboardShown() const { return m_lkStyleFrame && !m_lkStyleFrame->isHidden(); }

// Returns null for an index out of range as well as for a key that was not built, so callers must
// test the result.
QPushButton* OnScreenKeyboards::mainKey(int i) const
{
  return i >= 0 && i < int(m_mainKeys.size()) ? m_mainKeys[std::size_t(i)] : nullptr;
}

QPushButton* OnScreenKeyboards::fixedKey(int i) const
{
  return i >= 0 && i < int(m_fixedKeys.size()) ? m_fixedKeys[std::size_t(i)] : nullptr;
}

QPushButton* OnScreenKeyboards::lkKey(int n) const
{
  return n >= 0 && n < int(m_lkKeys.size()) ? m_lkKeys[std::size_t(n)] : nullptr;
}

QPushButton* OnScreenKeyboards::serviceKey() const { return m_serviceKey; }

bool OnScreenKeyboards::eventFilter(QObject* watched, QEvent* event)
{
  // Moving the keys does not resize their frame, so this does not call itself again.
  if (event->type() == QEvent::Resize && (watched == m_qStyleFrame || watched == m_lkStyleFrame)) {
    layOutKeys(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
  }
  auto* key = qobject_cast<QPushButton*>(watched);
  if (!key || !key->property(keyCodeProperty).isValid())
    return QObject::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  // Qt sends a double-click event in place of the second press of a fast pair; without this case
  // that key press would be lost.
  case QEvent::MouseButtonDblClick:
    // Any mouse button presses the key; the button's own handling goes on.
    Q_EMIT keyDown(key->property(keyCodeProperty).toInt(), KeySource(key->property(keySourceProperty).toInt()));
    break;
  case QEvent::MouseButtonRelease:
    // The signal names no key, so a receiver has to remember which one went down.
    Q_EMIT keyUp();
    break;
  case QEvent::Paint:
    if (key != m_serviceKey) {
      paintKey(key);
      // Stops the event here, otherwise QPushButton would paint its own caption over the fitted
      // one.
      return true;
    }
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}

void OnScreenKeyboards::paintKey(QPushButton* key)
{
  QStylePainter painter(key);
  QStyleOptionButton option;
  option.initFrom(key);
  // initFrom() fills in only the general widget state, so the pressed or raised look must be added
  // for the bevel to follow the mouse.
  option.state |= key->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);

  const QString text = key->text();
  if (text.isEmpty())
    return;
  // The legends' sizes suit the scale's own key caps; ours are smaller.
  const QRectF area = QRectF(key->rect()).adjusted(2, 1, -2, -1);
  // Works on a copy, so the key keeps its full legend size and each repaint fits the text to the
  // current key size, also after the keys grow again.
  QFont font = key->font();
  qreal size = font.pointSizeF();
  // Shrinks in half points until both the advance width and the ink height fit. A 13-point legend
  // takes at most 16 steps to reach the floor of 5.
  for (;;) {
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    if ((metrics.horizontalAdvance(text) <= area.width() && ink.height() <= area.height()) ||
        size <= smallestFittedSize)
      break;
    size -= 0.5;
    font.setPointSizeF(size);
  }
  painter.setFont(font);
  painter.setPen(key->palette().color(QPalette::ButtonText));
  // Centred on the ink, not the line box, so capitals sit in the middle.
  const QFontMetricsF metrics(font);
  const QRectF ink = metrics.tightBoundingRect(text);
  // The ink rectangle is relative to the baseline and mostly above it, so its centre is negative:
  // ink from -10 to 0 has its centre at -5, which puts the baseline 5 pixels below the middle of
  // the key.
  const QPointF baseline(area.center().x() - metrics.horizontalAdvance(text) / 2,
                         area.center().y() - ink.center().y());
  painter.drawText(baseline, text);
}
