// The generation a data file is loaded into the editors in. A file is read in
// its own generation and scale type, so that an unchanged save writes back
// every value it holds, whatever the set-up's editor version: the documents
// take the generation of what they hold, and a save to another generation
// steps from it as the conversion of the file itself would. The set-up's
// editor version stays the generation of new documents and of files the
// editors cannot take as they are (the older models' files, files of no
// known generation). While a combined data file is the editors'
// current file, a file of one kind is brought to that file's generation: the
// editors write it into that file.
#pragma once
#include <string>

struct EditorGeneration {
  int versionIndex = 0;
  int scaleType = 0;
  bool operator==(const EditorGeneration&) const = default;
};

// The set-up's: the registry's scale type and its editor version.
EditorGeneration DefaultEditorGeneration();
// The file's own generation when the editors can take it as it is; else the
// set-up's.
EditorGeneration OwnEditorGeneration(const std::string& path);
// The generation path is loaded in while dataFile (empty: none) is the
// editors' current combined data file.
EditorGeneration LoadGeneration(const std::string& path, const std::string& dataFile);
