/*
 * Pushes values into subjects and operator streams and checks which values reach a listener, in
 * what order and on which thread. A listener runs on the thread of its context object: at once
 * when the push comes from that thread, otherwise through that thread's event loop. A test that
 * pushes from elsewhere to a context of its own thread must therefore let the loop run (waitUntil
 * or processEvents) before it can see the value. The timed operators run on a TestClock moved by
 * hand with advance(), apart from one debounce test on the real event loop.
 */
#include "core/reactive/operators.h"
#include "tests/testsupport.h"

#include <QCoreApplication>
#include <QThread>
#include <latch>
#include <thread>
#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono_literals;

namespace {
// Once this returns the push itself is over, but a delivery queued to the caller's thread has not
// run, because join() blocks without turning the event loop. The tests build on that gap.
void onAnotherThread(const std::function<void()>& fn) {
    std::thread thread(fn);
    thread.join();
}

struct Recorder {
    QList<int> values;
    QList<QThread*> threads;
    // The closure holds a raw pointer to this Recorder, so the Recorder must outlive the
    // subscription. The tests declare it first, which makes it the last of the two to be
    // destroyed. The lists have no lock and suit only contexts on the thread that reads them.
    Observable<int>::Listener listener() {
        return [this](const int& v) {
            values.append(v);
            threads.append(QThread::currentThread());
        };
    }
};
} // namespace

TEST(Subject, DeliversDirectlyOnTheSameThreadAndQueuedFromAnother) {
    Subject<int> subject;
    QObject context;
    Recorder rec;
    auto sub = subject.subscribe(&context, rec.listener());
    subject.push(1);
    EXPECT_EQ(rec.values, QList<int>{1}); // at the push

    onAnotherThread([&] { subject.push(2); });
    EXPECT_EQ(rec.values, QList<int>{1}); // not yet: queued to the listener's thread
    ASSERT_TRUE(test::waitUntil([&] { return rec.values.size() == 2; }));
    EXPECT_EQ(rec.threads[1], QThread::currentThread());
}

TEST(Subject, ListenerRunsOnItsContextsThread) {
    Subject<int> subject;
    QThread worker;
    worker.start();
    auto* context = new QObject;
    context->moveToThread(&worker);
    // Atomic because the worker writes it while this thread polls it.
    std::atomic<QThread*> ranOn = nullptr;
    auto sub = subject.subscribe(context, [&](const int&) { ranOn = QThread::currentThread(); });
    subject.push(5);
    ASSERT_TRUE(test::waitUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), &worker);
    sub.cancel();
    // The context lives in the worker, so this call is queued there and the object is deleted on
    // the thread it belongs to.
    QMetaObject::invokeMethod(context, [context] { delete context; });
    worker.quit();
    worker.wait();
}

TEST(Subject, NothingArrivesAfterCancelOrTheContextsEnd) {
    Subject<int> subject;
    Recorder rec;
    auto context = std::make_unique<QObject>();
    auto sub = subject.subscribe(context.get(), rec.listener());
    onAnotherThread([&] { subject.push(1); }); // queued, not yet delivered
    // Value 1 already waits in this thread's event queue here, so cancel() has to stop a delivery
    // under way as well as later pushes.
    sub.cancel();
    EXPECT_FALSE(sub.isActive());
    subject.push(2);
    // Gives the queued call its chance to run. Without this the list would be empty whether
    // cancel() worked or not.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec.values.isEmpty());

    bool called = false;
    {
        auto doomed = std::make_unique<QObject>();
        auto kept = subject.subscribe(doomed.get(), [&](const int&) { called = true; });
        onAnotherThread([&] { subject.push(3); });
        // With the handle detached, the end of the context alone has to stop value 3.
        kept.detach();
    } // context destroyed with a value on its way
    subject.push(4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);

    Recorder listed;
    {
        SubscriptionList list;
        // The same recorder subscribed twice counts as two subscriptions, so one push gives 5, 5.
        // The end of the list's scope ends both, and 6 adds nothing.
        list += subject.subscribe(context.get(), listed.listener());
        list += subject.subscribe(context.get(), listed.listener());
        subject.push(5);
        EXPECT_EQ(listed.values, (QList<int>{5, 5}));
    }
    subject.push(6);
    EXPECT_EQ(listed.values.size(), 2);
    EXPECT_THROW((void)subject.subscribe(nullptr, listed.listener()), AppError);
}

TEST(BehaviorSubject, NewListenerGetsTheCurrentValueFirst) {
    BehaviorSubject<int> subject(7);
    EXPECT_EQ(subject.value(), 7);
    QObject context;
    Recorder rec;
    auto sub = subject.subscribe(&context, rec.listener());
    // The first value comes from within subscribe() itself, as the context is on the calling
    // thread.
    EXPECT_EQ(rec.values, QList<int>{7});
    subject.push(8);
    EXPECT_EQ(rec.values, (QList<int>{7, 8}));
    EXPECT_EQ(subject.value(), 8);

    // Pushed through a Subject reference, the current value still changes.
    Subject<int>& base = subject;
    base.push(9);
    EXPECT_EQ(subject.value(), 9);

    // Without a starting value there is no default to fall back on: value() throws, and a new
    // listener gets nothing instead of a 0.
    BehaviorSubject<int> empty;
    EXPECT_FALSE(empty.hasValue());
    EXPECT_THROW(empty.value(), AppError);
    Recorder none;
    auto sub2 = empty.subscribe(&context, none.listener());
    EXPECT_TRUE(none.values.isEmpty());
}

