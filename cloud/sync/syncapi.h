#pragma once

#include "core/buildsettings.h"
#include "core/result.h"
#include "sources/providers/httprequest.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace vireo {

// Where the sync server answers: https on the build's sync host (tests use http on 127.0.0.1).
struct SyncApi {
    QUrl base;

    static SyncApi fromSettings(const BuildSettings& settings);
    bool isConfigured() const { return base.isValid() && !base.host().isEmpty(); }
    // base + the path segments (each percent-encoded) + the query in the order given.
    QUrl url(const QStringList& segments, const QList<QPair<QString, QString>>& query = {}) const;
    // wss://host/websocket (ws:// when the base is http).
    QUrl websocketUrl() const;
};

// What the sync server is told about this machine; each may fail.
struct DeviceIdentity {
    std::function<Result<QString>()> appVersion;
    std::function<Result<QString>()> deviceId;
    std::function<Result<QString>()> deviceName;
    std::function<Result<QString>()> platformName;

    // This machine: its machine identifier (empty when it has none), its name with the system's
    // version in brackets, and the platform's name.
    static DeviceIdentity system(QString appVersion);
};

// The headers of every sync request, in this order: Authorization (only with an ID token),
// X-App-Version-Code, X-Device-Id, X-Device-Name, X-Platform, Content-Type. A value that
// cannot be read is "unknown".
HttpHeaders syncRequestHeaders(const std::optional<QString>& idToken, const DeviceIdentity& device);

} // namespace vireo
