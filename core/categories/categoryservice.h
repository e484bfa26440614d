#pragma once

#include "core/categories/categoryrepository.h"
#include "core/providers/datasources.h"
#include "core/result.h"

#include <memory>

namespace vireo {

class HomeState;

// The registry name of the provider clients of a playlist: "oneStream" or "xtream".
QString providerInstanceOf(const PlaylistInfo& playlist);

// What the rest of the system calls for categories. Every answer is a Result (errors logged).
class CategoryService {
public:
    virtual ~CategoryService() = default;
    virtual FutureResult<QList<Category>> categories(const QString& playlistId, CategoryType type) = 0;
    virtual FutureResult<Category> findById(const ContentId& id) = 0;
    // After a Success: CategoryType live into HomeState::visibilityChanged.
    virtual FutureResult<Category> setHidden(const ContentId& id, const VisibilityChange& change) = 0;
    virtual FutureResult<Unit> setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) = 0;
    // Live, then movie, then series categories from the playlist's provider.
    virtual FutureResult<QList<Category>> fetchFromProvider(const PlaylistInfo& playlist) = 0;
    virtual FutureResult<Unit> storeAll(const QList<Category>& categories) = 0;
};

class CategoryServiceImpl : public CategoryService {
public:
    struct Deps {
        std::shared_ptr<CategoryRepository> repository;
        Lazy<HomeState> home; // told of visibility changes
        ProviderClients<CategoryDataSource> providers;
    };
    explicit CategoryServiceImpl(Deps deps);

    FutureResult<QList<Category>> categories(const QString& playlistId, CategoryType type) override;
    FutureResult<Category> findById(const ContentId& id) override;
    FutureResult<Category> setHidden(const ContentId& id, const VisibilityChange& change) override;
    FutureResult<Unit> setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) override;
    FutureResult<QList<Category>> fetchFromProvider(const PlaylistInfo& playlist) override;
    FutureResult<Unit> storeAll(const QList<Category>& categories) override;

private:
    Deps m_deps;
};

} // namespace vireo
