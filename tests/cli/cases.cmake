# The kvzdt tool's cases, run by run_cases.cmake in tests/cli. The expected
# files serve both targets: byte-identical output is part of what they check.

# render: values from the arguments, every kind of value, the day range's
# bounds and what lies just outside them.
tool_case(NAME render_arguments
  ARGS render --frame --status AFRDFDE9. 16135 2004-03-05 2004-02-29T23:59:59 -0.5 .
       -138054 6589335 -138054.5 6589335.5
  STDOUT render_arguments.txt STDERR_EMPTY)

# The name alone takes the default width.
tool_case(NAME render_default_width
  ARGS render --frame AFRDFWKX 0 1 2 3 4 5 6 -1
  STDOUT render_default_width.txt STDERR_EMPTY)

# Standard input: "\r\n" and "\n" endings, blanks around values, a last line
# without its ending; seconds, datetimes, a date (its midnight), the missing
# value, and seconds that round up into the next minute.
tool_case(NAME render_stdin
  ARGS render --frame AFRDFDT25.2
  STDIN_TEXT "1394101230.25\r\n2004-03-05T10:20:30.25\r\n  2004-03-05  \r\n.\r\n-1\n1960-01-01T00:00:59.996\n2004-03-05 23:59:59.999"
  STDOUT render_stdin.txt STDERR_EMPTY)

# Values that cannot be read are named and give the missing value's field,
# so that the output keeps one line per value; the others are still rendered.
tool_case(NAME render_bad_arguments
  ARGS render AFRDFDD8. 16135 abc 2004-13-01 16136 2004-02-30 1e999 -inf
       2004-03-05T10:20Z 2004-03-05T10:20:30+02:00 2004-03-05T10:20:30.5-0500
  EXIT 1
  STDOUT render_bad_arguments.txt
  STDERR_MATCHES
    "kvzdt: argument \"abc\": expected a day count"
    "kvzdt: argument \"2004-13-01\": month 13 is not 1 to 12\n"
    "kvzdt: argument \"2004-02-30\": day 30 is not a day of 2004-02\n"
    "kvzdt: argument \"1e999\": the number is outside the range of a double\n"
    "kvzdt: argument \"-inf\": expected a day count"
    "kvzdt: argument \"2004-03-05T10:20Z\": time zones are not read: give the local time, without 'Z...'\n"
    "kvzdt: argument \"2004-03-05T10:20:30\\+02:00\": time zones are not read"
    "kvzdt: argument \"2004-03-05T10:20:30.5-0500\": time zones are not read")

# An empty line is the missing value; an unreadable line is named and gives
# the missing value's field in its place.
tool_case(NAME render_bad_lines
  ARGS render AFRDFDD8.
  STDIN_TEXT "16135\n\n2004-03-0x\r\n16136\n25:00\n"
  EXIT 1
  STDOUT render_bad_lines.txt
  STDERR_MATCHES
    "^kvzdt: line 3 of standard input \"2004-03-0x\": expected an ISO date[^\n]*\nkvzdt: line 5 of standard input \"25:00\": expected a day count[^\n]*\n$")

# Values that begin with '-' are values wherever they stand; after "--" every
# argument is one, even one that looks like an option.
tool_case(NAME render_dash_values
  ARGS render --frame AFRDFDE9. -.5 -0.5 -1e3 --status -138054 -- -1 --frame
  EXIT 1
  STDOUT render_dash_values.txt
  STDERR_MATCHES "^kvzdt: argument \"--frame\": expected a day count[^\n]*\n$")
tool_case(NAME show_dash_value ARGS show -.5
  STDOUT_MATCHES "^Value -.5: day count -0.5, seconds -43200\n" STDERR_EMPTY)

# Output that cannot be written is an error; a reader that closes the pipe
# early ends the tool quietly.
tool_case(NAME render_output_full ARGS render AFRDFWKX 16135 OUTPUT_FILE /dev/full EXIT 1
  STDERR_MATCHES "^kvzdt: cannot write the output: [^\n]+\n$")
tool_case(NAME list_output_full ARGS list OUTPUT_FILE /dev/full EXIT 1
  STDERR_MATCHES "^kvzdt: cannot write the output: [^\n]+\n$")
tool_case(NAME show_output_full ARGS show 16135 OUTPUT_FILE /dev/full EXIT 1
  STDERR_MATCHES "^kvzdt: cannot write the output: [^\n]+\n$")
