/*
 * Puts the Result form and the change notice on top of the category repository and the provider
 * clients. Each call goes through runCatchingAsync, so callers receive failures as values. The two
 * hiding calls also tell the home state once the store has answered.
 */
#include "core/categories/categoryservice.h"

#include "core/home/homestate.h"
#include "core/playlists/requirekey.h"

namespace vireo {

// Every source other than oneStream is served by the Xtream clients.
QString providerInstanceOf(const PlaylistInfo& playlist) {
    return sourceOfPlaylist(playlist) == Source::oneStream ? kOneStreamInstance : kXtreamInstance;
}

CategoryServiceImpl::CategoryServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

FutureResult<QList<Category>> CategoryServiceImpl::categories(const QString& playlistId, CategoryType type) {
    return runCatchingAsync([&] { return m_deps.repository->categories(playlistId, type); });
}

FutureResult<Category> CategoryServiceImpl::findById(const ContentId& id) {
    return runCatchingAsync([&] { return m_deps.repository->findById(id); });
}

FutureResult<Category> CategoryServiceImpl::setHidden(const ContentId& id, const VisibilityChange& change) {
    std::shared_ptr<HomeState> home = m_deps.home.get(); // on this thread: the answer may come on a store worker
    return map(runCatchingAsync([&] { return m_deps.repository->setHidden(id, change); }), [home](const Category& c) {
        // map runs this for a Success, so a failed change sends no notice. The value pushed is
        // live whatever the type of the category.
        home->visibilityChanged().push(CategoryType::live);
        return c;
    });
}

FutureResult<Unit> CategoryServiceImpl::setHiddenMany(const QList<ContentId>& ids, const VisibilityChange& change) {
    std::shared_ptr<HomeState> home = m_deps.home.get(); // on this thread: the answer may come on a store worker
    return map(runCatchingAsync([&] { return m_deps.repository->setHiddenMany(ids, change); }), [home](const Unit& u) {
        // One notice for the batch, however many ids it has.
        home->visibilityChanged().push(CategoryType::live);
        return u;
    });
}

FutureResult<QList<Category>> CategoryServiceImpl::fetchFromProvider(const PlaylistInfo& playlist) {
    return runCatchingAsync([&] {
        // The client is looked up inside the lambda, so an exception from the lookup is handled
        // like one from the request.
        return requireKey(m_deps.providers, providerInstanceOf(playlist))->findAll(playlist);
    });
}

FutureResult<Unit> CategoryServiceImpl::storeAll(const QList<Category>& categories) {
    return runCatchingAsync([&] { return m_deps.repository->saveAll(categories); });
}

} // namespace vireo
