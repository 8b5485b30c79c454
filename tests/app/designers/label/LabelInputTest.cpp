// The label form driven offscreen on a label document loaded from a real
// label-format file in a temporary folder: the format list and its
// commands, the selected field's properties, and the formats saved back to
// disk and read again.
#include "keyboard/filemanager/FileManagerKinds.h"
#include "keyboard/filemanager/FileManagerRoute.h"
#include "app/designers/label/LabelInput.h"
#include "app/designers/label/DragListCombo.h"
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/DrawTool.h"
#include "app/designers/label/FieldUsage.h"
#include "app/designers/label/LabelDoc.h"
#include "app/designers/label/LabelInputRules.h"
#include "app/gui/ChildTabWnd.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/label/LabelBucketRoads.h"
#include "core/app/AppCore.h"
#include "core/widgets/FileSaveExtDlg.h"
#include "platform/messages/AppMessage.h"
#include "tests/app/designers/label/FakeToolHost.h"
#include "tests/app/designers/label/LabelTestSupport.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <tuple>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace labelinputtest {

using labeltest::FakeToolHost;
using labeltest::Field;

std::unique_ptr<CLabel> MakeLabel(BYTE number, const std::string& description, const std::vector<CField>& fields = {})
{
  auto label = std::make_unique<CLabel>();
  label->m_nNumber = number;
  label->m_strDescription = description;
  label->SetLabelRect(static_cast<LONG>(kLabelWidth), CLabel::MaxLabelLength());
  label->m_Fields = fields;
  return label;
}

// The labels of a file as the converter reads them: number to description
// and used fields (usage, parameter, rotation, font, xLeft, yBottom, xRight, yTop).
struct FileField {
  int usage, parameter, rotation, font;
  long left, bottom, right, top;
  friend bool operator==(const FileField&, const FileField&) = default;
};
struct FileFormat {
  std::string description;
  std::vector<FileField> fields;
};
std::map<int, FileFormat> ReadFile(const std::string& path)
{
  std::map<int, FileFormat> formats;
  CFileConvert loader(path, true);
  loader.SuppressDialogs(1);
  EXPECT_EQ(loader.Create("F"), 1) << path << " error " << loader.GetLastError();
  if (FormatBucket* bucket = GetFormatBucket(loader))
    for (const auto& [number, label] : *bucket) {
      FileFormat& format = formats[number];
      format.description = label->m_strDescription;
      for (const CField& f : label->m_Fields)
        if (f.m_nUsage != 0)
          format.fields.push_back({f.m_nUsage, f.m_nParameter, f.m_nRotation, f.m_nFont, f.m_rcField.left,
                                   f.m_rcField.top, f.m_rcField.right, f.m_rcField.bottom});
    }
  return formats;
}

class LabelInputTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    CDrawTool::ResetState();
    ASSERT_TRUE(m_dir.isValid());
  }

  void TearDown() override
  {
    // The form goes before the document it shows.
    m_parent.reset();
    if (m_doc)
      m_doc->SetToolHost(nullptr);
    m_host.reset();
    m_doc.reset();
    CDrawTool::ResetState();
  }

  std::string File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }

  // A label-format file of the labels, loaded into a new document that the
  // form (and a fake drawing view) shows; the first format is selected.
  void Open(std::vector<std::unique_ptr<CLabel>> labels, int generation = gen::kP7000)
  {
    m_path = File("labels.fmt");
    FormatBucket bucket;
    for (auto& label : labels)
      bucket[label->m_nNumber] = std::move(label);
    CFileConvert saver(std::string(), m_path, generation, 0, 'N');
    saver.SuppressDialogs(1);
    saver.DisableBackups();
    ASSERT_EQ(Create(saver, bucket, generation, 0), 1) << "error " << saver.GetLastError();

    m_doc = std::make_unique<CLabelDoc>();
    m_host = std::make_unique<FakeToolHost>(m_doc.get());
    m_doc->SetToolHost(m_host.get());
    m_parent = std::make_unique<QWidget>();
    CCreateContext context;
    context.m_pNewViewClass = TZ_RUNTIME_CLASS(CLabelInput);
    context.m_pCurrentDoc = m_doc.get();
    m_form = dynamic_cast<CLabelInput*>(CChildTabWnd::CreateView(&context, m_parent.get()));
    ASSERT_NE(m_form, nullptr);
    m_form->OnInitialUpdate();

    CFileConvert loader(m_path, true);
    loader.SuppressDialogs(1);
    ASSERT_EQ(loader.Create("F"), 1) << "error " << loader.GetLastError();
    // The document tells the form, which lists the formats.
    ASSERT_EQ(m_doc->LoadFromConverter(loader, FALSE, FALSE), 1);
    ASSERT_EQ(List()->count(), static_cast<int>(m_doc->Formats().size()));
  }
  void OpenNumbers(std::initializer_list<BYTE> numbers)
  {
    std::vector<std::unique_ptr<CLabel>> labels;
    for (const BYTE number : numbers)
      labels.push_back(MakeLabel(number, "Format " + std::to_string(number)));
    Open(std::move(labels));
  }

  template <class T>
  T* Control(int id) const
  {
    T* control = m_form->findChild<T*>(CLabelInput::ControlName(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  QListWidget* List() const { return Control<QListWidget>(CLabelInput::IDC_FORMAT_LIST); }
  CIntegerEdit* Edit(int id) const { return Control<CIntegerEdit>(id); }
  QComboBox* Combo(int id) const { return Control<QComboBox>(id); }
  void Click(int id) const { Control<QPushButton>(id)->click(); }
  // The user picks the entry of the combo.
  static void Choose(QComboBox* combo, int index)
  {
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }
  static std::vector<int> ItemData(const QComboBox* combo)
  {
    std::vector<int> data;
    for (int i = 0; i < combo->count(); ++i)
      data.push_back(combo->itemData(i).toInt());
    return data;
  }
  std::vector<int> ListedNumbers() const
  {
    std::vector<int> numbers;
    for (int row = 0; row < List()->count(); ++row)
      numbers.push_back(List()->item(row)->data(Qt::UserRole).toInt());
    return numbers;
  }
  std::vector<DWORD> Numbers() const
  {
    std::vector<DWORD> numbers;
    for (const auto& [number, format] : m_doc->Formats())
      numbers.push_back(number);
    return numbers;
  }

  // A field added to the current format and made the view's one selection;
  // the form hears of it as the view tells it.
  CDrawRect* SelectNewField(BYTE usage, const CRect& position, BYTE parameter = 0)
  {
    auto object = std::make_unique<CDrawRect>(position, BYTE{'D'});
    object->SetUsage(usage);
    object->m_position = position;
    object->m_field.m_nParameter = parameter;
    CDrawRect* added = m_doc->AddObject(std::move(object));
    EXPECT_NE(added, nullptr);
    m_host->Select(added, false);
    m_doc->UpdateAllViews(nullptr, labelhint::kObjects);
    return added;
  }

  QTemporaryDir m_dir;
  std::string m_path;
  std::unique_ptr<CLabelDoc> m_doc;
  std::unique_ptr<FakeToolHost> m_host;
  std::unique_ptr<QWidget> m_parent;
  CLabelInput* m_form = nullptr;
};

// ---- The format list ------------------------------------------------------------------

TEST_F(LabelInputTest, FormatsWithoutADescriptionAreListedByKindAndNumber)
{
  std::vector<std::unique_ptr<CLabel>> labels;
  labels.push_back(MakeLabel(7, ""));
  labels.push_back(MakeLabel(9, "Deli"));
  labels.push_back(MakeLabel(100, ""));
  ASSERT_NO_FATAL_FAILURE(Open(std::move(labels)));
  ASSERT_EQ(List()->count(), 3);
  EXPECT_EQ(List()->item(0)->text().toStdString(), GetLangString(4, "thisisLabelFormat", 6006) + " 07");
  EXPECT_EQ(List()->item(1)->text().toStdString(), "Deli");
  EXPECT_EQ(List()->item(2)->text().toStdString(), GetLangString(4, "thisIsNutri", 6067) + " 100");
  // Only a typed description renames a format: showing the made-up text does not.
  EXPECT_EQ(m_doc->FindFormat(7)->m_strDescription, "");
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(LabelInputTest, SelectingAnEntryMakesItsFormatCurrent)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(1));
  List()->setCurrentRow(2);
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(5));
  EXPECT_EQ(m_form->GetNumber(), 5);
  EXPECT_EQ(Edit(CLabelInput::IDC_NUMBER)->GetValue(), 5);
  EXPECT_EQ(Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->text(), QStringLiteral("Format 5"));
  EXPECT_GT(Combo(CLabelInput::IDC_USAGE)->count(), 0) << "the usages of an ordinary format";
}

