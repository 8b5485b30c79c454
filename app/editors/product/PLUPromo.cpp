/*
 * Edits the price and the promotion of a product record on one page. The promotion type decides
 * the ranges, titles and enabled fields, which the plupromo functions work out and the Apply
 * methods put into the controls; the price block is filled, limited and stored by the view.
 * Loading a record sets m_weighed and m_negativePrice, which those steps read, so they have to be
 * up to date first. Choosing another promotion clears its values. While m_quiet is set, changes
 * the page itself makes in the price edits are not taken for the user's.
 */
#include "app/editors/product/PLUPromo.h"

#include "app/editors/product/PLURecordRules.h"
#include "app/editors/product/ProductDoc.h"
#include "app/editors/product/ProductFormView.h"
#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <tuple>

TZ_IMPLEMENT_DYNCREATE(CPLUPromo, CPLUPageBase)

namespace plupromo {
namespace {

QString TextOf(const Text& text)
{
  return QString::fromStdString(GetLangString(13, text.key, text.textId));
}

void ApplyRange(CIntegerEdit* edit, const FieldRange& range, bool reportOnLeaving = false)
{
  edit->SetRange(range.minimum, range.maximum, reportOnLeaving ? TRUE : FALSE);
  edit->SetFormatting(static_cast<BYTE>(range.decimals), range.separator);
}

// Without a selection currentData().toInt() would give 0, which is a promotion type too; -1 keeps
// the two apart.
int SelectedData(const QComboBox* list)
{
  return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

// The promotion fields of a record, to tell a real edit from a visit.
auto PromotionFields(const PLU_VALUES& v)
{
  // make_tuple copies the values. A tuple of references, as std::tie makes, would follow the
  // record, and comparing before with after would never show a difference.
  return std::make_tuple(v.PromotionNumber, v.PromotionType, v.PromotionMessage, v.PromotionConditional,
                         v.PromotionPrice1, v.PromotionTrigger1, v.PromotionPrice2, v.PromotionTrigger2, v.Logo,
                         v.QuantityLimit, v.TransactionLimit);
}

} // namespace
} // namespace plupromo

CPLUPromo::CPLUPromo() : CPLUPageBase(IDD) {}

CPLUPromo::~CPLUPromo() = default;

BOOL CPLUPromo::OnInitDialog()
{
  using namespace plupromo;
  // Comes first because it finds the view and the document, which Allow and ApplyFixedRanges below
  // ask for.
  CPLUPageBase::OnInitDialog();
  // An edit made here is entered in m_edits and so gets the error message and the check in
  // DoDataExchange. The price and multiple edits are created without it and stay out of both.
  auto makeEdit = [this](int id) {
    auto* edit = new CIntegerEdit(this);
    edit->setObjectName(DialogControlName(id));
    m_edits[id] = edit;
    return edit;
  };
  auto makeTitle = [this](int id, const Text& text) {
    auto* label = new QLabel(TextOf(text), this);
    label->setObjectName(DialogControlName(id));
    m_titles[id] = label;
    return label;
  };

  m_promotion = new QComboBox(this);
  m_promotion->setObjectName(DialogControlName(IDC_PROMOTION));
  m_frequentShopper = new QComboBox(this);
  m_frequentShopper->setObjectName(DialogControlName(IDC_FREQUENT_SHOPPER));
  // Each entry carries its type as item data, so the code can look entries up by type whatever
  // their position.
  for (int type : kFrequentShopperTypes)
    m_frequentShopper->addItem(TextOf(FrequentShopperText(type)), type);
  m_frequentShopper->setCurrentIndex(0);
  m_conditional = new QCheckBox(TextOf({"conditionalPromotion", 7363}), this);
  m_conditional->setObjectName(DialogControlName(IDC_CONDITIONAL));

  // The price block, in the order of its titles.
  m_priceType = new QComboBox(this);
  m_price = new CIntegerEdit(this);
  m_multiple = new CIntegerEdit(this);
  m_priceBase = new QComboBox(this);
  // Fields, ids and priceblock::kTitles run in parallel: entry n of each belongs to the same line
  // of the block.
  QWidget* const priceFields[] = {m_priceType, m_price, m_multiple, m_priceBase};
  const int priceIds[] = {plurecord::kPriceType, plurecord::kPrice, plurecord::kPriceMultiple, plurecord::kPriceBase};
  auto* price = new QGroupBox(this);
  auto* priceGrid = new QGridLayout(price);
  for (std::size_t n = 0; n < std::size(priceFields); ++n) {
    const priceblock::Title& title = priceblock::kTitles[n];
    priceFields[n]->setObjectName(DialogControlName(priceIds[n]));
    priceGrid->addWidget(makeTitle(title.control, {title.text.key, title.text.textId}), static_cast<int>(n), 0);
    priceGrid->addWidget(priceFields[n], static_cast<int>(n), 1);
  }

  auto* promotion = new QGroupBox(this);
  auto* grid = new QGridLayout(promotion);
  int row = 0;
  // The title uses the row and the field then moves it on, so each call fills one line of the
  // grid.
  auto add = [&](QWidget* title, QWidget* field) {
    grid->addWidget(title, row, 0);
    grid->addWidget(field, row++, 1);
  };
  add(makeTitle(1422, {"promotion", 7360}), m_promotion);
  add(makeTitle(IDC_FREQUENT_SHOPPER_TITLE, {"freqShopperType", 7368}), m_frequentShopper);
  add(makeTitle(1423, {"promoBatchNumber", 7361}), makeEdit(IDC_BATCH));
  // The titles that depend on the type start with those of type 0; ApplyEnables replaces them once
  // a record is loaded.
  add(makeTitle(IDC_VALUE_TITLE, ValueTitle(0)), makeEdit(IDC_VALUE));
  add(makeTitle(IDC_TRIGGER_TITLE, TriggerTitle(Allow())), makeEdit(IDC_TRIGGER));
  add(makeTitle(IDC_THIRD_TITLE, ThirdTitle(0)), makeEdit(IDC_THIRD));
  add(makeTitle(1295, {"secondTripValue", 7366}), makeEdit(IDC_SECOND_TRIGGER));

  auto* other = new QGroupBox(this);
  auto* otherGrid = new QGridLayout(other);
  row = 0;
  auto addOther = [&](QWidget* title, QWidget* field) {
    otherGrid->addWidget(title, row, 0);
    otherGrid->addWidget(field, row++, 1);
  };
  addOther(makeTitle(1425, {"promotionalMessage", 7362}), makeEdit(IDC_MESSAGE));
  otherGrid->addWidget(m_conditional, row++, 0, 1, 2);
  addOther(makeTitle(1541, {"logoReference", 7367}), makeEdit(IDC_LOGO));
  addOther(makeTitle(IDC_QUANTITY_LIMIT_TITLE, QuantityLimitTitle(true)), makeEdit(IDC_QUANTITY_LIMIT));
  addOther(makeTitle(1147, {"promoTransactionLimit", 7371}), makeEdit(IDC_TRANSACTION_LIMIT));
  otherGrid->setRowStretch(row, 1);

  auto* layout = new QGridLayout(this);
  layout->addWidget(price, 0, 0, Qt::AlignTop);
  layout->addWidget(promotion, 1, 0, Qt::AlignTop);
  layout->addWidget(other, 1, 1, Qt::AlignTop);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(2, 1);

  // Only the user's choice resets the promotion; a list filled by the page is no choice.
  connect(m_promotion, &QComboBox::activated, this, [this] { OnPromotionChosen(m_promotion); });
  connect(m_frequentShopper, &QComboBox::activated, this, [this] { OnPromotionChosen(m_frequentShopper); });
  // The handler compares the position with the one remembered, so choosing the same type again
  // changes nothing.
  connect(m_priceType, &QComboBox::activated, this, [this](int position) { OnPriceTypeChanged(position); });
  connect(m_priceBase, &QComboBox::activated, this, [this] { MarkRecordChanged(); });
  connect(m_price, &CIntegerEdit::enChange, this, [this] { OnPriceEdited(); });
  connect(m_multiple, &CIntegerEdit::enChange, this, [this] {
    if (!m_quiet)
      MarkRecordChanged();
  });
  // Runs last, since it uses the edits, titles and lists made above without testing for null.
  ApplyFixedRanges();
  return TRUE;
}

CIntegerEdit* CPLUPromo::Edit(int id) const
{
  // The price block's edits are the view's to range and check.
  if (id == plurecord::kPrice)
    return m_price;
  if (id == plurecord::kPriceMultiple)
    return m_multiple;
  // An id that OnInitDialog did not create gives null. The page uses the result untested, so a new
  // id needs its edit there first.
  const auto found = m_edits.find(id);
  return found == m_edits.end() ? nullptr : found->second;
}

QLabel* CPLUPromo::Title(int id) const
{
  const auto found = m_titles.find(id);
  return found == m_titles.end() ? nullptr : found->second;
}

plupromo::Allowances CPLUPromo::Allow() const
{
  using namespace plupromo;
  // Without a document the defaults of Allowances apply.
  return GetDocument() ? AllowancesOf(GetDocument()->GetEditLimits()) : Allowances{};
}

// Without a document everything but weighed keeps its default.
plupromo::Formats CPLUPromo::FormatsOf(bool weighed) const
{
  using namespace plupromo;
  Formats formats;
  if (const CProductDoc* doc = GetDocument()) {
    formats.maxPrice = doc->m_nMaxPrice;
    formats.priceDecimals = doc->m_nPriceDecimals;
    formats.weightDecimals = doc->m_nWeightDecimals;
    formats.separator = doc->m_cDecimalSeparator;
  }
  formats.weighed = weighed;
  return formats;
}

LRESULT CPLUPromo::OnWizardNext()
{
  using namespace plupromo;
  // The controls exist only once OnInitDialog has run.
  if (m_promotion)
    ApplyFixedRanges();
  return 0;
}

// The ranges that do not follow the promotion type.
void CPLUPromo::ApplyFixedRanges()
{
  using namespace plupromo;
  const Allowances allow = Allow();
  const std::string message = GetView() ? GetView()->GetRangeMessage() : GetLangString(4, "errorRange", 6118);
  for (const auto& [id, edit] : m_edits)
    edit->SetErrorMessage(message.c_str());
  if (GetView()) {
    // The view may change the price edits in these calls; their change signals must not mark the
    // record.
    const QScopedValueRollback quiet(m_quiet, true);
    GetView()->SetupPriceTexts(*this);
    GetView()->SetPriceEditLimits(m_price, nullptr, nullptr, m_multiple);
  }
  Edit(IDC_MESSAGE)->SetRange(0, allow.maxMessage, TRUE);
  Edit(IDC_LOGO)->SetRange(0, 99);
  Edit(IDC_BATCH)->SetRange(0, 99);
  Edit(IDC_TRANSACTION_LIMIT)->SetRange(0, 99999999, TRUE);
  m_frequentShopper->setEnabled(allow.frequentShopper);
  Title(IDC_FREQUENT_SHOPPER_TITLE)->setEnabled(allow.frequentShopper);
  Title(IDC_TRIGGER_TITLE)->setText(TextOf(TriggerTitle(allow)));
}

// Reads m_weighed, so that has to be set before. A range function that returns false has no range
// for the type, and the edit then keeps the one it had.
void CPLUPromo::ApplyTypeRanges(int type)
{
  using namespace plupromo;
  const Allowances allow = Allow();
  const Formats formats = FormatsOf(m_weighed);
  FieldRange range;
  if (ValueRange(type, allow, formats, range))
    ApplyRange(Edit(IDC_VALUE), range);
  if (TriggerRange(type, allow, formats, range)) {
    ApplyRange(Edit(IDC_TRIGGER), range);
    // Type 1 uses the second trigger as well, within the same range as the first.
    if (type == 1)
      ApplyRange(Edit(IDC_SECOND_TRIGGER), range);
  }
  // The voucher reference is reported as soon as it is left.
  if (ThirdRange(type, allow, formats, range))
    ApplyRange(Edit(IDC_THIRD), range, type == 7);
  ApplyRange(Edit(IDC_QUANTITY_LIMIT), QuantityLimitRange(allow, formats));
}

void CPLUPromo::ApplyEnables(int type)
{
  using namespace plupromo;
  const Allowances allow = Allow();
  // m_negativePrice goes in with the type, so the caller has to update it before this call.
  const Enables on = EnablesFor(type, allow, m_negativePrice, true);
  // With a negative price the titles are those of type 0, whatever type the record holds.
  const int shown = m_negativePrice ? 0 : type;
  m_promotion->setEnabled(on.promotionList);
  m_frequentShopper->setEnabled(on.frequentShopperList);
  Edit(IDC_BATCH)->setEnabled(on.batch);
  Edit(IDC_VALUE)->setEnabled(on.value);
  Edit(IDC_TRIGGER)->setEnabled(on.trigger);
  Edit(IDC_THIRD)->setEnabled(on.third);
  Edit(IDC_SECOND_TRIGGER)->setEnabled(on.secondTrigger);
  Edit(IDC_MESSAGE)->setEnabled(on.message);
  m_conditional->setEnabled(on.conditional);
  Edit(IDC_QUANTITY_LIMIT)->setEnabled(on.limits);
  Edit(IDC_TRANSACTION_LIMIT)->setEnabled(on.limits);
  // StoreRecord reads these edits even when they are disabled, so a limit left in them would still
  // reach the record.
  if (!on.limits) {
    Edit(IDC_QUANTITY_LIMIT)->SetValue(0, FALSE);
    Edit(IDC_TRANSACTION_LIMIT)->SetValue(0, FALSE);
  }
  // Depends on the record's logo type as LoadRecord read it, not on the promotion.
  Edit(IDC_LOGO)->setEnabled(m_logoType == 3);
  Title(IDC_VALUE_TITLE)->setText(TextOf(ValueTitle(shown)));
  Title(IDC_THIRD_TITLE)->setText(TextOf(ThirdTitle(shown)));
  Title(IDC_QUANTITY_LIMIT_TITLE)->setText(TextOf(QuantityLimitTitle(m_weighed)));
}

// The choice of types depends on m_weighed, so the list is filled again on each load and reset.
// Clearing it loses the selection, which is why ShowType follows in both places.
void CPLUPromo::FillPromotionList()
{
  using namespace plupromo;
  const QSignalBlocker blocker(m_promotion);
  m_promotion->clear();
  for (int type : PromotionListTypes(Allow(), m_weighed))
    m_promotion->addItem(TextOf(PromotionListText(type)), type);
}

void CPLUPromo::ShowType(int type)
{
  using namespace plupromo;
  const QSignalBlocker blocker(m_promotion);
  const QSignalBlocker fsBlocker(m_frequentShopper);
  // findData gives -1 for a type the list does not offer, which leaves nothing selected.
  m_promotion->setCurrentIndex(m_promotion->findData(PromotionListTypeOf(type)));
  const int fs = m_frequentShopper->findData(type);
  // A type that is not a frequent shopper type shows the first entry, not an empty list.
  m_frequentShopper->setCurrentIndex(fs < 0 ? 0 : fs);
}

void CPLUPromo::LoadRecord(const CPLUItem& record)
{
  using namespace plupromo;
  const PLU_VALUES& v = record.values;
  // Set ahead of the calls below, because ranges, list entries and titles all depend on it.
  m_weighed = priceblock::RecordProductType(v) == 0;
  m_logoType = v.LogoType;
  // Only the low four bits are the type: 0x13 loads as type 3.
  const int type = v.PromotionType & 0x0F;
  const QScopedValueRollback quiet(m_quiet, true);
  // Ranges and the price block's texts come before the values, so that each value meets the limits
  // and decimals of this record's type.
  ApplyFixedRanges();
  ApplyTypeRanges(type);
  // Cleared first, because without a view nothing below sets it and the last record's state would
  // stay.
  m_negativePrice = false;
  if (GetView()) {
    int priceBase = 0;
    GetView()->LoadPriceControls(record, m_nPriceTypePosition, priceBase, *m_price, Edit(IDC_VALUE), Edit(IDC_THIRD),
                                 m_multiple);
    // A position beyond the list selects nothing: with three entries, position 3 gives -1.
    m_priceType->setCurrentIndex(m_nPriceTypePosition < m_priceType->count() ? m_nPriceTypePosition : -1);
    m_priceBase->setCurrentIndex(priceBase);
    // Follows the selection, since it is given the list's current index.
    m_negativePrice = GetView()->EnablePriceControls(*this, *m_price, m_priceType->currentIndex(), m_multiple);
  }
  Edit(IDC_BATCH)->SetValue(v.PromotionNumber, FALSE);
  // The low seven bits are shown, so 0x85 loads as 5; StoreRecord uses the same mask.
  Edit(IDC_MESSAGE)->SetValue(v.PromotionMessage & 0x7F, FALSE);
  m_conditional->setChecked(v.PromotionConditional != 0);
  Edit(IDC_TRIGGER)->SetValue(static_cast<long>(v.PromotionTrigger1), FALSE);
  Edit(IDC_SECOND_TRIGGER)->SetValue(static_cast<long>(v.PromotionTrigger2), FALSE);
  Edit(IDC_LOGO)->SetValue(v.Logo, FALSE);
  Edit(IDC_QUANTITY_LIMIT)->SetValue(v.QuantityLimit, FALSE);
  Edit(IDC_TRANSACTION_LIMIT)->SetValue(v.TransactionLimit, FALSE);
  FillPromotionList();
  // Comes after the limits were loaded, as it sets them back to 0 where the type allows none.
  ApplyEnables(type);
  ShowType(m_negativePrice ? 0 : type);
  // No entry has position -1, so the first choice after a load always resets the promotion, even
  // when it is the entry already shown.
  m_lastPromotion = -1;
  m_lastFrequentShopper = -1;
}

void CPLUPromo::StoreRecord(CPLUItem& record)
{
  using namespace plupromo;
  PLU_VALUES& v = record.values;
  // Taken before the first write; the comparison at the end needs the record's old values.
  const auto before = PromotionFields(v);
  v.PromotionNumber = static_cast<BYTE>(Edit(IDC_BATCH)->GetValue());
  // The two lists together make one type, which ChosenType works out from both selections.
  v.PromotionType = static_cast<BYTE>(ChosenType(SelectedData(m_promotion), SelectedData(m_frequentShopper)));
  v.PromotionMessage = static_cast<BYTE>(Edit(IDC_MESSAGE)->GetValue() & 0x7F);
  v.PromotionConditional = m_conditional->isChecked() ? 1 : 0;
  v.PromotionTrigger1 = static_cast<DWORD>(Edit(IDC_TRIGGER)->GetValue());
  v.PromotionTrigger2 = static_cast<DWORD>(Edit(IDC_SECOND_TRIGGER)->GetValue());
  v.Logo = static_cast<BYTE>(Edit(IDC_LOGO)->GetValue());
  v.QuantityLimit = Edit(IDC_QUANTITY_LIMIT)->GetValue();
  v.TransactionLimit = Edit(IDC_TRANSACTION_LIMIT)->GetValue();
  // The value and third edits are stored by the view, so the comparison has to wait until this is
  // done; it covers PromotionPrice1 and PromotionPrice2, which are not set above.
  if (GetView())
    GetView()->StorePriceControls(record, m_priceType->currentIndex(), m_priceBase->currentIndex(), *m_price,
                                  Edit(IDC_VALUE), Edit(IDC_THIRD), m_multiple);
  // A visit that changed nothing leaves the record unmarked.
  if (PromotionFields(v) != before)
    MarkRecordChanged();
}

void CPLUPromo::DoDataExchange(CDataExchange* pDX)
{
  using namespace plupromo;
  CPLUPageBase::DoDataExchange(pDX);
  // Only the checking direction has work here; LoadRecord fills the controls.
  if (!pDX->m_bSaveAndValidate)
    return;
  // A disabled edit may hold a 0 that lies outside its range, and the user could not correct it,
  // so it must not keep them on the page.
  for (const auto& [id, edit] : m_edits)
    if (edit->isEnabled())
      DDV_CIntegerEditValidate(pDX, static_cast<UINT>(id));
}

void CPLUPromo::OnPromotionChosen(QComboBox* list)
{
  using namespace plupromo;
  // A reference, so the assignment below updates the member that belongs to the list used.
  int& last = list == m_promotion ? m_lastPromotion : m_lastFrequentShopper;
  // QComboBox also emits activated when the same entry is chosen again; the values typed for it
  // are then kept.
  if (list->currentIndex() == last)
    return;
  last = list->currentIndex();
  ResetPromotion(list->currentData().toInt());
}

// Clears the promotion for a new type and sets the page up for it. The record is not marked here:
// StoreRecord notices the difference when the page is left. The logo reference is not among the
// cleared fields.
void CPLUPromo::ResetPromotion(int type)
{
  using namespace plupromo;
  ApplyTypeRanges(type);
  for (int id : {IDC_VALUE, IDC_TRIGGER, IDC_THIRD, IDC_SECOND_TRIGGER, IDC_BATCH, IDC_MESSAGE, IDC_QUANTITY_LIMIT,
                 IDC_TRANSACTION_LIMIT})
    Edit(id)->SetValue(0, FALSE);
  m_conditional->setChecked(false);
  // Filled again because OnPriceTypeChanged may have changed m_weighed just before.
  FillPromotionList();
  ApplyEnables(type);
  ShowType(type);
}

// ---- Price block ------------------------------------------------------------------------------

void CPLUPromo::ApplyPriceRule()
{
  if (!GetView())
    return;
  const QScopedValueRollback quiet(m_quiet, true);
  // Tells whether the price is negative now. Only a switch between the two states goes on, so
  // typing further digits leaves the promotion alone.
  const bool negative = GetView()->EnablePriceControls(*this, *m_price, m_priceType->currentIndex(), m_multiple);
  if (negative == m_negativePrice)
    return;
  // A price turning negative closes the promotion; turning back offers the
  // list again, at "off".
  m_negativePrice = negative;
  // Uses the m_negativePrice set just above, so the assignment has to stay in front.
  ApplyEnables(0);
  ShowType(0);
}

void CPLUPromo::OnPriceEdited()
{
  // Set while the page or the view writes to the price edits, as during a load; only the user's
  // typing goes on from here.
  if (m_quiet)
    return;
  MarkRecordChanged();
  ApplyPriceRule();
}

void CPLUPromo::OnPriceTypeChanged(int position)
{
  const int old = m_nPriceTypePosition;
  // Remembered even when nothing else happens, so the next change compares with the position now
  // shown.
  m_nPriceTypePosition = position;
  if (position == old || !GetView())
    return;
  MarkRecordChanged();
  const QScopedValueRollback quiet(m_quiet, true);
  // Needs the old and the new position, which is why the old one was saved before it was
  // overwritten.
  GetView()->ResetPromoValues(*m_price, old, position, *m_multiple);
  // Both flags are set before ResetPromotion, which builds the ranges, the list and the enabled
  // fields from them. ApplyPriceRule is not needed here, as the reset to type 0 covers a price
  // that changed its sign.
  m_weighed = priceblock::ProductTypeOfPosition(position) == 0;
  m_negativePrice = GetView()->EnablePriceControls(*this, *m_price, position, m_multiple);
  ResetPromotion(0);
}
