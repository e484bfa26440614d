/*
 * Replaces the services behind the home state with in-memory fakes that a test scripts and then
 * inspects. The test fills in values, lists and hashes, hands the result of deps() to the state,
 * and reads back the counters and recorded arguments. Calls that go through Answers can be held
 * and completed later, so a test can decide the order in which results arrive; the other calls
 * return a finished future at once. Methods without scripted data mostly return a ready failure
 * from FakeCategories::fail. The builders at the end make small items that share one identifier
 * prefix.
 */
#pragma once

#include "screens/home/homestateimpl.h"
#include "tests/testsupport.h"

#include <QPromise>
#include <QTemporaryDir>
#include <memory>

namespace vireo::test {

// Answers of one service call: ready at once with the current value, or, while held, kept
// waiting until the test releases them (in any order).
template <typename T>
class Answers {
public:
    // Read at the moment of the call, so set it before the code under test asks. Held calls ignore
    // it and get the value passed to release().
    T value{};
    // Looked at only when a call comes in: setting it back to false lets later calls answer at
    // once but does not complete those already waiting.
    bool hold = false;
    int calls = 0;

    FutureResult<T> next() {
        ++calls;
        if (!hold) return QtFuture::makeReadyFuture(Result<T>::success(value));
        // QPromise can be moved but not copied, so a shared pointer lets the list hold it. The
        // list must keep it alive, because a promise destroyed before finish() cancels its future.
        auto promise = std::make_shared<QPromise<Result<T>>>();
        promise->start();
        m_waiting.append(promise);
        return promise->future();
    }
    // Counts the calls held so far, including released ones, because release() leaves its entry in
    // place. Indexes therefore stay stable: with two held calls, release(1) followed by release(0)
    // completes the second call first and then the first.
    qsizetype waiting() const { return m_waiting.size(); }
    // Completes the index-th held call with a value.
    void release(qsizetype index, T answer) {
        // The result has to be added before finish(), as a finished future takes no more results.
        // The index must be below waiting().
        m_waiting[index]->addResult(Result<T>::success(std::move(answer)));
        // Continuations attached without a context or another launch policy run inside this call,
        // so their effects are visible once release() returns.
        m_waiting[index]->finish();
    }

private:
    QList<std::shared_ptr<QPromise<Result<T>>>> m_waiting;
};

// The list that lookups read and the subject that watchers follow are separate; setAll() updates
// both. Saving and removing change neither, so a test that wants their effect to show calls
// setAll() itself.
class FakePlaylists : public PlaylistService {
public:
    QList<PlaylistInfo> stored;
    BehaviorSubject<QList<PlaylistInfo>> changes;
    // Aliases the subject above without owning it: the empty owner means nothing is deleted when
    // the last copy goes. Whoever keeps the stream must not use it after this object is gone, and
    // a copy of this fake would still point at the subject of the original.
    std::shared_ptr<Observable<QList<PlaylistInfo>>> stream{std::shared_ptr<Observable<QList<PlaylistInfo>>>(), &changes};
    Answers<ProviderData> providerData;
    QList<std::pair<QString, PlaylistChange>> saves;
    std::optional<AppError> saveError;
    // Builds the playlist that a successful save returns, by default the one it was given. Replace
    // it to imitate a service that alters what it stores, such as by assigning an id.
    std::function<PlaylistInfo(const PlaylistInfo&)> onSave = [](const PlaylistInfo& p) { return p; };

