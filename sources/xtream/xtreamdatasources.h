#pragma once

#include "core/buildsettings.h"
#include "core/providers/datasources.h"

#include <QFuture>
#include <chrono>
#include <functional>

namespace vireo {

// The Xtream codes clients, registered under "xtream". They speak player_api.php on the thread
// that calls them (which must run an event loop); series details run in a worker of their own.
// Lists are bounded by the list-answer limit, the account and details by the single-object one.

class XtreamAccountDataSource : public AccountDataSource {
public:
    explicit XtreamAccountDataSource(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) override;

private:
    AnswerLimits m_limits;
};

class XtreamCategoryDataSource : public CategoryDataSource {
public:
    // The pause before the movie and the series requests.
    using Delay = std::function<QFuture<void>(std::chrono::milliseconds)>;
    static constexpr std::chrono::milliseconds kPause{2500};

    explicit XtreamCategoryDataSource(Delay delay = timerDelay(), AnswerLimits limits = AnswerLimits::fromBuild());
    QFuture<QList<Category>> findAll(const PlaylistInfo& playlist) override;

    // A timer on the calling thread.
    static Delay timerDelay();

private:
    Delay m_delay;
    AnswerLimits m_limits;
};

class XtreamChannelDataSource : public ChannelDataSource {
public:
    explicit XtreamChannelDataSource(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<QList<Channel>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) override;

private:
    AnswerLimits m_limits;
};

class XtreamMovieDataSource : public MovieDataSource {
public:
    explicit XtreamMovieDataSource(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<QList<Movie>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Movie>> feed) override;
    QFuture<Movie> findDetails(const ContentId& id) override;

private:
    AnswerLimits m_limits;
};

class XtreamSeriesDataSource : public SeriesDataSource {
public:
    explicit XtreamSeriesDataSource(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<QList<Series>> findAll(const PlaylistInfo& playlist) override;
    QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Series>> feed) override;
    QFuture<Series> findDetails(const ContentId& id) override;

private:
    AnswerLimits m_limits;
};

} // namespace vireo
