#pragma once

#include "core/buildsettings.h"
#include "core/providers/datasources.h"

#include <QFuture>
#include <chrono>
#include <functional>
#include <memory>

namespace vireo {

class PlaylistService;
class UserAgentSource;

// The Xtream codes clients, registered under "xtream". They speak player_api.php on the thread
// that calls them (which must run an event loop); series details run in a worker of their own.
// Lists are bounded by the list-answer limit, the account and details by the single-object one.

struct XtreamDeps {
    std::shared_ptr<UserAgentSource> userAgent; // none: "Vireo/mobile"
    std::shared_ptr<PlaylistService> playlists; // the stored playlist of a details request
    AnswerLimits limits = AnswerLimits::fromBuild();
};

class XtreamAccountDataSource : public AccountDataSource {
public:
    explicit XtreamAccountDataSource(XtreamDeps deps = {}) : m_deps(std::move(deps)) {}
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) override;

private:
    XtreamDeps m_deps;
};

class XtreamCategoryDataSource : public CategoryDataSource {
public:
    // The pause before the movie and the series requests.
    using Delay = std::function<QFuture<void>(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kPause{2500};

    explicit XtreamCategoryDataSource(XtreamDeps deps = {}, Delay delay = timerDelay());
    QFuture<QList<Category>> findAll(const PlaylistInfo& playlist) override;

    // A timer on the calling thread.
    static Delay timerDelay();

private:
    XtreamDeps m_deps;
    Delay m_delay;
};

class XtreamChannelDataSource : public ChannelDataSource {
public:
    explicit XtreamChannelDataSource(XtreamDeps deps = {}) : m_deps(std::move(deps)) {}
    QFuture<QList<Channel>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) override;

private:
    XtreamDeps m_deps;
};

class XtreamMovieDataSource : public MovieDataSource {
public:
    explicit XtreamMovieDataSource(XtreamDeps deps = {}) : m_deps(std::move(deps)) {}
    QFuture<QList<Movie>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Movie>> feed) override;
    QFuture<Movie> findDetails(const ContentId& id) override;

private:
    XtreamDeps m_deps;
};

class XtreamSeriesDataSource : public SeriesDataSource {
public:
    explicit XtreamSeriesDataSource(XtreamDeps deps = {}) : m_deps(std::move(deps)) {}
    QFuture<QList<Series>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Series>> feed) override;
    QFuture<Series> findDetails(const ContentId& id) override;

private:
    XtreamDeps m_deps;
};

} // namespace vireo
