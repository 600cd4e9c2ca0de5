#pragma once
// Every profile test runs against a fresh in-memory preference store and reads the log.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

class ProfileTest : public testing::Test {
  protected:
    void SetUp() override { engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:")); }
    void TearDown() override { engine::Prefs::SetCurrent(nullptr); }

    bool Logged(const std::string& error) const { return log.Contains(engine::LogLevel::Error, error); }
    size_t Errors() const {
        size_t n = 0;
        for (const auto& e : log.Entries()) n += e.level == engine::LogLevel::Error;
        return n;
    }

    engine::ScopedLogCapture log;
};
