#pragma once

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/paths.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "core/vod/vodservice.h"
#include "screens/home/homestateimpl.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/providers/queryencoding.h"
#include "sources/xtream/xtreamdatasources.h"
#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

// The services an import needs, in the calling thread's registry, over the real data store.
inline void registerImportServices(ServiceLocator& r) {
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(); });
    r.registerLazySingleton<AuthService>([] { return std::make_shared<NoCloudAuthService>(); });
    r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
    r.registerLazySingleton<RealmHolder>([] { auto h = std::make_shared<RealmHolder>(); h->open(); return h; });
    r.registerFactory<PlaylistRepository>([] { return std::make_shared<RealmPlaylistRepository>(); });
    r.registerFactory<PlaylistService>([] { return std::make_shared<PlaylistServiceImpl>(); });
    r.registerFactory<EpgRepository>([] { return std::make_shared<RealmEpgRepository>(); });
    r.registerFactory<EpgService>([] { return std::make_shared<EpgSourceServiceImpl>(); });
    r.registerFactory<CategoryRepository>([] { return std::make_shared<RealmCategoryRepository>(); });
    r.registerFactory<CategoryService>([] { return std::make_shared<CategoryServiceImpl>(); });
    r.registerFactory<ChannelRepository>([] { return std::make_shared<RealmChannelRepository>(); });
    r.registerFactory<ChannelService>([] { return std::make_shared<ChannelServiceImpl>(); });
    r.registerFactory<MovieRepository>([] { return std::make_shared<RealmMovieRepository>(); });
    r.registerFactory<SeriesRepository>([] { return std::make_shared<RealmSeriesRepository>(); });
    r.registerFactory<MovieService>([] { return std::make_shared<MovieServiceImpl>(); });
    r.registerFactory<SeriesService>([] { return std::make_shared<SeriesServiceImpl>(); });
    r.registerFactory<AccountDataSource>([] { return std::make_shared<OneStreamAccountDataSource>(); }, kOneStreamInstance);
    r.registerFactory<AccountDataSource>([] { return std::make_shared<XtreamAccountDataSource>(); }, kXtreamInstance);
    // No pause between the Xtream category calls.
    r.registerFactory<CategoryDataSource>(
        [] { return std::make_shared<XtreamCategoryDataSource>([](auto) { return QtFuture::makeReadyFuture(); }); },
        kXtreamInstance);
    r.registerFactory<ChannelDataSource>([] { return std::make_shared<XtreamChannelDataSource>(); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([] { return std::make_shared<XtreamMovieDataSource>(); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([] { return std::make_shared<XtreamSeriesDataSource>(); }, kXtreamInstance);
}

// Counts of what the data store holds.
struct StoredCounts {
    qint64 categories = 0, channels = 0, movies = 0, series = 0;
    bool operator==(const StoredCounts&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const StoredCounts& c) {
        return os << "{categories " << c.categories << ", channels " << c.channels << ", movies " << c.movies
                  << ", series " << c.series << "}";
    }
};

inline StoredCounts storedCounts() {
    auto counts = RealmHolder::runInWorker([](Realm& r) {
        return StoredCounts{r.count<RealmCategory>(), r.count<RealmChannel>(), r.count<RealmMovie>(),
                            r.count<RealmSeries>()};
    });
    EXPECT_TRUE(waitFor(counts));
    return counts.result();
}

// A data store in a temporary folder, the fake Xtream server and a playlist on it.
class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        overrideApplicationDirectory(dir.filePath("app/Vireo"));
        ASSERT_NE(server.start(), 0);
        server.setCatalogue({20, 10, 6, 4});
        serviceLocator().reset();
        registerImportServices(serviceLocator());
    }
    void TearDown() override {
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }

    PlaylistInfo playlistOnServer(const QString& id = QStringLiteral("XC_1")) {
        PlaylistInfo p;
        p.id = id;
        p.name = QStringLiteral("Fake TV");
        p.providerData.url = providerUrl(server.baseUrl(), {},
                                         {{QStringLiteral("username"), server.user()},
                                          {QStringLiteral("password"), server.password()}})
                                 .toString(QUrl::FullyEncoded);
        return p;
    }
    // Saved through the service, as the wizard saves it.
    PlaylistInfo savePlaylist(PlaylistInfo p) {
        auto saved = serviceLocator().get<PlaylistService>()->save(p.id, CreatePlaylist{p});
        EXPECT_TRUE(waitFor(saved));
        EXPECT_TRUE(saved.result().isSuccess()) << saved.result().toString().toStdString();
        return p;
    }
    // The error message a failed future carries.
    static QString errorOf(QFuture<void> future) {
        EXPECT_TRUE(waitFor(future, std::chrono::seconds(20)));
        try {
            future.waitForFinished();
        } catch (...) {
            return AppError::from(std::current_exception()).message();
        }
        return QStringLiteral("<no error>");
    }
    int requestCount(const QString& action) const { return int(server.requests(action).size()); }

    QTemporaryDir dir;
    FakeXtreamServer server;
};

} // namespace vireo::test
