// Finding, creating and loading the current task's language_area.
#pragma once

#include <stdint.h>

#include "module/language_area.h"

namespace kvzdt {

// The current task's area, or null when the task has none yet.
language_area* find_language_area();

// The current task's area, created (anchor and area) when absent, then loaded:
// language 11, or language 0 when that fails. Null only when an allocation
// failed and the host's report_fatal returned.
language_area* prepare_language_area();

// Fills the area with the catalog text of language L; 0 when loaded or already
// loaded, 1 when a message could not be fetched.
int32_t load_language_text(int32_t language, language_area* area);

// Every byte equal to `from` among the first `count` bytes becomes `to`.
void replace_byte(uint8_t* buffer, int32_t count, uint8_t to, uint8_t from);

}  // namespace kvzdt