tool_case(NAME help_output_full ARGS --help OUTPUT_FILE /dev/full EXIT 1
  STDERR_MATCHES "^kvzdt: cannot write the output: [^\n]+\n$")
tool_case(NAME render_reader_closes ARGS render AFRDFWKX
  STDIN_TEXT "16135\n" STDIN_REPEAT 100000 PIPE_TO head -c 1 EXIT 1 STDERR_EMPTY)

# --any-width: the raw behaviour, here AFRDFDD's width without a layout (the
# field stays as it was: blank).
tool_case(NAME render_any_width
  ARGS render --any-width --frame --status AFRDFDD11. 16135
  STDOUT render_any_width.txt STDERR_EMPTY)

# Bad usage: exit status 2 and a message that names what is wrong.
tool_case(NAME usage_unknown_format ARGS render AFRDFXX 1 EXIT 2
  STDERR_MATCHES "kvzdt: format \"AFRDFXX\": no format AFRDFXX \\(the formats: AFRDFDD, AFRDFDE, AFRDFDN, AFRDFWDX, AFRDFWKX, AFRDFMN, AFRDFMY, AFRDFDT, AFRDFDWN\\)\n")
tool_case(NAME usage_width_limits ARGS render AFRDFDE40. 1 EXIT 2
  STDERR_MATCHES "kvzdt: format \"AFRDFDE40.\": width 40 is outside the limits of AFRDFDE, 5 to 12")
tool_case(NAME usage_no_decimals ARGS render AFRDFDD10.2 1 EXIT 2
  STDERR_MATCHES "kvzdt: format \"AFRDFDD10.2\": AFRDFDD has no decimals")
tool_case(NAME usage_decimal_limits ARGS render AFRDFDT30.22 1 EXIT 2
  STDERR_MATCHES "kvzdt: format \"AFRDFDT30.22\": decimals 22 are outside the limits of AFRDFDT, 0 to 21")
tool_case(NAME usage_format_syntax ARGS render AFRDFDE9x 1 EXIT 2
  STDERR_MATCHES "kvzdt: format \"AFRDFDE9x\": unexpected 'x' after the format")
tool_case(NAME usage_unknown_option ARGS render --bogus AFRDFDE9. 1 EXIT 2
  STDERR_MATCHES "kvzdt: .*--bogus")
tool_case(NAME usage_no_command EXIT 2
  STDERR_MATCHES "kvzdt: a command is required: render, show, list, check, fit, parse \\(--help for more\\)")
tool_case(NAME usage_unknown_command ARGS --double-width ren 1 EXIT 2
  STDERR_MATCHES "^kvzdt: unknown command \"ren\" \\(the commands: render, show, list, check, fit, parse\\); did you mean \"render\"\\?\n")
tool_case(NAME usage_missing_value ARGS show EXIT 2
  STDERR_MATCHES "VALUE is required")
tool_case(NAME usage_language_number ARGS --highest-language abc list EXIT 2
  STDERR_MATCHES "kvzdt: --highest-language: \"abc\" is not a whole number")
tool_case(NAME usage_check_catalog ARGS check --catalog fixtures/warnings.cat fixtures/warnings.cat
  EXIT 2 STDERR_MATCHES "kvzdt: --catalog does not apply to check: ")

# Messages quote dashed arguments as typed, never the parser's stand-in
# (which begins with the byte 0x01).
string(ASCII 1 stand_in_byte)
foreach(dashed "render|-5|AFRDFDE9.|format \"-5\": expected a format name"
               "render|-AFRDFDE9.|1|format \"-AFRDFDE9\\.\": expected a format name"
               "list|-x|The following argument was not expected: -x"
               "show|1|-2|The following argument was not expected: -2"
               "parse|-5|x|format \"-5\": expected a format name")
  string(REPLACE "|" ";" dashed "${dashed}")
  list(POP_BACK dashed message)
  string(MAKE_C_IDENTIFIER "usage_dashed_${dashed}" name)
  tool_case(NAME ${name} ARGS ${dashed} EXIT 2
    STDERR_MATCHES "^kvzdt: ${message}[^\n${stand_in_byte}]*\n(Run with --help for more information\\.\n)?$")
endforeach()
# A mistyped option is named as unknown, with the nearest option, wherever it
# stands; check and fit refuse --module as they refuse --catalog.
tool_case(NAME usage_nearest_option ARGS render --stat AFRDFDE9. 1 EXIT 2
  STDERR_MATCHES "^kvzdt: unknown option \"--stat\"; did you mean \"--status\"\\?\n")
