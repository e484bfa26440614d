#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vireo {

// The guide matching key of a channel's guide name: none for none, empty or white space only;
// otherwise the text without blanks and points, in lower case.
std::optional<QString> epgChannelKey(const std::optional<QString>& text);
std::optional<QString> epgChannelKey(QStringView text);
inline std::optional<QString> epgChannelKey(const QString& text) { return epgChannelKey(QStringView(text)); }

} // namespace vireo
