/*
 * Checks that stored preferences keep their value and type, both in memory and in the file. A
 * setter changes the memory copy at once and returns a future for the file write, while getters
 * see the new value without waiting. Tests that look at the file close the first store and open
 * another on the same path.
 */
#include "core/prefs/preferencesstore.h"
#include "core/apperror.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;

namespace {
struct PrefsFile : ::testing::Test {
    QTemporaryDir dir;
    // The folder sub does not exist yet, so the store has to create it before it can write.
    QString path() const { return dir.filePath("sub/prefs.ini"); }
};
} // namespace

TEST_F(PrefsFile, ValuesKeepTheirTypeAcrossReopen) {
    const QString awkward = QStringLiteral("a,b;c=d\"e\n[x] ünï 🎬 \\ /");
    {
        PreferencesStore store(path());
        EXPECT_FALSE(store.getInt("missing").has_value());
        // The integer lies below the 32-bit minimum of -2147483648, so it survives only if 64 bits
        // are kept all the way.
        auto writes = {store.setInt("profile_color_XC_1", -4278190081LL), store.setString("latestSelectedPlaylistInHome", awkward),
                       store.setBool("deinterlace", true), store.setDouble("size", 0.1), store.setString("gone", "x")};
        // Readable at once, before the writes reach the file.
        EXPECT_EQ(store.getInt("profile_color_XC_1"), -4278190081LL);
        EXPECT_EQ(store.getString("latestSelectedPlaylistInHome"), awkward);
        for (const auto& w : writes) ASSERT_TRUE(test::waitFor(w));
        ASSERT_TRUE(test::waitFor(store.remove("gone")));
        EXPECT_FALSE(store.contains("gone"));
    }
    ASSERT_TRUE(QFile::exists(path()));
    PreferencesStore reopened(path());
    EXPECT_EQ(reopened.getInt("profile_color_XC_1"), -4278190081LL);
    EXPECT_EQ(reopened.getString("latestSelectedPlaylistInHome"), awkward);
    EXPECT_EQ(reopened.getBool("deinterlace"), true);
    // 0.1 has no exact binary form, so this exact comparison holds only if the file keeps full
    // precision.
    EXPECT_EQ(reopened.getDouble("size"), 0.1);
    EXPECT_FALSE(reopened.contains("gone"));
    // Five keys were set and one was removed.
    EXPECT_EQ(reopened.keys().size(), 4);
}

TEST_F(PrefsFile, ReadingAnotherTypeFails) {
    PreferencesStore store(path());
    (void)store.setString("k", "12");
    (void)store.setInt("n", 1);
    // The text "12" would parse as a number, but reading must not convert it.
    try {
        (void)store.getInt("k");
        FAIL() << "no throw";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Preference \"k\" holds a text, not an integer");
    }
    EXPECT_THROW((void)store.getString("n"), AppError);
    EXPECT_THROW((void)store.getBool("n"), AppError);
    EXPECT_THROW((void)store.getDouble("n"), AppError);
    // Overwriting with another type is allowed and changes the type.
    (void)store.setBool("n", false);
    EXPECT_EQ(store.getBool("n"), false);
}

TEST_F(PrefsFile, LastWriteWinsInTheFile) {
    {
        PreferencesStore store(path());
        // The futures are dropped, so the writes pile up. If they reached the file out of order,
        // it could end with an older number or without the key.
        for (int i = 0; i < 50; ++i) (void)store.setInt("counter", i);
        (void)store.remove("counter");
        (void)store.setInt("counter", 99);
    } // the destructor waits for the writes
    EXPECT_EQ(PreferencesStore(path()).getInt("counter"), 99);
}

TEST_F(PrefsFile, UnwritableFileFailsTheWrite) {
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PreferencesStore store(dir.filePath("blocked/prefs.ini")); // parent is a file
    auto write = store.setInt("x", 1);
    // Only waits for the write to end, which a failed write does as well; the error comes out in
    // the next line.
    ASSERT_TRUE(test::waitFor(write));
    EXPECT_THROW(write.waitForFinished(), std::exception);
    EXPECT_EQ(store.getInt("x"), 1); // the in-memory copy holds it
}
