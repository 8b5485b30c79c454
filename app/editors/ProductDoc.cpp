#include "app/editors/ProductDoc.h"

#include "core/datafile/DataKindName.h"

TZ_IMPLEMENT_DYNCREATE(CProductDoc, CDocument)

CProductDoc::CProductDoc() = default;

CProductDoc::~CProductDoc() = default;

BOOL CProductDoc::OnNewDocument()
{
  SetTitle(GetDataKindName('P'));
  return CDocument::OnNewDocument();
}