TEST_F(LabelInputTest, TypingADescriptionRenamesTheSelectedFormat)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  auto* description = Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION);
  description->setText(QStringLiteral("Bakery"));
  Q_EMIT description->textEdited(description->text());
  EXPECT_EQ(m_doc->FindFormat(1)->m_strDescription, "Bakery");
  EXPECT_EQ(List()->item(0)->text(), QStringLiteral("Bakery"));
  EXPECT_TRUE(m_doc->IsModified());

  // With another number in the number edit the text is for a new format.
  Edit(CLabelInput::IDC_NUMBER)->SetValue(9, FALSE);
  description->setText(QStringLiteral("Fish"));
  Q_EMIT description->textEdited(description->text());
  EXPECT_EQ(m_doc->FindFormat(1)->m_strDescription, "Bakery");
}

// ---- Create ---------------------------------------------------------------------------------

TEST_F(LabelInputTest, CreateWithTheSelectedFormatsNumberDoesNothing)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  tztest::RecordingPrompt prompt;
  Edit(CLabelInput::IDC_NUMBER)->SetValue(1, FALSE);
  Click(CLabelInput::IDC_CREATE);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 2}));
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(LabelInputTest, CreateWithAFreeNumberAddsTheFormatAndSelectsIt)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  Edit(CLabelInput::IDC_NUMBER)->SetValue(7, FALSE);
  Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->setText(QStringLiteral("Cheese"));
  Click(CLabelInput::IDC_CREATE);
  EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 2, 7}));
  ASSERT_NE(m_doc->FindFormat(7), nullptr);
  EXPECT_EQ(m_doc->FindFormat(7)->m_strDescription, "Cheese");
  EXPECT_EQ(ListedNumbers(), (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(List()->selectedItems().size(), 1);
  EXPECT_EQ(List()->currentRow(), 2);
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(7));
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LabelInputTest, CreateOverAnExistingNumberMovesTheSelectedFormatThereWhenAgreed)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  {
    tztest::RecordingPrompt prompt; // No is preselected
    Edit(CLabelInput::IDC_NUMBER)->SetValue(2, FALSE);
    Click(CLabelInput::IDC_CREATE);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "formatExists", 5531));
    EXPECT_EQ(m_doc->FindFormat(2)->m_strDescription, "Format 2");
  }
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  List()->setCurrentRow(0);
  Edit(CLabelInput::IDC_NUMBER)->SetValue(2, FALSE);
  Click(CLabelInput::IDC_CREATE);
  EXPECT_EQ(Numbers(), (std::vector<DWORD>{2}));
  EXPECT_EQ(m_doc->FindFormat(2)->m_strDescription, "Format 1");
  EXPECT_EQ(m_doc->FindFormat(2)->m_nNumber, 2);
  EXPECT_EQ(ListedNumbers(), (std::vector<int>{2}));
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(2));
}

