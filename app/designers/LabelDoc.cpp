#include "app/designers/LabelDoc.h"

#include "core/datafile/DataKindName.h"

TZ_IMPLEMENT_DYNCREATE(CLabelDoc, CDocument)

CLabelDoc::CLabelDoc() = default;

CLabelDoc::~CLabelDoc() = default;

BOOL CLabelDoc::OnNewDocument()
{
  SetTitle(GetDataKindName('F'));
  return CDocument::OnNewDocument();
}
