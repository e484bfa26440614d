#pragma once

#include "core/store/realmholder.h"
#include "core/vod/vodrepository.h"
#include "tests/core/store/storefixture.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

namespace vireo::test {

// The value of a finished future (fails the test when it does not finish in time).
template <typename T>
T await(const QFuture<T>& future) {
    EXPECT_TRUE(waitFor(future));
    return QFuture<T>(future).result();
}

// The error text of a failed future.
template <typename T>
QString awaitError(const QFuture<T>& future) {
    EXPECT_TRUE(waitFor(future));
    try {
        QFuture<T>(future).waitForFinished();
    } catch (...) {
        return AppError::from(std::current_exception()).message();
    }
    ADD_FAILURE() << "the operation did not fail";
    return {};
}

inline ContentId xc(const QString& playlist, qint64 id) { return ContentId{playlist, IntExternalId{id}}; }

inline Movie movie(qint64 id, const QString& name, qint64 modified = 0, const QString& playlist = QStringLiteral("XC_a")) {
    Movie m;
    m.identifier = xc(playlist, id);
    m.name.raw = name;
    m.lastModificationDate = modified;
    m.categories = {xc(playlist, 1)};
    m.containerExtensions = {QStringLiteral("mkv")};
    return m;
}

inline Series series(qint64 id, const QString& name, qint64 modified = 0, const QString& playlist = QStringLiteral("XC_a")) {
    Series s;
    s.identifier = xc(playlist, id);
    s.name.raw = name;
    s.lastModificationDate = modified;
    s.categories = {xc(playlist, 2)};
    return s;
}

inline Episode episode(const ContentId& seriesId, qint64 id, qint64 season, qint64 num) {
    Episode e;
    e.identifier = xc(seriesId.playlistId, id);
    e.series = seriesId;
    e.season = season;
    e.num = num;
    e.name.raw = QStringLiteral("S%1E%2").arg(season).arg(num);
    return e;
}

// A store in a temporary folder, with a holder on the test thread for direct reads and writes.
class VodStoreTest : public StoreTest {
protected:
    void TearDown() override {
        m_holder.close();
        StoreTest::TearDown();
    }
    Realm& realm() { return m_holder.realm(); }
    void hideCategory(const ContentId& category) {
        realm().write([&](Realm& r) { r.add(RealmCategoryUserData{category.key(), std::nullopt, true, {}}); });
    }

    RealmMovieRepository movies;
    RealmSeriesRepository seriesRepo;
    RealmHolder m_holder;
};

} // namespace vireo::test
