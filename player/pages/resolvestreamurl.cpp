/*
 * Picks the address builder by the type of the item's external id and turns a failed pick into a
 * ready failed future, so callers handle it the same way as a failed build.
 */
#include "player/pages/resolvestreamurl.h"

#include "core/providers/datasources.h"

namespace vireo {

FutureResult<QUrl> resolveStreamUrl(const StreamItem& item, ServiceLocator& registry) {
    std::shared_ptr<StreamUrlBuilder> builder;
    try {
        const ContentId& id = contentIdOf(item);
        builder = registry.get<StreamUrlBuilder>(id.externalId.isString() ? kOneStreamInstance : kXtreamInstance);
    } catch (...) {
        const AppError error = AppError::from(std::current_exception());
        appLogger().error(error.toString());
        return QtFuture::makeReadyFuture(Failure<QUrl>(error));
    }
    return builder->build(item);
}

} // namespace vireo
