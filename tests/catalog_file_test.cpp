// The catalog file reader and writer, and the shipped catalog itself checked
// against what the module's loader needs of it.
#include "host/catalog_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "host/module_loader.h"
#include "host/shown_bytes.h"
#include "contract/language_area.h"
#include "tests/support/session.h"

namespace kvzdt {
namespace {

using host::Catalog;
using host::CatalogError;

// An absent message gives a visible marker and not an empty string, because an empty text is
// legal: message 0x10 below is stored as "" and must be told apart from one that was never read.
std::string text_of(const Catalog& catalog, int32_t message) {
  const host::CatalogMessage* found = catalog.find(message);
  return found ? found->text : "<absent>";
}

TEST(CatalogFile, ReadsEveryKindOfLine) {
  // The line checks at the end count these literals from 1: the catalog line is 3, record 0 of
  // language 11 is 5 and message 7 is 10. Adding or removing a literal shifts them.
  const std::string file =
      "# a comment line\n"
      "\n"
      "catalog 0x9A   # hex, either case\n"
      "language 11\n"
      "record 0 = \"0 2 0 10 0 10 0 0\"\n"
      "words 5 = \"!, ! !#!\"  # '#' inside quotes is text\n"
      "language 0\n"
      "record 11 = \"  two  blanks  \"\n"
      "words 1 = \"tab\\there \\\"q\\\" back\\\\slash \\x00\\xfF\\r\\n\"\n"
      "message 7 = \"first \"\n"
      "   \"and second\"\r\n"
      "# comments and blank lines may stand inside a continued message\n"
      "\n"
      "\t\" and third\"\n"
      "message 0x10 = \"\"\n"
      "message 8 = \"raw \xe9\x01 bytes\"\n";
  Catalog catalog;
  CatalogError error;
  // A failed parse ends the test here, since the checks below read messages that would not be
  // there.
  ASSERT_TRUE(host::parse_catalog(file, "good.cat", &catalog, &error)) << error.to_string();

  EXPECT_EQ(catalog.number, message_catalog);
  EXPECT_EQ(catalog.source, "good.cat");
  // Continuation lines make no message of their own: two records, two word messages and messages
  // 7, 16 and 8 make seven.
  EXPECT_EQ(catalog.messages.size(), 7u);
  EXPECT_EQ(text_of(catalog, record_message(11, 0)), "0 2 0 10 0 10 0 0");
  EXPECT_EQ(text_of(catalog, word_message(11, 5)), "!, ! !#!");
  EXPECT_EQ(text_of(catalog, record_message(0, 11)), "  two  blanks  ");
  // The zero byte is appended as a char because a string literal converted to std::string ends at
  // its first zero byte. The file spells the next byte \xfF, so hex digits of either case are
  // accepted.
  EXPECT_EQ(text_of(catalog, word_message(0, 1)),
            std::string("tab\there \"q\" back\\slash ") + '\0' + "\xff\r\n");
  // The pieces are joined with nothing between them, so the blanks come from inside the quotes.
  // The second piece also ends its line with \r\n, which must not leak into the text.
  EXPECT_EQ(text_of(catalog, 7), "first and second and third");
  EXPECT_EQ(text_of(catalog, 16), "");
  EXPECT_EQ(text_of(catalog, 8), "raw \xe9\x01 bytes");
  // A continued message keeps the line on which it began, not the line of its last piece.
  EXPECT_EQ(catalog.find(7)->line, 10);
  // Record 0 of language 11 is message 226, so the keyword forms and the plain message form share
  // one set of numbers.
  EXPECT_EQ(catalog.find(226)->line, 5);
  EXPECT_EQ(catalog.catalog_line, 3);
  EXPECT_EQ(catalog.language_lines, (std::map<int32_t, int>{{0, 7}, {11, 4}}));
}

// Messages show a text of the user's with every byte that is not printable
// ASCII, the backslash and the quote mark around the text as \xHH.
TEST(ShownBytes, ShowEveryByteOnlyOneWay) {
  EXPECT_EQ(host::quoted("Maart 2004"), "\"Maart 2004\"");
  // The explicit length of 9 keeps the final zero byte, which the constructor would otherwise take
  // as the end of the text.
  EXPECT_EQ(host::quoted(std::string("a\"b\\c\xe9\t\x7f\0", 9)),
            "\"a\\x22b\\x5cc\\xe9\\x09\\x7f\\x00\"");
  // Only the mark in use is escaped: with single quotes around the text, ' becomes \x27 and the
  // double quotes stand as they are.
  EXPECT_EQ(host::quoted("it's \"so\"", '\''), "'it\\x27s \"so\"'");
  // shown_bytes adds no marks around the text, and the printable hyphen between the two escaped
  // bytes stays itself.
  EXPECT_EQ(host::shown_bytes("\x80-\xff", '\''), "\\x80-\\xff");
}

TEST(CatalogFile, RefusesMalformedFilesWithTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* what;  // a part of the message
  };
  // Some cases turn on one detail. 2147483648 is one above the largest int32_t. Record 1 of
  // language 0 is message 40, so it collides with a plain message 40, just as 0x5 collides with 5.
  // In "abc\" the backslash takes the quote into the text, so nothing closes it. A language line
  // ends a message, so a quoted line after it has nothing to continue.
  const Case cases[] = {
      {"catalog 0x9a\nlanguage 0\nrekord 1 = \"x\"\n", 3, "unknown keyword 'rekord'"},
      {"# none\nmessage 1 = \"x\"\ncatalog 0x9a\n", 2, "before the catalog line"},
      {"# no catalog line at all\nlanguage 0\n", 2, "missing catalog line"},
      {"", 1, "missing catalog line"},
      {"catalog 0x9a\n\ncatalog 0x9b\n", 3, "second catalog line (the first is line 1)"},
      {"catalog 0x9g\n", 1, "bad number '0x9g'"},
      {"\xef\xbb\xbf"
       "catalog 0x9a\n",
       1, "UTF-8 byte order mark"},
      {"catalog 0x9a\nl\xe9nguage 0\n", 2, "unknown keyword 'l\\xe9nguage'"},
      {"catalog 12a\n", 1, "bad number '12a'"},
      {"catalog 0x\\9a\n", 1, "bad number '0x\\x5c9a'"},
      {"catalog it's\n", 1, "bad number 'it\\x27s'"},
      {"catalog -1\n", 1, "bad number '-1'"},
      {"catalog 2147483648\n", 1, "too large"},
      {"catalog\n", 1, "expected the catalog number"},
      {"catalog 1 2\n", 1, "unexpected text after the catalog number"},
      {"catalog 1\nlanguage 0\nrecord 12 = \"x\"\n", 3, "record number 12 is out of range 0 to 11"},
      {"catalog 1\nlanguage 0\nwords 0 = \"x\"\n", 3, "words number 0 is out of range 1 to 5"},
      {"catalog 1\nlanguage 0\nwords 6 = \"x\"\n", 3, "out of range 1 to 5"},
      {"catalog 1\nrecord 1 = \"x\"\n", 2, "before any language line"},
      {"catalog 1\nlanguage 200000000\n", 2, "too large"},
      {"catalog 1\nmessage 40 = \"a\"\nlanguage 0\nrecord 1 = \"b\"\n", 4,
       "message 40 given twice (first on line 2)"},
      {"catalog 1\nmessage 5 = \"a\"\nmessage 0x5 = \"b\"\n", 3, "message 5 given twice"},
      {"catalog 1\nmessage 5 = \"abc\n", 2, "unterminated quoted text"},
      {"catalog 1\nmessage 5 = \"abc\\\"\n", 2, "unterminated quoted text"},
      {"catalog 1\nmessage 5 = \"a\\qb\"\n", 2, "bad escape '\\q'"},
      {"catalog 1\nmessage 5 = \"a\\x4\"\n", 2, "\\x takes two hex digits"},
      {"catalog 1\nmessage 5 = \"a\\xg0\"\n", 2, "\\x takes two hex digits"},
      {"catalog 1\nmessage 5 = \"a\" b\n", 2, "text after the closing quote"},
      {"catalog 1\nmessage 5 = \"a\"\"b\"\n", 2, "text after the closing quote"},
      {"catalog 1\nmessage 5 \"a\"\n", 2, "expected '=' after the message number"},
      {"catalog 1\nmessage 5 = abc\n", 2, "expected a quoted text"},
      {"catalog 1\n\"orphan\"\n", 2, "no message above it to continue"},
      {"catalog 1\nmessage 5 = \"a\"\nlanguage 0\n\"b\"\n", 4, "no message above it to continue"},
      {"catalog 1\n= \"a\"\n", 2, "expected a keyword"},
  };
  for (const Case& c : cases) {
    Catalog catalog;
    // An empty catalog would look the same whether the parser left it alone or cleared it, so one
    // message is put in first.
    catalog.set(99, "kept");
    CatalogError error;
    EXPECT_FALSE(host::parse_catalog(c.text, "bad.cat", &catalog, &error)) << c.text;
    EXPECT_EQ(error.file, "bad.cat") << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // Only a part of the message is compared, so the rest of the wording may change. The full text
    // is printed when the part is not found.
    EXPECT_NE(error.what.find(c.what), std::string::npos) << c.text << " gave: " << error.what;
    EXPECT_EQ(error.to_string(), "bad.cat:" + std::to_string(c.line) + ": " + error.what);
    // Never half-loaded: the catalog given is untouched.
    EXPECT_EQ(catalog.messages.size(), 1u) << c.text;
    EXPECT_EQ(text_of(catalog, 99), "kept");
  }
}

// Takes texts through format_catalog and back through parse_catalog. Only the catalog number and
// the message numbers and texts are compared, not source lines or pieces.
TEST(CatalogFile, WrittenCatalogReadsBackTheSame) {
  Catalog catalog;
  catalog.number = 0x1234;
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  catalog.set(0, every_byte);
  catalog.set(51, "  leading, doubled  and trailing blanks  ");
  catalog.set(242, "");
  // The largest int32_t as a message number, with a text full of characters that have a meaning in
  // the file: written without escapes, the quotes would end the text early.
  catalog.set(2147483647, "# \"quoted\" \\ # not a comment");

  const std::string file = host::format_catalog(catalog);
  // The output may hold printable ASCII and newlines only, so the bytes 0 to 31 and 127 to 255 of
  // message 0 must all come out as escapes.
  for (char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    // The cast to int prints the byte as a number; streamed as it is, it would appear as a
    // character.
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f)) << "raw byte " << int(byte);
  }
  Catalog back;
  CatalogError error;
  ASSERT_TRUE(host::parse_catalog(file, "written", &back, &error)) << error.to_string() << file;
  EXPECT_EQ(back.number, catalog.number);
  // Equal sizes together with the loop below prove that no message was lost and none was added,
  // since the loop looks up only the numbers that were written.
  ASSERT_EQ(back.messages.size(), catalog.messages.size());
  for (const auto& [number, message] : catalog.messages) {
    EXPECT_EQ(text_of(back, number), message.text) << number;
  }
}

