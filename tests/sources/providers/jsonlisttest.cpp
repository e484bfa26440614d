#include "core/apperror.h"
#include "sources/providers/jsonlist.h"
#include "sources/providers/jsonlistcutter.h"

#include <gtest/gtest.h>

using namespace vireo;

namespace {

// What a reading gives: the elements as compact JSON with their positions, and the count it
// announced first; or the error.
struct Reading {
    qsizetype announced = -1;
    QStringList items;
    QString error;
};

Reading streamed(const QByteArray& text, const JsonListPlace& place) {
    Reading r;
    try {
        forEachListObject(
            text, place, [&](qsizetype n) { r.announced = n; },
            [&](qsizetype i, JsonObject o) { r.items.append(QStringLiteral("%1:%2").arg(i).arg(jsonText(o))); });
    } catch (...) {
        r.error = AppError::from(std::current_exception()).message();
    }
    return r;
}

// The same text read as one parsed document.
Reading whole(const QByteArray& text, const JsonListPlace& place) {
    Reading r;
    try {
        const auto doc = JsonDocument::parse(text);
        JsonElement list = doc->root();
        if (place.member) {
            const auto value = jsonValue(doc->rootObject(), *place.member);
            if (!value) throw AppError(place.missing);
            list = *value;
        }
        const QList<JsonObject> objects = asObjectList(list);
        r.announced = objects.size();
        for (qsizetype i = 0; i < objects.size(); ++i)
            r.items.append(QStringLiteral("%1:%2").arg(i).arg(jsonText(objects[i])));
    } catch (...) {
        r.error = AppError::from(std::current_exception()).message();
    }
    return r;
}

// A text without room past its end, so the reader has to copy it.
QByteArray unpadded(const char* text) {
    QByteArray out(text);
    out.squeeze();
    return out;
}

struct Case {
    const char* text;
    JsonListPlace place;
    bool fails;
};

// List answers, good and bad, at the root and as a member.
std::vector<Case> listCases() {
    const JsonListPlace root = JsonListPlace::root();
    const JsonListPlace content = JsonListPlace::memberOf("content", QStringLiteral("Cannot find 'content' in response"));
    return {
        {"[]", root, false},
        {" \n[ {} ]\n ", root, false},
        {R"([{"a":1,"b":[1,{"c":"x"}]},{"s":"]\"},{["}, {"n":null}])", root, false},
        {R"([{"name":"Caf\u00e9 \"TV\""}])", root, false},
        {R"([{"a":1},{"b":}])", root, true},          // a broken element
        {R"([{"a":1})", root, true},                  // cut off
        {R"([{"a":1}] [])", root, true},              // something after the list
        {R"([{"a":1},])", root, true},                // a comma too many
        {R"([{"a":1} {"b":2}])", root, true},         // a comma missing
        {R"([{"a":"\x"}])", root, true},              // a bad escape
        {"[{\"a\":\"\xff\"}]", root, true},           // not UTF-8
        {"", root, true},
        {R"({"a":1})", root, true},                   // not a list
        {"5", root, true},
        {R"([{"a":1}, 5])", root, true},              // an element that is no object
        {R"([[{"a":1}]])", root, true},
        {R"([null])", root, true},
        {R"({"total":2,"content":[{"id":"a"},{"id":"b"}],"page":{"n":[1,2]}})", content, false},
        {R"({"content":[{"id":"a"}],"content":[{"id":"b"}]})", content, false},
        {R"({"total":2})", content, true},            // no content
        {R"({"content":5})", content, true},
        {R"({"content":[1]})", content, true},
        {R"([{"content":[]}])", content, true},       // a list where the object should be
        {R"({"extra":{"deep":[1,{"x":tru}]},"content":[]})", content, true}, // broken beside the list
        {R"({"content":[],"extra":})", content, true},
        {R"([{"a":"}{]["},{"b":"\\"},{"c":"\\\"}"}])", root, false}, // brackets and escapes in texts
        {R"([{"a":[1,{"b":2}]}, {}, {"c":{}}])", root, false},
        {R"([{"a":1])", root, true},                  // brackets that do not match
        {"[{\"a\":\"x\ny\"}]", root, true},        // a control character in a text
    };
}

} // namespace

// Every text gives what the parsed document gives: the same objects in order, or the same error.
TEST(JsonList, ReadsAsTheWholeDocumentDoes) {
    for (const Case& c : listCases()) {
        for (const QByteArray& text : {unpadded(c.text), [&] {
                 QByteArray padded(c.text);
                 padded.reserve(padded.size() + 128);
                 return padded;
             }()}) {
            const Reading want = whole(text, c.place);
            const Reading got = streamed(text, c.place);
            EXPECT_EQ(!want.error.isEmpty(), c.fails) << c.text << " " << want.error.toStdString();
            EXPECT_EQ(got.error.toStdString(), want.error.toStdString()) << c.text;
            if (!c.fails) {
                EXPECT_EQ(got.items.join(u' ').toStdString(), want.items.join(u' ').toStdString()) << c.text;
                EXPECT_EQ(got.announced, want.announced) << c.text;
            }
        }
    }
}

