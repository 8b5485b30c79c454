// A conversion pass between XML generations without its file: the products
// of the handler of the pass before become this handler's records as that
// handler's product section (CProductXmlSection::Write) and this handler's
// reading of it (CProductXmlSection::Read) would make them. The section's
// plain children, the promotion and the panel go through the XML form's
// projection of their tables (XmlProjection.h), the texts through their
// encoding; the lists are as long as the writer's limits make them and the
// named bounds are the reader's. A product number the reader would refuse
// sends the pass back to its file, and is looked at before any record moves.
#include "convert/plu/PluXmlFamily.h"

#include "convert/framework/Conv.h"
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/XmlProjection.h"
#include "platform/vertz418/VersionTables.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluXmlLayouts.h"
#include "convert/plu/PluXmlNames.h"
#include "core/datafile/CancelException.h"
#include "platform/prompt/UserPrompt.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Kept from record to record, so that reading one allocates nothing more.
struct Scratch {
  std::vector<std::string_view> views;
  std::vector<std::string> texts;
};

// The product section of one generation as a writer with its limits writes
// it and a reader with its limits reads it back, worked out once.
class ProductRoundTrip {
public:
  ProductRoundTrip(int generation, const EDIT_LIMITS& writer, const EDIT_LIMITS& reader)
    : m_writer(writer), m_reader(reader)
  {
    const reclayout::Limits named = plu::ProductXmlLimits(reader);
    for (const plu::ProductElement& element : plu::ProductElements()) {
      if (element.part != plu::ProductPart::Values)
        continue;
      const reclayout::Layout* layout = plu::ProductElementLayout(element.element);
      if (layout && plu::HasXmlRows(*layout, generation))
        m_values.Join(reclayout::XmlProjection(*layout, generation, named));
    }
    for (const reclayout::Layout* layout : plu::PromotionLayouts())
      m_promotions.emplace(layout, reclayout::XmlProjection(*layout, generation, named));
    m_panel.emplace(plu::NutrientDetailsLayout(), generation, named);
    // A panel whose format the section does not carry takes the reader's default.
    m_panelFormatGiven = std::any_of(plu::NutrientDetailsLayout().fields.begin(),
                                     plu::NutrientDetailsLayout().fields.end(), [&](const reclayout::FieldDef& f) {
                                       return f.Has(generation) && f.xml.form != reclayout::XmlForm::None &&
                                              f.xml.element == nullptr && f.xml.item == nullptr &&
                                              f.xml.attribute != nullptr &&
                                              std::string_view(f.xml.attribute) == plu::xmlnames::xmlFormatNumberStr;
                                     });
    m_usable = m_panel->Usable() && m_values.Usable() && std::all_of(m_promotions.begin(), m_promotions.end(), [](const auto& p) {
                 return p.second.Usable();
               });
    // The panel is numbers alone, which a projection bounds once for all: a
    // panel one pass read back, another pass of the same panel form reads
    // back as it is. A record without a panel holds the initial one, which
    // must come back as it is too.
    const FLEX_NUTRI_DETAILS initial = plu::InitialPanel();
    if (m_usable && SamePanel(ReadPanel(initial), initial)) {
      m_panelForm = "XML product panels " + m_panel->Form();
      if (!m_panelFormatGiven)
        m_panelForm += " format " + std::to_string(plu::DefaultNutriFormat(m_reader));
    }
  }

  bool Usable() const { return m_usable; }
  // What decides the panels read back; empty when a panel read back by a
  // pass of this form may not come back as it is from another.
  const std::string& PanelForm() const { return m_panelForm; }
  // What decides the products read back: two round trips of one form read
  // every product alike.
  std::string Form() const
  {
    if (!m_usable)
      return {};
    std::string form = "XML products " + m_values.Form() + " promotions";
    for (const auto& [layout, promotion] : m_promotions)
      form += ' ' + CHostbase::RowForm(layout) + promotion.Form();
    form += " panel " + m_panel->Form() + " format " +
            (m_panelFormatGiven ? std::string("given") : std::to_string(plu::DefaultNutriFormat(m_reader))) +
            " lists " + std::to_string(m_writer.pluLimit1) + ' ' + std::to_string(m_writer.pluLimit2) + ' ' +
            std::to_string(m_writer.pluLimit3) + " texts " + std::to_string(plu::XmlTextCount(m_writer));
    return form;
  }

