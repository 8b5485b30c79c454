// Connects the keyboard designer's button dialog to the program: it becomes
// every key button's dialog, takes the keyboard document's generation and
// limits, and offers the PLUs of the open product file.
#pragma once
#include "keyboard/designer/ButtonDialogRules.h"

#include <vector>

class CProductDoc;

void LinkButtonDialog();
// The product list's rows as the dialog offers them: department, PLU
// number (decimal, whole) and description, in list order.
std::vector<button_dialog::PluListRow> ProductPluRows(const CProductDoc& document);