tool_case(NAME usage_option_before_command ARGS --catalg x list EXIT 2
  STDERR_MATCHES "^kvzdt: unknown option \"--catalg\"; did you mean \"--catalog\"\\?\n")
tool_case(NAME usage_fit_module ARGS fit --module x fixtures/fit_longer.cat
  EXIT 2 STDERR_MATCHES "^kvzdt: --module does not apply to fit: ")
# A number too near to 0 for a double is an underflow.
tool_case(NAME render_underflow ARGS render AFRDFDD8. 1e-400 -- -1e-330 EXIT 1
  STDOUT_MATCHES "^       .\n       .\n$"
  STDERR_MATCHES "^kvzdt: argument \"1e-400\": the number is nearer to 0 than a double can hold \\(an underflow\\)[^\n]*\nkvzdt: argument \"-1e-330\": [^\n]*underflow")
# show reads a number as a day count; one beyond the day range that is a
# moment of it as seconds gets the hint.
tool_case(NAME show_seconds_hint ARGS show 1394101230.25
  STDOUT_MATCHES "\nAFRDFDE9\\.    \\|\\*\\*\\*\\*\\*\\*\\*\\*\\*\\|  0x8001d815 out-of-range\n"
  STDERR_MATCHES "^kvzdt: 1394101230\\.25 is beyond the day range \\(-138054 to 6589335\\): show reads a number as a day count; [^\n]*: kvzdt show 2004-03-05T10:20:30\\.25\n$")

# Each help fits 80 columns and ends with examples and the exit statuses.
tool_case(NAME help MAX_LINE_LENGTH 80 ARGS --help
  STDOUT_MATCHES "\nUsage: kvzdt \\[OPTIONS\\] COMMAND " "\nCommands:\n"
                 "\nExamples:\n  kvzdt [^\n]*\n[^\n]*\n\nExit status: 0 done")
tool_case(NAME help_render MAX_LINE_LENGTH 80 ARGS render --help
  STDOUT_MATCHES "render \\[OPTIONS\\] FORMAT \\[VALUE\\.\\.\\.\\]" "--any-width" "--catalog"
                 "after '--' every argument" "AFRDFDD keeps its widths"
                 "\nExamples:\n  kvzdt render [^\n]*\n[^\n]*\n\nExit status: 0 done")
tool_case(NAME help_show MAX_LINE_LENGTH 80 ARGS show --help
  STDOUT_MATCHES "\nExamples:\n  kvzdt show [^\n]*\n[^\n]*\n\nExit status: 0 done")
tool_case(NAME help_list MAX_LINE_LENGTH 80 ARGS list --help
  STDOUT_MATCHES "\nExamples:\n  kvzdt list[^\n]*\n[^\n]*\n\nExit status: 0 done")
# check and fit list none of the options they refuse.
tool_case(NAME help_check MAX_LINE_LENGTH 80 ARGS check --help
  STDOUT_MATCHES "\nOptions:\n  -h,--help [^\n]*\n  --highest-language " "\nExamples:\n  kvzdt check [^\n]*\n[^\n]*\n\nExit status: 0 done")

# Files that cannot be used are named with the reason.
tool_case(NAME missing_module ARGS --module no/such/kvzdtmod.file list EXIT 1
  STDERR_MATCHES "kvzdt: no/such/kvzdtmod.file: cannot load the module: .")
tool_case(NAME missing_catalog ARGS list --catalog no/such.cat EXIT 1
  STDERR_MATCHES "kvzdt: catalog no/such.cat: cannot read: .")
tool_case(NAME directory_module ARGS --module fixtures list EXIT 1
  STDERR_MATCHES "^kvzdt: fixtures: cannot load the module: is a directory\n$")
tool_case(NAME directory_catalog ARGS list --catalog fixtures EXIT 1
  STDERR_MATCHES "^kvzdt: catalog fixtures: cannot read: is a directory\n$")
tool_case(NAME refused_catalog ARGS --catalog fixtures/syntax.cat list EXIT 1
  STDERR_MATCHES "kvzdt: catalog fixtures/syntax.cat:4: unterminated quoted text\n")

