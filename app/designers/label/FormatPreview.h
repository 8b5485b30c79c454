// The label format preview: a format rendered by the label print engine with
// example contents, drawn at one of seven magnifications with the outline of
// the label stock. The right pane of the label frame shows the format being
// edited; a pane of the product frame shows the format of the current PLU
// record filled with that record's texts.
#pragma once
#include "app/designers/label/LabelPane.h"
#include "app/designers/label/LabelPrintEngine.h"
#include "controls/docview/View.h"
#include "platform/runtimeclass/RuntimeClass.h"
#include "platform/types/WinTypes.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class CDesignerFormat;
class CLabelDoc;
class CPLUItem;

class CFormatPreview : public QAbstractScrollArea, public CObject, public CView, public CLabelPane {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CFormatPreview)
public:
  // Scale in percent by magnification index; other documents show 70.
  static constexpr int kScales[] = {40, 50, 60, 70, 80, 90, 100};
  static constexpr int kMaxIndex = 6;
  static constexpr int kOtherScale = 70;
  // Where the image starts, in image dots before scaling.
  static constexpr int kLeftOffset = 20;
  static constexpr int kTopOffset = 60;
  static constexpr QRgb kOutlineColour = 0xFF00008B;
  static constexpr QRgb kWorkspaceColour = 0xFFABABAB;
  static constexpr QRgb kProblemColour = 0xFFB00000;
  // Commands, as the menus and buttons send them.
  static constexpr UINT ID_FILE_OPEN = 57601;
  static constexpr UINT ID_FILE_SAVE = 57603;
  static constexpr UINT ID_FILE_SAVE_TO = 33037;
  static constexpr UINT ID_CANCEL_EDIT = 33005;

  explicit CFormatPreview(QWidget* parent = nullptr);
  ~CFormatPreview() override;

  // The label document is found through the main window (the system
  // document, for its logos, at each render); the magnification of the
  // label document, else of the preview document, is used.
  void OnInitialUpdate() override;
  void OnLabelUpdate(QWidget* sender, LPARAM hint, const LabelUpdate& update) override;

  // What the preview needs of a document other than the label document
  // (the product document): its preview magnification index.
  void SetPreviewDocument(std::function<int&()> magnification) { m_previewMagnification = std::move(magnification); }
  void SetLabelDoc(CLabelDoc* document) { m_pLabelDoc = document; }

  // The preview belongs to the label document (the label frame).
  bool InLabelFrame() const;
  // -1 when the document keeps no magnification.
  int GetMagnificationIndex() const;
  int GetScale() const;

  // Example texts for the designer, or for a PLU record.
  void LoadExampleTexts(bool designer);
  const QStringList& GetExampleTexts() const { return m_exampleTexts; }
  const CDesignerFormat* GetFormat() const { return m_pFormat; }
  const CPLUItem* GetPluRecord() const { return m_pPluRecord.get(); }
  // The rendered image (printed dots black); null when none.
  const QImage& GetImage() const { return m_image; }
  // Why barcode fields of the image show crossed, one line each, as shown
  // under the image.
  const QStringList& GetProblemTexts() const { return m_problemTexts; }
  // The stock outline in image dots; empty without an image.
  QRect OutlineRect() const;
  // The scroll extent in window pixels: the scaled image and its margins,
  // and the problem lines under it.
  QSize ContentSize() const;

  // A command of the label document's menus; false when not handled here.
  bool OnCommand(UINT id);
  bool IsCommandEnabled(UINT id) const;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int* MagnificationIndex() const;
  // Each field at its field-order position into the engine; a usage beyond
  // the example texts throws std::invalid_argument.
  void RenderFormat(const CDesignerFormat& format);
  // The engine's image in place of the shown one, when it gives one.
  void MakeImage();
  // No image: the pane shows the empty stock.
  void ShowNoFormat();
  void ComputeDotSizes();
  void UpdateScrollSizes();
  void Zoom(int step, const QCursor& cursor);
  LRESULT OnResetEditor();

  // Where each rendered barcode field begins (left, upper edge), by its number.
  std::map<int, QPoint> m_barcodeCorners;
  QImage m_image;
  QStringList m_problemTexts;
  const CDesignerFormat* m_pFormat = nullptr;
  QStringList m_exampleTexts;
  CLabelDoc* m_pLabelDoc = nullptr;
  // A copy: the record a page previews lives only for its update.
  std::unique_ptr<CPLUItem> m_pPluRecord;
  std::function<int&()> m_previewMagnification;
  int m_marginDots = 0;
  int m_widthDots = 0;
  int m_heightDots = 0;
  QCursor m_hoverCursor;
  QCursor m_inCursor;
  QCursor m_outCursor;
  QSPrinterWrapper::PrintWrapper m_engine;
};
