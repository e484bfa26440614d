/*
 * Checks the pure functions behind the updater without network or files: building the release and
 * installer addresses, reading a release answer, comparing versions and choosing the chip view. A
 * configured source gives the address of the latest release, its JSON answer yields version, size
 * and digest, and the version then names the installer address. The tests are mostly tables, and
 * each failing row prints its own input. No test shares state with another, so a row can be added
 * without regard to order.
 */
#include "app/updater/releasesource.h"
#include "app/updater/updatechip.h"
#include "core/apperror.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace vireo;

TEST(ReleaseSource, AddressesOfTheLatestReleaseAndTheInstaller) {
    // The arguments are the host of the release lookup, the host of the download and the
    // organisation. The two addresses below differ in host, so swapping the first two arguments
    // would fail here.
    const auto source = ReleaseSource::fromHosts(QStringLiteral("api.example.org"), QStringLiteral("example.org"),
                                                 QStringLiteral("acme"));
    ASSERT_TRUE(source.isConfigured());
    EXPECT_EQ(latestReleaseUrl(source).toString(), QStringLiteral("https://api.example.org/repos/acme/mobile/releases/latest"));
    // The version is passed without its "v"; the address puts it back, so 2.5.0 becomes the path
    // part v2.5.0. Passing a raw tag would double the letter.
    EXPECT_EQ(installerDownloadUrl(source, QStringLiteral("2.5.0")).toString(),
              QStringLiteral("https://example.org/acme/mobile/releases/download/v2.5.0/vireo_installer.exe"));

    // A host or organisation that is absent leaves the whole source unconfigured, even if the
    // other parts are good.
    EXPECT_FALSE(ReleaseSource::fromHosts({}, QStringLiteral("example.org"), QStringLiteral("acme")).isConfigured());
    EXPECT_FALSE(ReleaseSource::fromHosts(QStringLiteral("a.org"), QStringLiteral("b.org"), {}).isConfigured());
    // A port is part of the host text and has to survive into the address.
    EXPECT_EQ(latestReleaseUrl(ReleaseSource::fromHosts(QStringLiteral("api.example.org:8443"), QStringLiteral("x.org"),
                                                        QStringLiteral("acme")))
                  .toString(),
              QStringLiteral("https://api.example.org:8443/repos/acme/mobile/releases/latest"));
    // A local server of the tests is named with its scheme; plain http is taken for loopback alone.
    EXPECT_EQ(latestReleaseUrl(ReleaseSource::fromHosts(QStringLiteral("http://127.0.0.1:8080"),
                                                        QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("acme")))
                  .toString(),
              QStringLiteral("http://127.0.0.1:8080/repos/acme/mobile/releases/latest"));
    // A host may carry no path, user name or query, since those would change where the built
    // address leads. Plain http fails for a public name and for a private network address alike,
    // and loopback with a path fails because of the path.
    for (const char* bad : {"evil.org/path", "user@evil.org", "a.org?x=1", "http://a.org", "http://10.0.0.1", "http://127.0.0.1/x"})
        EXPECT_FALSE(ReleaseSource::fromHosts(QString::fromUtf8(bad), QStringLiteral("b.org"), QStringLiteral("acme"))
                         .isConfigured())
            << bad;
}