# A catalog from which the module loads no language: render, show and list
# still print what the module rendered, say so and exit 1; a catalog with
# language 0 alone is a fallback, not an error.
set(no_language_message "^kvzdt: fixtures/(no|cut)_language\\.cat: the module loaded neither language 11 nor language 0: [^\n]*kvzdt check fixtures/(no|cut)_language\\.cat[^\n]*\n$")
tool_case(NAME no_language_show ARGS --catalog fixtures/no_language.cat show 16135 EXIT 1
  STDOUT_MATCHES "\nAFRDFDE0\\.   \\|\\|\n" STDERR_MATCHES "${no_language_message}")
tool_case(NAME no_language_list ARGS --catalog fixtures/cut_language.cat list EXIT 1
  STDOUT_MATCHES "\nAFRDFWKX  4  weekday and date +2   40       27\n"
                 "\nAFRDFMN   0  numeric day-month-year +0    0        0\n"
  STDERR_MATCHES "${no_language_message}")
tool_case(NAME no_language_render ARGS --catalog fixtures/cut_language.cat render AFRDFDE9. 16135
  EXIT 1 STDOUT_MATCHES "^   052004\n$" STDERR_MATCHES "${no_language_message}")
tool_case(NAME no_language_parse ARGS --catalog fixtures/no_language.cat parse AFRDFDE9. 05Mrt2004
  EXIT 1 STDERR_MATCHES "${no_language_message}")
tool_case(NAME fallback_language_catalog ARGS --catalog fixtures/fallback_only.cat show 16135
  STDOUT_MATCHES "\nAFRDFWKX27\\.  \\|        Friday 5 March 2004\\|\n" STDERR_EMPTY)

# list and show on the shipped catalog; the common options reach the host.
tool_case(NAME list ARGS list STDOUT list.txt STDERR_EMPTY)
tool_case(NAME list_double_width ARGS list --double-width STDOUT list_double_width.txt)
tool_case(NAME show_datetime ARGS show 2004-03-05T10:20:30.25 STDOUT show_datetime.txt)
tool_case(NAME show_every_width ARGS show --widths 2004-09-25T07:05:09.996
  STDOUT show_every_width.txt STDERR_EMPTY)
tool_case(NAME show_fallback_language ARGS --highest-language 0 show 1999-12-31
  STDOUT show_fallback_language.txt)
tool_case(NAME show_missing ARGS show . STDOUT show_missing.txt)
tool_case(NAME version ARGS --version
  STDOUT_MATCHES "^kvzdt [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\nmodule kvzdtmod [0-9]\\.[0-9][0-9], release [0-9A-Z.]+, built [A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9][0-9][0-9]\n$")

# check: the shipped catalog is clean with and without the double-width flag;
# warnings alone leave the exit status 0; each kind of error in a fixture, and
# every file ends with its count line, also one that cannot be read or parsed.
tool_case(NAME check_shipped ARGS check ../../catalogs/afrikaans.cat
  STDOUT_MATCHES "^\\.\\./\\.\\./catalogs/afrikaans\\.cat: 0 errors, 0 warnings\n$")
tool_case(NAME check_shipped_double_width ARGS check --double-width ../../catalogs/afrikaans.cat
  STDOUT_MATCHES "^\\.\\./\\.\\./catalogs/afrikaans\\.cat: 0 errors, 0 warnings\n$")
tool_case(NAME check_warnings ARGS check fixtures/warnings.cat STDOUT check_warnings.txt)
tool_case(NAME check_fixtures
  ARGS check fixtures/records.cat fixtures/words.cat fixtures/word_sizes.cat
       fixtures/layouts.cat fixtures/long_words.cat fixtures/datetime.cat
       fixtures/missing.cat fixtures/syntax.cat fixtures/no_such.cat fixtures
       fixtures/byte_order_mark.cat fixtures/bad_bytes.cat
  EXIT 1
  STDOUT check_fixtures.txt)

# A continuation line with no blank at its joint is warned about at the line
# of the record or word message it continues.
tool_case(NAME check_joined_continuations ARGS check fixtures/joined_continuations.cat EXIT 1
  STDOUT_MATCHES
    "fixtures/joined_continuations\\.cat:13: warning: language 11, record 3 \\(AFRDFWDX\\): continuation line 1 joins \"11\" and \"17\" into one number \"1117\": "
    "fixtures/joined_continuations\\.cat:30: warning: language 11, word message 1: continuation line 1 joins \"Junie\" and \"Julie\" into one word \"JunieJulie\": ")

