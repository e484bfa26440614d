// The history page's view model against the real catalogue services on a store file.
#include "screens/settings/historyviewmodel.h"
#include "tests/screens/settings/settingsfixture.h"

#include <QPromise>
#include <QSignalSpy>

namespace vireo::test {
namespace {

QStringList names(const HistoryListModel& model) {
    QStringList out;
    for (const HistoryEntry& entry : model.entries()) out.append(entry.name);
    return out;
}

// The real movie service whose history answers only when the test lets it.
class HeldMovies : public MovieServiceImpl {
public:
    using MovieServiceImpl::MovieServiceImpl;
    FutureResult<QList<Movie>> history() override {
        ++calls;
        return held.future();
    }
    QPromise<Result<QList<Movie>>> held;
    int calls = 0;
};

class HistoryTest : public ::testing::Test, public CatalogueFixture {
protected:
    std::unique_ptr<HistoryViewModel> makeModel() {
        return std::make_unique<HistoryViewModel>(channels, movies, series, *home);
    }
};

TEST_F(HistoryTest, EachSegmentListsNewestFirstAndARemovalReloadsIt) {
    watchChannels({QStringLiteral("News"), QStringLiteral("Sport")});
    watchMovies({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    watchSeries({QStringLiteral("Gamma")});
    auto model = makeModel();
    HistoryListModel& rows = *model->entries();
    ASSERT_TRUE(waitUntil([&] { return rows.rowCount() == 2; }));
    EXPECT_EQ(names(rows), (QStringList{"Sport", "News"}));

    // The row goes once the service reports the removal through the home state; the other row
    // stays where it is.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    model->remove(0);
    ASSERT_TRUE(waitUntil([&] { return names(rows) == QStringList{"News"}; }));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);

    model->setSegment(HistoryViewModel::Movies);
    ASSERT_TRUE(waitUntil([&] { return names(rows) == QStringList({"Beta", "Alpha"}); }));
    model->remove(1);
    ASSERT_TRUE(waitUntil([&] { return names(rows) == QStringList{"Beta"}; }));

    model->setSegment(HistoryViewModel::Series);
    ASSERT_TRUE(waitUntil([&] { return names(rows) == QStringList{"Gamma"}; }));
    model->remove(0);
    ASSERT_TRUE(waitUntil([&] { return rows.rowCount() == 0; })); // the last one leaves an empty list

    // A playback recorded elsewhere reloads the segment shown.
    watchSeries({QStringLiteral("Delta")});
    ASSERT_TRUE(waitUntil([&] { return names(rows) == QStringList{"Delta"}; }));
}

TEST_F(HistoryTest, AnAnswerForASegmentNoLongerSelectedIsDropped) {
    watchSeries({QStringLiteral("Gamma")});
    auto held = std::make_shared<HeldMovies>(movieDeps());
    movies = held;
    auto model = makeModel();
    QSignalSpy loaded(model.get(), &HistoryViewModel::loaded);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000)); // the live segment, empty (it may come at once)

    model->setSegment(HistoryViewModel::Movies);
    EXPECT_EQ(held->calls, 1);
    model->setSegment(HistoryViewModel::Series);
    ASSERT_TRUE(waitUntil([&] { return names(*model->entries()) == QStringList{"Gamma"}; }));

    // The movies' answer comes late: the series stay.
    Movie late;
    late.name.raw = QStringLiteral("Late");
    held->held.start();
    held->held.addResult(Result<QList<Movie>>::success({late}));
    held->held.finish();
    QCoreApplication::processEvents(); // runs the continuation that the finish posted
    EXPECT_EQ(names(*model->entries()), QStringList{"Gamma"});
    EXPECT_EQ(model->segment(), HistoryViewModel::Series);
}

TEST_F(HistoryTest, AFailedLoadShowsAnEmptyList) {
    // The real channel service, failing its lists on demand.
    struct Failing : ChannelServiceImpl {
        using ChannelServiceImpl::ChannelServiceImpl;
        FutureResult<QList<Channel>> channels(const ChannelFilter& filter, bool includeHidden) override {
            if (fail) return QtFuture::makeReadyFuture(Result<QList<Channel>>::failure(AppError(QStringLiteral("Disk gone"))));
            return ChannelServiceImpl::channels(filter, includeHidden);
        }
        bool fail = false;
    };
    auto failing = std::make_shared<Failing>(channelDeps());
    channels = failing;
    watchChannels({QStringLiteral("News")});
    auto model = makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->entries()->rowCount() == 1; }));
    failing->fail = true;
    home->playbackChanged().push(CategoryType::live);
    ASSERT_TRUE(waitUntil([&] { return model->entries()->rowCount() == 0; }));
}

} // namespace
} // namespace vireo::test