TEST_F(LabelInputTest, AHundredAndFifthFormatIsRefused)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  // 104 formats, number 0 free: nutrition formats fill the rest.
  for (int number = 110; number < 110 + labelform::kMaxFormats - 1; ++number) {
    auto format = std::make_unique<CDesignerFormat>(m_doc->GetLimits(), m_doc.get());
    format->m_nNumber = static_cast<BYTE>(number);
    m_doc->StoreFormat(std::move(format));
  }
  m_form->SyncWithDocument();
  ASSERT_EQ(List()->count(), labelform::kMaxFormats);
  tztest::RecordingPrompt prompt;
  Edit(CLabelInput::IDC_NUMBER)->SetValue(0, FALSE);
  Click(CLabelInput::IDC_CREATE);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "maxFormat", 5532));
  EXPECT_EQ(m_doc->FindFormat(0), nullptr);
  EXPECT_EQ(static_cast<int>(m_doc->Formats().size()), labelform::kMaxFormats);
}

// ---- Delete ------------------------------------------------------------------------------------

TEST_F(LabelInputTest, DeletingTheSelectedFormatsAsksFirst)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  List()->item(0)->setSelected(true);
  List()->item(2)->setSelected(true);
  {
    tztest::RecordingPrompt prompt; // No is preselected
    Click(CLabelInput::IDC_DELETE);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, GetLangString(4, "areYouSure", 6001));
    EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 2, 5}));
  }
  List()->clearSelection();
  List()->item(0)->setSelected(true);
  List()->item(2)->setSelected(true);
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  Click(CLabelInput::IDC_DELETE);
  EXPECT_EQ(Numbers(), (std::vector<DWORD>{2}));
  EXPECT_EQ(ListedNumbers(), (std::vector<int>{2}));
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(2));
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(LabelInputTest, DeletingEveryFormatEmptiesTheFormAndLeavesAnEmptySetToSave)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  SelectNewField(labelusage::kText1, CRect(10, 100, 200, 150));
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  List()->selectAll();
  Click(CLabelInput::IDC_DELETE);
  EXPECT_TRUE(m_doc->Formats().empty());
  EXPECT_EQ(m_doc->GetCurFormat(), nullptr);
  EXPECT_TRUE(m_host->Selection().empty());
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(m_form->GetNumber(), 0);
  EXPECT_EQ(m_form->GetDescription(), "");
  EXPECT_EQ(Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->text(), QString());
  EXPECT_EQ(Combo(CLabelInput::IDC_USAGE)->count(), 0);
  EXPECT_EQ(Combo(CLabelInput::IDC_REFERENCE)->count(), 0);
  EXPECT_TRUE(Edit(CLabelInput::IDC_LEFT)->text().isEmpty());

  // The empty set is still to be saved, and is.
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_TRUE(m_form->IsCommandEnabled(CLabelInput::ID_FILE_SAVE));
  EXPECT_TRUE(m_form->OnCommand(CLabelInput::ID_FILE_SAVE));
  EXPECT_EQ(prompt.Calls().size(), 1u) << "only the question before deleting";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(ReadFile(m_path).empty());
  EXPECT_FALSE(m_form->IsCommandEnabled(CLabelInput::ID_FILE_SAVE)) << "nothing left to save";
}

// ---- The selected field ---------------------------------------------------------------------------

TEST_F(LabelInputTest, TheBlankRotationStoresTheFieldsLastTurn)
{
  struct Case {
    BYTE usage;
    int stored;
  };
  const Case cases[] = {{labelusage::kText1, 3}, {labelusage::kLogo, 2}};
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.usage));
    CDrawRect* object = SelectNewField(c.usage, CRect(10, 100, 200, 150));
    QComboBox* rotation = Combo(CLabelInput::IDC_ROTATION);
    ASSERT_EQ(rotation->itemData(rotation->count() - 1).toInt(), labelform::kBlankRotation);
    Choose(rotation, rotation->count() - 1);
    EXPECT_EQ(object->m_field.m_nRotation, c.stored);
    EXPECT_EQ(rotation->currentData().toInt(), c.stored) << "the stored turn is shown";
    EXPECT_NE(m_doc->GetCurFormat()->m_changed, 0);
  }
}

