// The program's end with edits that are not saved, for every editor: File >
// Exit and the window's close button ask about each modified editor (Yes, No,
// Cancel). Cancel keeps the program and the edits; Yes saves into the
// editor's own file, or one the user names, and a save that fails keeps the
// program open with the edits still marked; No lets them go. Edits are made
// in the windows, files are real files in a temporary folder and are read
// back.
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInput.h"
#include "app/editors/product/PLUFileList.h"
#include "app/editors/product/PLUListModel.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/TextEditor.h"
#include "app/editors/system/EmailDetails.h"
#include "app/editors/system/LogoEditor.h"
#include "app/editors/system/NutriDef.h"
#include "app/editors/system/NutriDefGrid.h"
#include "app/editors/system/SystemDoc.h"
#include "app/editors/system/SystemFormView.h"
#include "app/road/DataRoad.h"
#include "controls/grid/InPlaceEditBase.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "convert/plu/PluBucketRoads.h"
#include "core/datafile/DataKindName.h"
#include "core/text/AEdit.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "keyboard/designer/CreateKeyboardDlg.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardForm.h"
#include "platform/messages/AppMessages.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/app/editors/product/ProductTestSupport.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/editors/system/LogoTestSupport.h"
#include "tests/app/editors/system/SystemTestSupport.h"
#include "tests/app/shell/TryOutSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace exitquestion {

using tztest::ClickBarPage;
using tztest::On;
using tztest::Settle;

constexpr int kGeneration = gen::kP7700;

// One editor part as the question names it: how its data come into the
// editors (a file of the part, or new data typed with no file yet), the
// user's edit in the window, and what its saved file holds.
struct Part {
  char kind;
  bool fromFile;
  const char* fileName;
  // A file of the part at path.
  std::function<bool(const std::string& path)> write;
  // The edit, made in the part's window.
  std::function<void()> edit;
  // The file holds the edit.
  std::function<::testing::AssertionResult(const std::string& path)> holdsEdit;
};

// Answers the questions asked while it lives in turn, noting them; its last
// answer again once the list is used up.
class AnswersInTurn : public IUserPrompt {
public:
  explicit AnswersInTurn(std::vector<int> answers) : m_answers(std::move(answers)), m_previous(SetUserPrompt(this)) {}
  ~AnswersInTurn() override { SetUserPrompt(m_previous); }
  AnswersInTurn(const AnswersInTurn&) = delete;
  AnswersInTurn& operator=(const AnswersInTurn&) = delete;

  int ShowMessage(const std::string& text, const std::string&, unsigned) override
  {
    asked.push_back(text);
    const std::size_t turn = std::min(asked.size(), m_answers.size()) - 1;
    return m_answers[turn];
  }
  std::vector<std::string> asked;

private:
  std::vector<int> m_answers;
  IUserPrompt* m_previous;
};

