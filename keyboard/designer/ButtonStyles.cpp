// The button style models and how they are applied.
#include "keyboard/designer/ButtonStyles.h"

#include "core/widgets/Color.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFileNames.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/settings/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kNumbersAssignment = 50;
constexpr BYTE kNoAssignment = 255;
constexpr const char* kSetupSection = "Keyboard Designer Setup";
constexpr const char* kStyleFileEntry = "Style File";

bool HasObjects(const CKeyButton& button) { return button.GetItemContainer()->GetSize() > 0; }

// A model stands alone: no group, no members but itself.
void Detach(CKeyButton& button)
{
  button.SetGroup(0);
  button.SetGroupFlags(0);
  button.GetGroupMembers().assign(1, &button);
}

} // namespace

CButtonStyles::CButtonStyles() = default;
CButtonStyles::~CButtonStyles() = default;

void CButtonStyles::AddClone(const CKeyButton& button)
{
  const int assignment = button.GetAssignType();
  if (assignment == 0 || FindStyle(assignment))
    return;
  std::unique_ptr<CDiagramEntity> clone = const_cast<CKeyButton&>(button).Clone();
  auto* model = dynamic_cast<CKeyButton*>(clone.get());
  if (!model)
    return;
  clone.release();
  Add(std::unique_ptr<CKeyButton>(model));
}

void CButtonStyles::Add(std::unique_ptr<CKeyButton> button)
{
  if (!button)
    return;
  const auto index = static_cast<std::size_t>(button->GetAssignType());
  if (index == 0 || FindStyle(static_cast<int>(index)))
    return;
  Detach(*button);
  if (m_models.size() <= index)
    m_models.resize(index + 1);
  m_models[index] = std::move(button);
}

CKeyButton* CButtonStyles::FindStyle(int assignment) const
{
  if (assignment <= 0 || assignment >= GetSize())
    return nullptr;
  return m_models[static_cast<std::size_t>(assignment)].get();
}

bool CButtonStyles::HasModels() const
{
  return std::any_of(m_models.begin() + std::min<std::size_t>(1, m_models.size()), m_models.end(),
                     [](const auto& model) { return model != nullptr; });
}

void CButtonStyles::RemoveAll() { m_models.clear(); }

void CButtonStyles::ConvertButtonToStyle(CKeyButton& button)
{
  button.SetCode(-1);
  button.SetValue(-1);
}

COLORREF CButtonStyles::GetNearestTextColour(const CKeyButton& button)
{
  return CColor(button.GetColour()).GetLuminance() <= 0.5f ? 0xFFFFFF : 0;
}

bool CButtonStyles::AutoFillText(CKeyObject& object, int assignment, LONGLONG value)
{
  const auto digit = static_cast<char>(value & 0xFF);
  if (object.GetKeyType() != KEYOBJ_TEXT || assignment != kNumbersAssignment || digit < '0' || digit > '9')
    return false;
  const WCHAR text[2] = {static_cast<WCHAR>(digit), 0};
  object.SetText(text);
  return true;
}

std::unique_ptr<CKeyObject> CButtonStyles::CreateTextObject(const CKeyButton& button)
{
  std::unique_ptr<CKeyObject> text = CKeyFactory::Create(KEYOBJ_TEXT);
  text->SetColour(GetNearestTextColour(button));
  const int assignment = button.GetAssignType();
  std::string caption;
  if (assignment != 0 && assignment != kNoAssignment) {
    caption = CKeyboardTypes::GetAssignmentStr(assignment);
    std::replace(caption.begin(), caption.end(), ' ', '\n');
  }
  if (CKeyboardTypes::CanUseData(assignment)) {
    const std::string data = std::to_string(button.GetValue() & 0x00FFFFFFFFFFFFFFLL);
    if (!data.empty())
      caption += "\n" + data.substr(data.size() > 8 ? data.size() - 8 : 0);
  }
  text->AddTextAndData(caption, button.GetSize(), -1, false);
  text->SetModifiable(true);
  return text;
}

