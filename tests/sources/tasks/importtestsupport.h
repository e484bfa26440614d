#pragma once

#include "tests/sources/tasks/importservices.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "sources/providers/queryencoding.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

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
    // The error message a failed future carries. An import that does not end in time fails the
    // test and is not waited for further: blocking here would stop the fake server, which answers
    // from this thread, and with it the import.
    static QString errorOf(QFuture<void> future) {
        if (!waitFor(future, std::chrono::seconds(60))) {
            ADD_FAILURE() << "the import did not end within 60 s";
            return QStringLiteral("<not ended>");
        }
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