class ExitQuestionTest : public tztest::ShownFrameTest {
protected:
  void BeforeStart() override
  {
    // The editors' generation: one with nutrient definitions and e-mail alerts.
    WriteProfileInt(CDataRoad::kSettingsSection, "Default Version", kGeneration - GetFirstQseriesVersionIndex());
  }
  void SetUp() override
  {
    ShownFrameTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_files.isValid());
    m_road = CDataRoad::Of(m_frame);
    ASSERT_NE(m_road, nullptr);
  }

  QString Folder(const char* name) const { return m_files.path() + QLatin1Char('/') + QLatin1String(name); }
  RoadFrame State() const { return m_road->State(); }

  // The window's close, while script answers the windows it opens.
  bool Close(std::vector<tztest::ModalScript::Step> steps = {})
  {
    tztest::ModalScript script(std::move(steps));
    const bool closed = m_frame->close();
    EXPECT_TRUE(script.Done()) << "the close did not open every window expected";
    EXPECT_TRUE(script.stray.isEmpty()) << script.stray.join(QLatin1Char(' ')).toStdString();
    return closed;
  }

  // The questions asked since from (an index into the messages).
  std::vector<std::string> QuestionsSince(std::size_t from) const
  {
    std::vector<std::string> asked;
    const auto calls = m_prompt.Calls();
    for (std::size_t n = from; n < calls.size(); ++n)
      if ((calls[n].flags & TZ_MB_TYPEMASK) == TZ_MB_YESNOCANCEL)
        asked.push_back(calls[n].text);
    return asked;
  }
  static std::string QuestionAbout(char kind)
  {
    return QString::fromStdString(GetLangString(3, "editorDataModified", 5693))
      .arg(QString::fromStdString(GetDataKindName(kind)))
      .toStdString();
  }

  bool IsModified(char kind) const
  {
    const RoadFrame state = State();
    switch (kind) {
    case 'P': return state.product->IsModified();
    case 'L': return state.system->IsPageModified(CSystemDoc::kLogoPage);
    case 'C': return state.system->IsPageModified(CSystemDoc::kNutrientPage);
    case 'E': return state.system->IsPageModified(CSystemDoc::kEmailPage);
    case 'F': return state.label->IsModified();
    default: return state.keyboard->IsModified();
    }
  }

  // ---- The edits -------------------------------------------------------------------

  CSystemFormView* SystemView() const { return State().system->GetSystemFormView(); }

  // The bread roll's description, typed on to on its text page.
  void EditProduct()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    auto* view = tztest::PaneOf<CProductFormView>(State().product);
    ASSERT_NE(view, nullptr);
    CPLUFileList* list = view->GetListPage();
    QTableView* rows = list->ListControl();
    const QModelIndex bread = rows->model()->index(list->Model()->RowOf(42), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(bread).center());
    ASSERT_EQ(State().product->GetCurrentKey(), 42u);
    auto* display = dynamic_cast<CTextEditor*>(view->GetGroup(CProductFormView::kTextPages).front());
    ASSERT_NE(display, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(view, display, 200));
    CAEdit* editor = display->Editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral(" buns"));
  }

  // The mail server's name typed over on the e-mail page.
  void EditEmail()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    CObject* page = SystemView()->GetEmailPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(SystemView(), page, 200));
    auto* server = dynamic_cast<QWidget*>(page)->findChild<QLineEdit*>(DialogControlName(CEmailDetails::IDC_SERVER));
    ASSERT_NE(server, nullptr);
    server->setFocus();
    server->selectAll();
    QTest::keyClicks(server, QStringLiteral("smtp.shop.test"));
  }

  // The description of nutrient 2 retyped in its cell.
  void EditNutrient()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    auto* page = dynamic_cast<CNutriDef*>(SystemView()->GetNutrientPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(SystemView(), page, 200));
    QWidget* editor = systemtest::OpenCellEditor(page->Grid(), 2, nutridef::kDescriptionColumn);
    ASSERT_NE(editor, nullptr) << "the cell opens its editor";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Total fat"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  // The first logo removed from the list, as the user agrees.
  void EditLogos()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    CLogoEditor* page = State().system->GetLogoPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickBarPage(SystemView(), page, 200));
    page->SelectOnly(0);
    page->OnLogoSelChanged();
    m_prompt.Answer(TZ_IDYES);
    page->findChild<QPushButton*>(DialogControlName(CLogoEditor::IDC_REMOVE))->click();
  }

  // A new label format 7, "Cheese", made on the label tab.
  void EditLabel()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(2));
    auto* form = tztest::PaneOf<CLabelInput>(State().label);
    ASSERT_NE(form, nullptr);
    auto* number = form->findChild<CIntegerEdit*>(CLabelInput::ControlName(CLabelInput::IDC_NUMBER));
    auto* description = form->findChild<QLineEdit*>(CLabelInput::ControlName(CLabelInput::IDC_DESCRIPTION));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(description, nullptr);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("7"));
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Cheese"));
    form->findChild<QPushButton*>(CLabelInput::ControlName(CLabelInput::IDC_CREATE))->click();
  }

  // A new keyboard, "Veg", from the keyboard tab's New.
  void EditKeyboard()
  {
    ASSERT_NO_FATAL_FAILURE(ClickTab(3));
    tztest::NewKeyboard(tztest::PaneOf<CKeyboardForm>(State().keyboard), QStringLiteral("Veg"));
  }

  std::vector<Part> Parts()
  {
    return {
      {'P', true, "shop.plu",
       [](const std::string& path) {
         return producttest::WritePluFile(path, kGeneration, producttest::SampleProducts());
       },
       [this] { EditProduct(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         const PLUBucket saved = producttest::ReadPluFile(path);
         if (!saved.count(42))
           return ::testing::AssertionFailure() << "no product 42";
         if (saved.at(42)->Text(0) != "Bread roll buns")
           return ::testing::AssertionFailure() << saved.at(42)->Text(0);
         return ::testing::AssertionSuccess();
       }},
      {'L', true, "shop.lgo",
       [this](const std::string& path) {
         std::vector<logotest::FileLogo> logos;
         for (int n = 0; n < 2; ++n) {
           const std::string bitmap = Folder("logo").toStdString() + std::to_string(n) + ".bmp";
           if (!logotest::WriteBitmap(bitmap, 64 + 8 * n, 24))
             return false;
           logos.push_back({"logo" + std::to_string(n) + ".bmp", static_cast<BYTE>(n), 0, logotest::ReadBytes(bitmap)});
         }
         return logotest::WriteLogoFile(path, kGeneration, logos);
       },
       [this] { EditLogos(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         const auto logos = logotest::ReadLogos(path);
         if (logos.size() != 1)
           return ::testing::AssertionFailure() << logos.size() << " logos";
         return ::testing::AssertionSuccess();
       }},
      {'C', true, "shop.nut",
       [](const std::string& path) {
         return systemtest::WriteNutrientFile(path, kGeneration, systemtest::SampleNutrients());
       },
       [this] { EditNutrient(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         const auto nutrients = systemtest::ReadNutrients(path);
         if (nutrients.size() <= 2 || std::string(nutrients[2].fixed.name) != "Total fat")
           return ::testing::AssertionFailure() << "nutrient 2 not changed";
         return ::testing::AssertionSuccess();
       }},
      {'E', true, "shop.eal",
       [](const std::string& path) { return emailtest::WriteAlertFile(path, kGeneration, emailtest::SampleSettings()); },
       [this] { EditEmail(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         const auto settings = emailtest::ReadAlertFile(path);
         if (!settings || std::string(settings->details.serverName) != "smtp.shop.test")
           return ::testing::AssertionFailure() << "the server is not the one typed";
         return ::testing::AssertionSuccess();
       }},
      {'F', false, "new.fmt", nullptr, [this] { EditLabel(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         CFileConvert loader(path, true);
         if (loader.Create("F") != 1)
           return ::testing::AssertionFailure() << "not a format file: " << loader.GetLastError();
         const FormatBucket* formats = GetFormatBucket(loader);
         if (!formats || !formats->count(7) || formats->at(7)->m_strDescription != "Cheese")
           return ::testing::AssertionFailure() << "format 7 is not there";
         return ::testing::AssertionSuccess();
       }},
      {'G', false, "new.kbd", nullptr, [this] { EditKeyboard(); },
       [](const std::string& path) -> ::testing::AssertionResult {
         QFile file(QString::fromStdString(path));
         if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains("Veg"))
           return ::testing::AssertionFailure() << "the keyboard is not in " << path;
         return ::testing::AssertionSuccess();
       }},
    };
  }

  // The file dialog of a save: the name typed in folder; with gone, the folder
  // is taken away just before the name is accepted, so the save fails.
  static tztest::ModalScript::Step SaveAs(const QString& path, bool gone)
  {
    return On<CFileSaveExtDlg>([path, gone](CFileSaveExtDlg* dialog) {
      tztest::TypeFileName(dialog, path);
      if (gone) {
        ASSERT_TRUE(QDir(QFileInfo(path).absolutePath()).removeRecursively());
      }
      dialog->accept();
    });
  }

  // The whole question for one part: Cancel, a failed save, a good save.
  void AskAbout(const Part& part)
  {
    SCOPED_TRACE(part.kind);
    const QString folder = Folder("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = QString(folder + QLatin1Char('/') + QLatin1String(part.fileName)).toStdString();
    if (part.fromFile) {
      ASSERT_TRUE(part.write(path));
      LRESULT loaded = 0;
      ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0, &loaded));
      ASSERT_FALSE(IsModified(part.kind));
    }
    ASSERT_NO_FATAL_FAILURE(part.edit());
    ASSERT_TRUE(IsModified(part.kind)) << "the edit marks the part";
    EXPECT_EQ(State().countModifiedDocs(), 1);
    const QByteArray before = [&] {
      QFile file(QString::fromStdString(path));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Cancel: the program stays, and so do the edits; nothing is written.
    std::size_t asked = m_prompt.Calls().size();
    m_prompt.Answer(TZ_IDCANCEL);
    EXPECT_FALSE(Close());
    EXPECT_EQ(QuestionsSince(asked), std::vector<std::string>{QuestionAbout(part.kind)});
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(IsModified(part.kind));
    EXPECT_TRUE(m_frame->m_backupTimer.IsTicking()) << "the backup tick goes on";

    // Yes, and the save fails (the file's folder went away): the program
    // stays, the edits stay marked, and the user was told.
    const QString away = Folder("away");
    asked = m_prompt.Calls().size();
    m_prompt.Answer(TZ_IDYES);
    if (part.fromFile) {
      ASSERT_TRUE(QDir().rename(folder, away));
      EXPECT_FALSE(Close());
      ASSERT_TRUE(QDir().rename(away, folder));
    } else {
      EXPECT_FALSE(Close({SaveAs(QString::fromStdString(path), true)}));
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    EXPECT_EQ(QuestionsSince(asked).size(), 1u);
    EXPECT_GT(m_prompt.Calls().size(), asked + 1) << "the failed save was told";
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(IsModified(part.kind));

    // Yes, and the save goes: the program ends, the file holds the edit.
    std::vector<tztest::ModalScript::Step> steps;
    if (!part.fromFile)
      steps.push_back(SaveAs(QString::fromStdString(path), false));
    EXPECT_TRUE(Close(std::move(steps))) << testing::PrintToString(Messages());
    EXPECT_FALSE(IsModified(part.kind));
    EXPECT_TRUE(part.holdsEdit(path));
    if (part.fromFile) {
      EXPECT_NE(before, QByteArray()) << "the file was there before";
    }
  }

  QTemporaryDir m_files;
  CDataRoad* m_road = nullptr;
};

class EveryPart : public ExitQuestionTest, public ::testing::WithParamInterface<char> {
protected:
  Part ThePart()
  {
    for (Part& part : Parts())
      if (part.kind == GetParam())
        return part;
    return {};
  }
};

TEST_P(EveryPart, CancelKeepsTheProgramAFailedSaveKeepsItAndASaveEndsIt)
{
  AskAbout(ThePart());
}

INSTANTIATE_TEST_SUITE_P(ExitQuestion, EveryPart, ::testing::Values('P', 'L', 'C', 'E', 'F', 'G'),
                         [](const ::testing::TestParamInfo<char>& info) { return std::string(1, info.param); });

TEST_F(ExitQuestionTest, NothingModifiedEndsWithoutAQuestion)
{
  EXPECT_TRUE(Close());
  EXPECT_TRUE(QuestionsSince(0).empty()) << testing::PrintToString(Messages());
}

TEST_F(ExitQuestionTest, EachModifiedEditorIsAskedAboutAndNoLetsItsEditsGo)
{
  // Two editors hold edits: the question names each in turn.
  const std::string plu = Folder("shop.plu").toStdString();
  ASSERT_TRUE(producttest::WritePluFile(plu, kGeneration, producttest::SampleProducts()));
  LRESULT loaded = 0;
  ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(plu.c_str()), 0, &loaded));
  ASSERT_NO_FATAL_FAILURE(EditProduct());
  ASSERT_NO_FATAL_FAILURE(EditLabel());
  ASSERT_EQ(State().countModifiedDocs(), 2);
  const QByteArray before = [&] {
    QFile file(QString::fromStdString(plu));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  const std::vector<std::string> both = {QuestionAbout('P'), QuestionAbout('F')};

  // No to the products, Cancel to the formats: the program stays, with both.
  {
    AnswersInTurn answers({TZ_IDNO, TZ_IDCANCEL});
    EXPECT_FALSE(Close());
    EXPECT_EQ(answers.asked, both);
  }
  EXPECT_TRUE(m_frame->isVisible());
  EXPECT_EQ(State().countModifiedDocs(), 2);

  // File > Exit, No to both: the program ends and nothing is written.
  {
    AnswersInTurn answers({TZ_IDNO, TZ_IDNO});
    tztest::RunCommand(m_frame, CMainFrame::ID_APP_EXIT, {});
    EXPECT_EQ(answers.asked, both);
  }
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return !m_frame->isVisible(); }));
  QFile file(QString::fromStdString(plu));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "No writes nothing";
}