    void setAll(QList<PlaylistInfo> all) {
        stored = std::move(all);
        // Pushed after the assignment, so a watcher that calls findAll() in response already gets
        // the new list. The argument has been moved from by now, hence the member is sent.
        changes.push(stored);
    }
    QFuture<Result<ProviderData>> fetchProviderData(const ProviderCredentials& c, ProviderType type) override {
        // Recorded before the answer is taken, so a test can check the arguments while the call is
        // still held.
        credentials.append({c, type});
        return providerData.next();
    }
    QFuture<QList<PlaylistInfo>> findAll() override { return QtFuture::makeReadyFuture(stored); }
    QFuture<Result<PlaylistInfo>> findById(const QString& id) override {
        for (const auto& p : stored)
            if (p.id == id) return QtFuture::makeReadyFuture(Success(p));
        return QtFuture::makeReadyFuture(Failure<PlaylistInfo>(AppError("none")));
    }
    QFuture<Result<PlaylistInfo>> save(const QString& id, const PlaylistChange& change) override {
        // Recorded ahead of the error check, so failed attempts are listed too.
        saves.append({id, change});
        if (saveError) return QtFuture::makeReadyFuture(Failure<PlaylistInfo>(*saveError));
        const auto* create = std::get_if<CreatePlaylist>(&change);
        // For a change other than CreatePlaylist, onSave receives a default-constructed playlist.
        return QtFuture::makeReadyFuture(Success(onSave(create ? create->playlist : PlaylistInfo{})));
    }
    QFuture<Result<Unit>> remove(const QString&, bool) override { return QtFuture::makeReadyFuture(Success()); }
    PlaylistsStream watchAll() override { return stream; }
    std::shared_ptr<Observable<PlaylistInfo>> watchById(const QString&) override { return nullptr; }

    QList<std::pair<ProviderCredentials, ProviderType>> credentials;
};

class FakeCategories : public CategoryService {
public:
    QHash<int, Answers<QList<Category>>> byType;
    QStringList playlistsAsked;
    FutureResult<QList<Category>> categories(const QString& playlistId, CategoryType type) override {
        playlistsAsked << playlistId;
        // The index operator adds a default entry for a type not yet scripted, which answers with
        // an empty list as a success, not a failure.
        return byType[int(type)].next();
    }
    FutureResult<Category> findById(const ContentId&) override { return fail<Category>(); }
    FutureResult<Category> setHidden(const ContentId&, const VisibilityChange&) override { return fail<Category>(); }
    FutureResult<Unit> setHiddenMany(const QList<ContentId>&, const VisibilityChange&) override { return fail<Unit>(); }
    FutureResult<QList<Category>> fetchFromProvider(const PlaylistInfo&) override { return fail<QList<Category>>(); }
    FutureResult<Unit> storeAll(const QList<Category>&) override { return fail<Unit>(); }
    // Static and public because the other fakes use it for their unscripted methods as well.
    template <typename T>
    static FutureResult<T> fail() { return QtFuture::makeReadyFuture(Failure<T>(AppError("not in this fake"))); }
};

class FakeChannels : public ChannelService {
public:
    Answers<QList<ChannelFilter>> filters;
    QHash<QString, QList<Channel>> channelsByFilter; // by the filter's text form
    int channelCalls = 0;
    QList<CreateGroup> groupsCreated;
    FutureResult<QList<Channel>> channels(const ChannelFilter& filter, bool) override {
        ++channelCalls;
        // A filter without an entry gives an empty list as a success. Tests must build the key
        // with the same toText().
        return QtFuture::makeReadyFuture(Success(channelsByFilter.value(toText(filter))));
    }
    FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>&) override { return filters.next(); }
    FutureResult<QList<Channel>> search(qint64, const QString&) override { return FakeCategories::fail<QList<Channel>>(); }
    FutureResult<Channel> updateUserData(const ContentId&, const UserDataChange&) override { return FakeCategories::fail<Channel>(); }
    FutureResult<ChannelGroup> updateGroup(const GroupChange& change) override {
        // Other kinds of group change succeed as well but leave no record.
        if (const auto* create = std::get_if<CreateGroup>(&change)) groupsCreated << *create;
        return QtFuture::makeReadyFuture(Success(ChannelGroup{}));
    }
    FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo&) override { return FakeCategories::fail<QList<Channel>>(); }
    FutureResult<qint64> storeAll(const QList<Channel>&) override { return FakeCategories::fail<qint64>(); }
};

// Base is the service interface to implement, so one body serves both movies and series.
template <typename T, typename Base>
class FakeVod : public Base {
public:
    Answers<QList<T>> trendingAnswers, favouriteAnswers, historyAnswers, recentAnswers;
    QHash<QString, QList<T>> byCategoryItems; // by category key
    int byCategoryCalls = 0;