TEST(BehaviorSubject, ConcurrentPushesArriveInTheOrderStored) {
    // Two threads push at the same moment, round after round: the listener's last value is
    // always the value the subject holds, and a late subscriber's first value is never stale.
    BehaviorSubject<int> subject(-1);
    QObject context;
    QList<int> seen;
    auto sub = subject.subscribe(&context, [&seen](const int& v) { seen.append(v); });
    // Either number of a round may come last; what counts is that the listener and the subject
    // agree on it. The size includes the initial -1: after round 0 it is 1 + 2 * 1 = 3.
    for (int round = 0; round < 300; ++round) {
        // Holds both threads until each has arrived, so that the two pushes overlap as closely as
        // possible.
        std::latch go(2);
        std::unique_ptr<QThread> a(QThread::create([&] { go.arrive_and_wait(); subject.push(2 * round); }));
        std::unique_ptr<QThread> b(QThread::create([&] { go.arrive_and_wait(); subject.push(2 * round + 1); }));
        a->start();
        b->start();
        ASSERT_TRUE(a->wait(10000) && b->wait(10000));
        ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1 + 2 * (round + 1); }));
        ASSERT_EQ(seen.last(), subject.value()) << "round " << round;
    }

    // A subscription made while another thread pushes: values never go back.
    QThread worker;
    worker.start();
    QObject late;
    late.moveToThread(&worker);
    QMutex mutex;
    QList<int> lateSeen;
    // The numbers only rise, which makes any step back visible. The last round left 598 or 599, so
    // even a subscription made before the first push here starts below 1000.
    std::unique_ptr<QThread> pusher(QThread::create([&] { for (int i = 1000; i < 3000; ++i) subject.push(i); }));
    pusher->start();
    // This listener runs on the worker while the test thread reads the list, hence the mutex.
    auto lateSub = subject.subscribe(&late, [&](const int& v) {
        QMutexLocker lock(&mutex);
        lateSeen.append(v);
    });
    ASSERT_TRUE(pusher->wait(10000));
    ASSERT_TRUE(test::waitUntil([&] {
        QMutexLocker lock(&mutex);
        return !lateSeen.isEmpty() && lateSeen.last() == 2999;
    }));
    {
        QMutexLocker lock(&mutex);
        // Strictly less also catches a value that arrives twice, once as the current value at the
        // subscription and once more as a push.
        for (qsizetype i = 1; i < lateSeen.size(); ++i) ASSERT_LT(lateSeen[i - 1], lateSeen[i]) << i;
    }
    lateSub.cancel();
    // The object late belongs to the worker but lives on this stack, so the worker must have ended
    // before it is destroyed.
    worker.quit();
    worker.wait();
}

TEST(Operators, DebouncePassesOnlyTheLatestAfterQuiet) {
    TestClock clock;
    Subject<int> source;
    auto debounced = debounce(source, 200ms, clock);
    QObject context;
    Recorder rec;
    auto sub = debounced->subscribe(&context, rec.listener());

    source.push(1);
    clock.advance(100ms);
    // The second push starts the quiet time anew: it ends at 100 + 200 = 300. At 299 nothing has
    // come, at 300 the 2 arrives, and the 1 is lost.
    source.push(2);
    clock.advance(199ms);
    EXPECT_TRUE(rec.values.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(rec.values, QList<int>{2});
    clock.advance(1000ms);
    EXPECT_EQ(rec.values, QList<int>{2});
    source.push(3);
    debounced.reset(); // a destroyed stream fires nothing
    clock.advance(1000ms);
    EXPECT_EQ(rec.values, QList<int>{2});
    // The stream took its timer with it. The subscription outlives the stream and is destroyed
    // only at the end of the test.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(Operators, DebounceOnTheEventLoopClock) {
    Subject<int> source;
    auto debounced = debounce(source, 20ms);
    QObject context;
    Recorder rec;
    auto sub = debounced->subscribe(&context, rec.listener());
    source.push(1);
    // No event loop runs between the two pushes, so the 1 has no chance to get through, however
    // slow the machine is.
    source.push(2);
    ASSERT_TRUE(test::waitUntil([&] { return !rec.values.isEmpty(); }));
    EXPECT_EQ(rec.values, QList<int>{2});
}

TEST(Operators, ThrottleOpensAWindowAndDropsInsideIt) {
    TestClock clock;
    Subject<int> source;
    auto throttled = throttle(source, 250ms, clock);
    QObject context;
    Recorder rec;
    auto sub = throttled->subscribe(&context, rec.listener());
    source.push(1); // passes, window until 250
    clock.advance(100ms);
    source.push(2); // dropped
    clock.advance(149ms);
    source.push(3); // dropped (249)
    clock.advance(1ms);
    EXPECT_EQ(rec.values, QList<int>{1}); // nothing sent when the window closes
    // 100 + 149 + 1 = 250: the end of the window no longer belongs to it, so a push at exactly
    // that time passes and opens the next one.
    source.push(4); // 250: passes
    EXPECT_EQ(rec.values, (QList<int>{1, 4}));
}

TEST(Operators, CombineLatestWaitsForBothAndKeepsTheLatest) {
    BehaviorSubject<int> a(1);
    Subject<QString> b;
    auto combined = combineLatest(a, b, [](const int& x, const QString& y) { return y + QString::number(x); });
    QObject context;
    QStringList seen;
    auto sub = combined->subscribe(&context, [&](const QString& v) { seen.append(v); });
    // The 1 in a is not enough, as b has no value yet. Its first push gives "b1", and the change
    // of a then reuses the kept "b".
    EXPECT_TRUE(seen.isEmpty());
    b.push("b");
    a.push(2);
    EXPECT_EQ(seen, (QStringList{"b1", "b2"}));
    QStringList late;
    auto sub2 = combined->subscribe(&context, [&](const QString& v) { late.append(v); });
    // A late listener starts with the latest combination only; "b1" is not replayed.
    EXPECT_EQ(late, QStringList{"b2"});
}
