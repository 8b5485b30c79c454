/*
 * Asks the XML writer for the language string once, on the first Get, and returns that stored text
 * on every later call.
 */
#include "convert/framework/DocumentLanguage.h"

#include "platform/xml/XmlWriter.h"

const std::string& CDocumentLanguage::Get()
{
  if (!m_text)
    m_text = CXmlWriter::GetLanguageString();
  return *m_text;
}
