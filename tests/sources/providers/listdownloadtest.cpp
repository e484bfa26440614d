#include "core/apperror.h"
#include "sources/providers/jsonlist.h"
#include "sources/providers/listdownload.h"
#include "sources/providers/providerhttp.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vireo;
using vireo::test::FakeResponse;
using vireo::test::FakeXtreamServer;

namespace {

// Element texts with their positions, or the error.
struct Reading {
    QStringList items;
    QString error;
    bool operator==(const Reading&) const = default;
};

Reading readingOf(QFuture<QStringList> future) {
    Reading r;
    EXPECT_TRUE(vireo::test::waitFor(future, std::chrono::seconds(20)));
    try {
        future.waitForFinished();
        r.items = future.result();
    } catch (...) {
        r.error = AppError::from(std::current_exception()).message();
    }
    return r;
}

std::optional<QString> describe(qsizetype i, JsonObject o) {
    if (readInt(o, "skip")) return std::nullopt;
    return QStringLiteral("%1:%2").arg(i).arg(jsonText(o));
}

// A list of n objects of about 100 bytes each, with a text that has escaped quotes and braces.
QByteArray listOf(int n) {
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i) out += ",\n";
        out += R"({"id":)" + QByteArray::number(i) + R"(,"name":"Caf\u00e9 \"}{\" ][ \\",)" +
               (i % 7 == 3 ? R"("skip":1,)" : "") + R"("tags":[{"a":[1,2,{"b":null}]}],"pad":")" + QByteArray(40, 'x') + "\"}";
    }
    return out + "]";
}

// The list handed to a feed, taken on a thread of its own while it is read, as a store takes
// it: a restart makes the taker begin again.
Reading fedReadingOf(const QUrl& url) {
    auto feed = std::make_shared<PreparedFeed<QString, QStringList>>([](QStringList&& batch) { return std::move(batch); });
    Reading r;
    std::thread taker([&] {
        for (;;) {
            try {
                r = {};
                feed->begin();
                while (auto batch = feed->next()) r.items += *batch;
                return;
            } catch (const PreparedFeed<QString, QStringList>::Restarted&) {
            } catch (...) {
                r.error = AppError::from(std::current_exception()).message();
                r.items.clear();
                return;
            }
        }
    });
    QFuture<void> done = providerFeedList(url, {}, describe, feed);
    EXPECT_TRUE(vireo::test::waitFor(done, std::chrono::seconds(20)));
    taker.join();
    return r;
}

} // namespace

// The list read while it arrives gives what the whole body read after its arrival gives: the same
// mapped elements in order, or the same error; the road the rest of the body takes decides
// nothing.
TEST(ListDownload, ReadsAsTheWholeBodyDoes) {
    FakeXtreamServer server;
    ASSERT_NE(server.start(), 0);
    const QByteArray big = listOf(20000); // some MB: arrives in many pieces
    QByteArray cut = big.left(big.size() / 2);
    QByteArray latin = big;
    latin.insert(latin.lastIndexOf("\"pad\""), "\"name2\":\"Caf\xE9\",");
    QByteArray broken = big;
    broken[broken.lastIndexOf("\"id\":") + 4] = '?';
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QByteArray type = "application/json";
        bool fails = false;
    };
    const Case cases[] = {
        {"a large list", 200, big},
        {"an empty list", 200, " [ ]\n"},
        {"Latin-1 without a charset", 200, "[{\"name\":\"Caf\xE9\"},{\"n\":2}]"},
        {"a charset that is not UTF-8", 200, "[{\"name\":\"Caf\xE9\"}]", "application/json; charset=windows-1252"},
        {"a large list in another charset", 200, latin, "application/json; charset=windows-1252"},
        {"a large list, Latin-1 near its end", 200, latin},
        {"UTF-8 named", 200, "[{\"name\":\"Caf\xC3\xA9\"}]", "application/json; charset=\"UTF-8\""},
        {"a body cut off", 200, cut, "application/json", true},
        {"a fault near the end", 200, broken, "application/json", true},
        {"an error object", 200, R"({"user_info":{"auth":0}})", "application/json", true},
        {"not JSON", 200, "<html>Service unavailable</html>", "text/html", true},
        {"an element that is no object", 200, R"([{"a":1},2])", "application/json", true},
        {"text after the list", 200, R"([{"a":1}] x)", "application/json", true},
        {"an error status", 503, "[]", "application/json", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setResponse(QStringLiteral("x"), FakeResponse{c.status, c.body, c.type});
        const QUrl url(server.baseUrl().toString() + QStringLiteral("/player_api.php?username=user&password=pass&action=x"));
        const Reading want = readingOf(providerGetWith(url, {}, [](const QByteArray& body) {
            return mapListObjects(body, JsonListPlace::root(), describe);
        }));
        const Reading got = readingOf(providerGetList(url, {}, describe));
        EXPECT_EQ(!want.error.isEmpty(), c.fails) << want.error.toStdString();
        EXPECT_EQ(got.error.toStdString(), want.error.toStdString());
        EXPECT_EQ(got.items.size(), want.items.size());
        EXPECT_TRUE(got == want);
        const Reading fed = fedReadingOf(url);
        EXPECT_EQ(fed.error.toStdString(), want.error.toStdString());
        EXPECT_EQ(fed.items.size(), want.items.size());
        EXPECT_TRUE(fed == want);
    }
}
