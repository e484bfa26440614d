#include "sources/providers/useragentsource.h"

#include "core/registry/servicelocator.h"

namespace vireo {

QFuture<QString> providerUserAgent() {
    std::shared_ptr<UserAgentSource> source;
    try {
        if (serviceLocator().isRegistered<UserAgentSource>()) source = serviceLocator().get<UserAgentSource>();
    } catch (...) {
        source.reset();
    }
    if (!source) return QtFuture::makeReadyFuture(QString::fromLatin1(kMobileFallbackUserAgent));
    return source->loadUserAgent().then([](const Result<QString>& agent) {
        return agent.isSuccess() ? agent.value() : QString::fromLatin1(kMobileFallbackUserAgent);
    }).onFailed([] { return QString::fromLatin1(kMobileFallbackUserAgent); });
}

} // namespace vireo
