// The dedicated key and the operator keyboard entry: their records, the
// blocks that carry one each ('N', 'Y') and the renumbering of 00004.
#include "convert/machine/MachineBlockLayouts.h"
#include "convert/machine/MachineRecords.h"

namespace machine {

namespace {

using namespace reclayout;

// Block after the key number: function [3], value [19]. Binary (rows and
// host payloads): 9 bytes, the value always big-endian.
constexpr FieldDef kDedicatedKeyFields[] = {
  Field("key function", TZ_LAYOUT_VALUE(DEDICATED_KEY, m_nFunction)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("key value", TZ_LAYOUT_VALUE(DEDICATED_KEY, m_nValue)).Block(BlockDecimal(19))
    .Binary(BinaryBytes().Order(ByteOrder::Big)),
};
constexpr Layout kDedicatedKeyLayout = MakeLayout<DEDICATED_KEY>("dedicated key", kDedicatedKeyFields);

// Block after the position: type [3], status [3], code [3]. Binary: type,
// code, status.
constexpr FieldDef kOperatorKeyFields[] = {
  Field("entry type", TZ_LAYOUT_VALUE(OPERATOR_KEY, m_nType)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("entry status", TZ_LAYOUT_VALUE(OPERATOR_KEY, m_nStatus)).Block(BlockDecimal(3)),
  Field("entry code", TZ_LAYOUT_VALUE(OPERATOR_KEY, m_nCode)).Block(BlockDecimal(3)).Binary(BinaryBytes()),
  Field("entry status", TZ_LAYOUT_VALUE(OPERATOR_KEY, m_nStatus)).Binary(BinaryBytes()),
};
constexpr Layout kOperatorKeyLayout = MakeLayout<OPERATOR_KEY>("operator keyboard entry", kOperatorKeyFields);

// The index a block files its record under comes first; signed, so that a
// damaged field reads as a number no array has.
constexpr FieldDef kDedicatedKeyBlockFields[] = {
  Field("key number", TZ_LAYOUT_VALUE(DEDICATED_KEY_BLOCK, m_nKeyNumber)).Block(BlockDecimal(3)),
  Field("key", TZ_LAYOUT_VALUE(DEDICATED_KEY_BLOCK, m_key)).Block(BlockNested()).Nested(kDedicatedKeyLayout),
};
constexpr Layout kDedicatedKeyBlockLayout =
  MakeLayout<DEDICATED_KEY_BLOCK>("dedicated key block", kDedicatedKeyBlockFields);

constexpr FieldDef kOperatorKeyBlockFields[] = {
  Field("key position", TZ_LAYOUT_VALUE(OPERATOR_KEY_BLOCK, m_nPosition)).Block(BlockDecimal(5)),
  Field("entry", TZ_LAYOUT_VALUE(OPERATOR_KEY_BLOCK, m_key)).Block(BlockNested()).Nested(kOperatorKeyLayout),
};
constexpr Layout kOperatorKeyBlockLayout =
  MakeLayout<OPERATOR_KEY_BLOCK>("operator keyboard block", kOperatorKeyBlockFields);

using gensteps::Step;
using DK = DEDICATED_KEY_BLOCK;
using OK = OPERATOR_KEY_BLOCK;

constexpr gensteps::GenerationStep<DK> kDedicatedKeySteps[] = {
  Step<DK>("00003 to 00004: keys 197 to 199 take the functions 26 to 28", gen::k00003, gen::k00004)
    .OnRead().Do<&KeyFunctions26To28>(),
  Step<DK>("00004 keeps keys 197 to 199 of its own files empty", gen::k00004, gen::k00004)
    .OnRead().Do<&EmptyKeys197To199>(),
};

constexpr gensteps::GenerationStep<OK> kOperatorKeySteps[] = {
  Step<OK>("00003 to 00004: functions 201, 204 and 208 become keys 199, 198 and 197", gen::k00003, gen::k00004)
    .OnRead().Do<&FunctionsToKeys197To199>(),
  Step<OK>("00004 turns its own keys at 18, 31 and 44 into functions", gen::k00004, gen::k00004)
    .OnRead().Do<&KeysAt18To44ToFunctions>(),
};

// The three renumbered keys, with the function each had and the operator
// position that 00004's own files keep it at.
struct RenumberedKey {
  LONG keyNumber;
  BYTE keyFunction;
  BYTE operatorFunction;
  LONG position;
};
constexpr RenumberedKey kRenumberedKeys[] = {
  {197, 26, 208, 18},
  {198, 27, 204, 31},
  {199, 28, 201, 44},
};

constexpr BYTE kOperatorKeyIsFunction = 4;

} // namespace

const Layout& DedicatedKeyLayout()
{
  return kDedicatedKeyLayout;
}

const Layout& OperatorKeyLayout()
{
  return kOperatorKeyLayout;
}

const Layout& DedicatedKeyBlockLayout()
{
  return kDedicatedKeyBlockLayout;
}

const Layout& OperatorKeyBlockLayout()
{
  return kOperatorKeyBlockLayout;
}

std::span<const gensteps::GenerationStep<DEDICATED_KEY_BLOCK>> DedicatedKeySteps()
{
  return kDedicatedKeySteps;
}

std::span<const gensteps::GenerationStep<OPERATOR_KEY_BLOCK>> OperatorKeySteps()
{
  return kOperatorKeySteps;
}

void KeyFunctions26To28(DEDICATED_KEY_BLOCK& block)
{
  for (const RenumberedKey& key : kRenumberedKeys)
    if (block.m_nKeyNumber == key.keyNumber)
      block.m_key.m_nFunction = key.keyFunction;
}

void EmptyKeys197To199(DEDICATED_KEY_BLOCK& block)
{
  for (const RenumberedKey& key : kRenumberedKeys)
    if (block.m_nKeyNumber == key.keyNumber)
      block.m_key = DEDICATED_KEY{};
}

void FunctionsToKeys197To199(OPERATOR_KEY_BLOCK& block)
{
  if (block.m_key.m_nType != kOperatorKeyIsFunction)
    return;
  for (const RenumberedKey& key : kRenumberedKeys) {
    if (block.m_key.m_nCode == key.operatorFunction) {
      block.m_key.m_nType = kOperatorKeyIsDedicatedKey;
      block.m_key.m_nCode = static_cast<BYTE>(key.keyNumber);
      return;
    }
  }
}

void KeysAt18To44ToFunctions(OPERATOR_KEY_BLOCK& block)
{
  if (block.m_key.m_nType != kOperatorKeyIsDedicatedKey)
    return;
  for (const RenumberedKey& key : kRenumberedKeys) {
    if (block.m_nPosition == key.position) {
      block.m_key.m_nType = kOperatorKeyIsFunction;
      block.m_key.m_nCode = key.operatorFunction;
      return;
    }
  }
  for (const RenumberedKey& key : kRenumberedKeys)
    if (block.m_key.m_nCode == key.operatorFunction)
      block.m_key.m_nCode = 0;
}

} // namespace machine
