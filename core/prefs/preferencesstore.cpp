/*
 * Keeps typed preferences in a hash and mirrors them to an ini file. The constructor fills the
 * hash from the file; after that the getters go through read() and touch memory only. Setters and
 * remove() all end in write(), which changes the hash and appends the same change to an open batch
 * under m_mutex. A single pool thread then closes that batch and replays it into the file, so
 * writes made close together share one file sync and one future.
 */
#include "core/prefs/preferencesstore.h"

#include "core/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace vireo {
namespace {
// Stored form of a value: a type tag, ":" and the value's text, so that types survive the file.
constexpr QLatin1StringView kIntTag{"i:"}, kStringTag{"s:"}, kBoolTag{"b:"}, kDoubleTag{"d:"};

// Indexed by the enum's number, so the names must stay in the order of PreferencesStore::Type.
const char* typeName(int type) {
    static const char* names[] = {"an integer", "a text", "a flag", "a real number"};
    return names[type];
}
} // namespace

PreferencesStore::PreferencesStore(const QString& filePath) : m_filePath(filePath), m_writer(std::make_unique<QThreadPool>()) {
    m_writer->setMaxThreadCount(1); // one writer keeps the writes in call order
    QSettings settings(m_filePath, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        const QString stored = settings.value(key).toString();
        // Every tag is two characters long, so "i:42" leaves the payload "42". Payloads are not
        // checked here; a damaged number or flag shows up when its getter parses it.
        const QStringView payload = QStringView(stored).mid(2);
        if (stored.startsWith(kIntTag)) m_values.insert(key, {Type::Int, payload.toString()});
        else if (stored.startsWith(kStringTag)) m_values.insert(key, {Type::String, payload.toString()});
        else if (stored.startsWith(kBoolTag)) m_values.insert(key, {Type::Bool, payload.toString()});
        else if (stored.startsWith(kDoubleTag)) m_values.insert(key, {Type::Double, payload.toString()});
        // Anything else was not written by this store; it is left in the file and not read.
    }
}

// Queued tasks use m_mutex and m_openBatch through this, so they must end before the members go.
PreferencesStore::~PreferencesStore() { m_writer->waitForDone(); }

QString PreferencesStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("Vireo-preferences.ini"));
}

std::shared_ptr<PreferencesStore> PreferencesStore::openDefault() {
    static QMutex mutex;
    // Weak, so the store lives only as long as a caller holds it; a later call then builds a new
    // one from the file. The mutex stays locked during construction, so two threads cannot each
    // make a store.
    static std::weak_ptr<PreferencesStore> current;
    QMutexLocker lock(&mutex);
    if (auto store = current.lock()) return store;
    auto store = std::make_shared<PreferencesStore>(defaultFilePath());
    current = store;
    return store;
}

// A missing key gives an empty result, while a key held under another type throws: getBool on a
// key set by setInt reports "holds an integer, not a flag".
std::optional<QString> PreferencesStore::read(const QString& key, Type type) const {
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    if (it->type != type)
        throw AppError(QStringLiteral("Preference \"%1\" holds %2, not %3")
                           .arg(key, QLatin1String(typeName(int(it->type))), QLatin1String(typeName(int(type)))));
    return it->payload;
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const auto text = read(key, Type::Int);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok) throw AppError(QStringLiteral("Preference \"%1\" holds a damaged integer").arg(key));
    return value;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const { return read(key, Type::String); }

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const auto text = read(key, Type::Bool);
    if (!text) return std::nullopt;
    if (*text != u"true" && *text != u"false")
        throw AppError(QStringLiteral("Preference \"%1\" holds a damaged flag").arg(key));
    return *text == u"true";
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
    const auto text = read(key, Type::Double);
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok) throw AppError(QStringLiteral("Preference \"%1\" holds a damaged real number").arg(key));
    return value;
}

QFuture<void> PreferencesStore::setInt(const QString& key, qint64 value) {
    return write(key, Entry{Type::Int, QString::number(value)});
}
QFuture<void> PreferencesStore::setString(const QString& key, const QString& value) {
    return write(key, Entry{Type::String, value});
}
QFuture<void> PreferencesStore::setBool(const QString& key, bool value) {
    return write(key, Entry{Type::Bool, value ? QStringLiteral("true") : QStringLiteral("false")});
}
QFuture<void> PreferencesStore::setDouble(const QString& key, double value) {
    // The shortest text that parses back to the same double, so 0.1 is kept as "0.1" and not as a
    // long run of digits.
    return write(key, Entry{Type::Double, QString::number(value, 'g', QLocale::FloatingPointShortest)});
}
QFuture<void> PreferencesStore::remove(const QString& key) { return write(key, std::nullopt); }

bool PreferencesStore::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QStringList PreferencesStore::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QFuture<void> PreferencesStore::write(const QString& key, std::optional<Entry> entry) {
    // Same order as Type, since the enum's number picks the tag.
    static const QLatin1StringView tags[] = {kIntTag, kStringTag, kBoolTag, kDoubleTag};
    std::optional<QString> stored;
    if (entry) stored = tags[int(entry->type)] + entry->payload;

    // Held to the end of the method, so the hash and the batch record concurrent writes in the
    // same order.
    QMutexLocker lock(&m_mutex);
    if (entry) m_values.insert(key, *entry);
    else m_values.remove(key);
    if (!m_openBatch) {
        auto batch = std::make_shared<Batch>();
        batch->done.start();
        m_openBatch = batch;
        // The task may start at once, but it blocks on m_mutex until this call has appended its
        // change, so the batch is never closed empty.
        m_writer->start([this, batch, path = m_filePath] {
            {
                // Closing comes before the file work: once the batch is no longer open, nothing
                // appends to it, and writeBatch can walk the changes without the lock.
                QMutexLocker closing(&m_mutex);
                if (m_openBatch == batch) m_openBatch.reset(); // later writes open a new batch
            }
            writeBatch(path, *batch);
        });
    }
    // Changes are appended, not merged: setting a key to 1 and then 2 in one batch replays both,
    // and the file ends with 2.
    m_openBatch->changes.append({key, stored});
    return m_openBatch->done.future();
}

void PreferencesStore::writeBatch(const QString& path, Batch& batch) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [key, stored] : batch.changes) {
        if (stored) settings.setValue(key, *stored);
        else settings.remove(key);
    }
    settings.sync();
    // Checked after sync(), which does the actual writing. A failure fails the shared future of
    // every write in the batch, while the in-memory values stay changed.
    if (settings.status() != QSettings::NoError) {
        batch.done.setException(
            std::make_exception_ptr(AppError(QStringLiteral("Cannot write the preferences file ") + path)));
    }
    batch.done.finish();
}

} // namespace vireo
