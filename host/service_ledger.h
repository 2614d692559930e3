// The reference host's record of the service calls: how often each service
// was entered, and the entries whose family use flag the caller had not set
// to 1. Every service entry passes through record_call, once, before it does
// its work; nothing else in the host counts or checks.
#pragma once

#include <stdint.h>

#include <atomic>

namespace kvzdt::host {

// Identifies the calling thread: the address of a per-thread byte.
inline uintptr_t thread_token() {
  static thread_local char token;
  return reinterpret_cast<uintptr_t>(&token);
}

// A number nothing made before has (a ledger, a host), so that a thread can
// tell a new one from an earlier one at the same address.
uint64_t new_generation();

// ServiceCount services, counted by their index (0 to ServiceCount - 1).
template <int ServiceCount>
class ServiceLedger {
 public:
  // The host_context's use flags, one byte per family.
  explicit ServiceLedger(uint8_t* use_flags)
      : use_flags_(use_flags), generation_(new_generation()) {}
  ServiceLedger(const ServiceLedger&) = delete;
  ServiceLedger& operator=(const ServiceLedger&) = delete;

  // What every service entry does first: counts the call for this thread,
  // checks that the caller set its family's use flag to 1 and sets the flag
  // back to 0, so that the next call is checked as well. Inline, so that a
  // call costs no more than the loads and stores it needs.
  void record_call(int service, uint8_t family) {
    if (!bookkeeping_.load(std::memory_order_relaxed)) return;
    count_call(service);
    check_use_flag(family);
  }

  // Off: calls are neither counted nor checked (a host that does only its
  // services, for the tool and the lean benchmark); the counts stay as they
  // were. Atomic, so that a change is no data race, but meant to be made
  // while no thread calls.
  void set_bookkeeping(bool on) { bookkeeping_.store(on, std::memory_order_relaxed); }

  int calls(int service) const {
    int total = shared_calls_[service].load();
    for (const CountSlot& slot : slots_) total += slot.calls[service].load();
    return total;
  }

  int flag_violations() const { return flag_violations_.load(); }

  // Counts to zero, and every use flag to 0: flags left set while threads
  // shared the host must not pass the next check.
  void reset() {
    for (auto& count : shared_calls_) count.store(0);
    for (auto& slot : slots_) {
      for (auto& count : slot.calls) count.store(0);
    }
    flag_violations_.store(0);
    service_thread_.store(0);
    shared_by_threads_.store(false);
    for (int family = 0; family < 256; ++family) {
      std::atomic_ref<uint8_t>(use_flags_[family]).store(0);
    }
  }

 private:
  // Service calls are counted per thread: a thread takes a slot of its own on
  // its first call and from then on counts there with a plain load and store,
  // no locked instruction per call, and the counts stay exact when several
  // threads call at once. Threads beyond the slots count in shared_calls_.
  // A slot fills a cache line of its own, so that threads counting side by
  // side do not take the line from each other.
  struct alignas(64) CountSlot {
    std::atomic<uintptr_t> owner{0};  // thread_token of the thread that counts here
    std::atomic<int> calls[ServiceCount] = {};
  };
  static constexpr int count_slots = 16;

  CountSlot* claim_slot(uintptr_t thread) {
    for (CountSlot& slot : slots_) {
      uintptr_t owner = slot.owner.load(std::memory_order_acquire);
      if (owner == 0 && slot.owner.compare_exchange_strong(owner, thread)) return &slot;
      if (owner == thread) return &slot;  // taken before, or by a thread that ended at this token
    }
    return nullptr;
  }

  void count_call(int service) {
    // The slot of this thread in the ledger it counted in last.
    struct ThreadSlot {
      uint64_t generation = 0;
      CountSlot* slot = nullptr;
    };
    static thread_local ThreadSlot mine;
    if (mine.generation != generation_) {
      mine.slot = claim_slot(thread_token());
      mine.generation = generation_;
    }
    if (mine.slot == nullptr) {
      shared_calls_[service].fetch_add(1, std::memory_order_relaxed);
      return;
    }
    // Only this thread writes its slot, so a load and a store count exactly.
    std::atomic<int>& count = mine.slot->calls[service];
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  // Checked and reset while one thread calls services. The first call from a
  // second thread ends the checking for good (until reset): from then on a
  // call only reads shared_by_threads_, so threads rendering side by side
  // write nothing here.
  void check_use_flag(uint8_t family) {
    if (shared_by_threads_.load(std::memory_order_relaxed)) return;
    const uintptr_t me = thread_token();
    uintptr_t owner = service_thread_.load(std::memory_order_relaxed);
    if (owner != me && !(owner == 0 && service_thread_.compare_exchange_strong(owner, me))) {
      // A locked exchange rather than a store: each thread's first call may
      // write here while the others read, and race detectors (Helgrind, DRD)
      // take a locked instruction for the atomic access it is, but a relaxed
      // store for a plain one.
      shared_by_threads_.exchange(true, std::memory_order_relaxed);
      return;
    }
    std::atomic_ref<uint8_t> flag(use_flags_[family]);
    if (flag.load(std::memory_order_relaxed) != 1) flag_violations_.fetch_add(1);
    flag.store(0, std::memory_order_relaxed);
  }

  CountSlot slots_[count_slots];
  alignas(64) std::atomic<int> shared_calls_[ServiceCount] = {};
  std::atomic<int> flag_violations_{0};
  // Read on every call, written almost never: a cache line of their own.
  alignas(64) uint8_t* const use_flags_;
  const uint64_t generation_;
  std::atomic<bool> bookkeeping_{true};
  // The use flags are one byte per family for every thread alike: once two
  // threads call services, one thread's reset could hide another's flag, so
  // from then on the flags are no longer checked or reset.
  std::atomic<uintptr_t> service_thread_{0};
  std::atomic<bool> shared_by_threads_{false};
};

}  // namespace kvzdt::host
