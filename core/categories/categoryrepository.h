#pragma once

#include "core/records/changes.h"
#include "core/records/content.h"
#include "core/store/classes.h"
#include "core/store/realm.h"

#include <QFuture>
#include <optional>

namespace vireo {

// Stored categories and their hidden flags. Every operation completes asynchronously and fails
// with the store's error; lookups of a missing category fail.
class CategoryRepository {
public:
    virtual ~CategoryRepository() = default;
    // In store order, each with its user data.
    virtual QFuture<QList<Category>> categories(const QString& playlistId, CategoryType type) = 0;
    virtual QFuture<Category> findById(const ContentId& id) = 0;
    virtual QFuture<Category> setHidden(const ContentId& id, const VisibilityChange& change) = 0;
    // All flags of the batch in one transaction.
    virtual QFuture<void> setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) = 0;
    virtual QFuture<void> saveAll(const QList<Category>& categories) = 0;
};

// Over the data store; reads run on the store workers, writes on the store's writer.
class RealmCategoryRepository : public CategoryRepository {
public:
    // The data store unless another store is given (tests).
    explicit RealmCategoryRepository(std::optional<StoreConfig> store = std::nullopt) : m_store(std::move(store)) {}

    QFuture<QList<Category>> categories(const QString& playlistId, CategoryType type) override;
    QFuture<Category> findById(const ContentId& id) override;
    QFuture<Category> setHidden(const ContentId& id, const VisibilityChange& change) override;
    QFuture<void> setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) override;
    QFuture<void> saveAll(const QList<Category>& categories) override;

    static Category toCategory(const RealmCategory& category, const std::optional<RealmCategoryUserData>& userData,
                               qint64 nowMs);
    static RealmCategory toRealm(const Category& category);
    // What categories() reads, on the given store.
    static QList<Category> read(Realm& realm, const QString& playlistId, CategoryType type);

private:
    std::optional<StoreConfig> m_store;
};

} // namespace vireo
