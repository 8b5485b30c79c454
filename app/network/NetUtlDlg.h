// The network utilities page of the communications set-up sheet: pings a
// host a chosen number of times (0: until Stop) or traces the route to it,
// listing every line of the worker's output with a small status image while
// a red square runs between two computer icons.
//
// The ping worker's thread lives as long as the page; the page's destructor
// ends it, which the worker does within about a second whatever runs.
#pragma once
#include "platform/pages/PropertyPage.h"

#include <memory>
#include <string>

class CMRUComboBox;
class CPingAnimation;
class CPingThread;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class CNetUtlDlg : public CPropertyPage {
  Q_OBJECT
  TZ_DECLARE_DYNCREATE(CNetUtlDlg)
public:
  static constexpr UINT kTemplateId = 1055;
  static constexpr int kCountEditId = 1307;
  static constexpr int kHostComboId = 1481;
  static constexpr int kSpinId = 1483;
  static constexpr int kOutputListId = 1484;
  static constexpr int kPingId = 1485;
  static constexpr int kStopId = 1488;
  static constexpr int kClearId = 1489;
  static constexpr int kTraceRouteId = 1490;
  static constexpr int kResolveId = 1491;
  static constexpr int kLeftIconId = 1482;
  static constexpr int kRightIconId = 1480;

  static constexpr int kDefaultCount = 4;
  static constexpr int kMaxCount = 99;
  static constexpr int kTraceProbesPerHop = 3;
  static constexpr int kTraceMaxHops = 30;
  static constexpr int kTraceTimeoutMs = 30000;

  // The recent hosts are kept in the settings under this section and format.
  static constexpr const char* kHostSection = "Ping Host Entries";
  static constexpr const char* kHostValueFormat = "Host%d";

  CNetUtlDlg();
  ~CNetUtlDlg() override;

  BOOL OnInitDialog() override;

  void OnPing();
  void OnStop();
  void OnClear();
  void OnTraceRoute();
  // A line from the worker (image, text) and the worker's end (1 after a
  // ping that resolved its host).
  void OnOutputLine(int image, const std::string& text);
  void OnFinished(LPARAM result);
  // Idle (true) or busy: the host, the count, Ping and Trace Route follow
  // on, Stop the opposite.
  void EnableControls(bool on);

  bool IsBusy() const { return m_busy; }
  CPingThread& GetPingThread() { return *m_ping; }
  CMRUComboBox* GetHostCombo() const { return m_host; }
  QSpinBox* GetCountSpin() const { return m_count; }
  QTreeWidget* GetOutputList() const { return m_output; }
  CPingAnimation* GetAnimation() const { return m_animation; }

protected:
  bool event(QEvent* event) override;
  // Enter is swallowed in every control of the page, so it neither ends the
  // sheet nor starts anything.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPushButton* MakeButton(int id);
  void AppendSeparatorWhenNotEmpty();
  std::string HostText() const;

  std::unique_ptr<CPingThread> m_ping;
  CMRUComboBox* m_host = nullptr;
  QSpinBox* m_count = nullptr;
  QTreeWidget* m_output = nullptr;
  QCheckBox* m_resolve = nullptr;
  CPingAnimation* m_animation = nullptr;
  bool m_busy = false;
};
