// The XML exception's texts and thrower.
#include "platform/xml/XmlException.h"

// The texts are literals, so the returned pointer outlives the exception. A code without its own
// case gets the general text.
const char* CXmlException::what() const noexcept
{
  switch (m_nCode) {
  case kFileOpenFailed: return "XML file could not be opened";
  case kWriteFailed: return "XML file could not be written";
  case kNoFurtherNode: return "XML file has no further node";
  default: return "XML error";
  }
}

void AfxThrowXmlException(int code)
{
  throw CXmlException(code);
}
