/*
 * Gives tests of the details page a complete set of real services whose network ends are local
 * fakes. SetUp starts the fake servers, points the clients at them, builds the movie and series
 * services over the store and adds one playlist. A test stores its items, calls open() to build
 * the view model and waits with waitLoaded(). What the page asks for, such as playing or opening
 * something, is recorded in the fixture's lists instead of being carried out.
 */
#pragma once

// The details page over the fake Xtream server, the fake movie database and a store in a
// temporary folder.
#include "core/categories/categoryservice.h"
#include "core/sync/syncservice.h"
#include "screens/details/episodedetailsviewmodel.h"
#include "screens/details/othersourcesviewmodel.h"
#include "screens/details/voddetails.h"
#include "screens/details/voddetailsviewmodel.h"
#include "screens/home/homestateimpl.h"
#include "sources/tmdb/tmdbdatasource.h"
#include "tests/core/sync/uploadsonlysync.h"
#include "tests/core/vod/vodfixture.h"
#include "tests/fakes/tmdb/faketmdbserver.h"
#include "tests/sources/xtream/xtreamtestsupport.h"
#include "ui/l10n/applocalizations.h"

#include <QSignalSpy>

namespace vireo::test {

using Kind = FakeTmdbServer::Kind;
using namespace std::chrono_literals;

// Each upload succeeds at once with an empty user, so changes made by a test never wait for a sync
// server or fail because of one.
class QuietSync : public UploadsOnlySync {
public:
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo&) override { return answer(); }
    FutureResult<SyncUser> deletePlaylist(const QString&) override { return answer(); }
    FutureResult<SyncUser> uploadPlayback() override { return answer(); }
    FutureResult<SyncUser> uploadFavorites() override { return answer(); }
    FutureResult<SyncUser> uploadGroups() override { return answer(); }

private:
    static FutureResult<SyncUser> answer() { return QtFuture::makeReadyFuture(Result<SyncUser>::success({})); }
};

// One request to start the player; the episode is empty when the content is played as a whole.
struct Played {
    VodItem content;
    std::optional<Episode> episode;
};

