// The label format editor's document. Only what the main frame needs for now: its
// class, title and modified mark; the editor fills it in later.
#pragma once
#include "app/gui/Document.h"

class CLabelDoc : public CDocument {
  TZ_DECLARE_DYNCREATE(CLabelDoc)
public:
  CLabelDoc();
  ~CLabelDoc() override;

  BOOL OnNewDocument() override;
};