TEST_F(ExitQuestionTest, WithADataFileOpenOneQuestionSavesEveryEditorIntoIt)
{
  // The editors came from one system data file: the question is about it.
  const QString folder = Folder("data");
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string plu = Folder("shop.plu").toStdString();
  const std::string sis = QString(folder + QStringLiteral("/shop.sis")).toStdString();
  ASSERT_TRUE(producttest::WritePluFile(plu, kGeneration, producttest::SampleProducts()));
  LRESULT loaded = 0;
  ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(plu.c_str()), 0, &loaded));
  const EDIT_LIMITS limits = State().product->GetEditLimits();
  ASSERT_EQ(m_road->SaveSystemFile(sis, limits.versionIndex, limits.scaleType, false), 0);
  ASSERT_TRUE(SendAppMessage(m_frame, WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0, &loaded));
  ASSERT_EQ(m_frame->m_strDataFile, sis);
  ASSERT_NO_FATAL_FAILURE(EditProduct());
  const std::vector<std::string> question = {GetLangString(3, "dataModified", 5573)};
  const auto savedText = [&sis] {
    CFileConvert convert(sis, true);
    PLUBucket records;
    if (convert.Create("S") == 1)
      FillPLUEditBucket(convert, records);
    return records.count(42) ? std::string(records.at(42)->Text(0)) : std::string("(no product 42)");
  };

  // Cancel: the program stays with the edit.
  std::size_t asked = m_prompt.Calls().size();
  m_prompt.Answer(TZ_IDCANCEL);
  EXPECT_FALSE(Close());
  EXPECT_EQ(QuestionsSince(asked), question);
  EXPECT_TRUE(m_frame->isVisible());
  EXPECT_TRUE(IsModified('P'));

  // Yes, and the data file's folder has gone: told, and the program stays.
  asked = m_prompt.Calls().size();
  m_prompt.Answer(TZ_IDYES);
  ASSERT_TRUE(QDir().rename(folder, Folder("away")));
  EXPECT_FALSE(Close());
  ASSERT_TRUE(QDir().rename(Folder("away"), folder));
  EXPECT_EQ(QuestionsSince(asked), question);
  EXPECT_GT(m_prompt.Calls().size(), asked + 1) << "the failed save was told";
  EXPECT_TRUE(m_frame->isVisible());
  EXPECT_TRUE(IsModified('P'));
  EXPECT_EQ(savedText(), "Bread roll");

  // Yes: the program ends, and the data file holds the edit.
  EXPECT_TRUE(Close()) << testing::PrintToString(Messages());
  EXPECT_FALSE(IsModified('P'));
  EXPECT_EQ(savedText(), "Bread roll buns");
}

TEST_F(ExitQuestionTest, NewAsksTheSameWayAndCancelKeepsTheEdits)
{
  ASSERT_NO_FATAL_FAILURE(EditKeyboard());
  const std::size_t asked = m_prompt.Calls().size();
  m_prompt.Answer(TZ_IDCANCEL);
  tztest::RunCommand(m_frame, CMainFrame::ID_NEW_SESSION, {});
  EXPECT_EQ(QuestionsSince(asked), std::vector<std::string>{QuestionAbout('G')});
  EXPECT_TRUE(State().keyboard->IsModified());
  EXPECT_EQ(State().keyboard->GetKeyboards().size(), 1u) << "the new keyboard is still there";
}

} // namespace exitquestion