# fit: the shipped catalog's numbers are the ones its words call for; the
# double-width flag halves the defaults it doubles; the two fixtures' longer
# and shorter words move every number the rules tie to them (a reason per
# number, then the diff); a pin keeps a number; bad usage.
tool_case(NAME fit_shipped ARGS fit ../../catalogs/afrikaans.cat
  STDOUT_MATCHES "^\\.\\./\\.\\./catalogs/afrikaans\\.cat: nothing to change\n$" STDERR_EMPTY)
tool_case(NAME fit_shipped_double_width ARGS fit --double-width ../../catalogs/afrikaans.cat
  EXIT 1 STDOUT fit_shipped_double_width.txt)
tool_case(NAME fit_fixtures ARGS fit fixtures/fit_longer.cat fixtures/fit_shorter.cat
  EXIT 1 STDOUT fit_fixtures.txt STDERR_EMPTY)
tool_case(NAME fit_cannot_fit ARGS fit fixtures/joined_continuations.cat EXIT 1
  STDOUT_MATCHES "\nfixtures/joined_continuations\\.cat: no number to change, 2 lines cannot fit\n$")
tool_case(NAME fit_usage ARGS fit EXIT 2 STDERR_MATCHES "CATALOG is required")
tool_case(NAME fit_help MAX_LINE_LENGTH 80 ARGS fit --help
  STDOUT_MATCHES "\nOptions:\n  -h,--help [^\n]*\n  --write [^\n]*\n  --highest-language " "fit \\[OPTIONS\\] CATALOG\\.\\.\\." "--write" "fit: keep default,"
  "\nExamples:\n  kvzdt fit [^\n]*\n[^\n]*\n\nExit status: 0 nothing changes")

# fit --write on a copy: the file becomes expected/fit_longer_fitted.cat byte
# for byte, check finds nothing, and a second fit has nothing to change.
# The file that case NAME wrote, WORK_DIR/FILE, against expected/EXPECTED byte
# for byte (taken as the new expected file with -DUPDATE=1).
function(expect_written name file expected)
  if(UPDATE)
    file(COPY_FILE ${WORK_DIR}/${file} ${SOURCE_DIR}/expected/${expected})
  endif()
  file(READ ${WORK_DIR}/${file} written HEX)
  file(READ ${SOURCE_DIR}/expected/${expected} wanted HEX)
  if(NOT written STREQUAL wanted)
    fail(${name} "the written file differs from expected/${expected}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
file(RELATIVE_PATH fit_copy ${SOURCE_DIR} ${WORK_DIR}/fit_longer.cat)
file(COPY_FILE ${SOURCE_DIR}/fixtures/fit_longer.cat ${WORK_DIR}/fit_longer.cat)
tool_case(NAME fit_write ARGS fit --write ${fit_copy}
  STDOUT_MATCHES "fit_longer\\.cat:12: language 11, AFRDFWKX break 6: 27 -> 32: "
                 "fit_longer\\.cat: 22 numbers rewritten\n$")
expect_written(fit_write fit_longer.cat fit_longer_fitted.cat)
tool_case(NAME fit_write_checks ARGS check ${fit_copy}
  STDOUT_MATCHES "fit_longer\\.cat: 0 errors, 0 warnings\n$")
tool_case(NAME fit_write_again ARGS fit ${fit_copy}
  STDOUT_MATCHES "fit_longer\\.cat: nothing to change\n$")

# fit --write refuses a read-only file (on Windows: its read-only attribute)
# and a file with other hard links, and leaves each as it was; a read-only
# file with nothing to change is no failure.
foreach(refused "read_only|the file is read-only \\(" "hard_linked|the file has 1 other name \\(a hard link\\)")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 kind)
  list(GET refused 1 reason)
  set(copy ${WORK_DIR}/fit_${kind}.cat)
  file(REMOVE ${copy} ${copy}.link)
  file(COPY_FILE ${SOURCE_DIR}/fixtures/fit_longer.cat ${copy})
  if(kind STREQUAL "read_only")
    file(CHMOD ${copy} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  else()
    file(CREATE_LINK ${copy} ${copy}.link)
  endif()
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${copy})
  tool_case(NAME fit_write_${kind} ARGS fit --write ${relative} EXIT 1
    STDOUT_MATCHES "fit_${kind}\\.cat: error: cannot rewrite: ${reason}[^\n]*\n$")
  file(READ ${copy} written HEX)
  file(READ ${SOURCE_DIR}/fixtures/fit_longer.cat original HEX)
  if(NOT written STREQUAL original)
    fail(fit_write_${kind} "the file was changed")
  endif()