// The mapper sees every element with its position in the whole list; nones are left out and the
// list holds no room beyond what it keeps.
TEST(JsonList, MapsWithPositions) {
    const QByteArray text = R"([{"id":1},{"x":0},{"id":3}])";
    const QList<qint64> got = mapListObjects(text, JsonListPlace::root(), [](qsizetype i, JsonObject o) -> std::optional<qint64> {
        const auto id = readInt(o, "id");
        if (!id) return std::nullopt;
        return *id * 10 + i;
    });
    EXPECT_EQ(got, (QList<qint64>{10, 32}));
    EXPECT_EQ(got.capacity(), 2);
}

// An error thrown by the mapper is passed on as it is, not turned into a format error.
TEST(JsonList, MapperErrorsPassOn) {
    try {
        forEachListObject(R"([{"a":1},{"a":2}])", JsonListPlace::root(), {}, [](qsizetype i, JsonObject) {
            if (i == 1) throw AppError(QStringLiteral("mapper gave up"));
        });
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("mapper gave up"));
    }
}

// Cut while it arrives, in pieces of any size and batches of any size, a list read to its end
// gives what the parsed document gives; a text that cannot be taken so is at fault in its frame
// or in a batch, and left to the whole reading.
TEST(JsonList, CutInPiecesReadsAsTheWholeDocumentDoes) {
    for (const Case& c : listCases()) {
        if (c.place.member) continue;
        const QByteArray text(c.text);
        const Reading want = whole(text, c.place);
        for (qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(7), text.size() + 1}) {
            for (qsizetype batchBytes : {qsizetype(0), qsizetype(12), qsizetype(1000)}) {
                QStringList got;
                bool read = true;
                JsonListCutter cutter(batchBytes, [&](const JsonListBatch& batch) {
                    read = read && readJsonListBatch(batch, [&](qsizetype i, JsonObject o) {
                        got.append(QStringLiteral("%1:%2").arg(i).arg(jsonText(o)));
                    });
                });
                for (qsizetype at = 0; at < text.size(); at += piece)
                    cutter.append(text.constData() + at, std::min(piece, text.size() - at));
                const bool framed = cutter.finish();
                EXPECT_EQ(framed && read, !c.fails) << c.text << " in pieces of " << piece << ", batches of " << batchBytes;
                if (!c.fails) EXPECT_EQ(got.join(u' ').toStdString(), want.items.join(u' ').toStdString()) << c.text;
                EXPECT_EQ(cutter.takeText(), text);
            }
        }
    }
}

// Each element is handed on as soon as its last byte arrives (in batches of one), not before.
TEST(JsonList, CutterHandsOnEachElementOnceItIsWhole) {
    const QList<QByteArray> elements{R"({"a":1})", R"({"b":[2,{}],"s":"]}"})", R"({"c":"\\\"}{"})"};
    const QByteArray text = "[ " + elements[0] + ",\n" + elements[1] + " ," + elements[2] + "]";
    QList<qsizetype> lastBytes;
    for (const QByteArray& e : elements) lastBytes.append(text.indexOf(e) + e.size() - 1);
    int handed = 0;
    JsonListCutter cutter(0, [&](const JsonListBatch& batch) {
        EXPECT_TRUE(readJsonListBatch(batch, [&](qsizetype i, JsonObject) { EXPECT_EQ(i, handed++); }));
    });
    for (qsizetype at = 0; at < text.size(); ++at) {
        cutter.append(text.constData() + at, 1);
        const auto whole = std::count_if(lastBytes.begin(), lastBytes.end(), [&](qsizetype last) { return last <= at; });
        ASSERT_EQ(handed, whole) << "after " << text.left(at + 1).constData();
    }
    EXPECT_TRUE(cutter.finish());
    EXPECT_EQ(handed, 3);
}

// A text that leaves the frame of a list is found broken at the byte where the frame breaks,
// however it arrives and wherever its batches were cut; a broken element is no such fault.
TEST(JsonList, CutterFindsTheByteWhereTheFrameBreaks) {
    const std::pair<const char*, qsizetype> cases[] = {
        {"[x", 1},
        {"  x", 2},
        {R"([{"a":1} {"b":2}])", 9},
        {R"([{"a":1},5])", 9},
        {R"([{"a":1}] x)", 10},
        {R"([{"a":1},])", 9},
        {R"([{"long name":"some text"},{"b":2},5])", 35},
        {R"([{"a":1},{"b":}])", -1},
    };
    for (const auto& [text, at] : cases) {
        const QByteArray bytes(text);
        for (qsizetype piece : {qsizetype(1), bytes.size()}) {
            for (qsizetype batchBytes : {qsizetype(0), qsizetype(1000)}) {
                JsonListCutter cutter(batchBytes, [](const JsonListBatch&) {});
                for (qsizetype i = 0; i < bytes.size(); i += piece)
                    cutter.append(bytes.constData() + i, std::min(piece, bytes.size() - i));
                EXPECT_EQ(cutter.frameBroken(), at >= 0) << text;
                if (at >= 0) EXPECT_EQ(cutter.faultAt(), at) << text << " in pieces of " << piece << ", batches of " << batchBytes;
            }
        }
    }
}
