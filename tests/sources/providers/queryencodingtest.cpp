/*
 * Pins down how query strings and provider addresses are written and read back. Values are
 * form-encoded, joined in the order given and put on the origin of the address the user typed;
 * decodeQuery() and queryParameter() must return the same text, or a stored password would no
 * longer match the account.
 */
#include "sources/providers/queryencoding.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(QueryEncoding, FormEncodesEveryReservedByte) {
    EXPECT_EQ(formEncode(QStringLiteral("aZ09-._~")), QByteArray("aZ09-._~"));
    // A space becomes "+", so a real plus has to become %2B or it would be read back as a space.
    EXPECT_EQ(formEncode(QStringLiteral("p+ &%#x")), QByteArray("p%2B+%26%25%23x"));
    EXPECT_EQ(formEncode(QStringLiteral("é/?=")), QByteArray("%C3%A9%2F%3F%3D"));
    EXPECT_EQ(formEncode(QStringLiteral("2024-01-05:20-00")), QByteArray("2024-01-05%3A20-00"));
}

TEST(QueryEncoding, EmptyValuesAreNameOnlyAndOrderIsKept) {
    // A null string and std::nullopt are written alike: the name alone, without "=".
    const QueryParameters query{{QStringLiteral("username"), QStringLiteral("u")},
                                {QStringLiteral("password"), QString()},
                                {QStringLiteral("action"), std::nullopt},
                                {QStringLiteral("b"), QStringLiteral("2")}};
    EXPECT_EQ(encodeQuery(query), QByteArray("username=u&password&action&b=2"));
}

TEST(QueryEncoding, DecodeIsTheInverse) {
    const QString secret = QStringLiteral("p+ &%#x=é");
    const auto decoded = decodeQuery("username=a+b&password=" + formEncode(secret));
    // The secret holds "&" and "=" itself; two pairs come out only because both were encoded.
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0].second, QStringLiteral("a b"));
    EXPECT_EQ(decoded[1].second, secret);
}

TEST(QueryEncoding, ProviderUrlKeepsOriginAndDropsDefaultPort) {
    // Path, query and fragment of the typed address are replaced, and port 8080 stays.
    const QUrl typed(QStringLiteral("http://host.example:8080/some/path?x=1#frag"));
    EXPECT_EQ(providerUrl(typed, {QStringLiteral("player_api.php")}, {{QStringLiteral("a"), QStringLiteral("b c")}})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("http://host.example:8080/player_api.php?a=b+c"));
    // 443 is the default for https and is left out. The slash inside "us/er" is encoded, so it
    // stays one path segment.
    EXPECT_EQ(providerUrl(QUrl(QStringLiteral("https://h:443/x")), {QStringLiteral("live"), QStringLiteral("us/er")})
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://h/live/us%2Fer"));
    EXPECT_EQ(providerUrl(QUrl(QStringLiteral("http://h:80")), {}).toString(QUrl::FullyEncoded), QStringLiteral("http://h"));
}

TEST(QueryEncoding, QueryParameterReadsStoredSecretsBack) {
    const QString secret = QStringLiteral("p+ &%#x");
    const QUrl stored = providerUrl(QUrl(QStringLiteral("http://h:81")), {},
                                    {{QStringLiteral("username"), QStringLiteral("me")}, {QStringLiteral("password"), secret}});
    EXPECT_EQ(queryParameter(stored, QStringLiteral("password")), secret);
    EXPECT_EQ(queryParameter(stored, QStringLiteral("username")), QStringLiteral("me"));
    EXPECT_EQ(queryParameter(stored, QStringLiteral("token")), std::nullopt);
    // Removing the password leaves the other parameter and the port as they were.
    EXPECT_EQ(urlWithout(stored, {QStringLiteral("password")}), QStringLiteral("http://h:81?username=me"));
}
