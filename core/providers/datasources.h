#pragma once

#include "core/apperror.h"
#include "core/records/content.h"
#include "core/records/playlist.h"
#include "core/records/tmdb.h"
#include "core/registry/lazy.h"
#include "core/threading/batchfeed.h"
#include "core/util.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QFuture>
#include <memory>
#include <optional>

namespace vireo {

// What the user typed for a provider account. Any path or query of the server address is
// replaced by each request.
struct ProviderCredentials {
    QUrl server;
    QString username;
    QString password;
};

// Instance names under which the provider clients are registered.
inline const QString kXtreamInstance = QStringLiteral("xtream");
inline const QString kOneStreamInstance = QStringLiteral("oneStream");
inline const QString kTmdbInstance = QStringLiteral("tmdb");

// A service's provider clients of one kind by instance name, each made at its first use.
template <typename T> using ProviderClients = OrderedMap<QString, Lazy<T>>;

// The provider interfaces through which the catalogue services reach a playlist's server;
// implemented in sources/ per provider kind, registered by instance name and handed to the
// services as ProviderClients.
// Every operation completes with its value or fails with an error (an AppError for the cases the
// clients name, else the HTTP, JSON or type error). Clients keep no state between calls.

class AccountDataSource {
public:
    virtual ~AccountDataSource() = default;
    virtual QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) = 0;
};

// The feed ends when making does: it fails with making's error (or when making is dropped).
template <typename T>
QFuture<void> endFeedWith(QFuture<void> making, std::shared_ptr<BatchFeed<T>> feed) {
    return making.then(QtFuture::Launch::Sync, [feed, unended = failUnlessEnded(feed)](QFuture<void> done) {
        try {
            done.waitForFinished();
            feed->finish();
        } catch (...) {
            feed->fail(std::current_exception());
            throw;
        }
    });
}

// The list a findAll answers, handed to feed whole at its end.
template <typename T>
QFuture<void> feedWholeList(QFuture<QList<T>> list, std::shared_ptr<BatchFeed<T>> feed) {
    return endFeedWith(list.then(QtFuture::Launch::Sync, [feed](const QList<T>& items) { feed->push(items); }), feed);
}

class CategoryDataSource {
public:
    virtual ~CategoryDataSource() = default;
    // All live categories, then all movie categories, then all series categories.
    virtual QFuture<QList<Category>> findAll(const PlaylistInfo& playlist) = 0;
};

class ChannelDataSource {
public:
    virtual ~ChannelDataSource() = default;
    virtual QFuture<QList<Channel>> findAll(const PlaylistInfo& playlist) = 0;
    // What findAll answers, handed to feed in batches (feedWholeList); fails as findAll fails.
    virtual QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) {
        return feedWholeList(findAll(playlist), std::move(feed));
    }
};

// Movies or series of a provider, and of the movie database for details, related and trending.
template <typename T>
class ContentDataSource {
public:
    virtual ~ContentDataSource() = default;
    // Every item with hasDetails false.
    virtual QFuture<QList<T>> findAll(const PlaylistInfo& playlist) = 0;
    // What findAll answers, handed to feed in batches (feedWholeList); fails as findAll fails.
    virtual QFuture<void> findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<T>> feed) {
        return feedWholeList(findAll(playlist), std::move(feed));
    }
    virtual QFuture<T> findDetails(const ContentId& id) = 0;
    // Served by the movie database only; no caller asks a provider for them.
    virtual QFuture<TmdbRelated> findRelated(const ContentId&) { return notServed<TmdbRelated>(); }
    virtual QFuture<QList<TmdbItem>> findTrending() { return notServed<QList<TmdbItem>>(); }
    // Why this build cannot ask the source at all (the movie database without an API key), none
    // when it can. Callers then ask nothing and log nothing: the build says so once at start.
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }

protected:
    template <typename R>
    static QFuture<R> notServed() {
        return QtFuture::makeExceptionalFuture<R>(
            std::make_exception_ptr(AppError(QStringLiteral("Only the movie database serves related and trending titles"))));
    }
};

using MovieDataSource = ContentDataSource<Movie>;
using SeriesDataSource = ContentDataSource<Series>;

// The Source of a playlist's lists: oneStream when its ProviderType index is above 0, else xtream.
inline Source sourceOfPlaylist(const PlaylistInfo& playlist) {
    return static_cast<int>(playlist.providerData.providerType) > 0 ? Source::oneStream : Source::xtream;
}
// The StreamUrlBuilder name for an item: "oneStream" for a text external id, else "xtream".
inline QString instanceNameOf(const ExternalId& id) { return id.isString() ? kOneStreamInstance : kXtreamInstance; }

} // namespace vireo
