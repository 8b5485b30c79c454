// The medium page of the communications set-up sheet: serial line, Ethernet,
// modem route or nothing. A choice takes effect on the sheet at once (its
// pages follow it); the sheet stores it only after OK.
#pragma once
#include "platform/pages/PropertyPage.h"

#include <array>

class CCommsSetupPropSheet;
class QLabel;
class QRadioButton;

class CSelectMedia : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CSelectMedia)
public:
  static constexpr UINT kTemplateId = 1031;
  static constexpr int kSerialId = 1273;
  static constexpr int kEthernetId = 1274;
  static constexpr int kNothingId = 1281;
  static constexpr int kModemId = 1352;
  // The radio group in medium order (0 serial, 1 Ethernet, 2 nothing, 3 modem).
  static constexpr std::array<int, 4> kMediaIds{kSerialId, kEthernetId, kNothingId, kModemId};

  CSelectMedia();
  ~CSelectMedia() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // A click on one of the choices.
  void OnMediaChanged();

  int GetSelectedMedium() const { return m_media; }
  QRadioButton* GetMediumButton(int medium) const;
  // The line that tells why the modem choice is off.
  QLabel* GetModemNote() const { return m_modemNote; }

private:
  CCommsSetupPropSheet* Sheet() const;

  int m_media = 1;
  std::array<QRadioButton*, 4> m_buttons{};
  QLabel* m_modemNote = nullptr;
};
