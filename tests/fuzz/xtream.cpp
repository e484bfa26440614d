// The Xtream readers over any answer: the list mappers over each element of a list, the details
// and account readers over an object. A reader may only fail with AppError.
#include "tests/fuzz/fuzzsupport.h"

#include "sources/xtream/xtreammappers.h"

#include <QUrl>

namespace {

using namespace vireo;
using fuzz::expectingAppError;

void readElement(qsizetype i, JsonObject item) {
    const QString playlist = QStringLiteral("p");
    expectingAppError([&] { mapXtreamCategory(item, i, playlist, CategoryType::movies); });
    expectingAppError([&] { mapXtreamChannel(item, i, playlist); });
    expectingAppError([&] { mapXtreamMovie(item, playlist); });
    expectingAppError([&] { mapXtreamSeries(item, playlist); });
}

void readObject(JsonObject answer) {
    const ContentId id{QStringLiteral("p"), IntExternalId{7}};
    expectingAppError([&] { mapXtreamMovieDetails(answer, id); });
    expectingAppError([&] { mapXtreamSeriesDetails(answer, id); });
    expectingAppError([&] {
        mapXtreamAccount(answer, QUrl(QStringLiteral("http://panel.example:8080")), QStringLiteral("user"),
                         QStringLiteral("pass"));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto doc = fuzz::parsedOrNull<JsonDocument>(data, size);
    if (!doc) return 0;
    if (doc->root().is_object()) {
        readObject(doc->rootObject());
    } else if (doc->root().is_array()) {
        const JsonArray list = doc->root().get_array().value_unsafe();
        qsizetype i = 0;
        for (JsonElement element : list)
            if (element.is_object()) readElement(i++, element.get_object().value_unsafe());
    }
    return 0;
}
