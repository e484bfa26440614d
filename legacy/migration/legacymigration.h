#pragma once

#include "core/apperror.h"
#include "legacy/store/legacyrecords.h"
#include "legacy/store/legacystore.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <variant>

namespace vireo {

class Realm;

// Hands on one progress value; answers false when the listener has gone (no further step runs).
using LegacyProgressSink = std::function<bool(double)>;

// The ordered conversion: the playlists (no value), then the ten steps, each one write
// transaction of the data store followed by its value 0.1 … 1.0.
void legacyMigrationSteps(LegacyDatabase& legacy, Realm& store, const LegacyProgressSink& progress);

// The playlists step: every profile converted first, then one transaction that stores each
// playlist's guide source and then the playlists.
void storeLegacyPlaylists(Realm& store, const QList<IsarProfile>& profiles);

// Closes the legacy database, then deletes "mobile_desktop" with everything in it, and its parent
// "com.tolvek" only when that is then empty. A failed deletion is logged at error level.
void closeAndDeleteLegacyStore(LegacyStore& store);
// Deletes "epg.xml" in the application data folder when it exists.
void deleteCachedEpgFile();

// A message of the migration worker: a progress value, the error, or the text "done".
using LegacyMigrationMessage = std::variant<double, AppError, QString>;

// The worker's end of the port.
struct LegacyMigrationPort {
    std::function<void(LegacyMigrationMessage)> send;
    std::function<bool()> cancelled;
};

// The worker's entry: opens both stores, converts, reports, then closes the legacy store and,
// after "done", deletes its folder.
void legacyMigrationWorker(const LegacyMigrationPort& port);

// The interface side: start() starts the worker on a thread of its own; its messages arrive on
// this object's thread as signals, in order. The run ends once (ended) after "done", after the
// error or when the worker's port closes; cancel() or the destructor asks the worker to stop
// after its current step, never during its close and delete.
class LegacyMigrationProgress : public QObject {
    Q_OBJECT
public:
    explicit LegacyMigrationProgress(QObject* parent = nullptr);
    ~LegacyMigrationProgress() override;

    void start();
    void cancel();
    bool isEnded() const { return m_ended; }

signals:
    void progressed(double value);
    // error is set when the migration failed.
    void ended(const std::optional<vireo::AppError>& error);

private:
    void receive(const LegacyMigrationMessage& message);
    void end(const std::optional<AppError>& error);

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    bool m_started = false;
    bool m_ended = false;
};

} // namespace vireo
