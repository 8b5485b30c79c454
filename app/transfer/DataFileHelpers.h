// Small helpers of the send and receive road: the local date, the number a
// barcode template makes, a file's data kind by its extension, the guarded
// file identification and the naming of a received file after its kind.
#pragma once
#include "core/datafile/FileFormat.h"
#include "platform/types/WinTypes.h"

#include <string>

// A date as day, month and year (four digits).
struct DAYMONTHYEAR {
  WORD day = 0;
  WORD month = 0;
  WORD year = 0;
};

// One row of the data-file extension table.
struct DataKindExtension {
  const char* extension; // with the dot
  char kind;             // data-kind letter ('T' for totals workbooks)
};

// The extensions in the order they are searched.
const DataKindExtension* GetDataKindExtensions(std::size_t& count);

// Fills the record from the local clock and returns it.
DAYMONTHYEAR& GetLocalDate(DAYMONTHYEAR& date);

// The number's last digits placed at the template's 'A' positions, every
// other position '0', read as a number; 0 for a template without 'A' or a
// result beyond the 64-bit range.
LONGLONG ApplyBarcodeTemplate(ULONGLONG number, const std::string& barTemplate);

// The data-kind letter of the path's extension (case ignored); 0 for none.
char GetDataKindFromExtension(const std::string& path);
// The extension of a data-kind letter (the first row with it); null for none.
const char* GetExtensionOfDataKind(char kind);

// GetFileDetails guarded for sending and receiving: -2 for a database error,
// a firmware image or package, or a data file of another kind than
// expectedKind (-1: any); the identification's own result otherwise.
int GetFileDetailsChecked(const std::string& path, int expectedKind, char* kind, fileFormat* format);

// A received data file of the Q or HN series whose name has no known
// extension gets the extension of its kind. Returns the file's path
// afterwards (the old one when nothing was renamed or the rename failed; a
// file that exists under the new name is never replaced).
std::string AddKindExtension(const std::string& path);
