/*
 * Computes 64-bit FNV-1a hashes of texts, and programme ids from three parts fed into one running
 * hash. The parts must go in exactly as the joined text would read, or the id would differ from
 * the hash of that text.
 */
#include "sources/xmltv/fnv1a64.h"

namespace vireo {
namespace {
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

// The unsigned type makes the multiplication wrap modulo 2^64. "A" (U+0041) feeds 0x00, then 0x41.
inline std::uint64_t feedUnit(std::uint64_t hash, char16_t unit) {
    hash ^= static_cast<std::uint8_t>(unit >> 8);
    hash *= kPrime;
    hash ^= static_cast<std::uint8_t>(unit & 0xFF);
    hash *= kPrime;
    return hash;
}

inline std::uint64_t feed(std::uint64_t hash, QStringView text) {
    for (QChar c : text) hash = feedUnit(hash, c.unicode());
    return hash;
}
} // namespace

qint64 fnv1a64(QStringView text) {
    return static_cast<qint64>(feed(kOffsetBasis, text));
}

qint64 epgProgramId(QStringView sourceId, QStringView epgId, qint64 startSeconds) {
    std::uint64_t hash = feed(kOffsetBasis, sourceId);
    hash = feedUnit(hash, u'-');
    hash = feed(hash, epgId);
    hash = feedUnit(hash, u'-');
    // Digits come out lowest first and are fed backwards: 120 is stored as 0, 2, 1. A 64-bit
    // magnitude here needs at most 19 places.
    char digits[24];
    int n = 0;
    // Magnitude as unsigned so the most negative value prints correctly.
    std::uint64_t magnitude = startSeconds < 0 ? 0 - static_cast<std::uint64_t>(startSeconds)
                                               : static_cast<std::uint64_t>(startSeconds);
    // The body runs once even for zero, which must feed "0".
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (startSeconds < 0) hash = feedUnit(hash, u'-');
    while (n > 0) hash = feedUnit(hash, static_cast<char16_t>(digits[--n]));
    return static_cast<qint64>(hash);
}

} // namespace vireo
