#include "tests/app/network/CommsSheetSupport.h"

#include "app/network/CommsSetupPropSheet.h"
#include "controls/widgets/IPAddrCtl.h"
#include "platform/ddx/DataExchange.h"
#include "platform/pages/PropertyPage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

namespace tztest {

void SettleWindows()
{
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

void GiveNetworkPageAValidAddress(CCommsSetupPropSheet& sheet)
{
  CPropertyPage* page = sheet.GetNetworkPage();
  if (!page)
    return;
  constexpr int kAddressControlId = 1320;
  if (auto* address = page->findChild<CIPAddrCtl*>(DialogControlName(kAddressControlId))) {
    const BYTE documentation[4] = {192, 0, 2, 1};
    address->SetAddress(documentation);
  }
}

void ClickRadio(QAbstractButton* button)
{
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

} // namespace tztest