  // Whether the reader takes the section written from written: false for a
  // product number beyond what it reads, or a promotion read back by another
  // table than the one it was written by, other than the attributes alone.
  bool Takes(const CPLUItem& written) const
  {
    if (plu::ProductOf(written.values.PLUNumber) > plu::kMaxProductNumber)
      return false;
    if (const reclayout::Layout* layout = plu::PromotionToWrite(written.values))
      return ReadPromotionLayout(written.values, *layout) != nullptr;
    return true;
  }

  // record: a new record of the reader's generation, with the number the
  // product is read under, and no texts yet (it takes written's or gets
  // textCount of its own). written (given up by the caller) keeps its texts
  // and panel when they go into record as they are.
  // panelsStand: written's panel, if it has one, is one a pass of this
  // panel form read back, and so comes back as it is.
  void Read(CPLUItem& written, CPLUItem& record, std::size_t textCount, bool panelsStand, Scratch& scratch) const
  {
    plu::PLU_XML_PRODUCT from{written.values, 0, 0, 0};
    plu::SetXmlListCounts(from, m_writer);
    plu::PLU_XML_PRODUCT to{record.values, 0, 0, 0};
    m_values.Project(from, to);
    if (const reclayout::Layout* layout = plu::PromotionToWrite(written.values))
      if (const reclayout::XmlProjection* promotion = ReadPromotionLayout(written.values, *layout))
        promotion->Project(written.values, to.values);

    // The panel read back (the new record's, the initial one, when none is
    // written) and the texts. A record holding no panel has the initial
    // one: only a written or held panel needs unpacking. The panels are
    // plain locals: an empty optional of one costs its zeroing per record.
    const bool panelWritten = written.values.NutriPanel != 0;
    const bool panelStands = panelWritten && panelsStand;
    const std::size_t count = std::min(written.TextCount(), plu::XmlTextCount(m_writer));
    const auto textsStand = [&] {
      return !written.HoldsNutri() && TextsComeBackAsTheyAre(written, count, textCount);
    };
    if (panelStands || (!panelWritten && !written.HoldsPanel())) {
      if (textsStand()) {
        record.TakeExtras(written);
      } else if (panelStands) {
        const FLEX_NUTRI_DETAILS stood = written.Panel();
        ReadExtras(written, record, count, textCount, &stood, scratch);
      } else {
        ReadExtras(written, record, count, textCount, nullptr, scratch);
      }
    } else {
      const FLEX_NUTRI_DETAILS writtenPanel = written.Panel();
      const FLEX_NUTRI_DETAILS panel = panelWritten ? ReadPanel(writtenPanel) : plu::InitialPanel();
      if (SamePanel(panel, writtenPanel) && textsStand())
        record.TakeExtras(written);
      else
        ReadExtras(written, record, count, textCount, panelWritten ? &panel : nullptr, scratch);
    }
    record.values = to.values;
  }

private:
  // record's texts (textCount of them, count read back from written's) and
  // its panel (none: the new record's), packed anew.
  void ReadExtras(const CPLUItem& written, CPLUItem& record, std::size_t count, std::size_t textCount,
                  const FLEX_NUTRI_DETAILS* panel, Scratch& scratch) const
  {
    record.SetTextCount(textCount);
    if (panel != nullptr)
      record.SetPanel(*panel);
    written.ViewTexts(scratch.views);
    ReadTexts(scratch.views, record, count, scratch.texts);
  }