    FutureResult<PagedResultPtr<T>> byCategory(const ContentId& category) override {
        ++byCategoryCalls;
        return QtFuture::makeReadyFuture(
            Success(PagedResultPtr<T>(std::make_shared<ListPagedResult<T>>(byCategoryItems.value(category.key())))));
    }
    FutureResult<QList<T>> history() override { return historyAnswers.next(); }
    FutureResult<QList<T>> favorites() override { return favouriteAnswers.next(); }
    FutureResult<QList<T>> recentlyAdded() override { return recentAnswers.next(); }
    FutureResult<QList<T>> trending() override { return trendingAnswers.next(); }
    FutureResult<QList<T>> search(qint64, const QString&) override { return FakeCategories::fail<QList<T>>(); }
    FutureResult<QList<T>> findSimilar(const ContentId&) override { return FakeCategories::fail<QList<T>>(); }
    FutureResult<QList<T>> matchExternal(const QList<TmdbItem>&) override { return FakeCategories::fail<QList<T>>(); }
    FutureResult<TmdbRelated> findRelated(const ContentId&) override { return FakeCategories::fail<TmdbRelated>(); }
    FutureResult<qint64> storeAll(const QList<T>&) override { return FakeCategories::fail<qint64>(); }
    FutureResult<QList<T>> fetchFromProvider(const PlaylistInfo&) override { return FakeCategories::fail<QList<T>>(); }
    FutureResult<T> updateUserData(const ContentId&, const UserDataChange&) override { return FakeCategories::fail<T>(); }
    FutureResult<T> details(const ContentId&, Source) override { return FakeCategories::fail<T>(); }
};

using FakeMovies = FakeVod<Movie, MovieService>;
class FakeSeries : public FakeVod<Series, SeriesService> {
public:
    FutureResult<Episode> nextEpisode(const Episode&) override { return FakeCategories::fail<Episode>(); }
};

// Every service of the home state as a fake, with a preferences file in a temporary folder.
struct HomeFakes {
    // Declared first so that it exists when the store asks for its path, and is destroyed after
    // the members below have let go of theirs.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store = std::make_shared<PreferencesStore>(dir.filePath("prefs.ini"));
    std::shared_ptr<HomePreferences> preferences = std::make_shared<HomePreferences>(store);
    std::shared_ptr<FakePlaylists> playlists = std::make_shared<FakePlaylists>();
    std::shared_ptr<FakeCategories> categories = std::make_shared<FakeCategories>();
    std::shared_ptr<FakeChannels> channels = std::make_shared<FakeChannels>();
    std::shared_ptr<FakeMovies> movies = std::make_shared<FakeMovies>();
    std::shared_ptr<FakeSeries> series = std::make_shared<FakeSeries>();

    HomeStateImpl::Deps deps() const {
        // The state shares these pointers, so a test can go on scripting and reading the fakes
        // after the state is built. The values are positional and must follow the field order of
        // Deps.
        return HomeStateImpl::Deps{playlists, categories, channels, movies, series, preferences, nullptr, {}};
    }
};

inline PlaylistInfo playlistNamed(const QString& id, const QString& name = {}) {
    PlaylistInfo p;
    p.id = id;
    // With no name given the id doubles as the name.
    p.name = name.isEmpty() ? id : name;
    p.providerData.url = QStringLiteral("http://host.example:8080?username=u&password=p");
    return p;
}

inline Movie movie(qint64 id, const QString& name, qint64 modified = 0) {
    Movie m;
    // The prefix is fixed, so the number alone tells items apart; a movie and a series built with
    // the same number get equal identifiers.
    m.identifier = ContentId{QStringLiteral("XC_a"), ExternalId(IntExternalId{id})};
    m.name.raw = name;
    m.lastModificationDate = modified;
    return m;
}

inline Series series(qint64 id, const QString& name, qint64 modified = 0) {
    Series s;
    s.identifier = ContentId{QStringLiteral("XC_a"), ExternalId(IntExternalId{id})};
    s.name.raw = name;
    s.lastModificationDate = modified;
    return s;
}

inline Category category(CategoryType type, qint64 id, const QString& name) {
    Category c;
    c.type = type;
    // The key() of this id is what FakeVod::byCategoryItems is looked up by.
    c.id = ContentId{QStringLiteral("XC_a"), ExternalId(IntExternalId{id})};
    c.name = name;
    return c;
}

} // namespace vireo::test
