// The road of one Xtream playlist through the real services: account check, save, guide address,
// lists from the stored address.
#include "tests/core/sync/uploadsonlysync.h"
#include "core/epg/epgrepository.h"
#include "core/paths.h"
#include "core/playlists/playlistrepository.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "sources/providers/providerhttp.h"
#include "tests/sources/xtream/xtreamtestsupport.h"

#include <QTemporaryDir>

using namespace vireo;
using namespace vireo::test;

namespace {

// Answers these sync calls with a finished future holding the not-logged-in failure, so saving a
// playlist has to succeed without a sync account.
class NoSync : public test::UploadsOnlySync {
public:
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo&) override { return none(); }
    FutureResult<SyncUser> deletePlaylist(const QString&) override { return none(); }
    FutureResult<SyncUser> uploadPlayback() override { return none(); }
    FutureResult<SyncUser> uploadFavorites() override { return none(); }
    FutureResult<SyncUser> uploadGroups() override { return none(); }

private:
    static FutureResult<SyncUser> none() {
        return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kUserNotLoggedError))));
    }
};

class XtreamRoad : public XtreamTest {
protected:
    void SetUp() override {
        XtreamTest::SetUp();
        // Set before the test body creates the repository, so that what is kept under the
        // application directory goes into the temporary one.
        overrideApplicationDirectory(dir.path() + QStringLiteral("/appdir"));
    }
    // The real playlist service over the store, with the Xtream account client.
    PlaylistServiceImpl::Deps playlistDeps() const {
        // From here on the local variable hides the method of the same name, hence this->deps()
        // below. The empty braces are the accounts, filled in next.
        PlaylistServiceImpl::Deps deps{std::make_shared<RealmPlaylistRepository>(), {}, std::make_shared<NoSync>()};
        deps.accounts.insert(ProviderType::xtream, std::make_shared<XtreamAccountDataSource>(this->deps()));
        deps.accounts.insert(ProviderType::oneStream, std::make_shared<XtreamAccountDataSource>(this->deps()));
        return deps;
    }
    void TearDown() override {
        XtreamTest::TearDown();
        // The override outlives the fixture, so it is reset before dir removes the directory; a
        // later test would otherwise get a path that is gone.
        overrideApplicationDirectory(std::nullopt);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(XtreamRoad, AccountCheckSaveGuideAndLists) {
    // The password holds characters with a meaning of their own in a query: a bare & would end the
    // value, # would start the fragment, and + can be read as a space. Each step that writes or
    // reads an address has to keep them intact.
    server.setCredentials(QStringLiteral("me"), QStringLiteral("p+ &%#x"));
    server.setCatalogue({12, 3, 2, 2});
    PlaylistServiceImpl playlists(playlistDeps());
    // The typed address has a path and a query of its own; the guide address below does not keep
    // that path.
    const ProviderCredentials typed{QUrl(server.baseUrl().toString() + QStringLiteral("/get.php?type=m3u")),
                                    QStringLiteral("me"), QStringLiteral("p+ &%#x")};
    const auto account = await(playlists.fetchProviderData(typed, ProviderType::xtream));
    ASSERT_TRUE(account.isSuccess()) << account.error().message().toStdString();

    PlaylistInfo p;
    p.id = QStringLiteral("XC_road");
    p.name = QStringLiteral("Road");
    p.providerData = account.value();
    const auto saved = await(playlists.save(p.id, CreatePlaylist{p}));
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message().toStdString();
    ASSERT_EQ(saved.value().epgSources.size(), 1);

    // The default guide address is served by the provider with the same account.
    const QUrl guide(saved.value().epgSources.first().url);
    EXPECT_EQ(guide.path(), QStringLiteral("/xmltv.php"));
    // Nothing of the account but this address is passed on, so the credentials in it have to be
    // complete.
    const QByteArray xml = await(providerGet(guide, {}));
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(80).constData();

    // The lists read the account back from the stored address.
    EXPECT_EQ(await(XtreamChannelDataSource(deps()).findAll(saved.value())).size(), 12);
    EXPECT_EQ(await(XtreamMovieDataSource(deps()).findAll(saved.value())).size(), 3);
    EXPECT_EQ(await(XtreamSeriesDataSource(deps()).findAll(saved.value())).size(), 2);
}