  // The panel read back from a written one.
  FLEX_NUTRI_DETAILS ReadPanel(const FLEX_NUTRI_DETAILS& written) const
  {
    FLEX_NUTRI_DETAILS panel = plu::InitialPanel();
    m_panel->Project(written, panel);
    if (!m_panelFormatGiven)
      panel.FormatNumber = plu::DefaultNutriFormat(m_reader);
    return panel;
  }

  // The table the reader reads the promotion written by layout with: its
  // type's, which must be the writer's or read only the attributes the
  // writer's (the attributes alone) has.
  const reclayout::XmlProjection* ReadPromotionLayout(const PLU_VALUES& values, const reclayout::Layout& written) const
  {
    const BYTE type = std::min<BYTE>(values.PromotionType, 15);
    const reclayout::Layout& read = plu::PromotionLayout(type);
    const reclayout::Layout& attributesAlone = plu::PromotionLayout(0);
    if (&read != &written && &written != &attributesAlone)
      return nullptr;
    const auto found = m_promotions.find(&written);
    return found == m_promotions.end() ? nullptr : &found->second;
  }

  // Whether the texts read back are written's, count of them written into
  // a record of as many texts: none cut, none of a byte its encoding or the
  // parser would change.
  static bool TextsComeBackAsTheyAre(const CPLUItem& written, std::size_t count, std::size_t recordTexts)
  {
    return count == written.TextCount() && count == recordTexts &&
           written.TextsPrintableWithin(plu::ProductTextsXml().text.maxChars);
  }

  static bool SamePanel(const FLEX_NUTRI_DETAILS& a, const FLEX_NUTRI_DETAILS& b)
  {
    return a.FormatNumber == b.FormatNumber && a.ServingSize == b.ServingSize && a.ServingUnits == b.ServingUnits &&
           a.StandardMeasure == b.StandardMeasure && a.StandardMeasureUnits == b.StandardMeasureUnits &&
           a.ManualEntryAmount == b.ManualEntryAmount && a.ServingsPerContainer == b.ServingsPerContainer &&
           std::memcmp(a.Nutrients, b.Nutrients, sizeof a.Nutrients) == 0;
  }

  void ReadTexts(const std::vector<std::string_view>& written, CPLUItem& record, std::size_t count,
                 std::vector<std::string>& texts) const
  {
    if (count == 0)
      return;
    texts.assign(record.TextCount(), std::string());
    const std::size_t kept = plu::ProductTextsXml().text.maxChars;
    for (std::size_t i = 0; i < count && i < texts.size(); ++i) {
      const std::string_view text = written[i];
      texts[i] = reclayout::XmlTextThroughFile(text.substr(0, std::min(text.size(), kept)), kept,
                                               plu::ProductTextsXml().xmlLabel);
    }
    record.SetTexts(texts);
  }

  EDIT_LIMITS m_writer;
  EDIT_LIMITS m_reader;
  // The plain children of the product, one projection.
  reclayout::XmlProjection m_values;
  std::map<const reclayout::Layout*, reclayout::XmlProjection> m_promotions;
  std::optional<reclayout::XmlProjection> m_panel;
  bool m_panelFormatGiven = true;
  bool m_usable = true;
  std::string m_panelForm;
};

EDIT_LIMITS LimitsOf(const CHostbase& family)
{
  return family.GetOwner() != nullptr
           ? family.GetOwner()->Limits()
           : ComputeEditLimits(GetChainPositionOfIndex(family.GetDataGeneration()), family.GetAction());
}

} // namespace

bool CPLU_P7000::CanStepInMemory(BYTE letter, int written) const
{
  const int own = GetDataGeneration();
  if (letter == plu::kFileTypeLetter && xmlFileSupport(written) && (own == written || own == written + 1))
    return true;
  return CPLU_P6000::CanStepInMemory(letter, written);
}

