/*
 * Checks how a channel name is reduced to the key used for guide data: blanks and points go,
 * letters are lowered, and a missing or blank name gives no key.
 */
#include "core/channels/epgchannelkey.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(EpgChannelKey, RemovesBlanksAndPointsAndLowers) {
    // Other white space is not removed like a blank: a tab inside a name stays, yet a name of
    // white space alone gives no key.
    const struct { std::optional<QString> in; std::optional<QString> out; } cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(" \t\n"), std::nullopt},
        {QStringLiteral("ARD.de"), QStringLiteral("ardde")},
        {QStringLiteral(" Das Erste . HD "), QStringLiteral("daserstehd")},
        {QStringLiteral("ÄRD"), QStringLiteral("ärd")},
        {QStringLiteral("Tab\tKept"), QStringLiteral("tab\tkept")},
    };
    for (const auto& c : cases) EXPECT_EQ(epgChannelKey(c.in), c.out) << c.in.value_or("<none>").toStdString();
    EXPECT_EQ(epgChannelKey(QStringLiteral("Das Erste.HD")), epgChannelKey(QStringLiteral("daserste hd")));
}
