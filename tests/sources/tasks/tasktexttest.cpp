/*
 * Pins the exact text that tasks, task states and delays turn into, and checks that an id given to
 * either kind of task can be read back through the shared accessors. The texts are compared whole,
 * so a changed space or comma fails the test.
 */
#include "sources/tasks/task.h"

#include "tests/testsupport.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

TEST(TaskText, PinnedForms) {
    const RefreshPlaylist playlist = RefreshPlaylist::of(QStringLiteral("XC_1"));
    const RefreshEpg epg = RefreshEpg::of(QStringLiteral("ab12cd34"), 5min);
    struct Case {
        QString actual, expected;
    };
    // The two kinds are joined differently: a space before RefreshPlaylist, a comma and a space
    // before RefreshEpg. Delays have six decimals, hours do not roll over into days (26h stays
    // 26), and a negative delay has one leading sign.
    const QList<Case> cases{
        {playlist.toString(), "Task{id: XC_1, initialDelay: 0:00:00.000000} RefreshPlaylist{playlistId: XC_1}"},
        {epg.toString(), "Task{id: ab12cd34, initialDelay: 0:05:00.000000}, RefreshEpg{sourceId: ab12cd34}"},
        {TaskState{TaskRunning{}, playlist}.toString(),
         "TaskState{status: TaskRunning{}, task: Task{id: XC_1, initialDelay: 0:00:00.000000} "
         "RefreshPlaylist{playlistId: XC_1}}"},
        {TaskState{Failed{AppError(QStringLiteral("Invalid response code 500"))}, epg}.toString(),
         "TaskState{status: Failed{reason: Message = Invalid response code 500}, task: Task{id: ab12cd34, "
         "initialDelay: 0:05:00.000000}, RefreshEpg{sourceId: ab12cd34}}"},
        {TaskSucceeded{}.toString(), "TaskSucceeded{}"},
        {delayText(15s), "0:00:15.000000"},
        {delayText(26h + 3min + 4s + 5us), "26:03:04.000005"},
        {delayText(-1500ms), "-0:00:01.500000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The epg is read through AnyTask, so the accessors must work on the variant too.
TEST(TaskText, BothKindsCarryTheirIdTwice) {
    EXPECT_EQ(taskId(RefreshPlaylist::of(QStringLiteral("XC_9"))), QStringLiteral("XC_9"));
    const AnyTask epg = RefreshEpg::of(QStringLiteral("s1"), 5min);
    EXPECT_EQ(taskId(epg), QStringLiteral("s1"));
    EXPECT_EQ(taskBase(epg).initialDelay, 5min);
    EXPECT_EQ(std::get<RefreshEpg>(epg).sourceId, QStringLiteral("s1"));
}

} // namespace
} // namespace vireo
