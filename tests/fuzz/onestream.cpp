// The 1-Stream readers over any answer: the element mappers over each element of its "content"
// list, the details and account readers over the whole. A reader may only fail with AppError.
#include "tests/fuzz/fuzzsupport.h"

#include "core/apperror.h"
#include "sources/onestream/onestreammappers.h"

#include <QUrl>

namespace {

using namespace vireo;
namespace M = vireo::OneStreamMappers;

template <typename Fn>
void expectingAppError(Fn&& read) {
    try {
        read();
    } catch (const AppError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<JsonDocument> doc;
    try {
        doc = JsonDocument::parse(fuzz::bytesOf(data, size));
    } catch (const AppError&) {
        return 0;
    }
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
