#include "core/result.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(AppError, MessageTakenByKindOfThrownValue) {
    auto fromThrow = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return AppError::from(std::current_exception()).message();
        }
        return QString("not thrown");
    };
    EXPECT_EQ(fromThrow([] { throw AppError("x"); }), "x");
    EXPECT_EQ(fromThrow([] { throw PlatformCallError("code"); }), "Unknown error");
    EXPECT_EQ(fromThrow([] { throw PlatformCallError("code", QString("native")); }), "native");
    EXPECT_EQ(fromThrow([] { throw StoreError("db"); }), "db");
    EXPECT_EQ(fromThrow([] { throw QString("plain text"); }), "plain text");
    EXPECT_EQ(fromThrow([] { throw 42; }), "Unknown error");
    EXPECT_EQ(AppError("m").toString(), "Message = m");
}

TEST(Result, RunCatchingSyncLogsOnceAtErrorLevel) {
    test::LogCapture log;
    auto r = runCatchingSync([]() -> int { throw AppError("boom"); });
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(r.error().message(), "boom");
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 1);

    auto ok = runCatchingSync([] { return 5; });
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value(), 5);
}

TEST(Result, GetOrElseCallsFallbackOnlyOnFailure) {
    int calls = 0;
    auto fallback = [&] { ++calls; return 7; };
    EXPECT_EQ(Success(3).getOrElse(fallback), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Failure<int>(AppError("e")).getOrElse(fallback), 7);
    EXPECT_EQ(calls, 1);
}
