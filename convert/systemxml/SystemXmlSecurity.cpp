// Security levels of the XML generations (see SystemXmlSecurity.h).
#include "convert/systemxml/SystemXmlSecurity.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Hostbase.h"
#include "convert/system/SystemRowsP5000.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace sysxml {

namespace {

using sysdata::SYSTEM_DATA;

// The sales defaults of P7300, entry 0 standing for no function; P7000's
// table is its first 32 entries, P7200's its first 33.
constexpr std::array<BYTE, 36> kSalesDefaults = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 0, 9, 1, 1, 1, 9, 0};

// Sales function 32, which P7000 to P7200 keep apart.
constexpr std::size_t kSalesV64Function = 32;
constexpr BYTE kSalesV64Default = 1;

// Manager states whose levels P7000 to P7200 keep apart, and their places
// from P7300.
constexpr std::array<std::size_t, 3> kApartStates = {941, 1413, 1414};
constexpr std::array<std::size_t, 3> kApartStatesFromP7300 = {942, 1419, 1420};
constexpr std::array<BYTE, 3> kApartDefaults = {0, 1, 0};

struct StateLevel {
  std::size_t state;
  BYTE level;
};
// The states P7300 adds, and for the LK series.
constexpr StateLevel kManagerDefaultsP7300[] = {{939, 9}, {943, 9}, {1419, 1}, {1423, 9}};
constexpr StateLevel kManagerDefaultsP7300Lk[] = {{1000, 1}, {1008, 1}, {1017, 1}, {1035, 1}};
// Set by P7400 for the LK series, and by P7500 on for every scale.
constexpr std::size_t kLkStatesP7400[] = {15, 17, 280};
constexpr std::size_t kStateP7500 = 281;

// Sales levels (functions) an object of a generation holds, and a file of a
// form carries in its Sales list.
std::size_t SalesLevels(int generation)
{
  if (generation >= gen::kP7300)
    return 35;
  if (generation >= gen::kP7200)
    return 32;
  return 31;
}

// Sets a level where the list reaches the state; never grows it.
void SetWhereReached(std::vector<BYTE>& levels, std::size_t state, BYTE level)
{
  if (state < levels.size())
    levels[state] = level;
}

// A Manager entry without its level takes what P5200 gives the state's number.
BYTE ManagerDefault(std::size_t state)
{
  return sysdata::StateDefaultSecurity(gen::kP5200, StateFromSecurityIdx(state));
}

// ---- Writing ----------------------------------------------------------------------------------

// The lists of the section, one element name each.
enum class LevelList : BYTE { Sales, SalesV64, Manager, ManagerV64 };

const char* ElementOf(LevelList list)
{
  switch (list) {
  case LevelList::Sales:
    return xmlSalesStr;
  case LevelList::SalesV64:
    return names::xmlSalesV64Str;
  case LevelList::Manager:
    return names::xmlManagerStr;
  case LevelList::ManagerV64:
    break;
  }
  return names::xmlManagerV64Str;
}

// An entry as the document carries it: its Ref and Val.
struct LevelEntry {
  LevelList list;
  int ref;
  BYTE level;
};

// A pass in memory hands the entries to the next generation beside the
// document, as the numbers their elements carry: some 3,600 manager states
// written and read back as elements at every pass cost more than the rest of
// the system section. The reader takes them in the same order through the
// same bounds.
constexpr const char* kLevelsAside = "system security levels";

class EntryWriter {
public:
  explicit EntryWriter(CSystemXmlContext& context) : m_context(context)
  {
    if (PassImage* image = context.Family().PassImageInUse())
      m_aside = &image->AsideList<LevelEntry>(kLevelsAside);
  }

  void operator()(LevelList list, int ref, BYTE level)
  {
    if (m_aside != nullptr) {
      m_aside->push_back({list, ref, level});
    } else {
      CXmlWriter& writer = m_context.Writer();
      writer.StartElement(ElementOf(list));
      writer.Attribute(xmlRefStr, ref);
      writer.Attribute(xmlValStr, level);
      writer.EndElement();
    }
    m_context.Written();
  }

private:
  CSystemXmlContext& m_context;
  std::vector<LevelEntry>* m_aside = nullptr;
};

