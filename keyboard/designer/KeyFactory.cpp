#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyObject.h"

std::unique_ptr<CKeyObject> CKeyFactory::Create(int type)
{
  if (auto obj = CKeyLine::CreateObject(type))
    return obj;
  if (auto obj = CKeyButton::CreateObject(type))
    return obj;
  if (auto obj = CKeyRect::CreateObject(type))
    return obj;
  if (auto obj = CKeyText::CreateObject(type))
    return obj;
  if (auto obj = CKeyImage::CreateObject(type))
    return obj;
  return nullptr;
}
