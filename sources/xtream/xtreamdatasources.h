#pragma once

#include "core/providers/datasources.h"

#include <QFuture>
#include <chrono>
#include <functional>

namespace vireo {

// The Xtream codes clients, registered under "xtream". They speak player_api.php on the thread
// that calls them (which must run an event loop); series details run in a worker of their own.

class XtreamAccountDataSource : public AccountDataSource {
public:
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) override;
};

class XtreamCategoryDataSource : public CategoryDataSource {
public:
    // The pause before the movie and the series requests.
    using Delay = std::function<QFuture<void>(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kPause{2500};

    explicit XtreamCategoryDataSource(Delay delay = timerDelay());
    QFuture<QList<Category>> findAll(const PlaylistInfo& playlist) override;

    // A timer on the calling thread.
    static Delay timerDelay();

private:
    Delay m_delay;
};

class XtreamChannelDataSource : public ChannelDataSource {
public:
    QFuture<QList<Channel>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) override;
};

class XtreamMovieDataSource : public MovieDataSource {
public:
    QFuture<QList<Movie>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Movie>> feed) override;
    QFuture<Movie> findDetails(const ContentId& id) override;
};

class XtreamSeriesDataSource : public SeriesDataSource {
public:
    QFuture<QList<Series>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Series>> feed) override;
    QFuture<Series> findDetails(const ContentId& id) override;
};

} // namespace vireo
