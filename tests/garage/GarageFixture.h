#pragma once
// Garage tests run against a fresh in-memory preference store and a fake clock, and read the log.

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

class GarageTest : public testing::Test {
  protected:
    // 2030-06-01 12:00 local time, far from the clock's limits.
    static constexpr int64_t kStart = 640'421'424'000'000'000;
    static constexpr int64_t kHour = engine::TimeSpan::kTicksPerHour;
    static constexpr int64_t kMinute = engine::TimeSpan::kTicksPerMinute;

    void SetUp() override { engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:")); }
    void TearDown() override { engine::Prefs::SetCurrent(nullptr); }

    engine::ScopedFakeClock clock{kStart};
    engine::ScopedLogCapture log;
};
