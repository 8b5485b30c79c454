// Hooks the port and department table and the PC interfaces into the main
// window: the start-up reads the table and lists the interfaces, the address
// menu opens the two port dialogs and the scan tab's "Interfaces..." button
// opens the interfaces dialog.
#pragma once

class frmMain;
struct ScanTabHooks;

// The start-up hooks and the two port menu items.
void installPortInterfaceHooks(frmMain& window);
// What the scan tab takes from here: the enabled broadcast addresses (the
// table refilled first), department names and the interfaces dialog.
void fillScanTabPortHooks(ScanTabHooks& hooks, frmMain& window);

// What the menus and the button run (the dialogs are modal).
void mnuSetScalePort_Click(frmMain& window);
void mnuSetHostPort_Click(frmMain& window);
void cmdBroadcastInter_Click(frmMain& window);