endforeach()
set(fitted_copy ${WORK_DIR}/fit_read_only_fitted.cat)
file(REMOVE ${fitted_copy})
file(COPY_FILE ${SOURCE_DIR}/expected/fit_longer_fitted.cat ${fitted_copy})
file(CHMOD ${fitted_copy} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
file(RELATIVE_PATH relative ${SOURCE_DIR} ${fitted_copy})
tool_case(NAME fit_write_read_only_fitted ARGS fit --write ${relative}
  STDOUT_MATCHES "fit_read_only_fitted\\.cat: nothing to change\n$")

# Encodings. accents_utf8.cat says "encoding utf-8"; accents_windows_1252.cat
# is its twin. Both give the module the same Windows-1252 texts, so check and
# fit give the same findings and numbers (characters, not bytes), and render
# the same fields.
tool_case(NAME fit_accents ARGS fit fixtures/accents_utf8.cat fixtures/accents_windows_1252.cat
  EXIT 1 STDOUT fit_accents.txt STDERR_EMPTY)
file(STRINGS ${WORK_DIR}/fit_accents.out utf8_lines REGEX "^fixtures/accents_utf8\\.cat:")
file(STRINGS ${WORK_DIR}/fit_accents.out twin_lines REGEX "^fixtures/accents_windows_1252\\.cat:")
list(TRANSFORM utf8_lines REPLACE "^fixtures/accents_utf8\\.cat" "")
list(TRANSFORM twin_lines REPLACE "^fixtures/accents_windows_1252\\.cat" "")
list(LENGTH utf8_lines fitted_lines)
if(fitted_lines LESS 20 OR NOT utf8_lines STREQUAL twin_lines)
  fail(fit_accents "the UTF-8 file and its Windows-1252 twin are fitted differently")
endif()
tool_case(NAME check_accents ARGS check fixtures/accents_utf8.cat fixtures/accents_windows_1252.cat
  EXIT 1 STDOUT check_accents.txt STDERR_EMPTY)

# fit --write keeps a UTF-8 file UTF-8: only the numbers change.
file(RELATIVE_PATH accents_copy ${SOURCE_DIR} ${WORK_DIR}/accents_utf8.cat)
file(COPY_FILE ${SOURCE_DIR}/fixtures/accents_utf8.cat ${WORK_DIR}/accents_utf8.cat)
tool_case(NAME fit_write_utf8 ARGS fit --write ${accents_copy}
  STDOUT_MATCHES "accents_utf8\\.cat: 22 numbers rewritten\n$" STDERR_EMPTY)
expect_written(fit_write_utf8 accents_utf8.cat accents_utf8_fitted.cat)
tool_case(NAME fit_write_utf8_checks ARGS check ${accents_copy}
  STDOUT_MATCHES "accents_utf8\\.cat: 0 errors, 0 warnings\n$")

# The same UTF-8 bytes without the statement: taken byte for byte (each byte a
# character: "ë" is two, and the field shows its bytes), with a warning that
# names the statement, from check and when --catalog loads the file.
file(READ ${SOURCE_DIR}/fixtures/accents_utf8.cat unnamed)
string(REPLACE "encoding utf-8\n" "# (no encoding statement)\n" unnamed "${unnamed}")
file(WRITE ${WORK_DIR}/accents_unnamed.cat "${unnamed}")
file(RELATIVE_PATH unnamed_path ${SOURCE_DIR} ${WORK_DIR}/accents_unnamed.cat)
set(unnamed_warning "accents_unnamed\\.cat:20: warning: text reads as UTF-8 \\(\"\\\\xc3\\\\xaa\" is U\\+00EA \\([^)]+\\) in UTF-8\\) but the file names no encoding, [^\n]*: if the file is UTF-8, put \"encoding utf-8\" before the first message \\(3 more lines read as UTF-8\\)\n")
tool_case(NAME check_unnamed_utf8 ARGS check ${unnamed_path} EXIT 1
  STDOUT_MATCHES "\n[^\n]*${unnamed_warning}[^\n]*: 13 errors, 6 warnings\n$" STDERR_EMPTY)
tool_case(NAME render_unnamed_utf8 ARGS render --catalog ${unnamed_path} AFRDFDE9. 2004-02-05
  STDOUT_MATCHES "^ 05Fëb04\n$" STDERR_MATCHES "^kvzdt: catalog [^\n]*${unnamed_warning}$")

# --output-encoding: fields are the module's Windows-1252 bytes in a pipe
# (auto) and with windows-1252, from either twin; UTF-8 with utf-8, where
# show --widths keeps its bars at the field's edges.
foreach(catalog accents_utf8 accents_windows_1252)
  foreach(encoding auto windows-1252)
    tool_case(NAME render_${catalog}_${encoding}
      ARGS render --output-encoding ${encoding} --catalog fixtures/${catalog}.cat --frame
           AFRDFWKX32. 2004-02-05 2004-09-04
      STDOUT render_accents_windows_1252.txt STDERR_EMPTY)
  endforeach()
  tool_case(NAME render_${catalog}_utf-8
    ARGS render --output-encoding utf-8 --catalog fixtures/${catalog}.cat --frame
         AFRDFWKX32. 2004-02-05 2004-09-04
    STDOUT render_accents_utf8.txt STDERR_EMPTY)
endforeach()
tool_case(NAME show_widths_utf8
  ARGS show --widths --output-encoding utf-8 --catalog fixtures/accents_utf8.cat 2004-02-05
  STDOUT_MATCHES "\nAFRDFMN10\\. +\\| Fêbruarie\\|\n" "\nAFRDFDWN8\\. +\\|Dônderda\\|\n" STDERR_EMPTY)
tool_case(NAME usage_output_encoding ARGS list --output-encoding latin-1 EXIT 2
  STDERR_MATCHES "\"latin-1\" is not an output encoding: give auto, utf-8 or windows-1252")

# auto on a terminal (Linux, where script(1) gives the tool one): UTF-8 when
# the locale's character set is UTF-8, the module's bytes when it is not.
find_program(SCRIPT_COMMAND script)
if(NOT EMULATOR AND SCRIPT_COMMAND)
  string(ASCII 234 e_circumflex_1252)
  foreach(locale_and_field "C.UTF-8;Fê" "C;F${e_circumflex_1252}")
    list(GET locale_and_field 0 locale)
    list(GET locale_and_field 1 field)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} ${SCRIPT_COMMAND} -q -e -c
              "'${TOOL}' render --catalog fixtures/accents_utf8.cat AFRDFMN9. 2004-02-05"
              /dev/null
      WORKING_DIRECTORY ${SOURCE_DIR} INPUT_FILE /dev/null
      OUTPUT_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT out MATCHES "^${field}bruarie\r?\n$")
      fail(terminal_${locale} "auto on a terminal in ${locale}: status ${status}, output '${out}'")
    else()
      message("ok   terminal_${locale}")
    endif()
  endforeach()
