/*
 * Each derived test gets a store location of its own: the application directory is overridden
 * before the body and reset after it.
 */
#pragma once

#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

// Points the application directory at a fresh temporary folder for each test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        overrideApplicationDirectory(m_dir.path() + QStringLiteral("/appdir"));
    }
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }

    // The store folder lies beside the overridden directory, not inside it; both have the
    // temporary folder as parent.
    QString storeFolder() const { return m_dir.path() + QStringLiteral("/Vireo apps/Vireo"); }
    QString dataStorePath() const { return storeFolder() + QStringLiteral("/Vireo-data.realm"); }
    QString epgStorePath() const { return storeFolder() + QStringLiteral("/Vireo-epg.realm"); }

    QTemporaryDir m_dir;
};

} // namespace vireo::test
