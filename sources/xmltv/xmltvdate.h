#pragma once

#include <QStringView>
#include <QtGlobal>
#include <string_view>

namespace vireo {

// Parses an XMLTV time such as "20240105203000 +0100" into milliseconds since the epoch (UTC).
// The seconds digits are ignored; the offset part is required. Throws AppError when the text
// has too few characters, no offset part or does not parse.
qint64 parseXmltvDate(QStringView text);
// The same over the attribute's UTF-8 bytes, without building a text first.
qint64 parseXmltvDate(std::string_view utf8);

} // namespace vireo
