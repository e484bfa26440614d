// The legacy record codec over any record bytes, read as the record type that the first byte
// picks: the whole record and each property on its own. Reading may only fail with
// LegacyStoreError, and a record that was read writes bytes that read and write back the same.
#include "tests/fuzz/fuzzsupport.h"

#include "legacy/store/legacycodec.h"
#include "legacy/store/legacyschemas.h"

#include <array>
#include <tuple>

namespace {

using namespace vireo;

using Types = std::tuple<IsarFavorite, IsarPlayback, IsarVisibility, IsarEmbeddedChannelInGroup, IsarMigration,
                         IsarCategory, IsarCategoryUserData, IsarChannel, IsarChannelUserData, IsarChannelInGroup,
                         IsarChannelGroupV2, IsarMovie, IsarMovieDetails, IsarMovieUserData, IsarProfile, IsarSeries,
                         IsarSeriesDetails, IsarSeriesUserData, IsarEpisode, IsarEpisodeUserData, IsarEpgV3>;

const LegacyEmbeddedOffsets& embedded() {
    static const auto lists = [] {
        std::array<LegacyOffsets, 4> out;
        const auto schemas = legacyEmbeddedSchemas();
        for (int i = 0; i < 4; ++i) out[size_t(i)] = legacyOffsetsOf(schemas[i]->properties);
        return out;
    }();
    static const LegacyEmbeddedOffsets offsets{{&lists[0], &lists[1], &lists[2], &lists[3]}};
    return offsets;
}

template <typename R>
const LegacyOffsets& offsetsOf() {
    static const LegacyOffsets offsets = legacyOffsetsOf(legacyPropertySchemas<R>());
    return offsets;
}

LegacyRecordReader readerOf(const QByteArray& bytes) {
    return LegacyRecordReader(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()));
}

template <typename R>
R decode(const QByteArray& bytes) {
    return LegacyRecordCodec<R>::readRecord(42, readerOf(bytes), offsetsOf<R>(), embedded());
}

// As the store writes a record.
template <typename R>
QByteArray encode(const R& record) {
    const qsizetype estimate = LegacyRecordCodec<R>::estimateRecordSize(record, offsetsOf<R>(), embedded());
    QByteArray buffer(std::min<qsizetype>(estimate, qsizetype(kLegacyMax24)), '\0');
    LegacyRecordWriter writer(reinterpret_cast<uchar*>(buffer.data()), size_t(buffer.size()), offsetsOf<R>().back());
    LegacyRecordCodec<R>::writeRecord(record, writer, offsetsOf<R>(), embedded());
    buffer.truncate(writer.dynamicEnd());
    return buffer;
}

template <typename R>
void readAs(const QByteArray& bytes) {
    const LegacyOffsets& offsets = offsetsOf<R>();
    for (int id = 0; id < int(offsets.size()); ++id) {
        try {
            const quint32 offset = offsets[size_t(id)];
            LegacyRecordCodec<R>::readRecordProperty(readerOf(bytes), id, offset, embedded());
            FUZZ_CHECK(id < int(offsets.size()) - 1); // the last offset is the static size, no property
        } catch (const LegacyStoreError&) {
        }
    }
    R record;
    try {
        record = decode<R>(bytes);
    } catch (const LegacyStoreError&) {
        return;
    }
    // Small records read from small inputs: writing them has no reason to fail.
    QByteArray once, twice;
    try {
        once = encode(record);
        twice = encode(decode<R>(once));
    } catch (const LegacyStoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        FUZZ_CHECK(!"a record that was read is written and read again");
    }
    FUZZ_CHECK(twice == once);
}

template <size_t... I>
void readAsType(size_t type, const QByteArray& bytes, std::index_sequence<I...>) {
    ((type == I ? readAs<std::tuple_element_t<I, Types>>(bytes) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr size_t kTypes = std::tuple_size_v<Types>;
    readAsType(data[0] % kTypes, fuzz::bytesOf(data + 1, size - 1), std::make_index_sequence<kTypes>{});
    return 0;
}
