/*
 * Answers queries from one shared content, null meaning no document.
 */
#include "platform/xml/XmlNodeImage.h"
#include "platform/xml/XmlNodeLog.h"

CXmlNodeImage::CXmlNodeImage() = default;
CXmlNodeImage::~CXmlNodeImage() = default;
CXmlNodeImage::CXmlNodeImage(CXmlNodeImage&&) noexcept = default;
CXmlNodeImage& CXmlNodeImage::operator=(CXmlNodeImage&&) noexcept = default;

bool CXmlNodeImage::HoldsNodes() const
{
  return m_content && m_content->holdsNodes;
}

const std::string& CXmlNodeImage::Text() const
{
  // Static, as the returned reference must outlive the call.
  static const std::string kNone;
  return m_content ? m_content->text : kNone;
}

void CXmlNodeImage::Clear()
{
  // A reader opened on the nodes still holds its share.
  m_content.reset();
}
