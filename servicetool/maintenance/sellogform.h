// The diagnostic log chooser: system, key, communications or all logs.
#pragma once

#include <QDialog>

class QRadioButton;

class sellogform : public QDialog
{
  Q_OBJECT

public:
  enum Choice { SystemLog = 0, KeyLog = 1, CommsLog = 2, AllLogs = 3, Cancelled = 4 };

  explicit sellogform(QWidget* mainWindow);

  // Cancelled until OK or Cancel sets it, so closing the window by its frame
  // asks for nothing.
  int logChoice() const { return m_logChoice; }

  void sellogOk_Click();
  void sellogCancel_Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* m_mainWindow;
  QRadioButton* m_Option1[4] = {};
  int m_logChoice = Cancelled;
};
