// Relabels the main window from the language file: every tab, caption,
// tooltip and menu text, the product title, and the captions of the two
// address dialogs (handed to their hook).
#pragma once

class frmMain;

namespace language {
void loadMainWindowTexts(frmMain& window);
}