endif()

# Messages follow the output encoding too: a character that Windows-1252
# lacks is named as itself in UTF-8 and as '?' in Windows-1252. A field byte
# that Windows-1252 leaves undefined (\x81) shows as U+FFFD in UTF-8.
file(WRITE ${WORK_DIR}/macron.cat "catalog 0x9a\nencoding utf-8\nlanguage 11\nwords 1 = \"Māart\"\n")
file(RELATIVE_PATH macron_path ${SOURCE_DIR} ${WORK_DIR}/macron.cat)
tool_case(NAME check_macron_utf8 ARGS check --output-encoding utf-8 ${macron_path} EXIT 1
  STDOUT_MATCHES "macron\\.cat:4: error: U\\+0101 \\(ā\\) is not a character of Windows-1252")
tool_case(NAME check_macron_windows_1252 ARGS check ${macron_path} EXIT 1
  STDOUT_MATCHES "macron\\.cat:4: error: U\\+0101 \\(\\?\\) is not a character of Windows-1252")
file(READ ${SOURCE_DIR}/fixtures/accents_utf8.cat undefined)
string(REPLACE "Jan Fëb" "Jan F\\x81b" undefined "${undefined}")
file(WRITE ${WORK_DIR}/undefined.cat "${undefined}")
file(RELATIVE_PATH undefined_path ${SOURCE_DIR} ${WORK_DIR}/undefined.cat)
tool_case(NAME render_undefined_byte_utf8
  ARGS render --output-encoding utf-8 --catalog ${undefined_path} AFRDFMY7. 2004-02-05
  STDOUT_MATCHES "^F�b2004\n$" STDERR_EMPTY)

