/*
 * Draws numbers from one atomic counter, starting at 1, so 0 stays free.
 */
#include "host/service_ledger.h"

namespace kvzdt::host {

uint64_t new_generation() {
  static std::atomic<uint64_t> made{0};
  return made.fetch_add(1) + 1;
}

}  // namespace kvzdt::host
