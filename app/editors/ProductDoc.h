// The product (PLU) editor's document. Only what the main frame needs for now: its
// class, title and modified mark; the editor fills it in later.
#pragma once
#include "app/gui/Document.h"

class CProductDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CProductDoc)
public:
  CProductDoc();
  ~CProductDoc() override;

  BOOL OnNewDocument() override;
};
