// kvzdt fit: the numbers a catalog's words call for, written back into the
// file in place. Each fixture is the shipped catalog file with other words
// for language 11; the fitted file is then loaded into the module, and the
// field at each new minimum, break and default must show its layout whole
// for the value with the longest words.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/catalog_reading.h"
#include "cli/fit_catalog.h"
#include "cli/fit_diff.h"
#include "cli/fit_numbers.h"
#include "host/file_text.h"
#include "host/module_loader.h"
#include "contract/language_area.h"
#include "tests/support/session.h"

namespace kvzdt::test {
namespace {

// record_number reads this language's records, and the first test allows changes only within its
// range of record messages. with_words and replace_line find lines by their text instead, so this
// constant and the language whose lines come first in the shipped file must stay the same one.
constexpr int32_t afrikaans = preferred_language;

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
// After a failed read the reason is reported and the test runs on with whatever `text` holds.
std::string shipped_text() {
  std::string text, reason;
  EXPECT_TRUE(host::read_file_text(host::default_catalog_path(), &text, &reason)) << reason;
  return text;
}

// `text` with the first line that begins with `start` (after `from`) replaced.
std::string replace_line(std::string text, const std::string& start, const std::string& line,
                         size_t from = 0) {
  // The newline in the search text ties the match to the start of a line, so `begin` is the
  // newline before the line and the line itself starts at begin + 1. The very first line of the
  // file can't be found this way.
  const size_t begin = text.find("\n" + start, from);
  EXPECT_NE(begin, std::string::npos) << start;
  if (begin == std::string::npos) return text;
  // The newline that ends the line is kept, but a carriage return before it would be replaced with
  // the rest, so edits are made on text with plain newlines. On a last line without a newline
  // `end` is npos, and replace cuts the count down to what is left.
  const size_t end = text.find('\n', begin + 1);
  return text.replace(begin + 1, end - begin - 1, line);
}

// The shipped file with language 11's five word messages replaced.
std::string with_words(const std::vector<std::string>& words) {
  // The words go between the quotes as they are, so a quote or backslash in them would change how
  // the line is read. Messages count from 1: words[0] replaces "words 1 = ". Each search starts at
  // the top of the file, which works because language 11's lines come before those of other
  // languages.
  std::string text = shipped_text();
  for (size_t m = 0; m < words.size(); ++m) {
    const std::string start = "words " + std::to_string(m + 1) + " = ";
    text = replace_line(text, start, start + "\"" + words[m] + "\"");
  }
  return text;
}

// Splits at newlines and drops them; a carriage return stays on its line. A final newline adds no
// empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Reads the record with the fit's own reader, so both agree on which number an index means. The
// message is used without a null check: the record has to be in the catalog.
int record_number(const host::Catalog& catalog, int32_t record, int index) {
  const host::CatalogMessage* message = catalog.find(record_message(afrikaans, record));
  return cli::read_record(message->text, cli::numbers_in_record(record)).numbers[index];
}

// A number the fit must give, and the field the module then shows at it.
struct Expected {
  // The format number also serves as the record number when the fitted value is looked up.
  int32_t format;
  int index;  // the record's number: 1 minimum, 5 default, 8 + n break n
  int number;
  // Blanks that pad the field on the left may be left out, since the test adds them. A blank that
  // is written here, as in the AFRDFDT defaults, has to be matched.
  const char* field;
};

constexpr int minimum = record_min_width, default_width = record_default_width;
// Breaks follow the fixed numbers and one more entry. In "3 4 0 40 0 18 0 0 0 4 10 12 18" index 1
// is the minimum 4, index 5 the default 18, and index 9, the first break, is 4.
constexpr int break_1 = record_number_count + 1;

// One set of words and what the fit must make of it. `words` holds the messages "words 1" to
// "words 5" in order, beginning with long months, short months, long weekdays and short weekdays.
// `day` must fall on a two-digit day of the month whose month and weekday names are the longest of
// their lists; with shorter names a width that cuts other dates could still look whole.
struct Fixture {
  const char* name;
  std::vector<std::string> words;
  double day;    // the day whose words are the longest
  int problems;  // what the numbers cannot mend
  std::vector<Expected> expected;
};

// The widths are sums over the longest words. In the first set "25 Septembers 2004" takes 2 + 1 +
// 10 + 1 + 4 = 18, and "Saterdagaand, " adds 14 for 32. In the second, "26 Januarie 2004" takes 16
// and "Maan " makes it 21. For AFRDFWDX and AFRDFWKX the default equals the last break, so the
// longest layout is what a call without a width gets. Whoever changes a word must work out every
// row again that shows it.
const Fixture fixtures[] = {
    {"longer words",
     {"Januarie Februarie Maart April Mei Junie Julie Augustus Septembers Oktober November "
      "Desember",
      "Jan Feb Mrt Apr Mei Jun Jul Aug Sept Okt Nov Des",
      "Maandag Dinsdag Woensdag Donderdag Vrydag Saterdagaand Sondag", "Ma Di Wo Do Vr Sat So",
      "! ! ! !, ! ! !/"},
     day_of(2004, 9, 25),  // a Saturday
     0,
     {
         {format_afrdfde, minimum, 6, "25Sept"},
         {format_afrdfde, default_width, 10, "25Sept2004"},
         {format_afrdfwdx, minimum, 4, "Sept"},
         {format_afrdfwdx, break_1, 4, "Sept"},
         {format_afrdfwdx, break_1 + 1, 10, "Septembers"},
         {format_afrdfwdx, break_1 + 2, 12, "25 Sept 2004"},
         {format_afrdfwdx, break_1 + 3, 18, "25 Septembers 2004"},
         {format_afrdfwdx, default_width, 18, "25 Septembers 2004"},
         {format_afrdfwkx, minimum, 3, "Sat"},
         {format_afrdfwkx, break_1, 3, "Sat"},
         {format_afrdfwkx, break_1 + 1, 12, "Saterdagaand"},
         {format_afrdfwkx, break_1 + 2, 14, "Sat 25 Sept 04"},
         {format_afrdfwkx, break_1 + 3, 16, "Sat 25 Sept 2004"},
         {format_afrdfwkx, break_1 + 4, 26, "Saterdagaand, 25 Sept 2004"},
         {format_afrdfwkx, break_1 + 5, 32, "Saterdagaand, 25 Septembers 2004"},
         {format_afrdfwkx, default_width, 32, "Saterdagaand, 25 Septembers 2004"},
         {format_afrdfmn, default_width, 10, "Septembers"},
         {format_afrdfmy, minimum, 6, "Sept04"},
         {format_afrdfmy, default_width, 8, "Sept2004"},
         {format_afrdfdt, minimum, 8, "25Sept04"},
         {format_afrdfdt, default_width, 20, " 25Sept2004:10:20:30"},
         {format_afrdfdwn, default_width, 12, "Saterdagaand"},
     }},
    {"shorter words",
     {"Januarie Feb Maart April Mei Junie Julie Aug Sept Okt Nov Des",
      "Ja Fe Mr Ap Me Jn Jl Au Se Ok No De", "Maan Dins Woen Don Vry Sat Son", "M D W D V S S",
      "! !! ! ! ! !/"},
     day_of(2004, 1, 26),  // a Monday
     1,                    // AFRDFDE's maximum 12 leaves two-letter short months no layout
     {
         {format_afrdfde, minimum, 4, "26Ja"},
         {format_afrdfde, default_width, 8, "26Ja2004"},
         {format_afrdfwdx, minimum, 2, "Ja"},
         {format_afrdfwdx, break_1, 2, "Ja"},
         {format_afrdfwdx, break_1 + 1, 8, "Januarie"},
         {format_afrdfwdx, break_1 + 2, 9, "26Ja 2004"},
         {format_afrdfwdx, break_1 + 3, 16, "26 Januarie 2004"},
         {format_afrdfwkx, minimum, 1, "M"},
         {format_afrdfwkx, break_1, 1, "M"},
         {format_afrdfwkx, break_1 + 1, 4, "Maan"},
         {format_afrdfwkx, break_1 + 2, 9, "M 26Ja 04"},
         {format_afrdfwkx, break_1 + 3, 11, "M 26Ja 2004"},
         {format_afrdfwkx, break_1 + 4, 14, "Maan 26Ja 2004"},
         {format_afrdfwkx, break_1 + 5, 21, "Maan 26 Januarie 2004"},
         {format_afrdfwkx, default_width, 21, "Maan 26 Januarie 2004"},
         {format_afrdfmn, default_width, 8, "Januarie"},
         {format_afrdfmy, minimum, 4, "Ja04"},
         {format_afrdfmy, default_width, 6, "Ja2004"},
         {format_afrdfdt, minimum, 6, "26Ja04"},
         {format_afrdfdt, default_width, 18, " 26Ja2004:10:20:30"},
         {format_afrdfdwn, default_width, 4, "Maan"},
     }},
};

// Each fixture is checked from two sides: the fitted text against the old one, line by line and
// message by message, and then the module's rendering at each expected number. The second part
// shows that the numbers work in the module and don't merely agree with the table.
TEST(Fit, GivesTheNumbersTheWordsCallForAndTheModuleShowsTheirLayoutsWhole) {
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    const std::string before = with_words(fixture.words);
    const cli::CatalogFit fit = cli::fit_catalog(catalog_from_text(before), before, {});
    EXPECT_EQ(fit.problems, fixture.problems);
    const host::Catalog fitted = catalog_from_text(fit.fitted_text);

    // Only the changed records' lines differ, and every other message is as it was.
    const host::Catalog original = catalog_from_text(before);
    // Counted from 1, to compare with the line numbers that the catalog keeps for its messages.
    std::vector<int> changed_lines;
    const std::vector<std::string> old_lines = lines_of(before),
                                   new_lines = lines_of(fit.fitted_text);
    // The loop below pairs lines by position and indexes both lists, so a different count must end
    // the test here.
    ASSERT_EQ(old_lines.size(), new_lines.size());
    for (size_t i = 0; i < old_lines.size(); ++i) {
      if (old_lines[i] != new_lines[i]) changed_lines.push_back(static_cast<int>(i) + 1);
    }
    // Built from the parsed messages, independently of the text comparison. The two lists are
    // compared in order, so the walk over the messages must meet changed records in file order,
    // and each changed record must stand on a single line, as message.line names just one.
    std::vector<int> expected_lines;
    for (const auto& [number, message] : original.messages) {
      // The fitted catalog is searched for every original message and the result is used
      // unchecked, so a fit that lost a message would crash here instead of failing an
      // expectation.
      if (fitted.find(number)->text != message.text) expected_lines.push_back(message.line);
      // Both ends belong to the range. A message outside it must keep its text, whatever language
      // it belongs to.
      const bool record_of_11 = number >= record_message(afrikaans, 1) &&
                                number <= record_message(afrikaans, format_afrdfdwn);
      if (!record_of_11) {
        EXPECT_EQ(fitted.find(number)->text, message.text) << number;
      }
    }
    EXPECT_EQ(changed_lines, expected_lines);

    // One session on the fitted catalog serves all rows of the fixture, so the formats are
    // rendered one after another with the same loaded numbers.
    Session session(fitted);
    for (const Expected& e : fixture.expected) {
      SCOPED_TRACE(std::string(cli::number_name(e.format, e.index)) + " of format " +
                   std::to_string(e.format));
      EXPECT_EQ(record_number(fitted, e.format, e.index), e.number);
      // AFRDFDT takes seconds and the other formats take days. The added 36000 + 1200 + 30 = 37230
      // seconds are the 10:20:30 in its expected field.
      const double value = e.format == format_afrdfdt
                               ? fixture.day * 86400.0 + 10 * 3600 + 20 * 60 + 30
                               : fixture.day;
      // The number under test is itself the width asked for: a minimum, break or default that is
      // one too small would show a shorter layout or a cut word.
      const host::RenderedField field = session.render(e.format, value, e.number);
      const std::string whole = e.field;
      // The size test keeps the unsigned subtraction from wrapping when the field is shorter than
      // expected; the comparison then simply fails. In the rows above each text is exactly as long
      // as its number, so no blanks are added.
      const size_t blanks =
          field.field.size() > whole.size() ? field.field.size() - whole.size() : 0;
      EXPECT_EQ(field.field, std::string(blanks, ' ') + whole);
      EXPECT_EQ(field.status, 0);
    }
  }
}

// The other tests start from this file and list only what their own edits bring about. If the
// shipped numbers themselves called for a change, it would turn up in those results too.
TEST(Fit, TheShippedCatalogNeedsNoChange) {
  const std::string text = shipped_text();
  const cli::CatalogFit fit = cli::fit_catalog(catalog_from_text(text), text, {});
  EXPECT_EQ(fit.changed_numbers, 0);
  EXPECT_EQ(fit.problems, 0);
  EXPECT_EQ(fit.fitted_text, text);
}

// Expects plain newlines: text that already has carriage returns would get a second one on each
// line.
std::string to_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Starts from the first fixture, so the records expected below repeat numbers from its table and
// must change along with it.
TEST(Fit, KeepsEveryOtherByteOfTheFile) {
  std::string text = with_words(fixtures[0].words);
  // A record continued on a second line, an escape in a word message, a pin.
  text = replace_line(text, "record 6 = ", "record 6 = \"6 5 0 32 0\"  # continued\n   \" 7 0 0\"");
  // Joined and with \x20 read as a space, the two pieces give the same seven weekdays as the
  // fixture. The numbers therefore stay the same, and only the way the message is written is put
  // to the test.
  text = replace_line(text, "words 3 = ",
                      "words 3 = \"Maandag Dinsdag Woensdag Donderdag Vrydag\\x20Saterdagaand\"\n"
                      "# the last weekday\n"
                      "  \" Sondag\"");
  // Without the pin the default would become 12, the length of "Saterdagaand". With it the 9
  // stays, no problem is counted, and the line is absent from the expected changes.
  text = replace_line(text, "record 8 = ", "record 8 = \"8 1 0 32 0 9 0 0\"  # fit: keep default");
  std::string expected = text;
  for (const char* line :
       {"record 1 = \"1 6 0 12 0 10 0 0\"", "record 3 = \"3 4 0 40 0 18 0 0 0 4 10 12 18\"",
        "record 4 = \"4 3 0 40 0 32 0 0 0 3 12 14 16 26 32\"", "record 5 = \"5 1 0 32 0 10 0 0\"",
        "record 6 = \"6 6 0 32 0\"  # continued", "record 7 = \"7 8 0 40 21 20 0 0\""}) {
    // The first 11 characters, as in "record 1 = ", pick the line to replace; this works for
    // one-digit record numbers only.
    expected = replace_line(expected, std::string(line).substr(0, 11), line);
  }
  // The default of the continued record stands on its second line, so one record is changed in two
  // places: the minimum 5 to 6 above, the default 7 to 8 here. Indentation and the trailing
  // comment stay.
  expected = replace_line(expected, "   \" 7 0 0\"", "   \" 8 0 0\"");
  // The same edits must come out with either line end. The expected text is converted after its
  // lines are replaced, because replace_line would drop the carriage returns.
  for (const std::string& file : {text, to_crlf(text)}) {
    const cli::CatalogFit fit = cli::fit_catalog(catalog_from_text(file), file, {});
    EXPECT_EQ(fit.problems, 0);
    EXPECT_EQ(fit.fitted_text, file == text ? expected : to_crlf(expected));
    // Fitted once, the file is fitted.
    const cli::CatalogFit again =
        cli::fit_catalog(catalog_from_text(fit.fitted_text), fit.fitted_text, {});
    EXPECT_EQ(again.changed_numbers, 0);
    EXPECT_EQ(again.fitted_text, fit.fitted_text);
  }
}

// The reason for a change, or what the numbers cannot mend, for one edit of
// the shipped file.
TEST(Fit, ExplainsEachChangeAndWhatItCannotMend) {
  // `start` picks the line, `line` replaces it, and `problem` tells a reported problem from a
  // change that was made. `text` need only be the beginning of the report, so a long one may be
  // cut off.
  struct Case {
    const char* start;
    const char* line;
    bool problem;
    const char* text;
  };
  // In the first case "Donderdagaandjie" has 16 letters, which raises break 2 to 16. Break 3 needs
  // just 12 for "Ma 25 Jan 04", but breaks must rise, so it becomes 17. The AFRDFMN cases show
  // what a pin does: with default 9 and maximum 8 the maximum is raised to 9, but once the maximum
  // is pinned the same numbers are a problem. The "not fitted" cases leave a record alone because
  // its pin, its escapes or its count of numbers can't be handled.
  const Case cases[] = {
      {"words 3 = ",
       "words 3 = \"Maandag Dinsdag Woensdag Donderdagaandjie Vrydag Saterdag Sondag\"", false,
       "language 11, AFRDFWKX break 3: 12 -> 17: break 3 must be above break 2 (16); "
       "\"Ma 25 Jan 04\" has 12 characters"},
      {"record 5 = ", "record 5 = \"5 1 0 8 0 9 0 0\"", false,
       "language 11, AFRDFMN maximum: 8 -> 9: the default 9 must lie within the limits"},
      {"words 2 = ", "words 2 = \"Ja Fe Mr Ap Me Jn Jl Au Se Ok No De\"", true,
       "language 11, record 1 (AFRDFDE): width 12: the month word \"Ja\" has no layout: the "
       "maximum width 12 is left as it is"},
      {"record 5 = ", "record 5 = \"5 1 0 8 0 9 0 0\"  # fit: keep maximum", true,
       "language 11, record 5 (AFRDFMN): the default 9 lies above the maximum 8, which is "
       "pinned"},
      {"words 1 = ",
       "words 1 = \"Januarie Februarie Maart April Mei Junie Julie Augustus "
       "Septembermaandvandiejaartweeduisendenvierinsuidafrikaeneldersoordiewereldtoe Oktober "
       "November "
       "Desember\"",
       true, "language 11, record 3 (AFRDFWDX): layout 4 makes \"25 Septembermaand"},
      // The pin is read without regard to case or spacing.
      {"record 5 = ", "record 5 = \"5 1 0 8 0 9 0 0\"  # Fit:Keep  Maximum", true,
       "language 11, record 5 (AFRDFMN): the default 9 lies above the maximum 8, which is "
       "pinned"},
      {"record 5 = ", "record 5 = \"5 1 0 8 0 9 0 0\"  # FIT: KEEP DEFAULT, maximum", true,
       "language 11, record 5 (AFRDFMN): the default 9 lies above the maximum 8, which is "
       "pinned"},
      {"record 6 = ", "record 6 = \"6 5 0 32 0 4 0 0\"  # fit: keep default", true,
       "language 11, record 6 (AFRDFMY): the pinned default shows no whole layout: month word, "
       "two-digit year is cut: \"Jan04\" needs 5 characters"},
      {"record 5 = ", "record 5 = \"5 1 0 32 0 9 0 0\"  # fit: keep defualt", true,
       "language 11, record 5 (AFRDFMN): not fitted: \"fit: keep\" names \"defualt\": this "
       "record's numbers are minimum, maximum, default, or all"},
      {"record 1 = ", "record 1 = \"1 5 0 12 0 \\x39 0 0\"", true,
       "language 11, record 1 (AFRDFDE): not fitted: its text is written with escapes"},
      {"record 3 = ", "record 3 = \"3 3 0 40 0 17 0 0 0 3 9\"", true,
       "language 11, record 3 (AFRDFWDX): not fitted: the module cannot read all its numbers"},
  };
  // Every case edits a fresh copy of the shipped text, so the edits don't add up.
  for (const Case& c : cases) {
    const std::string text = replace_line(shipped_text(), c.start, c.line);
    const cli::CatalogFit fit = cli::fit_catalog(catalog_from_text(text), text, {});
    bool found = false;
    std::string all;
    for (const cli::FitLine& line : fit.lines) {
      // An edit may bring other reports with it, so one line with the right kind and beginning is
      // enough. All the lines are collected to be shown if none fits.
      found = found || (line.problem == c.problem && line.text.find(c.text) == 0);
      all += line.text + "\n";
    }
    EXPECT_TRUE(found) << c.line << "\n" << all;
  }
}

TEST(Fit, DiffsTheChangedLinesWithTheirContextAndLineEnds) {
  const std::string before = "a\r\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm";
  const std::string after = "a\r\nB\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nM";
  EXPECT_EQ(cli::unified_diff("x.cat", before, after),
            "--- x.cat\n+++ x.cat\n"
            "@@ -1,5 +1,5 @@\n a\r\n-b\n+B\n c\n d\n e\n"
            "@@ -10,4 +10,4 @@\n j\n k\n l\n-m\n\\ No newline at end of file\n"
            "+M\n\\ No newline at end of file\n");
  EXPECT_EQ(cli::unified_diff("x.cat", before, before), "");
}

}  // namespace
}  // namespace kvzdt::test
