#pragma once

#include "core/buildsettings.h"
#include "sources/onestream/onestreamtokencache.h"
#include "sources/providers/datasources.h"

#include <functional>
#include <memory>

namespace vireo {

// How the details requests find the playlist of an item. Called on the caller's thread; the
// future fails with the lookup's error.
using PlaylistLookup = std::function<QFuture<PlaylistInfo>(const QString& playlistId)>;

// What the five 1-Stream clients share: the token cache, the playlist lookup and the bounds of
// the answers (lists by the list-answer limit, the account and details by the single-object one).
struct OneStreamDeps {
    std::shared_ptr<OneStreamTokenCache> tokens;
    PlaylistLookup findPlaylist;
    AnswerLimits limits = AnswerLimits::fromBuild();
};

// Each operation completes its future with the value or the error; the requests run through
// sendRequest and the answers are parsed on pool threads, so any thread may call.

class OneStreamAccountDataSource : public AccountDataSource {
public:
    explicit OneStreamAccountDataSource(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) override;

private:
    AnswerLimits m_limits;
};

class OneStreamCategoryDataSource : public CategoryDataSource {
public:
    explicit OneStreamCategoryDataSource(OneStreamDeps deps) : m_deps(std::move(deps)) {}
    QFuture<QList<Category>> findAll(const PlaylistInfo& playlist) override;

private:
    OneStreamDeps m_deps;
};

class OneStreamChannelDataSource : public ChannelDataSource {
public:
    explicit OneStreamChannelDataSource(OneStreamDeps deps) : m_deps(std::move(deps)) {}
    QFuture<QList<Channel>> findAll(const PlaylistInfo& playlist) override;

private:
    OneStreamDeps m_deps;
};

class OneStreamMovieDataSource : public MovieDataSource {
public:
    explicit OneStreamMovieDataSource(OneStreamDeps deps) : m_deps(std::move(deps)) {}
    QFuture<QList<Movie>> findAll(const PlaylistInfo& playlist) override;
    QFuture<Movie> findDetails(const ContentId& id) override;

private:
    OneStreamDeps m_deps;
};

class OneStreamSeriesDataSource : public SeriesDataSource {
public:
    explicit OneStreamSeriesDataSource(OneStreamDeps deps) : m_deps(std::move(deps)) {}
    QFuture<QList<Series>> findAll(const PlaylistInfo& playlist) override;
    QFuture<Series> findDetails(const ContentId& id) override;

private:
    OneStreamDeps m_deps;
};

} // namespace vireo