// Sales 0 (no function), then one Sales per level.
void WriteSalesList(EntryWriter& write, std::span<const BYTE> sales)
{
  write(LevelList::Sales, 0, 0);
  for (std::size_t j = 0; j < sales.size(); ++j)
    write(LevelList::Sales, static_cast<int>(j + 1), sales[j]);
}

void WriteManagerList(EntryWriter& write, std::span<const BYTE> manager)
{
  for (std::size_t s = 0; s < manager.size(); ++s)
    write(LevelList::Manager, static_cast<int>(s), manager[s]);
}

// The manager part of the P7000 to P7200 forms: nothing without levels.
void WriteManagerApart(EntryWriter& write, std::span<const BYTE> manager, const BYTE (&apart)[3])
{
  if (manager.empty())
    return;
  for (std::size_t k = 0; k < kApartStates.size(); ++k)
    write(LevelList::ManagerV64, static_cast<int>(kApartStates[k]), apart[k]);
  WriteManagerList(write, manager);
}

// P7300 on writing the P7200 form: the values that form keeps apart come out
// of the lists, and it carries 32 sales levels.
void WriteP7200FormFromLists(EntryWriter& write, const SYSTEM_DATA& data)
{
  std::vector<BYTE> sales = data.salesSecurityLevels;
  if (sales.size() >= kSalesV64Function)
    write(LevelList::SalesV64, static_cast<int>(kSalesV64Function), sales[kSalesV64Function - 1]);
  sales.resize(kSalesV64Function, 0);
  WriteSalesList(write, sales);

  const std::vector<BYTE>& manager = data.rows.managerSecurity;
  BYTE apart[3];
  std::copy(std::begin(data.xml.managerV64Levels), std::end(data.xml.managerV64Levels), apart);
  for (std::size_t k = 0; k < kApartStatesFromP7300.size(); ++k)
    if (kApartStatesFromP7300[k] < manager.size())
      apart[k] = manager[kApartStatesFromP7300[k]];
  WriteManagerApart(write, manager, apart);
}

// ---- Reading ----------------------------------------------------------------------------------

struct ReadLevels {
  std::vector<BYTE> sales;
  std::vector<BYTE> manager;
  BYTE salesV64 = kSalesV64Default;
  BYTE managerV64[3] = {kApartDefaults[0], kApartDefaults[1], kApartDefaults[2]};
};

// An element's Ref and Val within bounds, as CXmlReader::Attribute takes
// them: a missing one gives its default.
class ElementNumbers {
public:
  explicit ElementNumbers(const CXmlReader& reader) : m_reader(reader) {}
  template <class T>
  void Ref(T& out, T max) const
  {
    m_reader.Attribute(xmlRefStr, out, T{0}, T{0}, max);
  }
  // def gives the default, wanted only for a missing Val.
  template <class Default>
  void Val(BYTE& out, Default def) const
  {
    m_reader.Attribute(xmlValStr, out, def(), BYTE{0}, BYTE{9});
  }

private:
  const CXmlReader& m_reader;
};

// An entry put aside, through the same bounds: the numbers its element
// would carry, always present.
class AsideNumbers {
public:
  explicit AsideNumbers(const LevelEntry& entry) : m_entry(entry) {}
  template <class T>
  void Ref(T& out, T max) const
  {
    out = static_cast<T>(std::clamp<long long>(m_entry.ref, 0, max));
  }
  template <class Default>
  void Val(BYTE& out, Default) const
  {
    out = std::min(m_entry.level, BYTE{9});
  }

private:
  const LevelEntry& m_entry;
};

