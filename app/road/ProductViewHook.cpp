#include "app/road/ProductViewHook.h"

#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductSave.h"
#include "app/road/DataRoad.h"
#include "app/shell/AppMessages.h"
#include "convert/framework/FileConvert.h"

CProductViewHook::CProductViewHook(QObject* view, CProductDoc& document, CDataRoad& road)
  : QObject(view), m_document(document), m_road(road)
{
  setObjectName(QStringLiteral("ProductViewHook"));
  view->installEventFilter(this);
}

bool CProductViewHook::eventFilter(QObject* watched, QEvent* event)
{
  CAppMessageEvent* message = AsAppMessage(event);
  if (!message || watched != parent())
    return QObject::eventFilter(watched, event);
  switch (message->Message()) {
  case WM_SAVE_DATA_FILE:
    if (auto* convert = reinterpret_cast<CFileConvert*>(message->WParam())) {
      // A page that refuses its data keeps them out of the file.
      CProductSave save(m_document, nullptr);
      if (save.CommitPages())
        save.FillConverter(*convert);
    }
    message->SetResult(1);
    return true;
  case WM_SAVE_EDITOR:
    message->SetResult(m_road.OnFileSave());
    return true;
  case WM_RESET_EDITOR:
    m_document.ResetDocument();
    message->SetResult(1);
    return true;
  default:
    return QObject::eventFilter(watched, event);
  }
}
