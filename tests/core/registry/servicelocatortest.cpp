/*
 * Registers services by type and optional instance name and checks when they are made, how often,
 * and what a failed lookup says. The fixture gives each test a registry of its own and a maker
 * that counts its calls, which tells a factory from a lazy singleton. The thread tests use the
 * registry behind serviceLocator() instead; it outlives a test, so they reset it at the start and
 * the end. There, a registry answers only on its own thread.
 */
#include "core/registry/servicelocator.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace vireo {
namespace {

struct Service {
    virtual ~Service() = default;
    virtual QString kind() const = 0;
};
struct XtreamService : Service { QString kind() const override { return "xtream"; } };
struct OneStreamService : Service { QString kind() const override { return "oneStream"; } };
struct Other {};

class ServiceLocatorTest : public ::testing::Test {
protected:
    ServiceLocator registry;
    int made = 0;
    // The maker captures the fixture, so it counts into the same field whichever entry it is
    // registered under.
    ServiceLocator::Maker<Service> counting() {
        return [this] { ++made; return std::make_shared<XtreamService>(); };
    }
};

TEST_F(ServiceLocatorTest, KindsAnswerAsTheyShould) {
    struct Case { const char* kind; bool sameObject; int madeAfterTwoLookups; };
    const Case cases[] = {
        {"factory", false, 2},
        {"lazy singleton", true, 1},
        {"instance", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The rows share one registry, and a second registration of the same type and name would
        // throw.
        registry.reset();
        made = 0;
        const QString kind = c.kind;
        if (kind == "factory") registry.registerFactory<Service>(counting());
        else if (kind == "lazy singleton") registry.registerLazySingleton<Service>(counting());
        else registry.registerInstance<Service>(std::make_shared<XtreamService>());
        if (kind == "lazy singleton") EXPECT_EQ(made, 0) << "made before the first lookup";
        auto first = registry.get<Service>();
        auto second = registry.get<Service>();
        // Two null pointers would compare equal and let the singleton rows pass.
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first == second, c.sameObject);
        EXPECT_EQ(made, c.madeAfterTwoLookups);
    }
}

TEST_F(ServiceLocatorTest, InstanceNamesSelectTheImplementation) {
    registry.registerFactory<Service>([] { return std::make_shared<XtreamService>(); }, "xtream");
    registry.registerFactory<Service>([] { return std::make_shared<OneStreamService>(); }, "oneStream");
    EXPECT_EQ(registry.get<Service>("xtream")->kind(), "xtream");
    EXPECT_EQ(registry.get<Service>("oneStream")->kind(), "oneStream");
    EXPECT_TRUE(registry.isRegistered<Service>("xtream"));
    // The name is part of the key: entries with a name never answer a lookup without one.
    EXPECT_FALSE(registry.isRegistered<Service>());
    try {
        registry.get<Service>();
        FAIL() << "a lookup without an instance name must fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "No service registered for vireo::(anonymous namespace)::Service");
    }
    try {
        registry.get<Service>("tmdb");
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(),
                  "No service registered for vireo::(anonymous namespace)::Service (instance name \"tmdb\")");
    }
    EXPECT_THROW(registry.get<Other>(), AppError);
}

TEST_F(ServiceLocatorTest, RegisteringTwiceFails) {
    registry.registerFactory<Service>(counting());
    // How an entry was registered makes no difference. The type and name are taken, even for
    // another kind of entry.
    EXPECT_THROW(registry.registerLazySingleton<Service>(counting()), AppError);
    registry.registerFactory<Service>(counting(), "xtream"); // another name is another entry
}

TEST_F(ServiceLocatorTest, FailingMakerSurfacesAtTheLookupAndIsTriedAgain) {
    int attempts = 0;
    registry.registerLazySingleton<Service>([&]() -> std::shared_ptr<Service> {
        // The first lookup gets this error unchanged. It must neither be kept as the result nor
        // leave the entry marked as being made, or the next lookup could not succeed. Two attempts
        // in all: one failed, one made, and the third lookup reuses the object.
        if (++attempts == 1) throw AppError("store cannot be opened");
        return std::make_shared<XtreamService>();
    });
    try {
        registry.get<Service>();
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "store cannot be opened");
    }
    auto made = registry.get<Service>();
    EXPECT_EQ(made, registry.get<Service>());
    EXPECT_EQ(attempts, 2);
}

TEST_F(ServiceLocatorTest, MakersMayLookUpAndRegisterOthers) {
    registry.registerLazySingleton<Other>([] { return std::make_shared<Other>(); });
    std::shared_ptr<Other> seen;
    // This maker runs in the middle of a lookup and changes the registry it was called from. The
    // lookup may not hold on to a place in the table across the call, as a growing table can move
    // its entries.
    registry.registerLazySingleton<Service>([&] {
        seen = registry.get<Other>();
        for (int i = 0; i < 100; ++i) // enough entries to make the table grow meanwhile
            registry.registerFactory<Other>([] { return std::make_shared<Other>(); }, QString::number(i));
        return std::make_shared<XtreamService>();
    });
    auto service = registry.get<Service>();
    // Shows that the new object was stored in the right entry after the table had grown. The
    // hundred named entries leave the unnamed Other as it was.
    EXPECT_EQ(service, registry.get<Service>());
    EXPECT_EQ(seen, registry.get<Other>());
}

