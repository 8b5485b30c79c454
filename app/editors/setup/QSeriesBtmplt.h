// The set-up page of the barcode formats of the scale family (Q, HN or LK
// series) and of the machine reference, the format a PLU without its own
// format number uses. The list control checks and stores the formats: the
// entries the user changed are written when the page goes, provided the list
// passed its check when the page was last left or confirmed.
#pragma once
#include "platform/pages/PropertyPage.h"

class CBarcodeCombo;
class CBarcodeSelect;
class CIntegerEdit;
class QGridLayout;
class QLabel;
class QPushButton;

class CQSeriesBtmplt : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CQSeriesBtmplt)
public:
  enum { IDD = 1051 };
  static constexpr int IDC_FORMATS = 1233;
  static constexpr int IDC_CAPTION = 1277;
  static constexpr int IDC_RESTORE = 1287;
  static constexpr int IDC_TYPES = 1322;
  static constexpr int IDC_MACHINE_REF = 1468;

  CQSeriesBtmplt();
  ~CQSeriesBtmplt() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The list's mode for a scale type: 2 HN, 3 LK, 0 any other.
  static int ModeOfScaleType(int scaleType);
  int GetScaleType() const { return m_scaleType; }
  int GetFormatCount() const { return m_formatCount; }

  CBarcodeCombo* GetFormatList() const { return m_formats; }
  CBarcodeSelect* GetTypeList() const { return m_types; }
  CIntegerEdit* GetMachineRefEdit() const { return m_machineRefEdit; }
  QLabel* GetCaption() const { return m_caption; }
  QPushButton* GetRestoreButton() const { return m_restore; }

private:
  void MakeFormatList();
  void OnFormatSelected();
  void OnTypeChosen();
  void OnRestoreDefaults();

  // The family of the page: read when the sheet is built, kept for good.
  int m_scaleType = 0;
  int m_formatCount = 0;
  int m_typeCount = 0;
  LONG m_machineRef = 1;
  QString m_captionText;
  bool m_showingType = false;
  CBarcodeCombo* m_formats = nullptr;
  CBarcodeSelect* m_types = nullptr;
  CIntegerEdit* m_machineRefEdit = nullptr;
  QLabel* m_caption = nullptr;
  QPushButton* m_restore = nullptr;
  QGridLayout* m_grid = nullptr;
};
