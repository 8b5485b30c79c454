// Helpers of the set-up sheet tests: let a shown sheet lay out its pages,
// and let its network page be left without any scan or connection.
#pragma once

class CCommsSetupPropSheet;
class QAbstractButton;

namespace tztest {

// Handles what showing or switching pages posted (layouts, sizes).
void SettleWindows();

// The network page refuses to be left while its address is not one a scale
// can have. The tests point its recent list at the loopback address, which
// the page refuses, so it never scans; this gives it a documentation-range
// address instead (nothing is sent by leaving the page).
void GiveNetworkPageAValidAddress(CCommsSetupPropSheet& sheet);

// Clicks a radio button or check box on its indicator: a button stretched
// by its layout takes clicks only there and on its text, not at its centre.
void ClickRadio(QAbstractButton* button);

} // namespace tztest
