// The system-data editor's document. Only what the main frame needs for now: its
// class, title and modified mark; the editor fills it in later.
#pragma once
#include "app/gui/Document.h"

class CSystemDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CSystemDoc)
public:
  CSystemDoc();
  ~CSystemDoc() override;

  BOOL OnNewDocument() override;
};
