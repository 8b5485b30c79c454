// The product editor's saves: a PLU data file of its own (in list order, to
// the editor's generation or converted to another), and its records handed
// to the main frame's converter when the editors save one combined file.
// Changed marks are cleared only after the file is written.
#pragma once
#include "convert/plu/PluItem.h"
#include "platform/types/WinTypes.h"

#include <functional>
#include <string>

class CFileConvert;
class CProductDoc;
class QWidget;

// What a save request needs of the program around the editor.
struct ProductSaveHost {
  // Parent of the dialogs and the balloon.
  QWidget* parent = nullptr;
  // The main frame holds a current (combined) data file.
  bool holdsDataFile = false;
  // How many editor documents are modified.
  int modifiedDocuments = 0;
  // The main frame's save of the combined file (WM_SAVE_DATA_FILE).
  std::function<LRESULT(WPARAM, LPARAM)> saveDataFile;
};

class CProductSave {
public:
  // The filter of the PLU file dialogs.
  static const char* const kPluFilesFilter;

  CProductSave(CProductDoc& document, QWidget* parent);

  // The save request (File Save, WM_SAVE_EDITOR): the combined file when the
  // frame holds one, else the document's own file when it has one and no
  // other editor holds changes, else the file manager sending PLU data (its
  // answer comes back), or without a file manager a file the user names.
  // 2 when the user cancelled, 1 otherwise.
  LRESULT SaveRequest(const ProductSaveHost& host);
  // The listed records into the document's PLU file, or one the user names
  // when it has none: 1 when written, 2 when not (a page refused, the name
  // was not given or the file could not be written).
  LRESULT SaveOwnFile();
  // Save To without the file manager: the pages committed, a generation of
  // the editor's family and a file chosen, the listed records written there.
  void SaveToChosenGeneration();

  // The records of the list's rows written to the document's file (asking
  // for one when it has none, or always with ask). The path written, empty
  // when nothing was.
  std::string SaveInListOrder(int targetVersion, bool ask = false);
  // records written to the document's file or a path the user chooses; the
  // path becomes the file name when targetVersion is the editor's.
  std::string SaveWithDialog(const PLUBucket& records, int targetVersion, bool ask);
  // Writes records as a PLU file of targetVersion (through the editor's
  // generation); the marks of records are cleared after the file is written
  // when clearMarks is set. 0, or the data-file error already shown.
  int SaveToFile(const std::string& path, const PLUBucket& records, int targetVersion, BOOL clearMarks);

  // The view's part of a combined save: the records go into convert. Marks
  // and file name stay until the file is written (DataFileWritten).
  void FillConverter(CFileConvert& convert);
  // The combined file at path was written: the marks are cleared, and the
  // path becomes the file name when takeName is set. A backup copy is no
  // save of the editors' data and never comes here.
  void DataFileWritten(const std::string& path, bool takeName);

  // The pages' data taken and checked; false when a page refuses.
  bool CommitPages();

private:
  CProductDoc& m_document;
  QWidget* m_parent;
};
