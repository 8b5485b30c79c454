// The keyboard tab's document. The key-layout editor comes later; until then
// the tab holds this document with its class, title and modified mark.
#pragma once
#include "controls/docview/Document.h"

class CKeyboardDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CKeyboardDoc)
public:
  CKeyboardDoc();
  ~CKeyboardDoc() override;

  BOOL OnNewDocument() override;
};
