// The language loader tests' fixture: a session whose requests only prepare
// the language area, and the area's words and width records read back.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/host_interface.h"
#include "contract/language_area.h"
#include "tests/support/session.h"

namespace kvzdt::test {

// Word k of the area, "<null>" for a null entry.
inline std::string word(const language_area* area, int k) {
  const uint8_t* entry = area->word_table[k];
  if (entry == nullptr) return "<null>";
  return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

inline std::vector<int16_t> record(const language_area* area, int i) {
  const int16_t* n = area->width_records[i].number;
  return std::vector<int16_t>(n, n + 8);
}

inline std::vector<uint8_t> snapshot(const language_area* area) {
  const auto* p = reinterpret_cast<const uint8_t*>(area);
  return std::vector<uint8_t>(p, p + sizeof(language_area));
}

class LanguageLoader : public ::testing::Test {
 protected:
  void start(host::Catalog catalog) {
    session_ = std::make_unique<test::Session>(std::move(catalog), false);
  }
  host::ReferenceHost& host() { return session_->host(); }
  // A request that only prepares the area; returns the main task's area.
  const language_area* request() {
    EXPECT_EQ(session_->module().dispatch(3), nullptr);
    return session_->area();
  }
  int fetches() const { return session_->host().service_calls(service_get_message_text); }
  void TearDown() override {
    if (session_) {
      EXPECT_EQ(host().flag_violations(), 0);
    }
  }

  std::unique_ptr<test::Session> session_;
};

}  // namespace kvzdt::test
