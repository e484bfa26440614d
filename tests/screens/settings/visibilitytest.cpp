// The visibility pages' view models against the real catalogue services on a store file.
#include "screens/settings/visibilityviewmodel.h"
#include "tests/screens/settings/settingsfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

// Runs the category page and the content page of the visibility settings over a store holding
// three live categories and two channels. The fixture fills the store and each test builds its
// models on it. A switch or the bulk action writes through the services, and the change comes back
// to the rows asynchronously, so the tests wait for a state before they check it. The category
// page announces its changes while it is open, the content page when it is destroyed.
class VisibilityTest : public ::testing::Test, public CatalogueFixture {
protected:
    void SetUp() override {
        QList<Category> list;
        for (int i = 0; i < 3; ++i) {
            Category c;
            c.type = CategoryType::live;
            c.id = id(100 + i);
            c.name = QStringLiteral("Live %1").arg(i);
            c.num = i;
            list.append(c);
        }
        valueOf(categories->storeAll(list));
        watchChannels({QStringLiteral("News"), QStringLiteral("Sport")}); // both in category 100
    }
    static QList<bool> shown(const VisibilityListModel& m) {
        QList<bool> out;
        for (const auto& r : m.rows()) out << r.visible;
        return out;
    }
};

TEST_F(VisibilityTest, CategorySwitchesAndTheBulkAction) {
    CategoryVisibilityViewModel model(QStringLiteral("XC_a"), CategoryType::live, categories, *home);
    ASSERT_TRUE(waitUntil([&] { return model.categories()->count() == 3; }));
    EXPECT_EQ(shown(*model.categories()), (QList<bool>{true, true, true}));

    // The spies start after the first load, so a reset made by that load is not counted.
    QSignalSpy resets(model.categories(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model.categories(), &QAbstractItemModel::rowsInserted);
    model.setVisible(1, false);
    ASSERT_TRUE(waitUntil([&] { return shown(*model.categories()) == QList<bool>{true, false, true}; }))
        << "the home state's visibility subject reloads the page";
    EXPECT_EQ(resets.count(), 0) << "one switch changes its row alone";
    // The list ends with three rows again, so the one insertion stands for the changed row being
    // taken out and put back.
    EXPECT_EQ(inserted.count(), 1);

    EXPECT_TRUE(model.allVisibleNext());
    model.toggleAll();
    // The flag and the rows are waited for separately, as nothing here ties them to the same
    // moment.
    ASSERT_TRUE(waitUntil([&] { return !model.allVisibleNext(); }));
    ASSERT_TRUE(waitUntil([&] { return shown(*model.categories()) == QList<bool>{true, true, true}; }))
        << "the first press shows every category";
    model.toggleAll();
    ASSERT_TRUE(waitUntil([&] { return shown(*model.categories()) == QList<bool>{false, false, false}; }));
    EXPECT_TRUE(model.allVisibleNext());

    CategoryVisibilityViewModel empty(QStringLiteral("XC_a"), CategoryType::movies, categories, *home);
    // An empty list has a count of 0 before and after loading, so the signal is what shows that
    // the load has ended.
    QSignalSpy loaded(&empty, &CategoryVisibilityViewModel::loaded);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(empty.categories()->count(), 0);
}

TEST_F(VisibilityTest, HiddenChannelsAreListedAndTheHomeLearnsOnClose) {
    int homeLive = 0;
    QObject context;
    auto watch = home->visibilityChanged().subscribe(&context, [&](const CategoryType& t) {
        if (t == CategoryType::live) ++homeLive;
    });
    // Held by pointer because destroying the model is what closes the page, and the test has to
    // choose that moment.
    auto model = std::make_unique<ContentVisibilityViewModel>(
        ContentVisibilityViewModel::Deps{categories, channels, movies, series, home.get()}, QStringLiteral("XC_a"), CategoryType::live);
    ASSERT_TRUE(waitUntil([&] { return model->items()->count() == 2; }));
    EXPECT_EQ(model->selectedCategory(), 0);
    EXPECT_EQ(model->categoryNames(), (QStringList{QStringLiteral("Live 0"), QStringLiteral("Live 1"), QStringLiteral("Live 2")}));

    model->setVisible(0, false);
    ASSERT_TRUE(waitUntil([&] { return shown(*model->items()) == QList<bool>{false, true}; }))
        << "a hidden channel stays listed with its switch off";
    const auto visibleOnly = valueOf(channels->channels(Category{CategoryType::live, id(100), {}, 0, {}}));
    EXPECT_EQ(visibleOnly.size(), 1) << "the home lists leave it out";
    // Queued notifications are delivered first; otherwise the count could be 0 just because one
    // was still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(homeLive, 0) << "an item change alone tells the home nothing";

    model->selectCategory(2);
    // Both channels are in the first category, so the third one, index 2, has to come up empty.
    ASSERT_TRUE(waitUntil([&] { return model->selectedCategory() == 2 && model->items()->count() == 0; }));
    model.reset();
    ASSERT_TRUE(waitUntil([&] { return homeLive == 1; })) << "closing the page reloads the home lists once";
}

} // namespace
} // namespace vireo::test
