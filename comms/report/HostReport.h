// The "Data Transfer Report": after a host transfer in which single tables
// failed, one row per failed table with its host command, result and advice.
// A thin view over CHostReportModel.
//
// The creator makes the dialog, sets the worker's result map and runs it
// modally; the caption, columns and rows are filled when it is first shown.
#pragma once
#include "TzComms_export.h"
#include "comms/report/HostReportModel.h"
#include "platform/types/WinTypes.h"

#include <QDialog>
#include <QFont>

class CHostReportList;
class CListCtrlEx;
class QPushButton;

class TZCOMMS_EXPORT CHostReport : public QDialog {
  Q_OBJECT
public:
  enum { IDD = 105 };
  // Control numbers; a control's objectName is ControlName(number).
  enum ControlId : int {
    IDOK = 1,
    IDC_REPORT_LIST = 1617,
  };
  static QString ControlName(int id);

  // The template's size in dialog units.
  static constexpr int kWidthDlu = 310;
  static constexpr int kHeightDlu = 147;
  // The list's font, as requested.
  static constexpr const char* kListFontFamily = "Tahoma";
  static constexpr int kListFontPoints = 9;

  // name: added to the caption; null or empty for none.
  explicit CHostReport(const char* name, QWidget* parent = nullptr);
  ~CHostReport() override;

  // Set before the dialog is shown; the map must outlive its showing.
  void SetResultMap(const CommsErrorMap* results) { m_model.SetResultMap(results); }
  const CHostReportModel& GetModel() const { return m_model; }
  CListCtrlEx* GetList() const;

  // Caption, list look, columns and rows; runs once (the first show calls
  // it). TRUE.
  BOOL OnInitDialog();

protected:
  void showEvent(QShowEvent* event) override;

private:
  CHostReportModel m_model;
  CHostReportList* m_list = nullptr;
  QPushButton* m_okButton = nullptr;
  QFont m_listFont;
  bool m_bInitialised = false;
};
