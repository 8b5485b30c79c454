// Small dialog helpers of the set-up pages: controls found by number, their
// texts from a table of translation keys, and radio groups exchanged as the
// index of the checked button.
#pragma once
#include "platform/types/WinTypes.h"

#include <QString>

#include <span>

class CDataExchange;
class QWidget;

// One control's text: its number, the translation key and default text id.
struct ControlText {
  int id;
  const char* key;
  UINT defaultId;
};

// The control of number id inside dialog; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);
// Sets the text of a button, label or group box.
void SetDlgItemText(const QWidget* dialog, int id, const QString& text);
// The texts of the table, all of one translation category.
void ApplyControlTexts(const QWidget* dialog, int category, std::span<const ControlText> texts);

// Radio group of the buttons ids (index 0 first). Saving: value becomes the
// index of the checked button, -1 when none is. Loading: the button of value
// is checked, none when value is outside the group.
void DDX_Radio(CDataExchange* pDX, std::span<const int> ids, int& value);
