/*
 * Joins two kinds of stored rows by category key: the category as the provider gave it, and the
 * user's hidden flag. Reads run on a store worker, and changes run in one transaction on the
 * writer. Saving categories passes on category rows alone, so the user's flags are not part of
 * what a refresh writes. A flag can therefore be missing for a category, which then has no
 * visibility set.
 */
#include "core/categories/categoryrepository.h"

#include "core/apperror.h"
#include "core/store/realmholder.h"

#include <QDateTime>
#include <QHash>

namespace vireo {
namespace {
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The exception thrown for a missing category ends up in the future of the job that called this.
Category readCategory(Realm& realm, const QString& key) {
    const auto category = realm.find<RealmCategory>(key);
    if (!category) throw AppError(QStringLiteral("Cannot find category with id ") + key);
    return RealmCategoryRepository::toCategory(*category, realm.find<RealmCategoryUserData>(key), nowMs());
}

RealmCategoryUserData newUserData(const QString& key) {
    RealmCategoryUserData data;
    data.internal_category_id = key;
    return data;
}
} // namespace

Category RealmCategoryRepository::toCategory(const RealmCategory& category,
                                             const std::optional<RealmCategoryUserData>& userData, qint64 now) {
    Category c;
    c.id = ContentId::parse(category.internal_id);
    c.type = static_cast<CategoryType>(category.type);
    c.name = category.name;
    c.num = category.num;
    // The store keeps "hidden" and the record keeps "visible", so the flag is inverted. The date
    // is the time of the read, not that of the change.
    if (userData) c.visibility = VisibilityData{!userData->is_hidden, now};
    return c;
}

RealmCategory RealmCategoryRepository::toRealm(const Category& category) {
    return RealmCategory{category.id.key(), static_cast<qint64>(category.type), category.name, category.num};
}

// Two range reads and a hash join replace one user-data lookup per category. The user-data read is
// not narrowed by type, so flags of the playlist's other categories are loaded too and simply find
// no match.
QList<Category> RealmCategoryRepository::read(Realm& realm, const QString& playlistId, CategoryType type) {
    QHash<QString, RealmCategoryUserData> userData;
    for (auto& data :
         realm.objects<RealmCategoryUserData>(Query().keyRangeOfPlaylist(QStringLiteral("internal_category_id"), playlistId)))
        userData.insert(data.internal_category_id, std::move(data));
    const auto stored = realm.objects<RealmCategory>(Query().keyRangeOfPlaylist(QStringLiteral("internal_id"), playlistId)
                                                         .equals(QStringLiteral("type"), static_cast<qint64>(type)));
    QList<Category> out;
    out.reserve(stored.size());
    // Taken once, so all categories of one answer carry the same date.
    const qint64 now = nowMs();
    for (const auto& category : stored) {
        const auto it = userData.constFind(category.internal_id);
        out.append(toCategory(category, it == userData.constEnd() ? std::nullopt : std::optional(*it), now));
    }
    return out;
}

QFuture<QList<Category>> RealmCategoryRepository::categories(const QString& playlistId, CategoryType type) {
    return RealmHolder::runInWorker(m_store, [playlistId, type](Realm& realm) { return read(realm, playlistId, type); });
}

QFuture<Category> RealmCategoryRepository::findById(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) { return readCategory(realm, key); });
}

QFuture<Category> RealmCategoryRepository::setHidden(const ContentId& id, const VisibilityChange& change) {
    return RealmHolder::runOnWriter(m_store, [key = id.key(), hidden = !change.visibility.isVisible](Realm& realm) {
        realm.write([&](Realm& r) {
            // Read and written back inside the same transaction, so no other write can slip in
            // between. A stored row is changed rather than replaced, which keeps whatever else it
            // holds.
            RealmCategoryUserData data = r.find<RealmCategoryUserData>(key).value_or(newUserData(key));
            data.is_hidden = hidden;
            r.add(data);
        });
        // Read again after the transaction, so the answer carries the flag just stored.
        return readCategory(realm, key);
    });
}

QFuture<void> RealmCategoryRepository::setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) {
    QStringList keys;
    // Only the key texts travel to the writer thread.
    for (const auto& id : ids) keys.append(id.key());
    return RealmHolder::runOnWriter(m_store, [keys, hidden = !change.visibility.isVisible](Realm& realm) {
        realm.write([&](Realm& r) {
            // The stored rows of the batch are fetched with one query; keys without a row start
            // from a fresh one. A key listed twice is written twice with the same flag, which
            // changes nothing.
            QHash<QString, RealmCategoryUserData> stored;
            for (auto& data : r.objects<RealmCategoryUserData>(Query().in(QStringLiteral("internal_category_id"), keys)))
                stored.insert(data.internal_category_id, std::move(data));
            for (const QString& key : keys) {
                RealmCategoryUserData data = stored.value(key, newUserData(key));
                data.is_hidden = hidden;
                r.add(data);
            }
        });
    });
}

QFuture<void> RealmCategoryRepository::saveAll(const QList<Category>& categories) {
    QList<RealmCategory> rows;
    rows.reserve(categories.size());
    for (const auto& category : categories) rows.append(toRealm(category));
    return RealmHolder::runOnWriter(m_store, [rows](Realm& realm) {
        realm.write([&](Realm& r) { storeAllWithUpdate(r, rows); });
    });
}

} // namespace vireo
