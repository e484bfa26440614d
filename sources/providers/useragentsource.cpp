/*
 * Asks the source for the user agent and puts the fallback in its place in three cases: no source,
 * an unsuccessful result, or a future that fails.
 */
#include "sources/providers/useragentsource.h"

namespace vireo {

QFuture<QString> providerUserAgent(const std::shared_ptr<UserAgentSource>& source) {
    if (!source) return QtFuture::makeReadyFuture(QString::fromLatin1(kMobileFallbackUserAgent));
    return source->loadUserAgent().then([](const Result<QString>& agent) {
        return agent.isSuccess() ? agent.value() : QString::fromLatin1(kMobileFallbackUserAgent);
    }).onFailed([] { return QString::fromLatin1(kMobileFallbackUserAgent); });
}

} // namespace vireo
