// The firmware upgrade wizard: scales to upgrade, firmware files and backup
// options, a summary; Finish runs the multi-scale upgrade dialog, which reads
// everything it needs from this sheet. The TFTP server the scales fetch their
// images from is checked when the sheet is made (no server program: the
// sheet is never shown) and started before the upgrade begins.
#pragma once
#include "platform/types/WinTypes.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <string>

class CUpgrade1;
class CUpgrade2;
class CUpgrade3;
class CPropertyPage;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

// The wizard buttons' flags (PSWIZB_*), and their control numbers.
enum : DWORD { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4 };
enum : int { ID_WIZBACK = 12323, ID_WIZNEXT = 12324, ID_WIZFINISH = 12325 };

class CUpdateWizSheet : public QDialog {
  Q_OBJECT
public:
  CUpdateWizSheet(const QString& caption, QWidget* parent, int firstPage = 0);
  ~CUpdateWizSheet() override;

  // 0 without showing anything when the TFTP check failed; else the dialog's
  // result.
  int DoModal();
  // Builds the buttons and shows the first page (DoModal does it).
  BOOL OnInitDialog();
  // 1 when the TFTP server runs or its program is present; else tells the
  // user and gives 0.
  static int CheckTftpServer();

  // The wizard buttons that are enabled (PSWIZB_* flags); Finish replaces Next.
  void SetWizardButtons(DWORD flags);
  // Back and Next as the buttons do; false when the page stayed.
  bool PressBack();
  bool PressNext();
  bool PressFinish();
  void SetActivePage(int index);
  int GetActiveIndex() const { return m_activeIndex; }
  CPropertyPage* GetPage(int index) const;
  QPushButton* Button(int id) const;

  CUpgrade1* Page1() const { return m_page1; }
  CUpgrade2* Page2() const { return m_page2; }
  CUpgrade3* Page3() const { return m_page3; }

  // ---- What the pages fill and the upgrade dialog reads ------------------------
  QTreeWidget* m_pBootTree = nullptr;
  QTreeWidget* m_pAppTree = nullptr;
  std::string m_strBackupFolder;
  std::array<QStringList, 3> m_summary;  // by family: Q, HN, LK
  int m_nRescan = 0;
  std::string m_strDataSource;           // empty: each scale keeps its own data
  int m_bGang = 0;
  int m_bBackupRestore = 0;
  int m_bUpgradeBoot = 0;
  int m_bBackupProgram = 0;
  BYTE m_byWeightConversion = 0;
  BYTE m_byUnsupported = 0;
  DWORD m_dwWeightConversion = 0;
  QTreeWidget* m_pScaleTree = nullptr;
  int m_nTftpReady = 0;

private:
  void ShowPage(int index);

  CUpgrade1* m_page1;
  CUpgrade2* m_page2;
  CUpgrade3* m_page3;
  QStackedWidget* m_stack = nullptr;
  int m_firstPage;
  int m_activeIndex = -1;
  bool m_initialised = false;
};
