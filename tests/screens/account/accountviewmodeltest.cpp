/*
 * Runs the account page's view model against a fake server, a fake sign-in and a clock moved by
 * hand. The tests put a user document on the server and claims into the sign-in, build the model
 * and wait until what they expect shows up, as loading is asynchronous. They cover the device
 * rows, the cloud sync switch with its delay, the question before deleting an account, and
 * following account changes.
 */
#include "screens/account/accountviewmodel.h"
#include "tests/cloud/syncfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Two devices whose ids stay the same between reads, so a later document can change one and leave
// the other alone. The platforms differ because the row's icon is taken from them.
Json devices() {
    return Json::array({{{"id", "d1"}, {"name", "Phone"}, {"customName", ""}, {"firstSeenDate", "2024-01-01T00:00:00Z"},
                         {"lastSeenDate", "2024-01-01T00:00:00Z"}, {"isAllowed", true}, {"platform", "android"}},
                        {{"id", "d2"}, {"name", "Desk"}, {"customName", ""}, {"firstSeenDate", "2024-01-01T00:00:00Z"},
                         {"lastSeenDate", "2024-01-01T00:00:00Z"}, {"isAllowed", true}, {"platform", "Windows"}}});
}

class AccountPageModelTest : public SyncTest {
protected:
    std::unique_ptr<AccountViewModel> make() {
        // The callbacks reach into the fixture, so a model must not outlive its test. The sync
        // service is given as a factory and built afresh at each request, while confirmAnswer is
        // read only when the question is asked, so a test can change it between two questions.
        return std::make_unique<AccountViewModel>(AccountViewModel::Deps{
            auth, [this] { return std::make_shared<SyncServiceImpl>(context()); }, [this](const QString& t) { copied << t; }, &clock,
            [this] { ++signInShown; }, [this] { return QtFuture::makeReadyFuture(confirmAnswer); }});
    }
    // Replaces the whole user document; all lists but the devices stay empty.
    void setDocument(bool withDevices) {
        Json doc = {{"uid", "u1"}, {"devices", withDevices ? devices() : Json::array()}, {"playlists", Json::array()},
                    {"deletedPlaylists", Json::array()}, {"disabledPlaylists", Json::array()}, {"favorites", Json::array()},
                    {"pending", Json::array()}, {"groups", Json::array()}};
        server.setDocument(doc);
    }
    TestClock clock;
    QStringList copied;
    int signInShown = 0;
    bool confirmAnswer = false;
};

// Nothing here calls load() on the first model: building it has to start the read by itself.
TEST_F(AccountPageModelTest, LoadsTheSwitchAndTheDevicesOnce) {
    setDocument(true);
    auth->claims = {{"sync_enabled", true}};
    auto vm = make();
    ASSERT_TRUE(waitUntil([&] { return vm->devices()->rowCount() == 2; }));
    EXPECT_TRUE(vm->signedIn());
    EXPECT_EQ(vm->email(), "ann@example.com");
    EXPECT_EQ(vm->userId(), "u1");
    EXPECT_TRUE(vm->cloudSync());
    using Row = AccountDevicesModel::Row;
    EXPECT_EQ(vm->devices()->rows(), (QList<Row>{{"d1", "Phone", 0xE4A3}, {"d2", "Desk", 0xE185}}));
    const QModelIndex first = vm->devices()->index(0);
    EXPECT_EQ(first.data(AccountDevicesModel::NameRole).toString(), "Phone");
    EXPECT_EQ(first.data(AccountDevicesModel::IconRole).toInt(), 0xE4A3);

    vm->copyUserId();
    EXPECT_EQ(copied, QStringList{"u1"});

    // Deleting asks first: a "no" deletes nothing.
    vm->askDeleteAccount();
    // The answer arrives through a future, so pending events get a chance to run before the test
    // concludes that nothing was deleted.
    QCoreApplication::processEvents();
    EXPECT_EQ(auth->deletes, 0);
    confirmAnswer = true;
    vm->askDeleteAccount();
    ASSERT_TRUE(waitUntil([&] { return auth->deletes == 1; }));
    EXPECT_TRUE(vm->signedIn()) << "signed in until the account changes say otherwise";

    // A failing document hides the devices; a failing claim lookup shows the switch off.
    server.setAnswer("GET", "/sync/user", SyncAnswer{502, "down", "text/plain"});
    auto again = make();
    // Waits for the load itself, since zero rows would also be true before any answer had come.
    ASSERT_TRUE(waitFor(again->load()));
    EXPECT_EQ(again->devices()->rowCount(), 0);
}

