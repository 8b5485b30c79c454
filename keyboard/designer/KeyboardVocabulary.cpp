// The user texts of keyboard types, physical keyboards, button sizes and key
// assignments, and what each assignment does with the key's data value.
#include "keyboard/designer/KeyboardTypes.h"

#include "core/app/AppCore.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kVocabularyCategory = 33;
constexpr const char* kUnreferencedText = "Un-referenced Message String";

// A value's text: translation key and default text id.
struct VocabularyText {
  int value;
  const char* key;
  UINT id;
};

constexpr std::array<VocabularyText, 4> kKeyboardTypes{{
  {0, "dynamic", 4104},
  {1, "static24", 4105},
  {2, "static5", 4106},
  {3, "fixed", 4107},
}};

constexpr std::array<VocabularyText, 10> kFixedKeyboards{{
  {2, "fixed65", 4109},
  {3, "fixed117", 4111},
  {4, "fixed20", 4108},
  {5, "fixed104", 4113},
  {6, "fixed80", 4114},
  {7, "fixedSecondTk", 4243},
  {8, "fixedLK66Keys", 4248},
  {9, "fixedLKTK1", 4249},
  {10, "fixedLKTK2", 4250},
  {11, "fixedLK84Keys", 4251},
}};

constexpr std::array<VocabularyText, 5> kButtonSizes{{
  {0, "notApplicable", 4236},
  {1, "small", 4224},
  {2, "medium", 4225},
  {3, "large", 4226},
  {4, "extraLarge", 4227},
}};

// Indexed by assignment code.
constexpr std::array<VocabularyText, CKeyboardTypes::kLastAssignment + 1> kAssignments{{
  {0, "notAssigned", 4149},
  {1, "dedPlu", 4150},
  {2, "department", 4151},
  {3, "operator", 4152},
  {4, "storedTare", 4153},
  {5, "propTare", 4154},
  {6, "metric", 4155},
  {7, "euro", 4156},
  {8, "rewrap", 4157},
  {9, "nonAdd", 4158},
  {10, "wrapper", 4159},
  {11, "return", 4160},
  {12, "hash", 4161},
  {13, "log", 4162},
  {14, "refund", 4163},
  {15, "pin", 4164},
  {16, "taxChange", 4165},
  {17, "taxPrint", 4166},
  {18, "discount", 4167},
  {19, "subTotal", 4168},
  {20, "payment", 4169},
  {21, "noSale", 4170},
  {22, "float", 4171},
  {23, "pickUp", 4172},
  {24, "paidOut", 4173},
  {25, "account", 4174},
  {26, "upPlu", 4175},
  {27, "posHand", 4176},
  {28, "negHand", 4177},
  {29, "traceablityPanel", 4178},
  {30, "code", 4179},
  {31, "stock", 4180},
  {32, "wtOverride", 4181},
  {33, "passport", 4182},
  {34, "presetTraceability", 4183},
  {35, "preWeighed", 4184},
  {36, "rePrice", 4185},
  {37, "packRunMode", 4186},
  {38, "packRunReview", 4187},
  {39, "consecutiveNumber", 4188},
  {40, "subTotalPrint", 4189},
  {41, "customerNumber", 4190},
  {42, "x2", 4191},
  {43, "x4", 4192},
  {44, "rePack", 4193},
  {45, "search", 4194},
  {46, "add", 4195},
  {47, "clear", 4196},
  {48, "salesEnter", 4197},
  {49, "fix", 4198},
  {50, "numbers", 4199},
  {51, "00", 4200},
  {52, "000", 4201},
  {53, "priceOverride", 4202},
  {54, "zero", 4203},
  {55, "void", 4204},
  {56, "test", 4205},
  {57, "tare", 4206},
  {58, "priceBase", 4207},
  {59, "upArrow", 4208},
  {60, "downArrow", 4209},
  {61, "total", 4210},
  {62, "yes", 4211},
  {63, "keyboard", 4212},
  {64, "paperSelect", 4238},
  {65, "fixedPrice", 4237},
  {66, "reopenReceipt", 4245},
  {67, "printControl", 4246},
  {68, "quickChange", 4264},
  {69, "retainedDept", 4263},
  {70, "retNonAdd", 4265},
  {71, "quickPricePromo", 4271},
  {72, "pluDataPrint", 4272},
}};

// Assignments whose keys carry a data value.
constexpr std::array<int, 10> kDataAssignments{1, 2, 3, 4, 18, 20, 29, 63, 69, 72};
// Assignments whose keys start with data value 1 (a dedicated PLU, an operator).
constexpr std::array<int, 2> kDataOneAssignments{1, 3};
// Assignments of a key with no function.
constexpr std::array<int, 2> kUndefinedAssignments{0, 255};

template <std::size_t N>
std::string VocabularyLookup(const std::array<VocabularyText, N>& table, int value)
{
  const auto it =
    std::find_if(table.begin(), table.end(), [value](const VocabularyText& text) { return text.value == value; });
  return it == table.end() ? std::string(kUnreferencedText) : GetLangString(kVocabularyCategory, it->key, it->id);
}

template <std::size_t N>
bool InCodeList(const std::array<int, N>& table, int value)
{
  return std::find(table.begin(), table.end(), value) != table.end();
}

} // namespace

std::string CKeyboardTypes::GetKeyboardTypeStr(int type) { return VocabularyLookup(kKeyboardTypes, type); }

std::string CKeyboardTypes::GetKeyboardFixedIDStr(int id) { return VocabularyLookup(kFixedKeyboards, id); }

std::string CKeyboardTypes::GetButtonSizeStr(int size) { return VocabularyLookup(kButtonSizes, size); }

std::string CKeyboardTypes::GetAssignmentStr(int assignment)
{
  if (assignment >= 0 && assignment <= kLastAssignment)
    return VocabularyLookup(kAssignments, assignment);
  char text[48];
  std::snprintf(text, sizeof text, "Unknown assignment (%d)", assignment);
  return text;
}

std::string CKeyboardTypes::GetKeyboardDefStr(int id, int type)
{
  return type == KEYBOARD_TYPE_FIXED ? GetKeyboardFixedIDStr(id) : GetKeyboardTypeStr(type);
}

bool CKeyboardTypes::CanUseData(int assignment) { return InCodeList(kDataAssignments, assignment); }

LONGLONG CKeyboardTypes::GetDataDefault(int assignment) { return InCodeList(kDataOneAssignments, assignment) ? 1 : 0; }

bool CKeyboardTypes::IsUndefined(int assignment) { return InCodeList(kUndefinedAssignments, assignment); }