TEST(ReleaseSource, OnlyHttpsOrLoopbackHttpIsAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.org/x", true},     {"http://127.0.0.1:8080/x", true}, {"http://localhost/x", true},
        {"http://[::1]:9/x", true},          {"http://example.org/x", false},   {"http://10.0.0.1/x", false},
        {"ftp://example.org/x", false},      {"file:///tmp/x", false},          {"https:///nohost", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAllowedUpdateUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}

TEST(ReleaseSource, ParsesTheLatestRelease) {
    // These are 15 bytes, the size stated in the JSON below.
    const QByteArray installer("installer bytes");
    const QByteArray hex = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    // The installer is second in the list, so the parser has to find it by name; taking the first
    // asset would give size 3.
    const QByteArray json = R"({"tag_name":"v2.5.0","body":"Fixes","assets":[{"name":"other.zip","size":3},)"
                            R"({"name":"vireo_installer.exe","size":15,"digest":"sha256:)" + hex + R"("}]})";
    const LatestRelease release = parseLatestRelease(json);
    EXPECT_EQ(release.version, QStringLiteral("2.5.0"));
    EXPECT_EQ(release.changelog, QStringLiteral("Fixes"));
    EXPECT_EQ(release.installerSize, 15);
    // The digest is held as the 32 raw bytes, not as the 64 hex digits of the answer, so it can be
    // compared directly with a computed hash.
    EXPECT_EQ(release.installerSha256, QByteArray::fromHex(hex));

    // A missing or null tag is a valid answer with no version, not an error. The updater can then
    // report that there is nothing newer.
    struct Case {
        const char* json;
        std::optional<QString> version;
    } cases[] = {
        {R"({"tag_name":"2.5.0"})", QStringLiteral("2.5.0")},
        {R"({"tag_name":"v2.5v.0v"})", QStringLiteral("2.5.0")}, // every "v" goes, not only the first
        {R"({"name":"no tag"})", std::nullopt},
        {R"({"tag_name":null})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = parseLatestRelease(QByteArray(c.json));
        EXPECT_EQ(r.version, c.version) << c.json;
        // None of these answers lists assets, so size and digest have to be unset and not zero or
        // an empty array.
        EXPECT_EQ(r.installerSize, std::nullopt);
        EXPECT_EQ(r.installerSha256, std::nullopt);
    }
    // A digest in another form cannot be checked and counts as not stated.
    EXPECT_EQ(parseLatestRelease(R"({"assets":[{"name":"vireo_installer.exe","digest":"md5:00"}]})").installerSha256,
              std::nullopt);
}

TEST(ReleaseSource, RefusesAnswersThatAreNotAReleaseOrHaveAStrangeVersion) {
    // A tag that is present but is not digits and dots throws, in contrast to a missing one. The
    // version goes into the download address, so "2.5.0/../../evil" must not get that far.
    for (const char* json : {"not json", "[1,2]", R"({"tag_name":"v2.5.0-beta"})", R"({"tag_name":"../../x"})",
                             R"({"tag_name":"2.5.0/../../evil"})", R"({"tag_name":""})"})
        EXPECT_THROW(parseLatestRelease(QByteArray(json)), AppError) << json;
}

// Parts compare as numbers, so 10 beats 9 in 2.10.0 against 2.9.9. A missing part counts as zero
// and leading zeros are ignored. The 20-digit parts exceed 64 bits, so a conversion to a built-in
// integer could not tell them apart correctly.
TEST(ReleaseSource, ComparesVersionsPartByPart) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"2.5.0", "2.4.1", 1}, {"2.4.1", "2.5.0", -1}, {"2.10.0", "2.9.9", 1}, {"2.5", "2.5.0", 0},
        {"02.5", "2.5", 0},    {"3", "2.99.99", 1},    {"99999999999999999999.1", "99999999999999999999.0", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected) << c.a << " " << c.b;
}

// The version shows up in the tooltip of the two available statuses alone. The rows with {} expect
// a default view, so a status with nothing to offer carries no label, icon or action. A new status
// needs a row here.
TEST(UpdateChip, LabelIconTooltipAndActionPerStatus) {
    const QString v = QStringLiteral("2.5.0");
    struct Case {
        UpdateStatus::Value status;
        UpdateChipView chip;
    } cases[] = {
        {UpdateStatus::Available, {true, "Update available", "update", "Update to version 2.5.0", ChipAction::OpenUpdateDialog}},
        {UpdateStatus::AvailableWithChangelog,
         {true, "Update available", "update", "Update to version 2.5.0", ChipAction::OpenUpdateDialog}},
        {UpdateStatus::Downloading, {true, "Downloading...", "progress", "Please Wait...", ChipAction::None}},
        {UpdateStatus::ReadyToInstall, {true, "Ready to install", "check", "Click to Install", ChipAction::LaunchInstaller}},
        {UpdateStatus::Error,
         {true, "Error. Try Again.", "warning", "There was an issue with the update. Please try again.", ChipAction::Retry}},
        {UpdateStatus::Idle, {}},
        {UpdateStatus::Checking, {}},
        {UpdateStatus::UpToDate, {}},
        {UpdateStatus::Dismissed, {}},
        {UpdateStatus::NotConfigured, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(buildUpdateChip(v, c.status), c.chip) << int(c.status);
}