# parse: fields read back. Standard input with "\r\n" and "\n" endings, the
# right alignment's blanks, words in any case, the missing value's ".", and
# texts that cannot be read: each gives a "." line and is named with its
# line number and what was expected where.
tool_case(NAME parse_stdin
  ARGS parse AFRDFWKX
  STDIN_TEXT "        Vrydag 5 Maart 2004\r\n  DONDERDAG 1 januarie 2004\nVr 5 Mrt 04\n        .\n\nSaterdag 5 Maart 2004\nVrydag 5 Maa\nVrydag 5 Maart 2004 x\nVrydag 5 Maart 2004"
  EXIT 1
  STDOUT parse_stdin.txt
  STDERR_MATCHES
    "kvzdt: line 5 of standard input \"\": the text is empty\n"
    "kvzdt: line 6 of standard input \"Saterdag 5 Maart 2004\": the weekday \"Saterdag\" does not agree with the date 2004-03-05, a \"Vrydag\"\n"
    "kvzdt: line 7 of standard input \"Vrydag 5 Maa\": the text ends inside a word: \"Maa\" at byte 10 is the start of \"Maart\"\n"
    "kvzdt: line 8 of standard input \"Vrydag 5 Maart 2004 x\": expected the end of the text at byte 20, found \" x\"\n")

# AFRDFDT: seconds with the text's decimals, or with --iso the date and time;
# --status names the reason beside the line.
tool_case(NAME parse_datetime
  ARGS parse --status AFRDFDT25.2 "    05Mrt2004:10:20:30.25" "31Des1959:23:59:59.25" "05Mrt2004:10:20:30"
  EXIT 1
  STDOUT parse_datetime.txt
  STDERR_MATCHES "kvzdt: argument \"05Mrt2004:10:20:30\": expected the seconds at byte 17, found \"30\"\n")
tool_case(NAME parse_iso
  ARGS parse --iso AFRDFDT "05Mrt2004:10:20:30.25" "05Mrt04:10:20" " 05Mrt2004:24:00:00" "05Mrt2004"
  STDOUT parse_iso.txt STDERR_EMPTY)

# Two-digit years: the POSIX window, and a window of one's own; AFRDFMY's
# first of the month; the dotted date of a catalog that names it.
tool_case(NAME parse_windows
  ARGS parse --iso AFRDFDE7. 05Mrt68 05Mrt69 --century-from 1900
  STDOUT parse_window_1900.txt STDERR_EMPTY)
tool_case(NAME parse_windows_posix
  ARGS parse --iso AFRDFDD8. 05/03/68 05/03/69 01/01/00
  STDOUT parse_window_posix.txt STDERR_EMPTY)
tool_case(NAME parse_month_year
  ARGS parse --iso AFRDFMY Mrt2004 Jan1582 Des04
  STDOUT parse_month_year.txt STDERR_EMPTY)
tool_case(NAME parse_dotted
  ARGS --catalog fixtures/layouts.cat parse --iso AFRDFDN "  5.3.2004" "25.12.-04"
  STDOUT parse_dotted.txt STDERR_EMPTY)

# Formats and widths whose layouts give no date are refused as bad usage.
tool_case(NAME parse_no_year ARGS parse AFRDFDD4. 0503 EXIT 2
  STDERR_MATCHES "^kvzdt: format \"AFRDFDD4.\": the layout \\(day, month\\) does not show the year: its texts cannot be read back to a date\n$")
tool_case(NAME parse_weekday_word ARGS parse AFRDFDWN Vrydag EXIT 2
  STDERR_MATCHES "^kvzdt: format \"AFRDFDWN\": the layout \\(full weekday\\) does not show the month and the year: [^\n]*\n$")
tool_case(NAME parse_width_limits ARGS parse AFRDFDE50. 05Mrt2004 EXIT 2
  STDERR_MATCHES "^kvzdt: format \"AFRDFDE50.\": width 50 is outside the limits of AFRDFDE, 5 to 12\n$")
tool_case(NAME parse_bad_window ARGS parse --century-from 0 AFRDFDE7. 05Mrt04 EXIT 2
  STDERR_MATCHES "--century-from")

# A catalog's Windows-1252 words, from a text in UTF-8 as a terminal gives it.
tool_case(NAME parse_encodings
  ARGS --catalog fixtures/accents_windows_1252.cat parse --iso AFRDFWKX
  STDIN_TEXT "Dônderdag, 5 Fêbruarie 2004\n"
  STDOUT parse_encodings.txt STDERR_EMPTY)
