// What the road's tests share: a started program whose frame carries the
// road, a script that answers the modal windows a command opens, the steps
// for the file dialogs and the generation choice, and a file manager that
// answers at once in place of the frame's.
#pragma once
#include "app/editors/product/ProductDoc.h"
#include "app/road/DataRoad.h"
#include "app/shell/MainFrame.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "core/widgets/SelectVerDlg.h"
#include "core/widgets/WtCnvDlg.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace roadtest {

using tztest::ModalScript;
using tztest::On;

inline ModalScript::Step ChooseFile(const std::string& path)
{
  return On<CFileSaveExtDlg>([path](CFileSaveExtDlg* dialog) {
    dialog->selectFile(QString::fromStdString(path));
    dialog->accept();
  });
}

inline ModalScript::Step Cancel()
{
  return [](QWidget* window) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog)
      return false;
    dialog->reject();
    return true;
  };
}

// The generation dialog set to a generation of the Q series.
inline ModalScript::Step ChooseVersion(int versionIndex)
{
  return On<CSelectVerDlg>([versionIndex](CSelectVerDlg* dialog) {
    auto* family = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_SCALE_TYPE));
    auto* version = dialog->findChild<QComboBox*>(CSelectVerDlg::ControlName(CSelectVerDlg::IDC_VERSION));
    family->setCurrentIndex(0);
    version->setCurrentIndex(versionIndex - GetFirstVersionIndex(0));
    dialog->accept();
  });
}

// The weight-unit question of a conversion between these generations, when
// it is asked.
inline void AddWeightStep(std::vector<ModalScript::Step>& steps, int from, int to)
{
  if (WeightNeedsConverting(from, to) || WeightNeedsConverting(to, from))
    steps.push_back(On<CWtCnvDlg>([](CWtCnvDlg* dialog) { dialog->accept(); }));
}

// A file manager that answers at once, recording how it was opened, in
// place of the frame's (which does not come back); it leaves with its scope
// even when an assertion ends the test early.
class AnsweringFileManager {
public:
  struct Call {
    bool send;
    int type;
    std::string fileName;
  };
  explicit AnsweringFileManager(int answer) : m_answer(answer)
  {
    SetFileManagerRunner(
      [this](bool send, int type, const std::string& fileName) {
        calls.push_back({send, type, fileName});
        return m_answer;
      },
      this);
  }
  ~AnsweringFileManager() { ClearFileManagerRunner(this); }
  AnsweringFileManager(const AnsweringFileManager&) = delete;
  AnsweringFileManager& operator=(const AnsweringFileManager&) = delete;

  std::vector<Call> calls;

private:
  int m_answer;
};

// A started program (manager level, no communications prompt) with its
// road, and a folder for the files.
class RoadTest : public tztest::ShellTest {
protected:
  void SetUp() override
  {
    tztest::ShellTest::SetUp();
    ASSERT_TRUE(m_files.isValid());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
  }
  void TearDown() override { StopProgram(); }

  // The program started (again) in this test's folders, with its frame,
  // road and product editor.
  void StartProgram()
  {
    m_app = std::make_unique<tztest::RecordingApp>(QStringList());
    Prepare(*m_app);
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
    m_road = CDataRoad::Of(m_frame);
    ASSERT_NE(m_road, nullptr);
    m_product = m_road->State().product;
    ASSERT_NE(m_product, nullptr);
  }
  void StopProgram()
  {
    if (m_app)
      m_app->ExitInstance();
    m_app.reset();
  }

  void Run(UINT id, std::vector<ModalScript::Step> steps) { tztest::RunCommand(m_frame, id, std::move(steps)); }

  // A message sent to the frame while script answers its windows.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam, std::vector<ModalScript::Step> steps = {})
  {
    ModalScript script(std::move(steps));
    LRESULT result = 0;
    EXPECT_TRUE(SendAppMessage(m_frame, message, wParam, lParam, &result));
    EXPECT_TRUE(script.Done()) << "message " << message << " did not open every window expected";
    EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
    return result;
  }

  std::string File(const char* name) const
  {
    return QString(m_files.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }

  int EditorVersion() const { return m_product->GetEditLimits().versionIndex; }

  // An edit as a page makes it.
  void Edit(ULONGLONG key, const std::string& text)
  {
    CPLUItem* record = m_product->GetRecord(key);
    ASSERT_NE(record, nullptr);
    record->SetText(1, text);
    record->SetModified(1);
    m_product->SetModifiedFlag(TRUE);
  }

  QTemporaryDir m_files;
  std::unique_ptr<tztest::RecordingApp> m_app;
  CMainFrame* m_frame = nullptr;
  CDataRoad* m_road = nullptr;
  CProductDoc* m_product = nullptr;
};

} // namespace roadtest
