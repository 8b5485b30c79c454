#include "app/shell/ButtonDialogLinks.h"

#include "app/editors/product/PLUListRows.h"
#include "app/editors/product/ProductDoc.h"
#include "app/shell/TZ418App.h"
#include "convert/plu/PluValues.h"
#include "keyboard/designer/ButtonDialog.h"
#include "keyboard/designer/KeyboardDoc.h"

#include <QString>

#include <string>

namespace {

// As long as the product list shows a description.
constexpr int kDescriptionChars = 50;

std::u16string Utf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

} // namespace

void LinkButtonDialog()
{
  CEditButtonDlg::Register();
  CEditButtonDlg::SetHostProvider([]() -> std::optional<ButtonDialogHost> {
    const CTZ418App* app = AfxGetTZ418App();
    const CKeyboardDoc* document = app ? app->GetKeyboardDoc() : nullptr;
    if (!document)
      return std::nullopt;
    return MakeButtonDialogHost(document->GetLimits());
  });
  CEditButtonDlg::SetPluListSource([]() -> std::optional<std::vector<button_dialog::PluListRow>> {
    const CTZ418App* app = AfxGetTZ418App();
    const CProductDoc* document = app ? app->GetProductDoc() : nullptr;
    if (!document)
      return std::nullopt;
    return ProductPluRows(*document);
  });
}

std::vector<button_dialog::PluListRow> ProductPluRows(const CProductDoc& document)
{
  std::vector<button_dialog::PluListRow> rows;
  for (ULONGLONG key : document.GetListRows()) {
    const CPLUItem* record = document.GetRecord(key);
    if (!record)
      continue;
    rows.push_back({Utf16(std::to_string(record->GetDeptNumber())),
                    Utf16(std::to_string(plu::ProductOf(record->values.PLUNumber))),
                    plulist::Description(record, document, kDescriptionChars)});
  }
  return rows;
}
