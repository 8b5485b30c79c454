// The "Styles" section of keyboard files and the style file.
#include "keyboard/designer/ButtonStyles.h"

#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyButtonXml.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardFileNames.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <QFileInfo>

using namespace kbdxml;

namespace {


// Empties the models however the write ends.
struct EmptyAfter {
  CButtonStyles& styles;
  ~EmptyAfter() { styles.RemoveAll(); }
};

} // namespace

void CButtonStyles::SaveStyles(CXmlWriter& writer, const CKeyboard* keyboard)
{
  EmptyAfter empty{*this};
  if (!HasModels())
    return;
  writer.StartElement(stylesStr);
  writer.Comment("Button Style Definitions");
  writer.StartElement(styleStr);
  writer.Attribute(idStr, 0);
  for (std::size_t index = 1; index < m_models.size(); ++index) {
    CKeyButton* model = m_models[index].get();
    if (!model)
      continue;
    ConvertButtonToStyle(*model);
    CKeyButtonXml::SaveAButton(writer, *model, keyboard);
  }
  writer.EndElement();
  writer.EndElement();
}

std::unique_ptr<CKeyButton> CButtonStyles::LoadAStyleButton(CXmlReader& reader, int type)
{
  std::unique_ptr<CKeyObject> object = CKeyFactory::Create(type);
  auto* button = dynamic_cast<CKeyButton*>(object.get());
  if (!button) {
    m_notes.push_back("A style of unknown type " + std::to_string(type) + " was left out.");
    return nullptr;
  }
  object.release();
  std::unique_ptr<CKeyButton> model(button);
  CKeyButtonXml::LoadButtonDetails(reader, *model);
  const KeyButtonReadContext context{m_pictureFolder, &m_notes};
  bool sized = false;
  const int depth = reader.GetDepth();
  ++reader;
  while (reader.GetDepth() > depth) {
    if (CKeyButtonXml::IsChildElement(reader, depth, positionStr)) {
      double left = 0, top = 0, right = 0, bottom = 0;
      // Applying a model divides by its width and height.
      sized = CKeyButtonXml::GetRectElement(reader, nullptr, left, top, right, bottom) && right > left &&
              bottom > top;
      if (sized)
        model->SetRect(left, top, right, bottom);
    } else if (CKeyButtonXml::IsChildElement(reader, depth, buttonObStr)) {
      CKeyButtonXml::LoadButtonObjects(reader, *model, nullptr, context);
    }
    ++reader;
  }
  if (!sized) {
    m_notes.push_back("A style of size 0 for assignment " + std::to_string(model->GetAssignType()) +
                      " was refused.");
    return nullptr;
  }
  return model;
}

bool CButtonStyles::LoadStyle(CXmlReader& reader, std::string* styleFile)
{
  std::string rootStyleFile;
  try {
    if (!CKeyboardFileReader::LoadXmlAndTest(reader, rootStyleFile)) {
      m_notes.push_back(GetXmlErrorString(KBDFILE_NOT_KEYBOARD));
      return false;
    }
    if (styleFile)
      *styleFile = rootStyleFile;
    const int rootDepth = reader.GetDepth();
    ++reader;
    while (reader.GetDepth() > rootDepth) {
      if (!CKeyButtonXml::IsChildElement(reader, rootDepth, stylesStr)) {
        ++reader;
        continue;
      }
      const int stylesDepth = reader.GetDepth();
      ++reader;
      while (reader.GetDepth() > stylesDepth) {
        if (!CKeyButtonXml::IsChildElement(reader, stylesDepth, styleStr)) {
          ++reader;
          continue;
        }
        const int styleDepth = reader.GetDepth();
        ++reader;
        while (reader.GetDepth() > styleDepth) {
          if (CKeyButtonXml::IsChildElement(reader, styleDepth, buttonStr)) {
            LONG type = 0;
            reader.Attribute(typeStr, type);
            if (std::unique_ptr<CKeyButton> model = LoadAStyleButton(reader, type))
              Add(std::move(model));
          }
          ++reader;
        }
        ++reader;
      }
      ++reader;
    }
  } catch (const CXmlException& e) {
    m_notes.push_back(reader.GetLastError().empty() ? std::string(e.what()) : reader.GetLastError());
    return false;
  }
  return HasModels();
}

bool CButtonStyles::LoadStyleFile(const std::string& path, std::string* styleFile)
{
  RemoveAll();
  m_notes.clear();
  CXmlReader reader;
  if (!reader.Open(path.c_str(), "UTF-8", 0)) {
    m_notes.push_back(GetXmlErrorString(KBDFILE_OPEN_FAILED));
    return false;
  }
  m_pictureFolder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  const bool loaded = LoadStyle(reader, styleFile);
  m_pictureFolder.clear();
  return loaded;
}
