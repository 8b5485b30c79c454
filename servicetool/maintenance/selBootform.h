// The reboot chooser: warm, cold, boot loader or factory reset. Cold and
// factory reset ask again first. The boot loader is not offered to a scale of
// CPU type 80.
#pragma once

#include "servicetool/core/ScaleConnectionState.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

class selBootform : public QDialog
{
  Q_OBJECT

public:
  enum Choice { Warm = 1, Cold = 2, BootLoader = 4, FactoryReset = 5, Cancelled = 6 };
  static constexpr int noBootLoaderCpuType = ScaleConnectionState::kCpuTypeLkFamily;

  selBootform(int scaleCpuType, QWidget* mainWindow);

  // Cancelled while the dialog is open; set by OK or Cancel.
  int rebootChoice() const { return m_rebootChoice; }

  void bootOk_Click();
  void bootCancel_Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* m_mainWindow;
  QGroupBox* m_Frame1;
  QRadioButton* m_Option1[4] = {};
  int m_rebootChoice = Cancelled;
};