template <class Numbers>
void ReadEntry(const CSystemXmlContext& context, LevelList list, const Numbers& numbers,
               const std::vector<BYTE>& defaults, ReadLevels& read)
{
  switch (list) {
  case LevelList::Sales: {
    // Ref 0 stands for no function; a level beyond the object's functions is
    // refused rather than clamped onto its last one.
    WORD ref = 0;
    numbers.Ref(ref, WORD{0xFFFF});
    if (ref == 0 || ref > read.sales.size())
      return;
    numbers.Val(read.sales[ref - 1], [&] { return defaults[ref - 1]; });
    break;
  }
  case LevelList::SalesV64: {
    BYTE ref = 0;
    numbers.Ref(ref, static_cast<BYTE>(NumberOfSalesSecurities(context.ObjectGeneration())));
    if (ref != 0)
      numbers.Val(read.salesV64, [] { return kSalesV64Default; });
    break;
  }
  case LevelList::Manager: {
    // A state beyond the states is left out, which a clamp would put on the
    // last state's level.
    WORD state = 0;
    numbers.Ref(state, WORD{0xFFFF});
    if (state > kHighestManagerState)
      return;
    BYTE level = 0;
    numbers.Val(level, [state] { return ManagerDefault(state); });
    if (state >= read.manager.size())
      read.manager.resize(std::size_t{state} + 1, 0);
    read.manager[state] = level;
    break;
  }
  case LevelList::ManagerV64: {
    WORD state = 0;
    numbers.Ref(state, WORD{0xFFFF});
    const auto at = std::find(kApartStates.begin(), kApartStates.end(), std::size_t{state});
    if (at == kApartStates.end())
      return;
    const auto k = static_cast<std::size_t>(at - kApartStates.begin());
    numbers.Val(read.managerV64[k], [state] { return ManagerDefault(state); });
    break;
  }
  }
}

std::optional<LevelList> ListOfElement(const std::string& name)
{
  for (const LevelList list : {LevelList::Sales, LevelList::SalesV64, LevelList::Manager, LevelList::ManagerV64})
    if (name == ElementOf(list))
      return list;
  return std::nullopt;
}

// The steps of reading the form before the object's (see the header).
void ConvertUp(const CSystemXmlContext& context, const std::vector<BYTE>& defaults, ReadLevels& read)
{
  const int object = context.ObjectGeneration();
  const int form = context.Form();
  for (std::size_t j = SalesLevels(form); j < read.sales.size(); ++j)
    read.sales[j] = defaults[j];

  if (object == gen::kP7300) {
    if (read.sales.size() >= kSalesV64Function)
      read.sales[kSalesV64Function - 1] = read.salesV64;
    for (const StateLevel& set : kManagerDefaultsP7300)
      SetWhereReached(read.manager, set.state, set.level);
    if (context.WritesLKSeries())
      for (const StateLevel& set : kManagerDefaultsP7300Lk)
        SetWhereReached(read.manager, set.state, set.level);
    // The three go together: a list short of the last has none of them.
    if (read.manager.size() > kApartStatesFromP7300.back())
      for (std::size_t k = 0; k < kApartStatesFromP7300.size(); ++k)
        read.manager[kApartStatesFromP7300[k]] = read.managerV64[k];
  } else if (object == gen::kP7400) {
    if (context.WritesLKSeries())
      for (const std::size_t state : kLkStatesP7400)
        SetWhereReached(read.manager, state, 1);
  } else if (object >= gen::kP7500) {
    SetWhereReached(read.manager, kStateP7500, 1);
  }
}

// ---- Database rows ------------------------------------------------------------------------------

// The manager moves need states 941, 1413 and 1414 (rows give 3616).
void RefuseShortManager(const std::vector<BYTE>& manager)
{
  if (!manager.empty() && manager.size() <= kApartStates.back())
    throw std::invalid_argument("the manager security levels end at state " + std::to_string(manager.size() - 1) +
                                ", before state " + std::to_string(kApartStates.back()));
}

} // namespace

WORD StateFromSecurityIdx(std::size_t index)
{
  return index >= 1 && index <= kHighestManagerState ? static_cast<WORD>(index + 1000) : WORD{0};
}

int NumberOfSalesSecurities(int generation)
{
  if (generation >= gen::kP7300)
    return 35;
  if (generation >= gen::kP7200)
    return 33;
  return 32;
}

std::vector<BYTE> SalesSecurityDefaults(int generation)
{
  const auto first = kSalesDefaults.begin() + 1;
  return std::vector<BYTE>(first, first + static_cast<std::ptrdiff_t>(SalesLevels(generation)));
}

