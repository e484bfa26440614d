#pragma once

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace vireo {

// The application's key-value preferences. Reads come from an in-memory copy at once; a write
// changes the copy at once and reaches the file on a background thread, in call order; its
// future completes when the file is written (it fails with AppError when the file cannot be).
// Every value keeps its type: reading a key stored with another type throws AppError.
// One object may be used from any thread.
class PreferencesStore {
public:
    // Opens (or creates) the preferences file at filePath and reads it into memory.
    explicit PreferencesStore(const QString& filePath);
    ~PreferencesStore(); // waits for writes still on their way
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The process-wide store in the per-user configuration folder.
    static std::shared_ptr<PreferencesStore> openDefault();
    static QString defaultFilePath();

    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;

    QFuture<void> setInt(const QString& key, qint64 value);
    QFuture<void> setString(const QString& key, const QString& value);
    QFuture<void> setBool(const QString& key, bool value);
    QFuture<void> setDouble(const QString& key, double value);
    QFuture<void> remove(const QString& key);

    bool contains(const QString& key) const;
    QStringList keys() const;
    const QString& filePath() const { return m_filePath; }

private:
    enum class Type { Int, String, Bool, Double };
    struct Entry {
        Type type;
        QString payload;
    };
    // Writes waiting for the writer thread; they reach the file together and share one future.
    struct Batch {
        QList<std::pair<QString, std::optional<QString>>> changes; // none removes the key
        QPromise<void> done;
    };
    std::optional<QString> read(const QString& key, Type type) const;
    QFuture<void> write(const QString& key, std::optional<Entry> entry);
    static void writeBatch(const QString& path, Batch& batch);

    QString m_filePath;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_values;
    std::shared_ptr<Batch> m_openBatch; // guarded by m_mutex
    std::unique_ptr<QThreadPool> m_writer;
};

} // namespace vireo
