/*
 * Numbers ledgers from 1, since 0 marks a thread without one.
 */
#include "host/service_ledger.h"

namespace kvzdt::host {

uint64_t new_ledger_generation() {
  static std::atomic<uint64_t> ledgers_made{0};
  return ledgers_made.fetch_add(1) + 1;
}

}  // namespace kvzdt::host