TEST_F(ServiceLocatorTest, CircularLazySingletonFailsInsteadOfRecursing) {
    registry.registerLazySingleton<Service>([&] {
        // Asks for the very service that is being made. The registry has to notice this and throw,
        // as each lookup would otherwise start the maker again until the stack runs out.
        registry.get<Service>();
        return std::make_shared<XtreamService>();
    });
    EXPECT_THROW(registry.get<Service>(), AppError);
}

TEST_F(ServiceLocatorTest, LazyEntriesAreCheckedWhenHandedInAndMadeAtTheirFirstUse) {
    try {
        // lazy() checks at once that an entry exists but makes nothing, while deferred() below
        // accepts a missing entry and leaves the check to the first use.
        registry.lazy<Service>();
        FAIL() << "a dependency on nothing registered must fail when it is handed in";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "No service registered for vireo::(anonymous namespace)::Service");
    }
    Lazy<Service> deferred = registry.deferred<Service>(); // registered later: checked at its use
    // A factory on purpose: it makes a new object at each lookup, so if the copies share one, that
    // comes from Lazy and not from the registry. The deferred handle is separate and makes a
    // second object.
    registry.registerFactory<Service>(counting());
    Lazy<Service> lazy = registry.lazy<Service>();
    const Lazy<Service> copy = lazy;
    EXPECT_EQ(made, 0) << "made before its first use";
    EXPECT_EQ(lazy->kind(), "xtream");
    EXPECT_EQ(copy.get(), lazy.get()) << "copies share the one made";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(deferred->kind(), "xtream");
    EXPECT_EQ(made, 2);

    try {
        // An empty Lazy can be built, but its first use throws with a message of its own,
        // different from that for a missing registration.
        Lazy<Service>().get();
        FAIL() << "a dependency never handed in must fail at its use";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "No vireo::(anonymous namespace)::Service was handed in");
    }
    EXPECT_EQ(Lazy<Service>(std::make_shared<OneStreamService>())->kind(), "oneStream");
}

TEST(ServiceLocatorThreads, EachWorkerOpensARegistryOfItsOwn) {
    serviceLocator().reset();
    serviceLocator().registerLazySingleton<Service>([] { return std::make_shared<XtreamService>(); });
    auto mainObject = serviceLocator().get<Service>();

    std::shared_ptr<Service> workerObject;
    // Starts as true so that the check below fails unless the worker really has set it to false.
    bool workerSawMainEntry = true;
    ServiceLocator* workerRegistry = nullptr;
    std::thread worker([&] {
        // Opens the worker's registry. Before this line serviceLocator() would throw on this
        // thread.
        ThreadRegistry own;
        workerSawMainEntry = serviceLocator().isRegistered<Service>();
        serviceLocator().registerLazySingleton<Service>([] { return std::make_shared<XtreamService>(); });
        workerObject = serviceLocator().get<Service>();
        // Only the address is kept, for a comparison. The registry belongs to the worker's scope
        // and must not be used through this pointer after the join.
        workerRegistry = &serviceLocator();
    });
    worker.join();

    EXPECT_FALSE(workerSawMainEntry);
    ASSERT_TRUE(workerObject);
    EXPECT_NE(workerObject, mainObject) << "a lazy singleton is single per worker, not per process";
    EXPECT_NE(workerRegistry, &serviceLocator());
    // The worker's registration of the same type has left the entry of this thread alone.
    EXPECT_EQ(serviceLocator().get<Service>(), mainObject);
    serviceLocator().reset();
}

TEST(ServiceLocatorThreads, LookUpsOnAThreadWithoutARegistryOrInAnotherThreadsFail) {
    serviceLocator().reset();
    serviceLocator().registerLazySingleton<Service>([] { return std::make_shared<XtreamService>(); });
    ServiceLocator* mainRegistry = &serviceLocator();
    // Made here, on the owning thread, but first used on the worker, so the thread check has to
    // happen at the use.
    Lazy<Service> mainLazy = mainRegistry->lazy<Service>();
    QStringList errors;
    std::thread worker([&] {
        // Adds exactly one entry for each call, also when nothing is thrown, so the positions
        // below match the order of the calls. The list needs no lock because it is read only after
        // the join.
        const auto failure = [&](const std::function<void()>& lookUp) {
            try {
                lookUp();
                errors.append("no error");
            } catch (const AppError& error) {
                errors.append(error.message());
            }
        };
        failure([] { serviceLocator(); });
        failure([&] { mainRegistry->get<Service>(); });
        failure([&] { mainRegistry->isRegistered<Service>(); });
        failure([&] { mainLazy.get(); });
    });
    worker.join();

    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors[0].endsWith("has no registry: only the interface thread and the workers that open one have services"))
        << errors[0].toStdString();
    // The names of the two threads vary from run to run, so only the fixed parts of the message
    // are compared.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(errors[i].startsWith("The registry of thread ") && errors[i].contains(" was used on thread "))
            << errors[i].toStdString();
    // The refused use on the worker has not spoilt the handle.
    EXPECT_EQ(mainLazy->kind(), "xtream") << "on its own thread it answers";
    serviceLocator().reset();
}

} // namespace
} // namespace vireo
