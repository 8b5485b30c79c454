// The remote tab's on-screen keyboards: the main keyboard (64 keys and the
// Service key), the fixed touch keyboard (20 keys, for scales with a touch
// screen keyboard) and the LK-family keyboard (65 keys), built into the main
// window's frames, with the scale's legends for the Manager or Sales mode.
// Legends are drawn at start-up and when the mode is chosen again; a legend
// too wide or tall for its key is drawn smaller rather than cut.
#pragma once

#include "servicetool/remote/KeyLegends.h"
#include "servicetool/remote/KeyPressObserver.h"

#include <QObject>
#include <array>

class frmMain;
class QGroupBox;
class QPushButton;
class QRadioButton;
struct KeyLegendTables;

class OnScreenKeyboards : public QObject
{
  Q_OBJECT

public:
  // Builds the LK keys (they exist from the start) and hooks the mode buttons.
  OnScreenKeyboards(frmMain& window, const KeyLegendTables& legends, QObject* parent = nullptr);

  // Start-up: display faces, the main and fixed keyboards, Manager legends.
  void initRemoteDisplay();
  // 0 Manager, 1 Sales.
  void setLegends(int mode);
  void setMainLegends(int mode);
  void setLKLegends(int mode);
  // The mode choice again, from the state of the Sales option.
  void applyKeyboardMode();

  KeyboardMode mode() const;
  bool lkKeyboardShown() const;

  // The keys, or nullptr where there is none.
  QPushButton* mainKey(int i) const;
  QPushButton* fixedKey(int i) const;
  QPushButton* lkKey(int n) const;
  QPushButton* serviceKey() const;

Q_SIGNALS:
  // A mouse button went down on an on-screen key (its key code), or up again.
  void keyDown(int code, KeySource source);
  void keyUp();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildMainKeyboard();
  void buildFixedKeyboard();
  void buildLkKeyboard();
  QPushButton* makeKey(QWidget* frame, const QString& name, const QRectF& twips, int code, KeySource source,
                       QPushButton* existing = nullptr);
  void paintKey(QPushButton* key);
  KeyboardLayouts layouts() const;

  frmMain& m_window;
  const KeyLegendTables& m_legends;
  QGroupBox* m_qStyleFrame = nullptr;
  QGroupBox* m_lkStyleFrame = nullptr;
  QGroupBox* m_fixedFrame = nullptr;
  QRadioButton* m_modeButtons[2] = {};
  QPushButton* m_serviceKey = nullptr;
  std::array<QPushButton*, 65> m_mainKeys{};
  std::array<QPushButton*, 20> m_fixedKeys{};
  std::array<QPushButton*, 85> m_lkKeys{};
  bool m_built = false;
};