void CButtonStyles::ApplyStyle(CKeyButton& button, const CKeyButton& model, float buttonWidth, float buttonHeight)
{
  Detach(button);
  button.SetColour(model.GetColour());
  button.SetBorder(model.GetBorder());
  button.SetBorderColour(model.GetBorderColour());
  button.SetLineWidth(model.GetLineWidth());
  const int assignment = button.GetAssignType();
  const LONGLONG value = button.GetValue();
  if (HasObjects(button))
    return;

  CDiagramEntityContainer* items = button.GetItemContainer();
  if (!HasObjects(model)) {
    if (assignment == kNoAssignment || assignment == 0)
      return;
    std::unique_ptr<CKeyObject> text = CKeyFactory::Create(KEYOBJ_TEXT);
    text->AddTextAndData(CKeyboardTypes::GetAssignmentStr(assignment), button.GetSize(), value, false);
    text->SetModifiable(true);
    items->Add(std::move(text));
    return;
  }

  // The model's cell is mapped onto one 56 x 56 cell; a model or keyboard
  // without a size has nothing to map from.
  const double bw = buttonWidth;
  const double bh = buttonHeight;
  const double wm = model.GetRight() - model.GetLeft();
  const double hm = model.GetBottom() - model.GetTop();
  if (bw > 0.0 && bh > 0.0 && wm > 0.0 && hm > 0.0) {
    const double rx = bw / wm;
    const double ry = bh / hm;
    for (const auto& item : model.GetItemContainer()->GetData()) {
      std::unique_ptr<CDiagramEntity> clone = item->Clone();
      if (!clone)
        continue;
      const double cell = kbdxml::kCellUnits;
      clone->SetRect(std::trunc(item->GetLeft() * cell * rx / bw + 0.5), std::trunc(item->GetTop() * cell * ry / bh + 0.5),
                     std::trunc(item->GetRight() * cell * rx / bw + 0.5),
                     std::trunc(item->GetBottom() * cell * ry / bh + 0.5));
      if (auto* object = dynamic_cast<CKeyObject*>(clone.get()))
        AutoFillText(*object, assignment, value);
      items->Add(std::move(clone));
    }
  }

  if (CKeyboardTypes::CanUseData(assignment) && assignment != kNumbersAssignment) {
    std::unique_ptr<CKeyObject> data = CKeyFactory::Create(KEYOBJ_TEXT);
    const QSize size = button.GetSize();
    data->SetRect(CRect(0, 2 * size.height() / 3, size.width(), size.height()));
    data->SetQText(QString::number(static_cast<std::int32_t>(value & 0xFFFFFFFF)));
    data->SetColour(GetNearestTextColour(button));
    items->Add(std::move(data));
  }
}

bool CButtonStyles::ApplyStyle(CKeyboard* keyboard) const
{
  if (!keyboard || (keyboard->GetType() != KEYBOARD_TYPE_STATIC5 && keyboard->GetType() != KEYBOARD_TYPE_FIXED))
    return false;
  const CKeyboardEditor* page = keyboard->GetCurrentPage();
  CKeyboardContainer* container = page ? page->GetPageContainer() : nullptr;
  if (!container)
    return false;
  bool applied = false;
  for (int i = 0; i < container->GetSize(); ++i) {
    auto* button = dynamic_cast<CKeyButton*>(container->GetAt(i));
    if (!button)
      continue;
    const int assignment = button->GetAssignType();
    if (const CKeyButton* model = FindStyle(assignment)) {
      ApplyStyle(*button, *model, keyboard->GetButtonWidth(), keyboard->GetButtonHeight());
      applied = true;
    } else if (!HasObjects(*button) && assignment != 0 && assignment != kNoAssignment) {
      button->GetItemContainer()->Add(CreateTextObject(*button));
    }
  }
  return applied;
}

std::string CButtonStyles::GetStylePath()
{
  std::string path = GetProfileString(kSetupSection, kStyleFileEntry);
  if (path.empty())
    path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("styles/style.xml")).toStdString();
  return QFileInfo(QString::fromStdString(path)).isFile() ? path : std::string();
}

void CButtonStyles::SaveDefaultStylePath(const std::string& path)
{
  WriteProfileString(kSetupSection, kStyleFileEntry, path);
}