// --- Encodings ----------------------------------------------------------------------

// A catalog line, a language, and one message line after `head`.
std::string one_message(const std::string& head, const std::string& message_line) {
  return "catalog 0x9a\n" + head + "language 11\n" + message_line + "\n";
}

// The encoding statement, the default and its absence: texts are held in
// Windows-1252, what the module receives; an escape is a raw byte in both.
TEST(CatalogEncoding, HoldsEveryTextInWindows1252) {
  struct Case {
    std::string head;  // lines before the language line
    std::string line;  // the message line
    std::string text;  // the text held
    host::CatalogEncoding encoding;
  };
  using host::CatalogEncoding;
  // In UTF-8, c3 ab is U+00EB and is held as the one byte eb, and e2 82 ac, the euro sign, as 80.
  // The escapes \xc3\xab in the third case stay two bytes even in a UTF-8 file. The literals are
  // split after \xeb because a hex escape takes in every hex digit that follows, and the b of the
  // word is one.
  const Case cases[] = {
      {"encoding utf-8\n",
       "words 1 = \"F\xc3\xab"
       "b D\xc3\xb4nderdag M\xc3\xaai\"",
       "F\xeb"
       "b D\xf4nderdag M\xeai",
       CatalogEncoding::utf_8},
      {"encoding UTF-8  # any case\n", "words 1 = \"\xe2\x82\xac \xc5\xb8 \xe2\x80\x94 \xc3\xbf\"",
       "\x80 \x9f \x97 \xff", CatalogEncoding::utf_8},
      {"encoding utf-8\n", "words 1 = \"\\xc3\\xab \\xeb\"", "\xc3\xab \xeb",
       CatalogEncoding::utf_8},
      {"encoding windows-1252\n",
       "words 1 = \"F\xeb"
       "b \xc3\xab\"",
       "F\xeb"
       "b \xc3\xab",
       CatalogEncoding::windows_1252},
      {"",
       "words 1 = \"F\xeb"
       "b\"",
       "F\xeb"
       "b",
       CatalogEncoding::windows_1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + c.line);
    Catalog catalog;
    CatalogError error;
    ASSERT_TRUE(host::parse_catalog(one_message(c.head, c.line), "e.cat", &catalog, &error))
        << error.to_string();
    EXPECT_EQ(text_of(catalog, word_message(11, 1)), c.text);
    EXPECT_EQ(catalog.encoding, c.encoding);
    EXPECT_EQ(catalog.encoding_line, c.head.empty() ? 0 : 2);
    // The streamed part is evaluated only when the expectation fails, so warnings[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(catalog.warnings.empty()) << catalog.warnings[0].to_string();
  }
  // A UTF-8 file may begin with the byte order mark.
  Catalog catalog;
  CatalogError error;
  // The mark must not become part of the catalog keyword that follows it, and the encoding
  // statement that confirms it comes only on the next line.
  EXPECT_TRUE(host::parse_catalog(
      "\xef\xbb\xbf" + one_message("encoding utf-8\n", "words 1 = \"\xc3\xab\""), "bom.cat",
      &catalog, &error))
      << error.to_string();
  EXPECT_EQ(text_of(catalog, word_message(11, 1)), "\xeb");
}

