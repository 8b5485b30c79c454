// What the XML reader and writer share privately: libxml2's start-up and the
// FileType texts of the root header, one per data-kind letter.
#pragma once

namespace tzxml {

// Initialises libxml2 once per process, before its first use.
void InitXmlLibrary();

// Text of a data-kind letter; empty for a letter that is no data kind.
const char* XmlFileTypeOf(char letter);
// Letter of a FileType text; 0 when the text is none of them.
char LetterOfXmlFileType(const char* text);

} // namespace tzxml
