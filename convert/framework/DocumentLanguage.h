// The language the XML documents of one conversion name: read from the
// settings when the first of them is written, and kept for the others.
#pragma once
#include "TZ418CNV_export.h"

#include <optional>
#include <string>

class TZ418CNV_EXPORT CDocumentLanguage {
public:
  const std::string& Get();

private:
  std::optional<std::string> m_text;
};