class DetailsTest : public VodStoreTest {
protected:
    void SetUp() override {
        VodStoreTest::SetUp();
        // The servers must be running before their base addresses are read below; a start result
        // of 0 means failure and ends the set-up.
        ASSERT_NE(xtream.start(), 0);
        ASSERT_NE(tmdb.start(), 0);
        api.apiBase = tmdb.baseUrl();
        // Read just once, here, so a test that wants the fake's pictures has to set the flag
        // before SetUp runs.
        api.imageBase = imagesFromFake ? tmdb.baseUrl() : QUrl(QStringLiteral("https://images.test"));
        api.apiKey = QString::fromLatin1(FakeTmdbServer::kApiKey);
        api.language = QStringLiteral("en");
        // Built after the movie database's settings are filled in, because vodDeps() passes them
        // on to its client.
        movieService = std::make_shared<MovieServiceImpl>(vodDeps<MovieServiceImpl, Movie, XtreamMovieDataSource>());
        seriesService = std::make_shared<SeriesServiceImpl>(vodDeps<SeriesServiceImpl, Series, XtreamSeriesDataSource>());
        // What the pages read as singletons.
        HomeStateImpl::installSingleton(home.get());

        PlaylistInfo p;
        // The same playlist id that id() puts into content ids, which is how an item leads to this
        // provider.
        p.id = QStringLiteral("XC_1");
        p.name = QStringLiteral("Fake");
        p.providerData.url = providerUrl(xtream.baseUrl(), {},
                                         {{QStringLiteral("username"), xtream.user()}, {QStringLiteral("password"), xtream.password()}})
                                 .toString(QUrl::FullyEncoded);
        // The services are already built at this point, but they share this playlist store and so
        // find the entry later.
        playlists->playlists.insert(p.id, p);
    }
    void TearDown() override {
        // The view model goes first, while the home state it points to and the singleton are still
        // in place.
        model.reset();
        HomeStateImpl::uninstallSingleton();
        VodStoreTest::TearDown();
    }
    // The real service of the kind over the store, with the Xtream and movie-database clients on
    // the fakes.
    template <typename Impl, typename T, typename XtreamClient>
    typename Impl::Deps vodDeps() {
        // One repository is shared by the service, its clients and the stored-title reader, so all
        // of them see the same items.
        auto repository = std::make_shared<RealmVodRepository<T>>();
        auto sync = std::make_shared<QuietSync>();
        typename Impl::Deps deps{repository, home, sync, {}};
        // The Xtream client gets its address and login from the playlist inserted in SetUp.
        deps.providers.insert(Source::xtream, std::make_shared<XtreamClient>(XtreamDeps{std::make_shared<FixedUserAgent>(), playlists}));
        // The movie database's client reads the stored title through a service of its own.
        auto stored = std::make_shared<Impl>(typename Impl::Deps{repository, home, sync, {}});
        deps.providers.insert(Source::tmdb,
                              std::make_shared<TmdbDataSource<T>>(api, typename TmdbDataSource<T>::Deps{playlists, stored, repository}));
        return deps;
    }
    std::shared_ptr<CategoryService> categoryService() {
        return std::make_shared<CategoryServiceImpl>(CategoryServiceImpl::Deps{std::make_shared<RealmCategoryRepository>(), home, {}});
    }
    VodDetailsViewModel& open(const VodItem& item) { return open(item, deps()); }
    VodDetailsViewModel& open(const VodItem& item, VodDetailsViewModel::Deps d) {
        // Replaces the model of an earlier open() and destroys it, so references returned before
        // are no longer valid.
        model = std::make_unique<VodDetailsViewModel>(d, item);
        return *model;
    }
    // Returns a fresh set each time, so a test can change single entries and hand the result to
    // open(item, deps). The callbacks write into the fixture and must not be used after it is
    // gone.
    VodDetailsViewModel::Deps deps() {
        VodDetailsViewModel::Deps d;
        d.movies = movieService;
        d.series = seriesService;
        d.categories = categoryService();
        d.home = home.get();
        d.openPlayer = [this](const VodItem& content, std::optional<Episode> episode) { played.append({content, episode}); };
        d.openDetails = [this](const VodItem& item) { opened.append(item); };
        d.openTrailer = [this](const QString& key) { trailers.append(key); };
        d.openEpisode = [this](const Series&, const Episode& episode) { sheets.append(episode); };
        // Answers at once with chosenSource as it stands at the time of the call; set it before
        // the action that asks. Left empty, it means that no source was picked.
        d.chooseOtherSource = [this](const QList<VodItem>& sources) {
            offered = sources;
            return QtFuture::makeReadyFuture(chosenSource);
        };
        d.texts = VodDetailsViewModel::Texts::of(english);
        return d;
    }
    void storeCategory(const ContentId& id, const QString& name) {
        // Written straight into the store, without going through the category service.
        realm().write([&](Realm& r) { r.add(RealmCategory{id.key(), 1, name, 0}); });
    }
    void waitLoaded() {
        // A timeout is reported as a failure but doesn't stop the test, so later checks still run.
        EXPECT_TRUE(waitUntil([&] { return model->loaded(); }, 20s));
    }
    // Items stored under these ids belong to the playlist "XC_1" set up above.
    static ContentId id(qint64 value) { return ContentId{QStringLiteral("XC_1"), IntExternalId{value}}; }

    // The movie database's pictures come from the fake server (set before SetUp).
    bool imagesFromFake = false;
    AppLocalizationsEn english;
    FakeXtreamServer xtream;
    FakeTmdbServer tmdb;
    std::shared_ptr<MemoryPlaylists> playlists = std::make_shared<MemoryPlaylists>();
    std::shared_ptr<HomeStateImpl> home = std::make_shared<HomeStateImpl>(HomeStateImpl::Deps{});
    TmdbApi api;
    std::shared_ptr<MovieServiceImpl> movieService;
    std::shared_ptr<SeriesServiceImpl> seriesService;
    std::unique_ptr<VodDetailsViewModel> model;
    QList<Played> played;
    QList<VodItem> opened;
    QStringList trailers;
    // The sheets opened; the other sources offered and the entry chosen of them.
    QList<Episode> sheets;
    QList<VodItem> offered;
    std::optional<int> chosenSource;
};

} // namespace vireo::test
