// What the module tells its compiler beyond the language, each hint named
// and its reason said once, here. None changes a result: each states a fact
// that holds by construction, or keeps GCC from a transformation that was
// measured to cost more. bench/HISTORY.md has each measurement under the item
// number given; the routines call the names and say no more about them.
#pragma once

#include <stdint.h>

#include <utility>

namespace kvzdt {

// --- Barriers: a value the compiler must take as unknown --------------------

// The value is in an SSE register here, and the compiler forgets what it
// was. For a constant this keeps GCC from also storing it into a stack slot
// that nothing reads (the day range's lower bound, item 53).
[[gnu::always_inline]] inline void keep_in_register(double& value) {
  __asm__("" : "+x"(value));
}

// Placed in a rarely taken branch, on what the branch computes: GCC keeps the
// branch instead of computing both sides and selecting the answer with masks
// on every value (the magnitude of a negative time, item 62).
[[gnu::always_inline]] inline void keep_as_branch(double& value) {
  __asm__("" : "+x"(value));
}

// A condition that is almost always false, for the block layout.
[[gnu::always_inline]] inline bool rarely(bool condition) {
  return __builtin_expect(condition, 0) != 0;
}

// True when GCC knows the value when it compiles this inlined copy: a writer
// then takes the one path that the constant chooses (a two-digit number
// under a leading '0', item 27). A macro, so that an unoptimised build folds
// it to false where it stands and keeps no code for the path.
#define KVZDT_KNOWN_WHEN_COMPILED(value) __builtin_constant_p(value)

// --- Range assumptions ------------------------------------------------------

// `value` lies from `lowest` to `highest` by construction, which the caller
// says in a comment; said to the compiler, it drops the tests this implies
// further on (the weekday's range, item 41; the composed texts' lengths,
// item 46). The build keeps no code for it; coverage has no count of the
// branch that cannot be taken (tests/COVERAGE.md).
[[gnu::always_inline]] inline void assume_in_range(int32_t value, int32_t lowest, int32_t highest) {
  if (value < lowest || value > highest) __builtin_unreachable();  // GCOVR_EXCL_BR_LINE
}

// assume_in_range with no upper bound.
[[gnu::always_inline]] inline void assume_at_least(int32_t value, int32_t lowest) {
  if (value < lowest) __builtin_unreachable();  // GCOVR_EXCL_BR_LINE
}

// --- Dispatch ---------------------------------------------------------------

// body(std::integral_constant<int32_t, at>()) for the one `at` from 0 to
// count - 1 with value == first + at, written as a fold of tests in the
// caller itself: GCC turns them into one jump through a table, where a call
// through a table of writers paid a prologue, the position-independent base
// and the arguments in memory on every value (items 27 and 28). A value
// outside does nothing; where it cannot be outside, the last test found
// false is never reached.
template <int32_t first, typename Body, int32_t... at>
[[gnu::always_inline]] inline void dispatch_on(int32_t value, Body&& body,
                                               std::integer_sequence<int32_t, at...>) {
  (void)((value == first + at && (body(std::integral_constant<int32_t, at>()), true)) ||
         ...);  // GCOVR_EXCL_BR_LINE
}
template <int32_t first, int32_t count, typename Body>
[[gnu::always_inline]] inline void dispatch_on(int32_t value, Body&& body) {
  dispatch_on<first>(value, body, std::make_integer_sequence<int32_t, count>());
}

// --- Shared bytes -----------------------------------------------------------

// Makes the byte 1, storing only when it is not 1 already: threads that set
// the same byte side by side then leave its cache line shared instead of each
// writing it. The store is a relaxed atomic one; the test is one compare of
// the byte in memory and a branch, written as assembly because GCC does not
// fold an atomic load into a compare and spends a load and a register on it
// (a byte load is atomic on this processor, and the compiler knows nothing
// of what the assembly reads, so it assumes no more than a relaxed load).
// Where the byte is already 1 this costs one instruction more than a plain
// store, where it is not, two (item 72).
[[gnu::always_inline]] inline void store_one_unless_set(uint8_t* byte) {
#if defined(__i386__) || defined(__x86_64__)
  // GCOVR_EXCL_BR_START
  __asm__ goto("cmpb $1, %0\n\tje %l[already_set]" : : "m"(*byte) : "cc" : already_set);
  // GCOVR_EXCL_BR_STOP
  __atomic_store_n(byte, uint8_t{1}, __ATOMIC_RELAXED);
already_set:;
#else
  if (__atomic_load_n(byte, __ATOMIC_RELAXED) != 1)
    __atomic_store_n(byte, uint8_t{1}, __ATOMIC_RELAXED);
#endif
}

// --- Shapes the code keeps for the compiler ---------------------------------
// Three have no helper; where code takes one, it names it:
//
// "Filled through a pointer": a struct that a function returns whole, or
// that is copied whole, is kept in memory by GCC on this target, where one
// filled a field at a time through a pointer keeps its fields in registers
// (the datetime widths, the time's fields and layout: items 63 to 65).
//
// "The field's address read once": the field is written through char
// stores, which may alias the call block that holds its address; read once
// into a local before the stores, it is not read again after them (item 39).
//
// "Unrolled": choose_layout's loop over a routine's bounds carries GCC's
// unroll pragma, so that each bound is one compare of its own (item 25).

}  // namespace kvzdt
