// The two pages of the label form's property sheet: the view options
// (zoom, printer type) and the stationery the view and preview draw on.
// Both show and change the label document's settings only.
#pragma once
#include "controls/print/ViewPropertyPage.h"

class CLabelDoc;
class QButtonGroup;
class QLabel;
class QSlider;

class CLabelPage1 : public CViewPropertyPage {
  Q_OBJECT
public:
  enum { IDC_PREVIEW = 1142, IDC_MIDVIEW = 1143, IDC_FULLVIEW = 1144, IDC_Q_SERIES = 1655, IDC_Q2_SERIES = 1656 };

  CLabelPage1(CLabelDoc* doc, QWidget* parent = nullptr);
  ~CLabelPage1() override;

  // Shows the document's values, with the printer the scale type allows.
  void OnSetActive();
  static QString ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

Q_SIGNALS:
  // The drawing changed: the views redraw.
  void SettingsChanged();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ApplyScaleTypeRule();
  void OnZoom(int zoom);
  void OnPrinterType(int type);

  CLabelDoc* m_pDoc;
  QButtonGroup* m_zoom;
  QButtonGroup* m_printerType;
};

class CLabelPage2 : public CViewPropertyPage {
  Q_OBJECT
public:
  enum {
    IDC_LABEL_HEIGHT = 1330,
    IDC_LABEL_WIDTH = 1300,
    IDC_LEFT_MARGIN = 1638,
    IDC_STORENAME_HEIGHT = 1636,
    IDC_STORENAME_TEXT = 1639,
    IDC_LEFT_MARGIN_TEXT = 1286,
    IDC_LABEL_WIDTH_TEXT = 1644,
    IDC_LABEL_HEIGHT_TEXT = 1645,
  };

  CLabelPage2(CLabelDoc* doc, QWidget* parent = nullptr);
  ~CLabelPage2() override;

  void OnSetActive();
  // "%d.%01dmm" of a value in 0.1 mm.
  static QString ValueText(int value);
  static QString ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

Q_SIGNALS:
  void SettingsChanged();

protected:
  void showEvent(QShowEvent* event) override;

private:
  struct Stationery {
    QSlider* slider;
    QLabel* text;
    int* value;
  };
  void SetUpStorename();
  void OnSlider(const Stationery& control);

  CLabelDoc* m_pDoc;
  Stationery m_controls[4];
};
