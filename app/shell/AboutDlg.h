// The About box: the program's name, version and build, and a link.
#pragma once
#include "platform/types/WinTypes.h"

#include <QDialog>

#include <string>

class CStaticEx;
class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 1003 };
  enum ControlId : int {
    IDOK = 1,
    IDC_VERSION = 1140,
    IDC_SOFTWARE_REF = 1156,
    IDC_NOTICE = 1160,
    IDC_SUPPORT_TOOL = 1272,
    IDC_LINK = 1312,
    IDC_SPECIAL_BUILD = 1673,
  };

  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  // The program's version record: "major.minor.build", the private build
  // (software reference) and the special build; false when it has none.
  struct VersionRecord {
    int major = 0, minor = 0, build = 0;
    std::string privateBuild;
    std::string specialBuild;
  };
  static bool ReadVersionRecord(VersionRecord& record);

private:
  void OnInitDialog();

  std::string m_strSupportTool;
  CStaticEx* m_link = nullptr;
  CStaticEx* m_version = nullptr;
  CStaticEx* m_specialBuild = nullptr;
  QLabel* m_notice = nullptr;
  QLabel* m_softwareRef = nullptr;
  QLabel* m_supportTool = nullptr;
  QPushButton* m_ok = nullptr;
};
