// The serial page of the communications set-up sheet: the kind of scale on
// the line (which sets the line's speed) and the PC's port, edited in
// "DCU Settings" through a settings-only serial link. The page hands its
// values back to the link when it is destroyed, and the link stores them:
// a sheet cancelled after the page was left still keeps what was chosen.
#pragma once
#include "comms/link/DCUSerial.h"
#include "platform/pages/PropertyPage.h"

#include <array>

class QRadioButton;

class CDCUSet : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CDCUSet)
public:
  static constexpr UINT kTemplateId = 1010;
  static constexpr int kScaleTypeGroupId = 1441;
  static constexpr int kPortsGroupId = 1442;
  // Scale kinds: the JR5573 scales, the JR8845 scales, the Q and HN series
  // ("BaudRate" 1 to 3).
  static constexpr std::array<int, 3> kScaleKindIds{1544, 1314, 1324};
  // COM1 to COM4 ("Serial Port" 0 to 3).
  static constexpr std::array<int, 4> kPortIds{1316, 1318, 1545, 1321};

  CDCUSet();
  // Puts the page's values into the link, which writes "DCU Settings".
  ~CDCUSet() override;

  void DoDataExchange(CDataExchange* pDX) override;

  int GetScaleKindIndex() const { return m_scaleKind; }
  int GetPortIndex() const { return m_port; }
  QRadioButton* GetScaleKindButton(int index) const;
  QRadioButton* GetPortButton(int index) const;

private:
  CDCUSerial m_serial;
  int m_scaleKind = 2;
  int m_port = 0;
};
