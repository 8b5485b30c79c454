#include "app/editors/KeyboardDoc.h"

#include "core/datafile/DataKindName.h"

TZ_IMPLEMENT_DYNCREATE(CKeyboardDoc, CDocument)

CKeyboardDoc::CKeyboardDoc() = default;

CKeyboardDoc::~CKeyboardDoc() = default;

BOOL CKeyboardDoc::OnNewDocument()
{
  SetTitle(GetDataKindName('G'));
  return CDocument::OnNewDocument();
}
