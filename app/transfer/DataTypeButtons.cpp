/*
 * Holds the fixed table behind the data-type buttons and finds its rows by position, type letter
 * or button id. Both searches return a row index, which GetDataTypeButton turns into the row
 * itself.
 */
#include "app/transfer/DataTypeButtons.h"

#include "comms/workers/WorkerMessages.h"

#include <iterator>

namespace {

// Row order must follow the DataTypeRow enum, which indexes this table. Texts are listed send
// first, but jobs and remote codes receive first. Totals can only be received, so its send text is
// null and both directions carry the same job and code 9.
constexpr DataTypeButton kButtons[] = {
  {1670, 'P', "pluSend", 6708, "pluReceive", 6707, WM_HOST_PLU_RECEIVE_ALL, WM_HOST_PLU_SEND_ALL, 1, 2},
  {2003, 'S', "systemSend", 6712, "systemReceive", 6711, WM_HOST_SYSTEM_RECEIVE_ALL, WM_HOST_SYSTEM_SEND_ALL, 3, 4},
  {2004, 'D', "machineSend", 6714, "machineReceive", 6713, WM_HOST_MACHINE_RECEIVE_ALL, WM_HOST_MACHINE_SEND_ALL, 5,
   6},
  {2005, 'F', "labelSend", 6710, "labelReceive", 6709, WM_HOST_LABELS_RECEIVE_ALL, WM_HOST_LABELS_SEND_ALL, 7, 8},
  {2002, 'T', nullptr, 0, "totalsReceive", 6717, WM_HOST_TOTALS_RECEIVE_ALL, WM_HOST_TOTALS_RECEIVE_ALL, 9, 9},
  {2008, 'L', "logoSend", 6716, "logoReceive", 6715, WM_HOST_LOGOS_RECEIVE_ALL, WM_HOST_LOGOS_SEND_ALL, 11, 10},
  {2009, 'B', "carcassSend", 6720, "carcassReceive", 6719, WM_HOST_CARCASS_RECEIVE_ALL, WM_HOST_CARCASS_SEND_ALL, 17,
   16},
  {2010, 'C', "nutriSend", 6722, "nutriReceive", 6721, WM_HOST_NUTRI_RECEIVE_ALL, WM_HOST_NUTRI_SEND_ALL, kHostOnly,
   kHostOnly},
  {2007, 'E', "emailSend", 6724, "emailReceive", 6723, WM_HOST_EMAIL_ALERT_RECEIVE_ALL, WM_HOST_EMAIL_ALERT_SEND_ALL,
   kHostOnly, kHostOnly},
  {2001, 'G', "keyboardSend", 6726, "keyboardReceive", 6725, WM_HOST_KEYBOARD_RECEIVE_ALL, WM_HOST_KEYBOARD_SEND_ALL,
   kHostOnly, kHostOnly},
  {2011, 'A', "Wizard Send", 0, "Wizard Receive", 0, WM_HOST_WIZARD_RECEIVE_ALL, WM_HOST_WIZARD_SEND_ALL, 12, 13},
};
// Catches a row added or dropped without changing the count the loops run to; it does not check
// the order.
static_assert(std::size(kButtons) == kDataTypeButtonCount);

} // namespace

// A row out of range yields row 0, so test a search result against kDataTypeButtonCount before
// passing it here.
const DataTypeButton& GetDataTypeButton(std::size_t row)
{
  return kButtons[row < kDataTypeButtonCount ? row : 0];
}

std::size_t FindDataTypeRowByLetter(char letter)
{
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    if (kButtons[row].letter == letter)
      return row;
  return kDataTypeButtonCount;
}

std::size_t FindDataTypeRowById(int id)
{
  for (std::size_t row = 0; row < kDataTypeButtonCount; ++row)
    if (kButtons[row].id == id)
      return row;
  return kDataTypeButtonCount;
}
