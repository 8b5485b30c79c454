#include "app/designers/label/BarcodeField.h"

#include "app/designers/label/EngineFont.h"

#include <QPainter>

#include <algorithm>

namespace {

// A symbol with the dots of one module and of one row.
struct Fit {
  BarcodeSymbol symbol;
  int moduleDots = 0;
  int rowDots = 0;
};

// Below this height a piece has no room for the human-readable line.
constexpr int kMinHeightForText = 60;

int TextBand(int height)
{
  return height >= kMinHeightForText ? std::min(height / 5, 40) : 0;
}

std::string TooSmall(BarcodeKind kind, int width, int height, int neededWidth, int neededHeight)
{
  return std::string(BarcodeKindName(kind)) + ": the field is " + std::to_string(width) + " x " + std::to_string(height) +
         " dots; the barcode needs at least " + std::to_string(neededWidth) + " x " + std::to_string(neededHeight);
}

std::string FitLinear(BarcodeKind kind, const BarcodeSymbol& symbol, int width, int height, Fit& fit)
{
  const int barsHeight = height - TextBand(height);
  const int moduleDots = width / symbol.Modules();
  if (moduleDots < 1 || barsHeight < symbol.rows)
    return TooSmall(kind, width, height, symbol.Modules(), symbol.rows);
  fit = Fit{symbol, moduleDots, barsHeight / symbol.rows};
  return {};
}

// Every column count from one up, as long as a wider symbol could still get
// larger modules; the largest modules win, the fewest columns among equals.
std::string FitStacked(BarcodeKind kind, std::string_view text, int width, int height, Fit& fit)
{
  std::string refused;
  std::optional<Fit> best;
  std::optional<BarcodeSymbol> smallest;
  for (int columns = 1; columns <= kMaxPdf417Columns; ++columns) {
    BarcodeEncoding encoding = EncodeBarcode(kind, text, columns);
    if (!encoding.symbol) {
      refused = std::move(encoding.reason);
      continue;
    }
    const BarcodeSymbol& symbol = *encoding.symbol;
    const int acrossDots = width / symbol.Modules();
    const int moduleDots = std::min(acrossDots, height / (symbol.rows * kStackedRowModules));
    if (!smallest || symbol.Modules() * symbol.rows < smallest->Modules() * smallest->rows)
      smallest = symbol;
    if (moduleDots >= 1 && (!best || moduleDots > best->moduleDots))
      best = Fit{symbol, moduleDots, moduleDots * kStackedRowModules};
    if (best ? acrossDots <= best->moduleDots : acrossDots < 1)
      break;
  }
  if (best) {
    fit = std::move(*best);
    return {};
  }
  if (!smallest)
    return refused;
  return TooSmall(kind, width, height, smallest->Modules(), smallest->rows * kStackedRowModules);
}

void DrawModules(QImage& piece, const Fit& fit)
{
  const BarcodeSymbol& symbol = fit.symbol;
  QPainter painter(&piece);
  const int left = (piece.width() - symbol.columns * fit.moduleDots) / 2;
  for (int row = 0; row < symbol.rows; ++row) {
    // Runs of dark modules as one rectangle each.
    int column = 0;
    while (column < symbol.columns) {
      if (!symbol.Dark(row, column)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < symbol.columns && symbol.Dark(row, column))
        ++column;
      painter.fillRect(left + start * fit.moduleDots, row * fit.rowDots, (column - start) * fit.moduleDots,
                       fit.rowDots, Qt::black);
    }
  }
  const int band = symbol.stacked ? 0 : TextBand(piece.height());
  if (band > 0 && !symbol.humanText.empty()) {
    const QFont font = EngineFont(band - 4);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QRect(0, piece.height() - band, piece.width(), band), Qt::AlignHCenter | Qt::AlignBottom,
                     QString::fromUtf8(symbol.humanText.data(), static_cast<qsizetype>(symbol.humanText.size())));
  }
}

} // namespace

std::string DrawBarcodeField(QImage& piece, BarcodeKind kind, std::string_view text)
{
  Fit fit;
  std::string reason;
  BarcodeEncoding encoding = EncodeBarcode(kind, text);
  if (!encoding.symbol)
    return encoding.reason;
  if (encoding.symbol->stacked)
    reason = FitStacked(kind, text, piece.width(), piece.height(), fit);
  else
    reason = FitLinear(kind, *encoding.symbol, piece.width(), piece.height(), fit);
  if (reason.empty())
    DrawModules(piece, fit);
  return reason;
}