bool CPLU_P7000::StepInMemory(CHostbase& before, bool convert)
{
  if (auto* source = dynamic_cast<CPLU_P7000*>(&before); source && xmlFileSupport(source->GetWriteGeneration()))
    return StepProductsInMemory(*source, convert);
  return CPLU_P6000::StepInMemory(before, convert);
}

bool CPLU_P7000::StepProductsInMemory(CPLU_P7000& source, bool convert)
{
  const int written = source.GetWriteGeneration();
  if (&source == this || !GetPLUBucket()->empty() || !CanStepInMemory(plu::kFileTypeLetter, written) ||
      !source.CanStepInMemory(plu::kFileTypeLetter, written) || GetReadGeneration(convert) != written)
    return false;
  const ProductRoundTrip roundTrip(written, LimitsOf(source), LimitsOf(*this));
  if (!roundTrip.Usable())
    return false;

  const gensteps::StepContext out = source.WriteStepContext();
  const gensteps::StepContext in = ReadStepContext(convert);
  const gensteps::RunningSteps<PLU_VALUES> outSteps(plu::PluXmlSteps(), out);
  const gensteps::RunningSteps<PLU_VALUES> inSteps(plu::PluXmlSteps(), in);
  const bool writeSteps = !outSteps.empty();
  const reclayout::GenerationMove keep(plu::PluRecordLayout(), in.to, in.to);
  const int generation = GetDataGeneration();
  const std::size_t textCount = plu::TextFormOf(generation).texts;

  // The form of the pass: on its first line what decides the panels read
  // back (read steps that can touch them leave it nothing to go by), on
  // the second what decides the products, when nothing is written besides
  // them and the read's steps settle.
  const std::string settled = inSteps.SettledForm();
  std::string productForm = writeSteps || settled.empty() ? std::string() : roundTrip.Form();
  if (!productForm.empty())
    productForm += " texts " + std::to_string(textCount) + " read into " +
                   reclayout::FieldsFormOf(plu::PluRecordLayout(), in.to) + " new " +
                   CPLUItem::NewRecordForm(generation) + ' ' + settled;
  const std::string panelForm = inSteps.MayTouchSubject() ? std::string() : roundTrip.PanelForm();
  const std::string form = panelForm.empty() && productForm.empty() ? std::string() : panelForm + '\n' + productForm;
  // A pass of the form that gave the source its products gives them back.
  if (!productForm.empty() && HandOnAsTheyStand(source, form, convert)) {
    InitCommsCounters(0);
    source.m_leftOutOnSave = 0;
    return true;
  }
  // The panels the pass before read back, untouched since, need no look.
  const std::string& taken = source.PassFormTaken();
  const bool panelsStand = !roundTrip.PanelForm().empty() && !outSteps.MayTouchSubject() &&
                           std::string_view(taken).substr(0, taken.find('\n')) == roundTrip.PanelForm();

  // What one thread keeps of its own while it reads records back.
  struct Reading {
    gensteps::StepContext out;
    gensteps::StepContext in;
    std::optional<CPLUItem> copy;
    Scratch scratch;
    int leftOut = 0;
    bool filedUnderOther = false; // a record it looked at is
  };
  std::deque<Reading> readings;
  const auto newReading = [&]() -> Reading& { return readings.emplace_back(Reading{out, in, {}, {}, 0, false}); };

  PLUBucket& from = *source.GetPLUBucket();
  // What the writer writes of a record: the record itself, or the write
  // steps run on it (on a copy while the source must stay whole, on the
  // record itself once it gives way to the one read back); null for a
  // record the generation written leaves out.
  const auto imageOf = [&](Reading& reading, CPLUItem& record, bool givenUp = false) -> CPLUItem* {
    if (!writeSteps)
      return &record;
    CPLUItem& image = givenUp ? record : reading.copy.emplace(record);
    plu::XmlStepSubject subject{&image};
    reading.out.subject = &subject;
    outSteps.Apply(reading.out, image.values);
    return subject.leftOut ? nullptr : &image;
  };

  // Everything that can send the pass back to its file is looked at first,
  // while the source is whole. A product is read under its department's
  // number and its own: a number met twice (a record filed under another's)
  // refuses the section.
  const auto readNumber = [](ULONGLONG number, const CPLUItem& image) {
    return plu::MakePLUNumber(plu::DepartmentOf(number), plu::ProductOf(image.values.PLUNumber));
  };
  Reading& first = newReading();
  const RecordList& records = ListRecords(from);
  const bool takes = EveryRecord(records, [&]() -> RecordCheck {
    Reading* reading = &newReading();
    return [&imageOf, &roundTrip, reading](ULONGLONG number, CPLUItem& held) {
      const CPLUItem* image = imageOf(*reading, held);
      if (!image)
        return true;
      reading->filedUnderOther = reading->filedUnderOther || image->values.PLUNumber != number;
      return roundTrip.Takes(*image);
    };
  });
  if (!takes)
    return false;
  const bool filedUnderOwn =
    std::none_of(readings.begin(), readings.end(), [](const Reading& r) { return r.filedUnderOther; });
  // The writer's order, ascending numbers, matters only to records read
  // under other numbers than they are filed under.
  std::vector<ULONGLONG> numbers;
  if (!filedUnderOwn) {
    numbers = SortedPLUNumbers(from);
    std::unordered_set<ULONGLONG> read;
    for (const ULONGLONG number : numbers) {
      const CPLUItem* image = imageOf(first, *from.at(number));
      if (image && !read.insert(readNumber(number, *image)).second)
        return false;
    }
  }

  InitCommsCounters(0);
  // The record read back from what is written of held: a new one of this
  // handler's generation, which takes over what it can of held's.
  const auto readBack = [&](Reading& reading, ULONGLONG number, CPLUItem& held) -> std::optional<CPLUItem> {
    CPLUItem* image = imageOf(reading, held, true);
    if (!image) {
      ++reading.leftOut;
      return std::nullopt;
    }
    CPLUItem record(generation, CPLUItem::TakesExtras{});
    record.values.PLUNumber = readNumber(number, *image);
    record.values.BarcodeNumber = plu::ProductOf(record.values.PLUNumber);
    roundTrip.Read(*image, record, textCount, panelsStand, reading.scratch);
    plu::XmlStepSubject subject{&record};
    reading.in.subject = &subject;
    inSteps.Apply(reading.in, record.values);
    keep.KeepHeldValues(record.values);
    return record;
  };
  if (filedUnderOwn) {
    // Every product is read under the number it is filed under: each record
    // becomes this handler's where it stands, and the bucket goes over whole.
    StepRecordsInPlace(from, records, [&]() -> RecordStep {
      Reading* reading = &newReading();
      return [&readBack, reading](ULONGLONG number, CPLUItem& held) -> std::optional<ULONGLONG> {
        std::optional<CPLUItem> record = readBack(*reading, number, held);
        if (!record)
          return std::nullopt;
        held = std::move(*record);
        return held.values.PLUNumber;
      };
    });
    *GetPLUBucket() = std::move(from);
  } else {
    PLUBucket taken;
    taken.reserve(numbers.size());
    TakeRecordsInOrder(from, [&](ULONGLONG number, std::unique_ptr<CPLUItem> held) {
      std::optional<CPLUItem> record = readBack(first, number, *held);
      held.reset();
      if (record)
        taken[record->values.PLUNumber] = std::make_unique<CPLUItem>(std::move(*record));
    });
    *GetPLUBucket() = std::move(taken);
  }
  TookDataThrough(form);
  int leftOut = 0;
  for (const Reading& reading : readings)
    leftOut += reading.leftOut;
  source.m_leftOutOnSave = leftOut;
  if (leftOut > 0)
    TzMessageBox(plu::LeftOutOnSaveText(leftOut), TZ_MB_OK | TZ_MB_ICONWARNING);
  return true;
}