void InitialiseSecurity(SYSTEM_DATA& data, int generation)
{
  data.salesSecurityLevels = SalesSecurityDefaults(generation);
  data.xml.salesV64Level = kSalesV64Default;
  std::copy(kApartDefaults.begin(), kApartDefaults.end(), std::begin(data.xml.managerV64Levels));
  data.rows.managerSecurity.clear();
}

void WriteSecurityLevels(CSystemXmlContext& context, const SYSTEM_DATA& data)
{
  const int object = context.ObjectGeneration();
  const int form = context.Form();
  CXmlWriter& writer = context.Writer();
  writer.StartElement(xmlSecurityLevelsStr);
  EntryWriter write(context);
  if (form >= gen::kP7300) {
    WriteSalesList(write, data.salesSecurityLevels);
    WriteManagerList(write, data.rows.managerSecurity);
  } else if (object >= gen::kP7300) {
    WriteP7200FormFromLists(write, data);
  } else {
    std::span<const BYTE> sales = data.salesSecurityLevels;
    // P7200 saving for P7000: that form has no place for function 32 in its list.
    sales = sales.first(std::min(sales.size(), SalesLevels(form)));
    write(LevelList::SalesV64, static_cast<int>(kSalesV64Function), data.xml.salesV64Level);
    WriteSalesList(write, sales);
    WriteManagerApart(write, data.rows.managerSecurity, data.xml.managerV64Levels);
  }
  writer.EndElement();
}

void LoadSecurityLevels(CSystemXmlContext& context, SYSTEM_DATA& data)
{
  const std::vector<BYTE> defaults = SalesSecurityDefaults(context.ObjectGeneration());
  // Read into copies: a document abandoned half-way changes nothing.
  ReadLevels read;
  read.sales = defaults;
  read.manager = data.rows.managerSecurity;
  const ElementNumbers numbers(context.Reader());
  context.Loop([&](const std::string& name) {
    if (const std::optional<LevelList> list = ListOfElement(name))
      ReadEntry(context, *list, numbers, defaults, read);
  });
  if (PassImage* image = context.Family().PassImageInUse())
    for (const LevelEntry& entry : image->TakeAsideList<LevelEntry>(kLevelsAside))
      ReadEntry(context, entry.list, AsideNumbers(entry), defaults, read);
  if (context.Form() < context.ObjectGeneration())
    ConvertUp(context, defaults, read);

  data.salesSecurityLevels = std::move(read.sales);
  data.rows.managerSecurity = std::move(read.manager);
  data.xml.salesV64Level = read.salesV64;
  std::copy(std::begin(read.managerV64), std::end(read.managerV64), std::begin(data.xml.managerV64Levels));
}

void SecurityFromDatabase(SYSTEM_DATA& data)
{
  std::vector<BYTE>& manager = data.rows.managerSecurity;
  RefuseShortManager(manager);
  std::vector<BYTE>& sales = data.salesSecurityLevels;
  if (!sales.empty()) {
    for (std::size_t j = sales.size(); j < kSalesV64Function; ++j)
      sales.push_back(kSalesDefaults[j + 1]);
    data.xml.salesV64Level = sales[kSalesV64Function - 1];
    sales.resize(kSalesV64Function - 1);
  }
  if (!manager.empty()) {
    for (std::size_t k = 0; k < kApartStates.size(); ++k) {
      data.xml.managerV64Levels[k] = manager[kApartStates[k]];
      manager[kApartStates[k]] = 0;
    }
  }
}

void SecurityToDatabase(SYSTEM_DATA& data)
{
  std::vector<BYTE>& manager = data.rows.managerSecurity;
  RefuseShortManager(manager);
  std::vector<BYTE>& sales = data.salesSecurityLevels;
  if (!sales.empty()) {
    sales.resize(std::min(sales.size(), kSalesV64Function - 1));
    for (std::size_t j = sales.size(); j < kSalesV64Function - 1; ++j)
      sales.push_back(kSalesDefaults[j + 1]);
    sales.push_back(data.xml.salesV64Level);
  }
  if (!manager.empty())
    for (std::size_t k = 0; k < kApartStates.size(); ++k)
      manager[kApartStates[k]] = data.xml.managerV64Levels[k];
}

} // namespace sysxml