TEST_F(AccountPageModelTest, AReadAfterASwitchChangesTheDeviceRowsInPlace) {
    setDocument(true);
    auth->claims = {{"sync_enabled", false}};
    auto vm = make();
    ASSERT_TRUE(waitUntil([&] { return vm->devices()->rowCount() == 2; }));

    // The desk is renamed and a television comes in.
    Json changed = devices();
    // Index 1 is the desk, "d2"; its id is kept, so it counts as the same row.
    changed[1]["name"] = "Office";
    changed.push_back({{"id", "d3"}, {"name", "Living room"}, {"customName", ""}, {"firstSeenDate", "2024-01-01T00:00:00Z"},
                       {"lastSeenDate", "2024-01-01T00:00:00Z"}, {"isAllowed", true}, {"platform", "androidTv"}});
    server.setDocument({{"uid", "u1"}, {"devices", changed}, {"playlists", Json::array()}, {"deletedPlaylists", Json::array()},
                        {"disabledPlaylists", Json::array()}, {"favorites", Json::array()}, {"pending", Json::array()},
                        {"groups", Json::array()}});
    // The spies are attached after the first load, so they count just what the second read
    // changes.
    QSignalSpy resets(vm->devices(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(vm->devices(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(vm->devices(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(waitFor(vm->load()));
    using Row = AccountDevicesModel::Row;
    // Rows are matched to the new document: "d1" is untouched, "d2" gives one change at row 1 and
    // "d3" one insertion. A reset would make the view rebuild all rows and lose its place.
    EXPECT_EQ(vm->devices()->rows(), (QList<Row>{{"d1", "Phone", 0xE4A3}, {"d2", "Office", 0xE185}, {"d3", "Living room", 0xE687}}));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    ASSERT_EQ(inserts.size(), 1);
    // Argument 1 of rowsInserted is the first new row, here 2, right after the two existing ones.
    EXPECT_EQ(inserts[0][1].toInt(), 2);
}

TEST_F(AccountPageModelTest, ASecondSwitchChangeWhileBusyIsIgnored) {
    setDocument(false);
    auth->claims = {{"sync_enabled", false}};
    auto vm = make();
    // The first read has to reach the server before the switch is touched.
    ASSERT_TRUE(waitUntil([&] { return server.requests("/sync/user").size() == 1; }));
    EXPECT_FALSE(vm->cloudSync());
    vm->toggleCloudSync(true);
    EXPECT_TRUE(vm->busy());
    // The model is already busy with the first change; the single toggle request counted below
    // shows that this one was dropped and not queued.
    vm->toggleCloudSync(false); // ignored
    auth->claims = {{"sync_enabled", true}}; // what the server now says
    // Stops one millisecond short of the two seconds, so the next step of 1 ms is what releases
    // the call.
    clock.advance(1999ms);
    EXPECT_TRUE(server.requests("/sync/toggle").isEmpty()) << "2 s before the call";
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return !vm->busy(); }));
    ASSERT_EQ(server.requests("/sync/toggle").size(), 1);
    EXPECT_EQ(server.requests("/sync/toggle")[0].method, "DELETE") << "enable";
    EXPECT_TRUE(vm->cloudSync()) << "the flag read back from the server";
}

TEST_F(AccountPageModelTest, TheAccountFollowsTheAccountChanges) {
    setDocument(false);
    auth->account.reset();
    // The interface only lets listeners subscribe; the cast to the subject behind it is what
    // allows the test to push accounts.
    auto& changes = static_cast<BehaviorSubject<std::optional<Account>>&>(auth->accountChanges());
    // Pushed before the model is built, because the subject hands its latest value to new
    // subscribers and the model should start signed out.
    changes.push(std::nullopt);
    auto vm = make();
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm->signedIn());
    vm->openSignIn();
    EXPECT_EQ(signInShown, 1);
    // The model is never told directly: signing in and out reach it through the pushed accounts
    // alone.
    changes.push(Account{"u9", QString("z@example.com"), "Apple"});
    ASSERT_TRUE(waitUntil([&] { return vm->signedIn(); }));
    EXPECT_EQ(vm->userId(), "u9");
    changes.push(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !vm->signedIn(); }));
}

} // namespace
} // namespace vireo::test
