#pragma once
// Tests that need a GL context or a sound device skip without one, so that a person running the
// tests by hand on a machine without them still gets a green run. ./test and CI export
// BOULEVARD_REQUIRE_DEVICES=1, which turns that skip into a failure: a broken context shows as red.
//
//   if (!renderer->hasGpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "no off-screen GPU renderer here";

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace boulevard_test {

inline bool DevicesRequired() {
    const char* v = std::getenv("BOULEVARD_REQUIRE_DEVICES");
    return v && std::strcmp(v, "1") == 0;
}

}  // namespace boulevard_test

#define BOULEVARD_SKIP_WITHOUT_DEVICE()                                                                   \
    return ::testing::internal::AssertHelper(::boulevard_test::DevicesRequired()                          \
                                                 ? ::testing::TestPartResult::kFatalFailure               \
                                                 : ::testing::TestPartResult::kSkip,                      \
                                             __FILE__, __LINE__,                                          \
                                             ::boulevard_test::DevicesRequired()                          \
                                                 ? "a device this test needs is missing, and "            \
                                                   "BOULEVARD_REQUIRE_DEVICES=1 requires it"              \
                                                 : "Skipped") = ::testing::Message()
