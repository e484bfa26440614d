/*
 * Answers a platform version query on a method channel, using a version test that can be replaced
 * for the whole process.
 */
#include "plugin/korvane.h"

namespace vireo::player {

namespace {
VersionTest& versionTest() {
    static VersionTest test = &systemVersionAtLeast;
    return test;
}
} // namespace

// An empty function falls back to the system test, since calling an empty std::function throws.
void Korvane::setVersionTest(VersionTest test) { versionTest() = test ? std::move(test) : VersionTest(&systemVersionAtLeast); }

QString Korvane::platformVersionText(const VersionTest& test) {
    QString text = QStringLiteral("Windows ");
    if (test(10, 0, 0)) text += QStringLiteral("10+");
    else if (test(6, 2, 0)) text += QStringLiteral("8");
    else if (test(6, 1, 0)) text += QStringLiteral("7");
    return text;
}

void Korvane::RegisterWithRegistrar(PluginRegistrar* registrar) {
    auto channel = std::make_unique<MethodChannel>(*registrar->messenger(), QStringLiteral("player"),
                                                   StandardMethodCodec::instance());
    auto plugin = std::make_unique<Korvane>();
    // The handler holds a plain pointer; moving the unique_ptr to the registrar below leaves the
    // object's address unchanged.
    channel->setMethodCallHandler([plugin = plugin.get()](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        plugin->HandleMethodCall(call, std::move(result));
    });
    registrar->addPlugin(std::move(plugin));
}

void Korvane::HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    if (call.method == QLatin1String("getPlatformVersion")) result->success(platformVersionText(versionTest()));
    else result->notImplemented();
}

void registerKorvane(VireoPluginRegistrarRef registrar) {
    Korvane::RegisterWithRegistrar(PluginRegistrarManager::instance().getRegistrar(registrar));
}

} // namespace vireo::player
