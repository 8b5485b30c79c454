// What an editor's save request needs of the main frame: whether a combined
// data file is current (the frame then saves it and asks every editor for
// its data), how many documents are modified (then the file manager chooses
// where they go), and the frame's save of the data file.
#pragma once
#include "platform/types/WinTypes.h"

#include <functional>

struct EditorSaveHost {
  // The main frame holds a current (combined) data file.
  bool holdsDataFile = false;
  // How many editor documents are modified.
  int modifiedDocuments = 0;
  // The main frame's save of the combined file (WM_SAVE_DATA_FILE): wParam
  // the editor's generation (scale type in the high 16 bits), lParam 1.
  std::function<LRESULT(WPARAM, LPARAM)> saveDataFile;

  // The generation word of the data-file save.
  static WPARAM Generation(int versionIndex, int scaleType)
  {
    return static_cast<WPARAM>(static_cast<WORD>(versionIndex)) | static_cast<WPARAM>(static_cast<WORD>(scaleType))
                                                                     << 16;
  }
};
