// The progress window of the scan report: a label, a progress bar, the choice
// to view the report when it is finished, and an OK button that is enabled
// once the report is written. Not modal.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmProgScan : public QDialog
{
  Q_OBJECT

public:
  explicit frmProgScan(QWidget* parent = nullptr);

  // The report this window belongs to.
  void passFilename(const QString& path);
  const QString& filename() const { return m_path; }
  // How the finished report is opened (default: the desktop's viewer).
  void setOpener(std::function<void(const QString& path)> opener) { m_opener = std::move(opener); }

  void setStatus(const QString& text);
  // Adds the step; 90 or more becomes 100.
  void advance(int step);
  int progress() const;
  void finished(const QString& text);

  // OK: opens the report when the box is ticked, then closes.
  void cmdOK_Click();

private:
  QString m_path;
  std::function<void(const QString& path)> m_opener;
  QLabel* m_Label1;
  QProgressBar* m_ProgressBar1;
  QCheckBox* m_chkRunEditor;
  QPushButton* m_cmdOK;
};