TEST_F(LabelInputTest, TheRotationListOfAFieldFollowsItsUsage)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  SelectNewField(labelusage::kLogo, CRect(10, 100, 200, 150));
  EXPECT_EQ(ItemData(Combo(CLabelInput::IDC_ROTATION)), (std::vector<int>{0, 2, -1}));
  EXPECT_EQ(Combo(CLabelInput::IDC_ROTATION)->itemText(1), QString::fromUtf8("180\xC2\xB0"));
  SelectNewField(labelusage::kText1, CRect(10, 200, 200, 250));
  EXPECT_EQ(ItemData(Combo(CLabelInput::IDC_ROTATION)), (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST_F(LabelInputTest, TheFontListEndsAtXAndKeepsIt)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  CDrawRect* object = SelectNewField(labelusage::kText1, CRect(10, 100, 200, 150));
  QComboBox* font = Combo(CLabelInput::IDC_FONT);
  ASSERT_EQ(font->count(), 34);
  EXPECT_EQ(font->itemText(font->count() - 1), QStringLiteral("X"));
  Choose(font, font->count() - 1);
  EXPECT_EQ(object->m_field.m_nFont, 'X');
  Choose(font, 5);
  EXPECT_EQ(object->m_field.m_nFont, '5');
  // Shown again as the font it has.
  object->m_field.m_nFont = 'X';
  m_doc->UpdateAllViews(nullptr, labelhint::kObjects);
  EXPECT_EQ(font->currentText(), QStringLiteral("X"));
}

TEST_F(LabelInputTest, ABarcodeSwitchedToAReferenceGetsBarcodeFormatOne)
{
  // From this generation barcodes offer "PLU defined" and "reference".
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  const labelform::FormLimits& limits = m_form->Limits();
  ASSERT_EQ(limits.barcodeRefClass, 2);
  CDrawRect* object = SelectNewField(kUsageBarcode, CRect(10, 100, 300, 200), 0);
  QComboBox* reference = Combo(CLabelInput::IDC_REFERENCE);
  CIntegerEdit* parameter = Edit(CLabelInput::IDC_PARAMETER);
  ASSERT_EQ(ItemData(reference), (std::vector<int>{labelform::kKindPluDefined, labelform::kKindReference}));
  EXPECT_EQ(reference->currentData().toInt(), labelform::kKindPluDefined);
  EXPECT_FALSE(parameter->isEnabled());

  Choose(reference, 1);
  EXPECT_EQ(object->m_field.m_nParameter, 1);
  EXPECT_TRUE(parameter->isEnabled());
  EXPECT_EQ(parameter->Model().Minimum(), 1);
  EXPECT_EQ(parameter->Model().Maximum(), limits.maxBarcodeFormat);
  EXPECT_EQ(parameter->GetValue(), 1);
  EXPECT_NE(m_doc->GetCurFormat()->m_changed, 0);

  // Back to the PLU's own barcode: parameter 0.
  Choose(reference, 0);
  EXPECT_EQ(object->m_field.m_nParameter, 0);
  EXPECT_FALSE(parameter->isEnabled());
}

TEST_F(LabelInputTest, AReferenceParameterIsTypedWithinItsRange)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  CDrawRect* object = SelectNewField(kUsageBarcode, CRect(10, 100, 300, 200), 3);
  CIntegerEdit* parameter = Edit(CLabelInput::IDC_PARAMETER);
  EXPECT_EQ(Combo(CLabelInput::IDC_REFERENCE)->currentData().toInt(), labelform::kKindReference);
  EXPECT_TRUE(parameter->isEnabled());
  EXPECT_EQ(parameter->GetValue(), 3);
  parameter->SetValue(5, FALSE);
  Q_EMIT parameter->enChange();
  EXPECT_EQ(object->m_field.m_nParameter, 5);
}

