// The progress dialog's eleven data-type buttons as one table, in the order
// the dialog walks them: id, type letter, texts by direction, host jobs and
// remote DCU codes.
#pragma once
#include "platform/types/WinTypes.h"

#include <cstddef>

struct DataTypeButton {
  int id;
  char letter;
  // Send and receive texts: a user text of category 9 (key and default id),
  // or a fixed text when the id is 0; a null send key hides the button when
  // sending.
  const char* sendKey;
  UINT sendTextId;
  const char* receiveKey;
  UINT receiveTextId;
  UINT receiveJob;
  UINT sendJob;
  // Remote DCU codes; kHostOnly where the button has none.
  int remoteReceive;
  int remoteSend;
};

inline constexpr int kHostOnly = -1;
inline constexpr std::size_t kDataTypeButtonCount = 11;

// Rows of the buttons with a meaning of their own.
enum DataTypeRow : std::size_t {
  kRowPLU = 0,
  kRowSystem,
  kRowMachine,
  kRowLabel,
  kRowTotals,
  kRowLogo,
  kRowCarcass,
  kRowNutri,
  kRowEmail,
  kRowKeyboard,
  kRowWizard,
};

const DataTypeButton& GetDataTypeButton(std::size_t row);
// The row of a type letter or a button id; kDataTypeButtonCount for none.
std::size_t FindDataTypeRowByLetter(char letter);
std::size_t FindDataTypeRowById(int id);
