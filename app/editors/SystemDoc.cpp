#include "app/editors/SystemDoc.h"

#include "core/datafile/DataKindName.h"

TZ_IMPLEMENT_DYNCREATE(CSystemDoc, CDocument)

CSystemDoc::CSystemDoc() = default;

CSystemDoc::~CSystemDoc() = default;

BOOL CSystemDoc::OnNewDocument()
{
  SetTitle(GetDataKindName('S'));
  return CDocument::OnNewDocument();
}
