/*
 * Runs the category service against a real store in a temporary folder and checks listing, lookup
 * and hiding. Each test starts from the four categories stored in SetUp. Changes go in through the
 * service and are read back through it, while db.home counts the notices they cause; the tests
 * wait for those, since they may arrive after the answer.
 */
#include "core/categories/categoryservice.h"
#include "tests/core/channels/catalogfakes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace vireo;
using test::await;
using test::valueOf;

namespace {

ContentId cid(const QString& playlist, qint64 id) { return {playlist, IntExternalId{id}}; }

Category category(const QString& playlist, qint64 id, CategoryType type, const QString& name) {
    return {type, cid(playlist, id), name, id, {}};
}

class CategoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Id 3 is stored before id 1, so store order can be told from id order. XC_1 is a prefix
        // of XC_12, so a lookup by bare prefix would mix the two playlists.
        valueOf(service.storeAll({category("XC_1", 3, CategoryType::live, "Sport"), category("XC_1", 1, CategoryType::live, "News"),
                                  category("XC_1", 2, CategoryType::movies, "Films"), category("XC_12", 1, CategoryType::live, "Other")}));
    }
    QStringList names(const QString& playlist, CategoryType type) {
        QStringList out;
        for (const auto& c : valueOf(service.categories(playlist, type))) out.append(c.name);
        return out;
    }
    // Must stay above the service: members are built in this order, and the service takes db.home.
    test::CatalogStore db;
    CategoryServiceImpl service{CategoryServiceImpl::Deps{std::make_shared<RealmCategoryRepository>(), db.home, {}}};
};

TEST_F(CategoriesTest, ListsPerPlaylistAndTypeInStoreOrder) {
    EXPECT_EQ(names("XC_1", CategoryType::live), (QStringList{"Sport", "News"}));
    EXPECT_EQ(names("XC_1", CategoryType::movies), QStringList{"Films"});
    EXPECT_EQ(names("XC_12", CategoryType::live), QStringList{"Other"});
    EXPECT_TRUE(names("XC_1", CategoryType::series).isEmpty());
    const Category found = valueOf(service.findById(cid("XC_1", 1)));
    EXPECT_EQ(found.name, "News");
    EXPECT_FALSE(found.visibility.has_value()); // never hidden or shown
    EXPECT_EQ(await(service.findById(cid("XC_1", 9))).error().message(), "Cannot find category with id XC_1#9");
}

TEST_F(CategoriesTest, HiddenFlagsSurviveReimportAndNotify) {
    // Lower bound for the answered date: the change itself carries 1, which would fail the
    // comparison below.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Category hidden = valueOf(service.setHidden(cid("XC_1", 3), VisibilityChange{{false, 1}}));
    ASSERT_TRUE(hidden.visibility.has_value());
    EXPECT_FALSE(hidden.visibility->isVisible);
    EXPECT_GE(hidden.visibility->date, before); // the time of the read, not of the change

    // The category imported again has no visibility of its own; the stored flag must outlive the
    // new name.
    valueOf(service.storeAll({category("XC_1", 3, CategoryType::live, "Sport renamed")}));
    const auto live = valueOf(service.categories("XC_1", CategoryType::live));
    EXPECT_EQ(live[0].name, "Sport renamed");
    EXPECT_FALSE(live[0].visibility->isVisible);

    // A batch over existing and new user data; the other playlist's categories untouched.
    valueOf(service.setHiddenMany({cid("XC_1", 3), cid("XC_1", 1)}, VisibilityChange{{true, 2}}));
    for (const auto& c : valueOf(service.categories("XC_1", CategoryType::live))) EXPECT_TRUE(c.visibility->isVisible);
    EXPECT_FALSE(valueOf(service.categories("XC_12", CategoryType::live))[0].visibility.has_value());
    // An empty batch succeeds and still gives a notice: one from setHidden, one from the first
    // batch and one from here make 3.
    valueOf(service.setHiddenMany({}, VisibilityChange{{false, 3}}));
    ASSERT_TRUE(test::waitUntil([&] { return db.home->visibility == 3; }));

    EXPECT_TRUE(await(service.setHidden(cid("XC_1", 9), VisibilityChange{{false, 1}})).isFailure());
    // Lets a notice still in the queue arrive, so the count would show one sent by the failed
    // change.
    QCoreApplication::processEvents();
    EXPECT_EQ(db.home->visibility, 3);
}

} // namespace
