#include "keyboard/filemanager/FileManagerKinds.h"

#include "comms/workers/WorkerMessages.h"

namespace {

constexpr DataKind kKinds[] = {
  {DATA_ALL, "allData", 6440, kAllDataFlags, 'S', 3, EDITOR_SYSTEM, WM_HOST_SYSTEM_RECEIVE_ALL, WM_HOST_SYSTEM_SEND_ALL, 3, 4},
  {DATA_PLU, "plu", 6441, 0x02, 'P', 2, EDITOR_PRODUCT, WM_HOST_PLU_RECEIVE_ALL, WM_HOST_PLU_SEND_ALL, 1, 2},
  {DATA_FORMATS, "formatFiles", 6442, 0x04, 'F', 5, EDITOR_LABEL, WM_HOST_LABELS_RECEIVE_ALL, WM_HOST_LABELS_SEND_ALL,
   7, 8},
  {DATA_LOGOS, "logoFiles", 6443, 0x10, 'L', 7, EDITOR_SYSTEM, WM_HOST_LOGOS_RECEIVE_ALL, WM_HOST_LOGOS_SEND_ALL, 11,
   10},
  {DATA_NUTRITION, "nutFiles", 6444, 0x20, 'C', 8, EDITOR_SYSTEM, WM_HOST_NUTRI_RECEIVE_ALL, WM_HOST_NUTRI_SEND_ALL,
   19, 18},
  {DATA_EMAIL, "emailFiles", 6445, 0x40, 'E', 9, EDITOR_SYSTEM, WM_HOST_EMAIL_ALERT_RECEIVE_ALL,
   WM_HOST_EMAIL_ALERT_SEND_ALL, 21, 20},
  {DATA_KEYBOARDS, "keyboard", 6446, 0x80, 'G', 10, EDITOR_KEYBOARD, WM_HOST_KEYBOARD_RECEIVE_ALL,
   WM_HOST_KEYBOARD_SEND_ALL, 23, 22},
  {DATA_CARCASS, nullptr, 0, 0x08, 'B', 1, EDITOR_SYSTEM, WM_HOST_CARCASS_RECEIVE_ALL, WM_HOST_CARCASS_SEND_ALL, 17,
   16},
};

} // namespace

std::span<const DataKind> DataKinds() { return kKinds; }

const DataKind* FindDataKind(int type)
{
  for (const DataKind& kind : kKinds)
    if (kind.type == type)
      return &kind;
  return nullptr;
}

int FileTypeOfFlags(unsigned flags)
{
  for (unsigned bit = 0x02; bit <= 0x80; bit <<= 1)
    if (flags & bit)
      for (const DataKind& kind : kKinds)
        if (kind.flag == bit)
          return kind.letter;
  return -1;
}

int FileFilterIndexOf(int type)
{
  const DataKind* kind = FindDataKind(type);
  return kind ? kind->filterIndex : 1;
}
