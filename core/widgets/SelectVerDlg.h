// The dialog in which the user picks the scale family and the data version a
// file is to have before it is converted or saved. Two static helpers fill
// combo boxes with the same lists for other dialogs.
//
// A family's version list holds its data versions in index order, from the
// family's first to its last version index; positions in the list count
// from 0.
#pragma once
#include "tz418L1_export.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TZ418L1_EXPORT CSelectVerDlg : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 1047 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDC_SCALE_TYPE = 207,
    IDC_VERSION = 1261,
    IDC_SELECT_SAVE_LABEL = 1440,
    IDC_SCALE_TYPE_LABEL = 1442,
  };
  static QString ControlName(int id);

  // Built from the stored defaults: the stored scale type and that family's
  // stored version; OK reads "convert".
  explicit CSelectVerDlg(QWidget* parent = nullptr);
  // Built from an absolute version index of the given family.
  CSelectVerDlg(int versionIndex, int scaleType, QWidget* parent = nullptr);
  ~CSelectVerDlg() override;

  // Before OK: the position preselected in the version list; after OK: the
  // absolute version index chosen.
  int GetVersion() const { return m_nVersion; }
  // 0 Q series, 1 HN series, 2 LK series.
  int GetScaleType() const { return m_nScaleType; }
  bool IsFromStoredDefaults() const { return m_bStoredDefaults != 0; }

  // The position in its version list of a family's stored editor version;
  // any type other than 1 or 2 counts as 0.
  static int GetStoredVersionIndex(int scaleType);
  // Empties the box and adds the version strings of the family, in index order.
  static void LoadVersionList(QComboBox* box, int scaleType);
  // Adds "Q series", "HN series" and "LK series" (never translated).
  static void LoadScaleTypeList(QComboBox* box);

  void accept() override;

private:
  void OnInitDialog();
  void OnSelChangeScaleType(int index);
  void UpdateOkButton();

  int m_nVersion = 0;
  int m_nScaleType = 0;
  QComboBox* m_versionBox = nullptr;
  QComboBox* m_scaleTypeBox = nullptr;
  int m_bStoredDefaults = 0;
  QLabel* m_selectSaveLabel = nullptr;
  QLabel* m_scaleTypeLabel = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};
