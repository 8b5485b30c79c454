// Page 3 of the upgrade wizard: the summary of what will be done, the weight
// conversion when the scales' data needs one, and Finish, which starts the
// TFTP server and runs the multi-scale upgrade.
#pragma once
#include "app/upgrade/UpgradePage.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class CUpgradeDlg;

class CUpgrade3 : public CUpgradePage {
  Q_OBJECT
public:
  explicit CUpgrade3(CUpdateWizSheet* sheet);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnWizardFinish() override;
  void UpdateWeightControls();
  BOOL StartTftpServer();

  QString SummaryText() const { return m_strSummary; }
  int WarningCount() const { return m_nWarnings; }
  int m_nWeightChoice;

  // Runs the upgrade dialog; tests replace it to drive the dialog themselves.
  std::function<int(CUpgradeDlg&)> m_runUpgrade;

private:
  void ShowPrompt(const QString& text, bool radios);

  QLabel* m_summaryLabel;
  QPlainTextEdit* m_summary;
  QLabel* m_prompt;
  QButtonGroup* m_group;
  QRadioButton* m_radios[3];
  QString m_strSummary;
  int m_nWarnings = 0;
};
