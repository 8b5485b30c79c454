// The editor options page: the scale family and its editor generation, the
// converter's file mode and the character set of the editors' scale texts.
//
// The scale type is written as soon as the page is left and on Cancel (the
// other pages read it when shown); a version chosen in the list is stored at
// once; the file mode and the character set only on OK. The character set
// is stored as its code (0 Latin, 1 Greek, 2 Arabic, 3 Cyrillic), never as
// its place in the list, which holds only the sets the generation offers.
#pragma once
#include "platform/pages/PropertyPage.h"

class QComboBox;
class QRadioButton;

class CEditOptPage : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 1050 };
  enum Control : int {
    IDC_VERSION = 1462,
    IDC_VERSION_LABEL = 1461,
    IDC_UPDATE = 1495,
    IDC_OVERWRITE = 1496,
    IDC_FILE_MODE = 1497,
    IDC_SCALE_TYPE = 1672,
    IDC_SCALE_TYPE_LABEL = 1441,
    IDC_CHARSET = 1671,
    IDC_CHARSET_LABEL = 1554,
  };

  CEditOptPage();

  // Whether OK stored another character set than the one stored before.
  bool CharsetChanged() const { return m_charsetChanged; }
  int GetScaleType() const { return m_scaleType; }

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnCancel() override;

  QComboBox* GetVersionList() const { return m_versionList; }
  QComboBox* GetScaleTypeList() const { return m_scaleTypeList; }
  QComboBox* GetCharsetList() const { return m_charsetList; }

private:
  void OnScaleTypeChanged(int index);
  void OnVersionChanged(int index);
  // The generation's character sets, each carrying its code; the stored set
  // selected, else the first.
  void FillCharsets();
  void StoreVersion();
  void StoreScaleType();

  int m_scaleType = 0;
  int m_version = 0;
  int m_fileMode = 0;
  bool m_charsetChanged = false;
  QComboBox* m_versionList = nullptr;
  QComboBox* m_scaleTypeList = nullptr;
  QComboBox* m_charsetList = nullptr;
  QRadioButton* m_update = nullptr;
  QRadioButton* m_overwrite = nullptr;
};
