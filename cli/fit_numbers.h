// The width-record numbers a language's words call for: each format's
// minimum and default width, the break numbers of records 3 and 4, and the
// maximum where the default would lie above it. The numbers are found by
// searching widths with the layout model's outcomes, so the rules are the
// model's and are stated once.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "contract/records.h"

namespace kvzdt::cli {

struct RecordInput {
  bool usable = false;       // read without faults: every number the loader reads is written
  std::vector<int> numbers;  // the numbers the loader reads (8, 13 for record 3, 15 for record 4)
  std::set<int> pinned;      // indices of the numbers the user keeps as they are
};

struct LanguageInput {
  std::array<RecordInput, format_count> records;  // width records 0 to 8
  std::vector<std::string> words;                 // the 45 words as the module sees them
  bool double_width = false;
};

struct NumberChange {
  int record = 0;
  int index = 0;  // which number of the record, from 0
  int from = 0, to = 0;
  std::string what;    // e.g. "AFRDFWKX break 6"
  std::string reason;  // e.g. "\"Donderdag 25 Septembers 2004\" has 28 characters"
};

// Something the numbers cannot mend: a record left as it is, or widths that
// stay without a whole layout.
struct FitProblem {
  int record = 0;
  std::string text;
};

struct LanguageFit {
  std::vector<NumberChange> changes;  // in record order, then number order
  std::vector<FitProblem> problems;
};

LanguageFit fit_language(const LanguageInput& input);

// The name of number `index` of width record `record` ("minimum", "break 6"),
// as pins and reasons write it; empty for the numbers fit never changes.
std::string number_name(int record, int index);

}  // namespace kvzdt::cli
