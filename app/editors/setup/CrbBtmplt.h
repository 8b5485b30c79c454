// The set-up page of the ten fixed article templates of the JR Corbel line.
// The list control keeps them; it writes the templates the user changed when
// the page goes, once the page was left or confirmed.
#pragma once
#include "platform/pages/PropertyPage.h"

class CBarcodeCombo;
class QLabel;
class QPushButton;

class CCrbBtmplt : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CCrbBtmplt)
public:
  enum { IDD = 1048 };
  static constexpr int IDC_TEMPLATES = 1275;
  static constexpr int IDC_CAPTION = 1277;
  static constexpr int IDC_RESTORE = 1279;

  CCrbBtmplt();
  ~CCrbBtmplt() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CBarcodeCombo* GetTemplateList() const { return m_templates; }
  QLabel* GetCaption() const { return m_caption; }
  QPushButton* GetRestoreButton() const { return m_restore; }

private:
  void OnTemplateSelected();

  QString m_captionText;
  CBarcodeCombo* m_templates = nullptr;
  QLabel* m_caption = nullptr;
  QPushButton* m_restore = nullptr;
};
