// What the scan tab takes from the address features: the remembered
// addresses, the modem link's scale end and route, and the properties
// window and enquiry.
#pragma once

class frmMain;
struct ScanTabHooks;

namespace scanhooks {

// Fills the scan tab's hooks that the address features serve.
void fillAddressHooks(ScanTabHooks& hooks, frmMain& window);

} // namespace scanhooks
