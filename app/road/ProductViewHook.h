// Stands in for the product view's answers to the road's messages until the
// view has its pages: WM_SAVE_DATA_FILE fills the converter with the
// product document's records, WM_SAVE_EDITOR is the editor's save request
// and WM_RESET_EDITOR empties the document.
#pragma once
#include <QObject>

class CDataRoad;
class CProductDoc;

class CProductViewHook : public QObject {
  Q_OBJECT
public:
  CProductViewHook(QObject* view, CProductDoc& document, CDataRoad& road);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  CProductDoc& m_document;
  CDataRoad& m_road;
};
