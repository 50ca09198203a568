// Each test starts from an empty log, no scripted results and fresh binding globals.
#pragma once

#include <gtest/gtest.h>

#include "binding/globals.h"
#include "recording_client.h"

using recording::format_call;

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::reset();
    binding_globals_init();
    audio_enabled = 0;
    logo_visible = 0;
    debug_check = 0;
  }
  void TearDown() override {
    binding_globals_exit();
    logo_visible = 0;
    debug_check = 0;
  }

  // The calls made since the last mark (or since the test began).
  std::vector<std::string> calls() { return recording::log_since(mark_); }
  void mark() { mark_ = recording::log().size(); }

 private:
  size_t mark_ = 0;
};
