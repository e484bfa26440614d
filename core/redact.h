#pragma once

#include <QString>

namespace vireo {

// Hides account secrets in an address or in any text that contains addresses: the values of the
// query (or form) parameters username, password, token, api_key and access_token, the user and password
// segments of Xtream stream paths (/live/USER/PASS/…, /movie/…, /series/…, /timeshift/…) and the
// user information before "@" in the authority. Each hidden value becomes "***".
QString redactSecrets(const QString& text);

} // namespace vireo
