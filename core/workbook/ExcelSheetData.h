// What a workbook holds of one sheet: its columns and rows of cell texts.
#pragma once
#include <string>
#include <vector>

// One column of a header list (name, SQL type word, size) or, in the row
// lists of the original design, one row's text.
struct CCel {
  std::string text;
  std::string type;
  int size = 0;

  friend bool operator==(const CCel&, const CCel&) = default;
};

struct ExcelSheetData {
  std::string name;
  std::vector<CCel> fields;                    // the title row
  std::vector<std::vector<std::string>> rows;  // the data rows below it
};
