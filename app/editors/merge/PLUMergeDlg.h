// The PLU file merge dialog: the user lists PLU files of any generation, in
// the order they are to be merged, and merges them into one file of a chosen
// generation and scale family. A later file's record replaces an earlier
// one's with the same PLU number. The list stays after a merge, so the same
// files can be merged again into another generation.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

struct EDIT_LIMITS;
class QLabel;
class QListWidget;
class QPushButton;

class CPLUMergeDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 1022 };
  // Control numbers; a control's objectName is DialogControlName(number).
  enum ControlId : int {
    IDC_DONE = 1,
    IDC_ADD_FILE = 1203,
    IDC_REMOVE_FILE = 1206,
    IDC_MERGE = 1268,
    IDC_FILE_LIST = 1319,
    IDC_VERSION = 1463,
  };

  // limits: the product editor's, whose version index and scale type preset
  // the generation chooser when Merge is pressed; they must outlive the
  // dialog. Null presets the chooser from the stored defaults.
  explicit CPLUMergeDlg(const EDIT_LIMITS* limits, QWidget* parent = nullptr);
  ~CPLUMergeDlg() override;

  int DoModal();

  // Asks for a PLU file and lists it last; a file that is no PLU file of a
  // family the tool edits is refused with a message.
  void OnAddFile();
  // Takes the selected file off the list.
  void OnRemoveFile();
  // Asks for the generation, then merges.
  void OnMerge();
  // Asks for the merged file's name, then merges the listed files into it.
  void MergeFiles(int versionIndex, int scaleType);

  // The listed files' full paths, in merge order.
  std::vector<std::string> GetPaths() const;

private:
  void OnSelectionChanged();
  void ShowVersionOf(const std::string& path);
  void UpdateButtons();

  QPushButton* m_removeButton;
  QPushButton* m_mergeButton;
  QListWidget* m_fileList;
  QLabel* m_version;
  const EDIT_LIMITS* m_limits;
};
