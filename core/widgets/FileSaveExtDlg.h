// The extended file dialog: Qt's file dialog with a list of recent folders
// and, when opening a file or choosing a folder, a panel with the details of
// the file selected (kind, family, version, processor). A thin view over
// CFileSaveExtModel, which decides what is shown and what OK does.
#pragma once
#include "core/widgets/FileSaveExtModel.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QFileDialog>

#include <array>
#include <string>

class CTitleTip;
class QComboBox;
class QLabel;

class TZ418L1_EXPORT CFileSaveExtDlg : public QFileDialog {
  Q_OBJECT
public:
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDC_FILE_NAME_CAPTION = 1457,
    IDC_FILE_TYPE_CAPTION = 1305,
    IDC_SCALE_TYPE_CAPTION = 1441,
    IDC_VERSION_CAPTION = 1140,
    IDC_CPU_TYPE_CAPTION = 1146,
    IDC_RECENT_FOLDERS = 1588,
    IDC_RECENT_FOLDERS_LABEL = 1589,
  };
  static QString ControlName(int id);

  // flags: CFileSaveExtModel's; filter in the framework's "text|patterns||" form.
  CFileSaveExtDlg(BOOL openDialog, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                  QWidget* parent = nullptr);
  ~CFileSaveExtDlg() override;

  CFileSaveExtModel& GetModel() { return m_model; }
  // After OK: the file chosen, with the extension the dialog added, or the
  // folder chosen by a folder chooser.
  const std::string& GetPathName() const { return m_strPathName; }
  const std::string& GetFolderPath() const { return m_model.GetCurrentFolder(); }

  void accept() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildRecentFolders(QWidget* panel);
  void BuildDetails(QWidget* panel);
  void ShowRecentFolders();
  void ShowDetails();
  void OnRecentFolderChosen(int index);
  void OnCurrentChanged(const QString& path);

  CFileSaveExtModel m_model;
  QComboBox* m_recentFolders = nullptr;
  std::array<QLabel*, CFileSaveExtModel::kCaptionCount> m_captions{};
  CTitleTip* m_titleTip = nullptr;
  std::string m_strPathName;
};
