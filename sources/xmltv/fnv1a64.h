#pragma once

#include <QStringView>
#include <cstdint>

namespace vireo {

// 64-bit FNV-1a over the UTF-16 code units of the text, each unit fed as two bytes, high byte
// first; read as a signed value.
qint64 fnv1a64(QStringView text);

// fnv1a64 of sourceId + "-" + epgId + "-" + startSeconds (decimal), without building the text.
qint64 epgProgramId(QStringView sourceId, QStringView epgId, qint64 startSeconds);

} // namespace vireo