TEST(CatalogEncoding, RefusesWhatIsNotUtf8OrNotWindows1252) {
  struct Case {
    std::string file;
    int line;
    std::string what;  // a part of the message
  };
  const std::string utf8 = "catalog 0x9a\nencoding utf-8\nlanguage 11\n";
  const Case cases[] = {
      // Characters Windows-1252 lacks, named by code and as themselves.
      {utf8 + "words 1 = \"\xc4\x81\"\n", 4,
       "U+0101 (\xc4\x81) is not a character of Windows-1252"},
      {utf8 + "words 1 = \"a\xe2\x80\x90z\"\n", 4, "U+2010 (\xe2\x80\x90) is not a character"},
      {utf8 + "words 1 = \"\xf0\x9f\x98\x80\"\n", 4, "U+1F600 (\xf0\x9f\x98\x80) is not"},
      {utf8 + "words 1 = \"\xc2\x81\"\n", 4, "U+0081 is not a character of Windows-1252"},
      // Bytes that are not UTF-8, in a text or in a comment.
      {utf8 + "words 1 = \"F\xeb"
              "b\"\n",
       4, "not UTF-8: \\xeb (a sequence cut short) at byte 13"},
      {utf8 + "words 1 = \"\xc3\"\n", 4, "not UTF-8: \\xc3 (a sequence cut short)"},
      {utf8 + "words 1 = \"\xe2\x82\"\n", 4, "not UTF-8: \\xe2\\x82 (a sequence cut short)"},
      {utf8 + "words 1 = \"\xc0\xaf\"\n", 4, "not UTF-8: \\xc0\\xaf (an overlong form)"},
      {utf8 + "words 1 = \"\xe0\x80\xaf\"\n", 4, "\\xe0\\x80\\xaf (an overlong form)"},
      {utf8 + "words 1 = \"\xed\xa0\x80\"\n", 4, "\\xed\\xa0\\x80 (a surrogate)"},
      {utf8 + "words 1 = \"\xf4\x90\x80\x80\"\n", 4, "\\xf4\\x90\\x80\\x80 (above U+10FFFF)"},
      {utf8 + "words 1 = \"\x80\"\n", 4, "\\x80 (a continuation byte with no first byte)"},
      {utf8 + "words 1 = \"\xff\"\n", 4, "\\xff (a byte that UTF-8 never uses)"},
      {utf8 + "# Kommentaar: F\xeb"
              "b\n",
       4, "not UTF-8: \\xeb"},
      // The statement itself.
      {"catalog 0x9a\nlanguage 11\nwords 1 = \"a\"\nencoding utf-8\n", 4,
       "the encoding statement must stand before the first message (line 3)"},
      {"catalog 0x9a\nencoding latin-1\n", 2,
       "unknown encoding 'latin-1': the encodings are utf-8 and windows-1252 (the default)"},
      {"catalog 0x9a\nencoding\n", 2, "expected an encoding: the encodings are utf-8"},
      {"catalog 0x9a\nencoding utf-8 windows-1252\n", 2, "unexpected text after the encoding"},
      {"encoding utf-8\ncatalog 0x9a\nencoding utf-8\n", 3,
       "second encoding statement (the first is line 1)"},
      // A byte order mark says UTF-8: the statement must agree.
      {"\xef\xbb\xbf"
       "catalog 0x9a\nlanguage 11\nwords 1 = \"a\"\n",
       1, "UTF-8 byte order mark (\\xef\\xbb\\xbf) but does not say \"encoding utf-8\""},
      {"\xef\xbb\xbf"
       "catalog 0x9a\nencoding windows-1252\n",
       1, "byte order mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Catalog catalog;
    CatalogError error;
    EXPECT_FALSE(host::parse_catalog(c.file, "bad.cat", &catalog, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
    EXPECT_TRUE(catalog.messages.empty());
  }
}

// Without a statement, texts that read as UTF-8 are taken byte for byte, with
// one warning that names the statement.
TEST(CatalogEncoding, WarnsOfUtf8InAFileThatNamesNoEncoding) {
  const std::string file =
      "catalog 0x9a\nlanguage 11\n"
      "words 1 = \"Januarie F\xc3\xab"
      "b\"\n"
      "words 2 = \"D\xc3\xb4nderdag\"\n"
      "words 3 = \"M\xc3\xaai\"  # also a continuation line counts\n"
      "  \"M\xc3\xaai\"\n";
  Catalog catalog;
  CatalogError error;
  ASSERT_TRUE(host::parse_catalog(file, "u.cat", &catalog, &error)) << error.to_string();
  EXPECT_EQ(text_of(catalog, word_message(11, 1)),
            "Januarie F\xc3\xab"
            "b");
  // Stops the test when there is no warning, since the next check reads the first one.
  ASSERT_EQ(catalog.warnings.size(), 1u);
  EXPECT_EQ(catalog.warnings[0].to_string(),
            "u.cat:3: text reads as UTF-8 (\"\\xc3\\xab\" is U+00EB (\xc3\xab) in UTF-8) but the "
            "file names no encoding, so the module gets each byte as a character of "
            "Windows-1252: if the file is UTF-8, put \"encoding utf-8\" before the first "
            "message (3 more lines read as UTF-8)");

  // Windows-1252 letters alone, or the statement, give none.
  for (const std::string& quiet : {one_message("",
                                               "words 1 = \"F\xeb"
                                               "b D\xf4nderdag \xc3(\""),
                                   one_message("encoding windows-1252\n", "words 1 = \"\xc3\xab\""),
                                   one_message("",
                                               "words 1 = \"\\xc3\\xab\"  # F\xc3\xab"
                                               "b in a comment")}) {
    // None of the three files may warn. In the first, \xc3 is followed by a parenthesis, which
    // cannot continue a UTF-8 sequence. The second names its encoding. In the third the text has
    // only escapes, and the raw UTF-8 bytes stand in a comment.
    Catalog quiet_catalog;
    ASSERT_TRUE(host::parse_catalog(quiet, "q.cat", &quiet_catalog, &error)) << error.to_string();
    EXPECT_TRUE(quiet_catalog.warnings.empty()) << quiet;
  }
}

// fit rewrites numbers through the pieces: each holds file bytes that are the
// text's own, one for one, around escapes and UTF-8 characters.
TEST(CatalogEncoding, PiecesMapTheTextToTheFileByteForByte) {
  const std::string file =
      "catalog 0x9a\nencoding utf-8\nlanguage 11\n"
      "record 0 = \"0 2 \xc3\xab 10\\x20 0\"  # a note\n"
      "  \"\xe2\x82\xac 10 0 0\"\n"
      "words 1 = \"\"\n";
  Catalog catalog;
  CatalogError error;
  ASSERT_TRUE(host::parse_catalog(file, "p.cat", &catalog, &error)) << error.to_string();
  const host::CatalogMessage& record = *catalog.find(record_message(11, 0));
  // The escape \x20 becomes the first of the two blanks after 10, and the second line's text
  // follows the 0 directly, starting with the euro sign as \x80.
  EXPECT_EQ(record.text, "0 2 \xeb 10  0\x80 10 0 0");
  size_t covered = 0;
  for (const host::CatalogTextPiece& piece : record.pieces) {
    // A piece has one size for both sides, so it cannot span an escape or a converted character,
    // where the file uses more bytes than the text.
    EXPECT_EQ(file.substr(piece.file_offset, piece.size),
              record.text.substr(piece.text_offset, piece.size));
    covered += piece.size;
  }
  // The text has 19 bytes, and the pieces cover 4 + 3 + 2 + 7 = 16 of them.
  EXPECT_EQ(covered, record.text.size() - 3);  // all but the escape, the ë and the euro sign
  // An empty text still has one piece, so its place between the quotes in the file can be found.
  EXPECT_EQ(catalog.find(word_message(11, 1))->pieces.size(), 1u);
}

TEST(CatalogFile, UnreadableFileNamesThePathAndTheReason) {
  // A missing directory beside the test program makes the open fail whatever the current directory
  // is.
  const std::string path = host::executable_directory() + "/no-such-dir/none.cat";
  Catalog catalog;
  CatalogError error;
  EXPECT_FALSE(host::read_catalog_file(path, &catalog, &error));
  EXPECT_EQ(error.line, 0);
  EXPECT_EQ(error.file, path);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(error.to_string().rfind(path + ": cannot read: ", 0), 0u) << error.to_string();
  // The reason after the prefix may differ between systems, so the test asks only that there is
  // one.
  EXPECT_GT(error.to_string().size(), (path + ": cannot read: ").size());
}

TEST(CatalogFile, FileErrorsNameTheFile) {
  const std::string path = host::executable_directory() + "/catalog_file_test_bad.cat";
  // Binary mode keeps each newline a single byte on every platform.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("catalog 0x9a\nlanguage 0\nrecord 0 = \"0 1\n", file);
  std::fclose(file);
  Catalog catalog;
  CatalogError error;
  EXPECT_FALSE(host::read_catalog_file(path, &catalog, &error));
  // Removed before the check, once the reader is done with it, so the file does not stay behind
  // when the expectation fails.
  std::remove(path.c_str());
  EXPECT_EQ(error.to_string(), path + ":3: unterminated quoted text");
}

// --- The shipped catalog --------------------------------------------------------------

// The numbers of a width record as the loader reads them: digits only, single
// blanks between them.
std::vector<int> record_numbers(const std::string& text) {
  std::vector<int> numbers;
  size_t start = 0;
  // The bound includes the size itself, so a trailing blank gives one more round with an empty
  // number, which is then reported. For "4 2 0" the start runs 0, 2, 4 and then 6, which ends the
  // loop.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string number = text.substr(start, end - start);
    EXPECT_FALSE(number.empty()) << "empty number in \"" << text << "\"";
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_LE(number.size(), 5u) << text;
    // A number is added even after a failed check, so the count the caller compares still matches
    // the fields in the text.
    numbers.push_back(std::atoi(number.c_str()));
    EXPECT_LE(numbers.back(), 32767) << text;
    start = end + 1;
  }
  return numbers;
}

// The words of `text` from `start` on, each ended by `separator` or the end.
void add_words(const std::string& text, char separator, size_t start,
               std::vector<std::string>* words) {
  // Separators side by side, or one at the end, give empty words and are not merged. From position
  // 1, "!!, !/" split at '!' gives an empty word, then ", " and then "/".
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    words->push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The 45 words the loader makes of the five word messages.
std::vector<std::string> catalog_words(const Catalog& catalog, int language) {
  std::vector<std::string> words;
  // Counts the whole length of the five messages, separators included, for the limit checked at
  // the end.
  size_t total = 0;
  // The first four messages hold month and weekday names separated by blanks. The fifth uses '!'
  // instead, because its joining words may themselves be blanks.
  for (int k = 1; k <= 4; ++k) {
    const std::string text = text_of(catalog, word_message(language, k));
    total += text.size();
    if (text.empty()) {
      ADD_FAILURE() << "word message " << k << " is empty";
      // front and back must not be called on an empty string, and add_words would add one empty
      // word for it.
      continue;
    }
    // A blank at either end would make an empty word and shift the index of every word after it.
    EXPECT_NE(text.front(), ' ') << text;
    EXPECT_NE(text.back(), ' ') << text;
    add_words(text, ' ', 0, &words);
  }
  const std::string fifth = text_of(catalog, word_message(language, 5));
  total += fifth.size();
  EXPECT_EQ(fifth.front(), '!');
  // Starts after the leading '!'; from 0 there would be an extra empty word and all the joining
  // words would move up by one.
  add_words(fifth, '!', 1, &words);
  EXPECT_LE(total, 495u);
  return words;
}

TEST(ShippedCatalog, HoldsBothLanguagesAsTheLoaderNeedsThem) {
  const Catalog& catalog = test::shipped_catalog();
  EXPECT_EQ(catalog.number, message_catalog);
  // Twelve records and five word messages make 17 for each of the two languages, 34 in all.
  EXPECT_EQ(catalog.messages.size(), 34u);
  for (int language : {11, 0}) {
    SCOPED_TRACE("language " + std::to_string(language));
    for (int record = 0; record < width_record_count; ++record) {
      const std::vector<int> numbers =
          record_numbers(text_of(catalog, record_message(language, record)));
      // Two records carry break numbers after the common ones, so their expected length is
      // greater. The AFRDFWKX record checked at the end has 8 common numbers and 7 breaks, 15 in
      // all.
      const size_t expected = record == format_afrdfwdx   ? record_number_count + wdx_break_count
                              : record == format_afrdfwkx ? record_number_count + wkx_break_count
                                                          : record_number_count;
      EXPECT_EQ(numbers.size(), expected) << "record " << record;
      EXPECT_LE(numbers[0], 9);
      // Records from format_count on belong to no format of their own, so only the limit on their
      // first number applies to them.
      if (record < format_count) {
        EXPECT_EQ(numbers[0], record) << "each format has its own routine";
        // For record 4 of language 11 the numbers at 1, 5 and 3 are 2, 27 and 40: minimum, default
        // and maximum.
        EXPECT_LE(numbers[1], numbers[5]) << "record " << record << ": minimum <= default";
        EXPECT_LE(numbers[5], numbers[3]) << "record " << record << ": default <= maximum";
      }
    }
    const std::vector<std::string> words = catalog_words(catalog, language);
    // The checks below index the list by fixed word numbers, so a wrong count must end the test
    // first.
    ASSERT_EQ(words.size(), 45u);
    for (int i = 0; i < word_count; ++i) {
      EXPECT_LE(words[i].size(), size_t{longest_word_length});
      // Words 0 to 37 are the names: 12 full and 12 short months, 7 full and 7 short weekdays. A
      // joining word may be empty as far as this check goes; the next loop requires a single
      // blank.
      if (i < 38 || i == word_date_separator) {
        EXPECT_FALSE(words[i].empty()) << "word " << i;
      }
    }
    for (int i = word_after_short_weekday; i < word_date_separator; ++i) EXPECT_EQ(words[i], " ");
    EXPECT_EQ(words[word_date_separator], "/");
  }
  const std::vector<std::string> afrikaans = catalog_words(catalog, 11);
  // Offsets start at 0 and the weekdays at Monday, so September is 8, March 2, Thursday 3 and
  // Sunday 6. A list in another order would pass the count and length checks and fail here.
  EXPECT_EQ(afrikaans[word_full_month + 8], "September");
  EXPECT_EQ(afrikaans[word_short_month + 2], "Mrt");
  EXPECT_EQ(afrikaans[word_full_weekday + 3], "Donderdag");
  EXPECT_EQ(afrikaans[word_short_weekday + 6], "So");
  EXPECT_EQ(text_of(catalog, record_message(11, 4)), "4 2 0 40 0 27 0 0 0 2 9 12 14 21 27");
}

}  // namespace
}  // namespace kvzdt
