// An XML document kept in memory for a reader in the same process (a
// conversion pass between two generations): the writer keeps its calls and
// makes of them the nodes the reader would walk after parsing their text, so
// that neither the text nor its parse is made. Where the text would not give
// exactly those nodes back (a byte an attribute cannot carry, a name with a
// prefix, a document the parser refuses) the image holds the text instead,
// written by the same calls, and the reader parses it as it would the file.
#pragma once
#include "tz418L1_export.h"

#include <memory>
#include <string>

class TZ418L1_EXPORT CXmlNodeImage {
public:
  CXmlNodeImage();
  ~CXmlNodeImage();
  CXmlNodeImage(CXmlNodeImage&&) noexcept;
  CXmlNodeImage& operator=(CXmlNodeImage&&) noexcept;
  CXmlNodeImage(const CXmlNodeImage&) = delete;
  CXmlNodeImage& operator=(const CXmlNodeImage&) = delete;

  // Whether a whole document is held as nodes (false: as text, or none).
  bool HoldsNodes() const;
  // The document held as text; empty when it is held as nodes or not at all.
  const std::string& Text() const;
  void Clear();

  struct Content;

private:
  friend class CXmlWriter;
  friend class CXmlReader;
  std::shared_ptr<Content> m_content;
};
