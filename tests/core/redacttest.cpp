/*
 * Runs addresses, form and JSON bodies and headers through redactSecrets() and compares the whole
 * result, so text that must stay readable is checked as strictly as text that must go. The last
 * test shows that the logger applies the masking by itself.
 */
#include "core/redact.h"
#include "core/log.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(RedactSecrets, HidesAccountSecretsInAddresses) {
    // Each pair is the input and the expected text. Parameter names match whole and in any case:
    // TOKEN is masked, but postcode is not, although it ends in code. An empty password gets the
    // same stars as a filled one. In the JSON case the value runs past the escaped quote to the
    // real closing one, so no tail of the password is left over.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h:8080/player_api.php?username=bob&password=p%40ss&action=get_live_streams",
         "http://h:8080/player_api.php?username=***&password=***&action=get_live_streams"},
        {"http://h/live/bob/secret/123.ts", "http://h/live/***/***/123.ts"},
        {"http://h/movie/bob/secret/55.mkv", "http://h/movie/***/***/55.mkv"},
        {"http://h/series/bob/secret/9.mp4", "http://h/series/***/***/9.mp4"},
        {"http://h/timeshift/bob/secret/60/2024-01-01:10-00/123.ts", "http://h/timeshift/***/***/60/2024-01-01:10-00/123.ts"},
        {"https://api.tmdb/3/movie/550?api_key=abc&language=en", "https://api.tmdb/3/movie/550?api_key=***&language=en"},
        {"https://u:pw@host/path", "https://***@host/path"},
        {"GET http://h/x?TOKEN=t1 failed; then http://h/y?access_token=t2#frag",
         "GET http://h/x?TOKEN=*** failed; then http://h/y?access_token=***#frag"},
        {"http://h/xmltv.php?username=bob&password=", "http://h/xmltv.php?username=***&password=***"},
        {"username=bob&password=pw", "username=***&password=***"}, // a form body
        {"plain text without address", "plain text without address"},
        {"nickname=x", "nickname=x"},
        {"http://h/live/only/two", "http://h/live/only/two"}, // no stream path after the pair
        // Sign-in: form bodies, JSON bodies and authorisation headers.
        {"grant_type=refresh_token&refresh_token=AOEOulZ", "grant_type=refresh_token&refresh_token=***"},
        {"http://127.0.0.1:5/?code=4/0Ad&state=x", "http://127.0.0.1:5/?code=***&state=x"},
        {R"({"email":"a@b.c","password":"pa\"ss","returnSecureToken":true})",
         R"({"email":"a@b.c","password":"***","returnSecureToken":true})"},
        {R"({"idToken": "eyJ.x.y", "refreshToken":"r1"})", R"({"idToken": "***", "refreshToken":"***"})"},
        {"Authorization: Bearer eyJhbGci.x.y", "Authorization: Bearer ***"},
        {"postcode=12345", "postcode=12345"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(redactSecrets(QString::fromUtf8(in)).toStdString(), out) << in;
}

TEST(RedactSecrets, NoLogLineShowsAPassword) {
    // Must exist before the line is logged, or there is nothing to capture.
    test::LogCapture log;
    appLogger().error("Failed http://h/live/bob/hunter2/1.ts");
    // Has to stop the test when it fails, since front() may not be called on an empty list.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_FALSE(log.lines().front().text.contains("hunter2"));
}
