#pragma once

#include "legacy/engine/legacydatabase.h"

#include <QMap>
#include <memory>

namespace vireo {

inline constexpr QLatin1StringView kLegacyInstanceName{"isar_2"};

// The opened legacy store; closed by the migration worker.
struct LegacyStore {
    std::unique_ptr<LegacyDatabase> database;
};

// Opens the legacy store in legacyStoreDirectory() with the seventeen schemas under "isar_2"
// and brings it to schema version 3. Errors are logged and thrown on.
LegacyStore openLegacyStore();

// One schema step of the legacy store; produces `version`.
class LegacySchemaMigration {
public:
    explicit LegacySchemaMigration(int version) : m_version(version) {}
    virtual ~LegacySchemaMigration() = default;
    int version() const { return m_version; }
    virtual void migrate(LegacyDatabase& database) const = 0;
    // "Migrating schema to version " + version, under "Isar schema migration v" + version.
    void logStart() const;

private:
    int m_version;
};

class LegacySchemaMigrationV2 final : public LegacySchemaMigration {
public:
    LegacySchemaMigrationV2() : LegacySchemaMigration(2) {}
    void migrate(LegacyDatabase& database) const override;
};

class LegacySchemaMigrationV3 final : public LegacySchemaMigration {
public:
    LegacySchemaMigrationV3() : LegacySchemaMigration(3) {}
    void migrate(LegacyDatabase& database) const override;
};

// Brings a legacy store to the latest schema version, recording each applied version.
class IsarMigrationManager {
public:
    static constexpr int kLatestVersion = 3;
    IsarMigrationManager();
    void migrate(qint64 version, LegacyDatabase& database) const;
    static void recordVersion(const LegacySchemaMigration& step, LegacyDatabase& database);

private:
    QMap<int, std::shared_ptr<const LegacySchemaMigration>> m_steps;
};

// The version that the IsarMigration records give: the one with the latest date (the first in
// key order among equal dates); none without records.
std::optional<qint64> latestRecordedLegacyVersion(LegacyDatabase& database);

} // namespace vireo