TEST_F(LabelInputTest, ChangingTheUsageOfTheSelectedFieldAsksFirst)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  CDrawRect* object = SelectNewField(labelusage::kText1, CRect(10, 100, 200, 150));
  QComboBox* usage = Combo(CLabelInput::IDC_USAGE);
  const int date = usage->findData(5);
  ASSERT_GE(date, 0);
  {
    tztest::RecordingPrompt prompt; // No is preselected
    Choose(usage, date);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, GetLangString(3, "changeFieldUsage", 5628));
    EXPECT_EQ(object->m_field.m_nUsage, labelusage::kText1);
  }
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  Choose(usage, date);
  EXPECT_EQ(object->m_field.m_nUsage, 5);
  EXPECT_EQ(CDrawTool::m_newFieldUsage, 5) << "and the next field drawn is a date too";
}

TEST_F(LabelInputTest, TheUsageListOffersWhatTheGenerationPrints)
{
  labelform::FormLimits limits;
  limits.text2Length = 0;
  limits.salesMessageCount = 1;
  std::vector<int> usages = labelform::UsageCodes(limits, false);
  EXPECT_EQ(usages.front(), 1);
  for (const int never : {2, 3, 12, 13, 15, 28, 73, 74})
    EXPECT_EQ(std::count(usages.begin(), usages.end(), never), 0) << never;
  limits.salesMessageCount = 2;
  limits.text3AltLength = 10;
  limits.flexibleNutrition = true;
  limits.pluTextCount = 4;
  usages = labelform::UsageCodes(limits, false);
  for (const int offered : {3, 15, 73, 74})
    EXPECT_EQ(std::count(usages.begin(), usages.end(), offered), 1) << offered;
  usages = labelform::UsageCodes(limits, true);
  EXPECT_EQ(usages.size(), 23u);
  EXPECT_EQ(usages.back(), labelusage::kLogo);
}

// ---- End to end ------------------------------------------------------------------------------------

TEST_F(LabelInputTest, AFormatCreatedWithAFieldIsSavedAndReadBack)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  Edit(CLabelInput::IDC_NUMBER)->SetValue(7, FALSE);
  Control<QLineEdit>(CLabelInput::IDC_DESCRIPTION)->setText(QStringLiteral("Cheese"));
  Click(CLabelInput::IDC_CREATE);
  ASSERT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(7));

  // The usage picked from the list; the tool draws the field.
  QComboBox* usage = Combo(CLabelInput::IDC_USAGE);
  const int text1 = usage->findData(labelusage::kText1);
  ASSERT_GE(text1, 0);
  Choose(usage, text1);
  EXPECT_EQ(CDrawTool::m_newFieldUsage, labelusage::kText1);
  CDrawTool* tool = CDrawTool::CurrentTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetShape(), CDrawRect::kRectangle);
  CDrawRect* object = tool->CreateDrawObj(m_host.get(), FakeToolHost::Window(50, 100), QSize(50, 50));
  ASSERT_NE(object, nullptr);
  m_host->Select(object, false);
  m_doc->UpdateAllViews(nullptr, labelhint::kObjects);

  // Placed with the edits and "+".
  Edit(CLabelInput::IDC_LEFT)->SetValue(100, FALSE);
  Edit(CLabelInput::IDC_BOTTOM)->SetValue(250, FALSE);
  Edit(CLabelInput::IDC_RIGHT)->SetValue(400, FALSE);
  Edit(CLabelInput::IDC_TOP)->SetValue(300, FALSE);
  Click(CLabelInput::IDC_APPLY_POSITION);
  EXPECT_EQ(object->m_position, CRect(100, 250, 400, 300));

  tztest::RecordingPrompt prompt;
  EXPECT_TRUE(m_form->OnCommand(CLabelInput::ID_FILE_SAVE));
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_FALSE(m_doc->IsModified());
  const std::map<int, FileFormat> file = ReadFile(m_path);
  ASSERT_EQ(file.size(), 3u);
  ASSERT_EQ(file.count(7), 1u);
  EXPECT_EQ(file.at(7).description, "Cheese");
  ASSERT_EQ(file.at(7).fields.size(), 1u);
  const FileField& field = file.at(7).fields[0];
  EXPECT_EQ(field.usage, labelusage::kText1);
  EXPECT_EQ(field.left, 100);
  EXPECT_EQ(field.bottom, 250);
  EXPECT_EQ(field.right, 400);
  EXPECT_EQ(field.top, 300);
}

