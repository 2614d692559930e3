// What the fuzz targets share: the module file opened once per process, the
// checks every rendered field must pass, and a few catalogs and values.
//
// A failed check prints what failed and aborts, which libFuzzer reports as a
// crash and saves the input.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "contract/language_area.h"
#include "contract/records.h"
#include "host/catalog_file.h"
#include "host/field_probe.h"
#include "host/module_loader.h"
#include "host/reference_host.h"

namespace kvzdt::fuzz {

// Prints "fuzz check failed: ..." and aborts.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The module file beside the fuzzer, opened on first use (call it from
// LLVMFuzzerInitialize, so libFuzzer sees the module's coverage counters).
host::LoadedModule& module();

// The shipped catalog beside the fuzzer.
const host::Catalog& shipped_catalog();

// A catalog with hostile words and numbers: words of 255 bytes and longer,
// break numbers out of order, routine indices outside 0 to 9, a word message
// that does not fit the word buffer.
host::Catalog hostile_catalog();

// Checks one rendered field: output_length equals the width, the guard bytes
// and the value are untouched and the status is status_ok,
// status_conversion_failed or status_out_of_range.
void check_field(const host::RenderedField& field, int32_t routine, double value, int32_t width,
                 int32_t decimals);

// Renders and checks; returns the field.
host::RenderedField render_checked(format_routine routine, int32_t routine_index, double value,
                                   int32_t width, int32_t decimals,
                                   const host::ProbeOptions& options = {});

// Request 1's answer: format_count descriptors, each with its name field
// byte for byte and decimals only where its format has them.
void check_descriptor_list(const format_list* list);

// Request 2's answer: word 0 is 0 and word i + 1 is the routine of the area's
// table copy that record i names (format i's own for an index outside 0 to 9).
void check_routine_list(const routine_list* list, const language_area* area);

// Request 1's descriptors hold the numbers of their records, as loaded.
void check_descriptor_numbers(const format_list* list, const language_area* area);

// The current task's language area of `host`, or null.
const language_area* current_area(host::ReferenceHost& host);

// Every word_table entry is null or a word that lies inside word_buffer.
void check_word_table(const language_area* area);

// Day counts, one per month of a leap year, that together take all seven
// weekdays, then the two ends of the day range.
const std::vector<double>& probe_days();

// Seconds for a routine that takes seconds, from a day count: the day at a time of day that varies
// with the day (rounding carries included).
double probe_seconds(double day, int32_t variant);

// The bytes of a double, read little-endian from `bytes` (8 of them).
double double_from_bytes(const uint8_t* bytes);

// A little-endian integer from up to `count` bytes; missing bytes count as 0.
uint32_t read_le(const uint8_t* data, size_t size, size_t offset, size_t count);

}  // namespace kvzdt::fuzz
