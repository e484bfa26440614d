#include "core/categories/categoryservice.h"

#include "core/home/homestate.h"
#include "core/registry/servicelocator.h"

namespace vireo {

QString providerInstanceOf(const PlaylistInfo& playlist) {
    return sourceOfPlaylist(playlist) == Source::oneStream ? kOneStreamInstance : kXtreamInstance;
}

CategoryRepository& CategoryServiceImpl::repository() {
    if (!m_repository) m_repository = serviceLocator().get<CategoryRepository>();
    return *m_repository;
}

FutureResult<QList<Category>> CategoryServiceImpl::categories(const QString& playlistId, CategoryType type) {
    return runCatchingAsync([&] { return repository().categories(playlistId, type); });
}

FutureResult<Category> CategoryServiceImpl::findById(const ContentId& id) {
    return runCatchingAsync([&] { return repository().findById(id); });
}

FutureResult<Category> CategoryServiceImpl::setHidden(const ContentId& id, const VisibilityChange& change) {
    auto home = serviceLocator().get<HomeState>();
    return map(runCatchingAsync([&] { return repository().setHidden(id, change); }), [home](const Category& c) {
        home->visibilityChanged().push(CategoryType::live);
        return c;
    });
}

FutureResult<Unit> CategoryServiceImpl::setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) {
    auto home = serviceLocator().get<HomeState>();
    return map(runCatchingAsync([&] { return repository().setHiddenMany(ids, change); }), [home](const Unit& u) {
        home->visibilityChanged().push(CategoryType::live);
        return u;
    });
}

FutureResult<QList<Category>> CategoryServiceImpl::fetchFromProvider(const PlaylistInfo& playlist) {
    return runCatchingAsync([&] {
        return serviceLocator().get<CategoryDataSource>(providerInstanceOf(playlist))->findAll(playlist);
    });
}

FutureResult<Unit> CategoryServiceImpl::storeAll(const QList<Category>& categories) {
    return runCatchingAsync([&] { return repository().saveAll(categories); });
}

} // namespace vireo
