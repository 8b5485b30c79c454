// Writes an XML data file through libxml2's text writer.
//
// The document goes to a temporary file beside the target, which replaces the
// target only when Close finds every write done; an abandoned document
// (Discard, or the last holder gone without Close) leaves the target as it was.
// Every write that fails, or is made while no document is open, throws
// CXmlException kWriteFailed, so that a save is never reported done when it
// was not.
//
// Numbers are written in decimal (C locale). Text attributes with the label
// "KW-UNICODE-1" are scale text (XmlTextCodec.h); text without a label is
// plain UTF-8.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

struct _xmlTextWriter;
class CXmlNodeImage;
namespace tzxml {
class XmlNodeLog;
}

class TZ418L1_EXPORT CXmlWriter {
public:
  CXmlWriter();
  ~CXmlWriter();
  CXmlWriter(const CXmlWriter&) = delete;
  CXmlWriter& operator=(const CXmlWriter&) = delete;

  // Starts a document for path; overwrite false refuses an existing file.
  // False when the file cannot be written. A document this object held is let
  // go first (Detach): only Close puts a document in place.
  bool Open(const char* path, bool overwrite = true);
  // Starts a document kept in memory: Close leaves it whole in into (which
  // must outlive the document); a failed or discarded one leaves into empty.
  bool OpenMemory(std::string& into);
  // Starts a document kept for a reader in this process (XmlNodeImage.h):
  // Close leaves it whole in into; a failed or discarded one leaves into
  // empty. The calls are refused where a document's would be.
  bool OpenImage(CXmlNodeImage& into);
  // Closes the open elements and the document and puts the file in place of
  // the target. False when anything failed (the target then stays as it was)
  // or nothing was open. Objects attached to the document lose it.
  bool Close();
  // Abandons the document: the target stays as it was.
  void Discard();
  bool IsOpen() const;

  void SetIndent(bool indent);
  // XML declaration; version null for the default "1.0", standalone null to leave it out.
  void StartDocument(const char* version, const char* encoding, const char* standalone);
  void StartElementNS(const char* prefix, const char* name, const char* namespaceUri);
  void StartElement(const char* name);
  // Closes the innermost open element.
  void EndElement();
  void Comment(const char* text);
  void WriteCDATA(const char* text);
  // length bytes from data + start as the open element's Base64 content.
  void Base64(const BYTE* data, int start, int length);

  // One attribute of the open element. A char is written as one character
  // (scale text; NUL as an empty value).
  void Attribute(const char* name, BYTE value);
  void Attribute(const char* name, char value);
  void Attribute(const char* name, int value);
  void Attribute(const char* name, DWORD value);
  void Attribute(const char* name, ULONGLONG value);
  // label "KW-UNICODE-1" for scale text, null for plain text; a null text is empty.
  void Attribute(const char* name, const char* text, const char* label);

  // A child element holding the one attribute, closed at once.
  void Attribute(const char* element, const char* name, BYTE value);
  void Attribute(const char* element, const char* name, char value);
  void Attribute(const char* element, const char* name, int value);
  void Attribute(const char* element, const char* name, DWORD value);
  void Attribute(const char* element, const char* name, ULONGLONG value);
  void Attribute(const char* element, const char* name, const char* text, const char* label);

  // Shares other's open document, so that this object writes into it too.
  void Attach(CXmlWriter& other);
  // Lets go of the document without closing it (the last holder abandons it).
  void Detach();
  _xmlTextWriter* GetHandle() const;

  // FileType text of a data-kind letter ("PLUData" for 'P'); empty when unknown.
  static const char* GetXmlFileType(char letter);
  // Language of the program's texts for the root header: the "Settings"
  // "Language" setting, "English" when unset.
  static std::string GetLanguageString();

  struct Document;

private:
  bool Start(std::shared_ptr<Document> doc);
  // Throws when no document is open; the attributes waiting go out first.
  _xmlTextWriter* Writer() const;
  static bool FlushAttributes(Document& doc);
  // The calls of a document kept as an image; null for one written as text.
  tzxml::XmlNodeLog* Log() const;
  // Throws for a call the document refuses.
  void Refused() const;
  // Writes the calls of a document that is no plain image as its text.
  static bool WriteAsText(const tzxml::XmlNodeLog& log, std::string& into);
  void WriteAttributeText(const char* name, std::string_view text);

  std::shared_ptr<Document> m_doc;
};