TEST_F(LabelInputTest, APositionIsKeptInsideTheFormatAndOutOfTheStoreNameBand)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1}));
  CDrawRect* object = SelectNewField(labelusage::kText1, CRect(10, 100, 200, 150));
  const CRect extent = m_doc->GetCurFormat()->GetExtent();
  const CRect band = m_doc->StoreNameBand(extent, m_doc->GetCurFormat()->m_nRotation, false);
  ASSERT_NE(band.Height(), 0) << "the generation prints a store name";
  // A field typed over the band is pushed out of it, its size kept.
  const LONG height = 40;
  Edit(CLabelInput::IDC_LEFT)->SetValue(100, FALSE);
  Edit(CLabelInput::IDC_RIGHT)->SetValue(300, FALSE);
  Edit(CLabelInput::IDC_BOTTOM)->SetValue(std::min(band.top, band.bottom), FALSE);
  Edit(CLabelInput::IDC_TOP)->SetValue(std::min(band.top, band.bottom) + height, FALSE);
  Click(CLabelInput::IDC_APPLY_POSITION);
  CRect placed = object->m_position;
  placed.NormalizeRect();
  CRect inBand = band;
  inBand.NormalizeRect();
  // Pushed up to the band's upper edge (the edge line is shared).
  EXPECT_EQ(placed.top, inBand.bottom - 1) << "moved out of the band";
  EXPECT_EQ(placed.left, 100);
  EXPECT_EQ(placed.Height(), height);
  // The edits show where it went.
  EXPECT_EQ(Edit(CLabelInput::IDC_BOTTOM)->GetValue(), placed.top);
}

TEST_F(LabelInputTest, LoadDefaultsReplacesTheFormatsWithTheEnginesOnes)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  m_doc->SetModifiedFlag(TRUE);
  {
    tztest::RecordingPrompt prompt; // No is preselected
    Click(CLabelInput::IDC_LOAD_DEFAULTS);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(Numbers(), (std::vector<DWORD>{1, 2, 5}));
    EXPECT_EQ(m_doc->GetInName(), m_path);
  }
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDYES);
  Click(CLabelInput::IDC_LOAD_DEFAULTS);
  const int formats = m_doc->GetLimits().maxLabelFormat + 1;
  EXPECT_EQ(static_cast<int>(m_doc->Formats().size()), formats);
  EXPECT_EQ(List()->count(), formats);
  EXPECT_EQ(m_doc->GetCurFormat(), m_doc->FindFormat(0));
  EXPECT_EQ(m_form->GetNumber(), 0);
  EXPECT_EQ(m_doc->GetInName(), "") << "the defaults are no file's";
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(LabelInputTest, SaveToWritesTheListedFormatsElsewhereAndKeepsTheDocumentsFile)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  const std::string before = labeltest::ReadAll(m_path);
  const std::string other = File("copy.fmt");
  {
    tztest::RecordingPrompt prompt;
    tztest::ModalScript script({tztest::On<CFileSaveExtDlg>([other](CFileSaveExtDlg* dialog) {
      dialog->selectFile(QString::fromStdString(other));
      dialog->accept();
    })});
    Click(CLabelInput::IDC_SAVE_TO);
    EXPECT_TRUE(script.Done());
  }
  const std::map<int, FileFormat> copy = ReadFile(other);
  std::vector<int> numbers;
  for (const auto& [number, format] : copy)
    numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(copy.at(5).description, "Format 5");
  EXPECT_EQ(m_doc->GetInName(), m_path);
  EXPECT_EQ(labeltest::ReadAll(m_path), before);
}

