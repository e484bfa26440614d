#pragma once

#include <QString>

namespace vireo {

// Hides account secrets in an address or in any text that contains addresses: the values of the
// query (or form) parameters username, password, token, api_key, access_token, refresh_token,
// id_token, code, code_verifier and client_secret, the same keys (and idToken, refreshToken) as
// JSON texts, "Bearer" tokens, the user and password segments of Xtream stream paths
// (/live/USER/PASS/…, /movie/…, /series/…, /timeshift/…) and the user information before "@" in
// the authority. Each hidden value becomes "***".
QString redactSecrets(const QString& text);

} // namespace vireo
