#pragma once

#include "core/result.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>

namespace vireo {

// The application's user agent for provider and guide requests (the shell hands in the real
// one; tests their own).
class UserAgentSource {
public:
    virtual ~UserAgentSource() = default;
    virtual QFuture<Result<QString>> loadUserAgent() = 0;
};

// A UserAgentSource over a function (the shell passes its loadUserAgent).
class CallbackUserAgentSource : public UserAgentSource {
public:
    explicit CallbackUserAgentSource(std::function<QFuture<Result<QString>>()> load) : m_load(std::move(load)) {}
    QFuture<Result<QString>> loadUserAgent() override { return m_load(); }

private:
    std::function<QFuture<Result<QString>>()> m_load;
};

// What Xtream and guide requests send when no user agent can be built.
inline constexpr const char* kMobileFallbackUserAgent = "Vireo/mobile";

// The source's user agent, "Vireo/mobile" when there is no source or it fails. Call on a thread
// with an event loop; completes on it.
QFuture<QString> providerUserAgent(const std::shared_ptr<UserAgentSource>& source);

} // namespace vireo
