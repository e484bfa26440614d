// The movie database's readers over any answer: lists of titles, images, videos, seasons merged
// into stored episodes, and related titles. A reader may only fail with AppError.
#include "tests/fuzz/fuzzsupport.h"

#include "sources/tmdb/tmdbmappers.h"

namespace {

using namespace vireo;
using fuzz::expectingAppError;

// Stored episodes of seasons 1 and 2, some numbered twice.
QList<Episode> storedEpisodes() {
    QList<Episode> out;
    const ContentId series{QStringLiteral("p"), IntExternalId{1}};
    for (qint64 i = 0; i < 6; ++i) {
        Episode e;
        e.identifier = ContentId{QStringLiteral("p"), IntExternalId{100 + i}};
        e.series = series;
        e.season = 1 + i / 3;
        e.num = 1 + i % 2;
        e.description.longText = QStringLiteral("stored");
        out.append(e);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto doc = fuzz::parsedOrNull<JsonDocument>(data, size);
    if (!doc) return 0;
    if (!doc->root().is_object()) return 0;
    const JsonObject answer = doc->rootObject();
    static const QList<Episode> stored = storedEpisodes();
    TmdbApi api;
    api.apiBase = QUrl(QStringLiteral("https://api.example"));
    api.imageBase = QUrl(QStringLiteral("https://images.example/"));
    api.apiKey = QStringLiteral("key");
    api.language = QStringLiteral("de");
    for (TmdbKind kind : {TmdbKind::movie, TmdbKind::tv}) {
        expectingAppError([&] { mapTmdbItems(answer, kind, &api, true); });
        expectingAppError([&] { mapTmdbItems(answer, kind, nullptr, false); });
        expectingAppError([&] { chooseTrailer(answer, api.language, kind); });
        expectingAppError([&] { mapRelated(answer, kind, api); });
    }
    expectingAppError([&] { chooseImages(answer, api); });
    expectingAppError([&] { mergeEpisodes(answer, stored, api); });
    return 0;
}
