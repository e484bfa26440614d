// The 1-Stream readers over any answer: the element mappers over each element of its "content"
// list, the details and account readers over the whole. A reader may only fail with AppError.
#include "tests/fuzz/fuzzsupport.h"

#include "sources/onestream/onestreammappers.h"

#include <QUrl>

namespace {

using namespace vireo;
using fuzz::expectingAppError;
namespace M = vireo::OneStreamMappers;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto doc = fuzz::parsedOrNull<JsonDocument>(data, size);
    if (!doc) return 0;
    const QString playlist = QStringLiteral("p");
    expectingAppError([&] {
        const QList<JsonObject> content = M::contentOf(*doc);
        for (qsizetype i = 0; i < content.size(); ++i) {
            expectingAppError([&] { M::category(playlist, CategoryType::series, i, content[i]); });
            expectingAppError([&] { M::channel(playlist, i, content[i]); });
            expectingAppError([&] { M::movie(playlist, content[i]); });
            expectingAppError([&] { M::series(playlist, content[i]); });
        }
    });
    const ContentId id{playlist, StringExternalId{QStringLiteral("s7")}};
    expectingAppError([&] { M::movieDetails(id, *doc); });
    expectingAppError([&] { M::seriesDetails(id, *doc); });
    expectingAppError([&] {
        M::providerData(*doc, QUrl(QStringLiteral("https://stream.example/api")), QStringLiteral("user"),
                        QStringLiteral("pass"));
    });
    return 0;
}