TEST_F(LabelInputTest, LoadAndSaveToGoThroughTheFileManagerWhenThereIsOne)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2, 5}));
  const std::string before = labeltest::ReadAll(m_path);
  std::vector<std::tuple<bool, int, std::string>> opened;
  SetFileManagerRunner([&opened](bool send, int type, const std::string& name) {
    opened.emplace_back(send, type, name);
    return static_cast<int>(TZ_IDOK);
  });
  tztest::RecordingPrompt prompt;
  Click(CLabelInput::IDC_SAVE_TO);
  Click(CLabelInput::IDC_LOAD);
  SetFileManagerRunner(nullptr);
  const std::vector<std::tuple<bool, int, std::string>> expected = {{true, DATA_FORMATS, m_path},
                                                                    {false, DATA_FORMATS, ""}};
  EXPECT_EQ(opened, expected);
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(m_doc->GetInName(), m_path);
  EXPECT_EQ(labeltest::ReadAll(m_path), before) << "the file manager writes no file of the document's";
  EXPECT_EQ(List()->count(), 3);
}

TEST_F(LabelInputTest, TheShellsSaveFillsTheConvertersBucketAndItsResetEmptiesTheForm)
{
  ASSERT_NO_FATAL_FAILURE(OpenNumbers({1, 2}));
  SelectNewField(labelusage::kText1, CRect(10, 100, 200, 150));
  const std::string target = File("whole.fmt");
  CFileConvert convert(std::string(), target, gen::kP7000, 0, 'N');
  convert.SuppressDialogs(1);
  convert.DisableBackups();
  ASSERT_TRUE(convert.CreateFileType('F'));
  LRESULT result = 0;
  ASSERT_TRUE(SendAppMessage(m_form, WM_SAVE_DATA_FILE, reinterpret_cast<WPARAM>(&convert), 1, &result));
  EXPECT_EQ(result, 1);
  FormatBucket* bucket = GetFormatBucket(convert);
  ASSERT_NE(bucket, nullptr);
  ASSERT_EQ(bucket->size(), 2u);
  EXPECT_EQ(bucket->at(1)->m_strDescription, "Format 1");
  EXPECT_EQ(m_doc->FindFormat(1)->m_changed, 0) << "what went to the bucket is no longer a change";

  result = 0;
  ASSERT_TRUE(SendAppMessage(m_form, WM_RESET_EDITOR, 0, 0, &result));
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(m_doc->Formats().empty());
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(m_form->GetDescription(), "");
}

TEST_F(LabelInputTest, TheDraggedUsageCarriesItsTextAndCode)
{
  const daDList::Entry entry{QStringLiteral("Net weight"), 4};
  const QByteArray bytes = daDList::Encode(entry);
  ASSERT_EQ(bytes.size(), 264);
  EXPECT_EQ(bytes.left(11), QByteArray("Net weight\0", 11));
  const std::optional<daDList::Entry> back = daDList::Decode(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->text, entry.text);
  EXPECT_EQ(back->data, 4);
  // A text too long for its room still ends in a NUL, the code intact.
  const QByteArray longText = daDList::Encode({QString(300, QLatin1Char('a')), 21});
  EXPECT_EQ(longText[259], '\0');
  EXPECT_EQ(daDList::Decode(longText)->data, 21);
  EXPECT_FALSE(daDList::Decode(bytes.left(263)).has_value());
}

} // namespace labelinputtest
