/*
 * Checks the binary form of the legacy store's records from both sides: values are encoded and
 * compared with bytes worked out by hand, and bytes, some damaged on purpose, are decoded and
 * compared with values. A schema gives the slot offsets, the offsets drive estimate, writer and
 * reader, and encode() and decode() wrap those for the tests. Offsets are computed once per type
 * and shared. The schema tables are pinned too, because a shifted offset or property id would make
 * stored data read as something else.
 */
#include "legacy/store/legacycodec.h"
#include "legacy/store/legacyschemas.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/testsupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>

namespace vireo {
namespace {

using test::fromHex;

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// The offsets the engine gives every type, built here from the schema alone.
const LegacyEmbeddedOffsets& embedded() {
    // Static and initialised first, because the offsets below keep pointers into these lists.
    static const auto lists = [] {
        std::array<LegacyOffsets, 4> out;
        const auto schemas = legacyEmbeddedSchemas();
        for (int i = 0; i < 4; ++i) out[i] = legacyOffsetsOf(schemas[i]->properties);
        return out;
    }();
    static const LegacyEmbeddedOffsets offsets{{&lists[0], &lists[1], &lists[2], &lists[3]}};
    return offsets;
}

// Slot offsets of R by property id, with one entry more at the end: the static size, where the
// variable blocks begin. A favourite gives 2, 10 and 11.
template <typename R> const LegacyOffsets& offsetsOf() {
    static const LegacyOffsets offsets = legacyOffsetsOf(legacyPropertySchemas<R>());
    return offsets;
}

// Allocates by the codec's estimate, an upper bound, and cuts the buffer to what the writer used.
// The hand-derived records contain no ee, so a byte the writer skips shows up in the comparison.
template <typename R> QByteArray encode(const R& record) {
    const qsizetype estimate = LegacyRecordCodec<R>::estimateRecordSize(record, offsetsOf<R>(), embedded());
    QByteArray buffer(estimate, '\xee');
    LegacyRecordWriter writer(reinterpret_cast<uchar*>(buffer.data()), size_t(buffer.size()), offsetsOf<R>().back());
    LegacyRecordCodec<R>::writeRecord(record, writer, offsetsOf<R>(), embedded());
    buffer.truncate(writer.dynamicEnd());
    return buffer;
}

// The key stands outside the bytes. Pass it where the id is compared: a group's bytes, for one,
// hold no copy of it.
template <typename R> R decode(const QByteArray& bytes, qint64 key = 0) {
    return LegacyRecordCodec<R>::readRecord(key, LegacyRecordReader(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())),
                                            offsetsOf<R>(), embedded());
}

// An id outside the schema has no offset to look up, so it goes in with a filler of 2 and the
// codec itself has to refuse it.
template <typename R> LegacyValue property(const QByteArray& bytes, int id) {
    const quint32 offset = id >= 0 && size_t(id) < offsetsOf<R>().size() - 1 ? offsetsOf<R>()[id] : 2;
    return LegacyRecordCodec<R>::readRecordProperty(LegacyRecordReader(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())),
                                                    id, offset, embedded());
}

// A record of the type with only its two-byte header: every slot lies outside.
QByteArray headerOnly() { return fromHex("0200"); }

// Byte strings derived by hand from the layout rules, so that a fault shared by writer and reader
// still shows.
TEST(LegacyRecordCodecTest, WritesAndReadsTheHandDerivedBytes) {
    // Eight different bytes reveal a wrong byte order: the lowest, 08, comes first. The header is
    // the static size, 2 + 8 + 1 = 11, and true is stored as 2.
    IsarFavorite favorite{0x0102030405060708LL, true};
    EXPECT_EQ(hex(encode(favorite)), hex(fromHex("0b00 0807060504030201 02")));

    // The name's slot holds 1d0000, a three-byte reference to offset 29, where the static part (2
    // + 8 + 3 + 8 + 8) ends. The block there starts with its length in UTF-8 bytes: 3, since the
    // accented letter takes two.
    IsarCategory category{7, QStringLiteral("H\u00e9"), 1, 3};
    const QByteArray categoryBytes =
        fromHex("1d00 0700000000000000 1d0000 0300000000000000 0100000000000000 030000 48c3a9");
    EXPECT_EQ(hex(encode(category)), hex(categoryBytes));
    EXPECT_EQ(decode<IsarCategory>(categoryBytes, 7), category);

    IsarChannelUserData userData;
    userData.channel_id = 5;
    userData.category_id = 9;
    userData.favoriteData = IsarFavorite{1, true};
    // The favourite is a nested record: reference 2e0000 leads to offset 46, where a block length
    // of 11 precedes a record with its own header. Unset values are reference 0, byte 0 in a
    // one-byte slot and the smallest integer in a long.
    const QByteArray userDataBytes = fromHex(
        "2e00 0900000000000000 0500000000000000 2e0000 0000000000000080 00 00 00 0000000000000080 000000 000000"
        "0b0000 0b00 0100000000000000 02");
    EXPECT_EQ(hex(encode(userData)), hex(userDataBytes));
    EXPECT_EQ(decode<IsarChannelUserData>(userDataBytes, 5), userData);

    IsarChannel channel;
    channel.id = 2;
    channel.categories = QList<qint64>{1, -1};
    channel.name = QStringLiteral("a b");
    // Blocks follow one another from offset 53: the categories take 3 + 16 bytes, so the name is
    // at 72 (48), its words at 78 (4e) and the empty url at 89 (59). The word list puts the
    // lengths before the joined text and stores them plus one: 2 for "a" and 2 for "b".
    const QByteArray channelBytes = fromHex(
        "3500 350000 0000000000000000 000000 01 000000 0200000000000000 480000 4e0000 0000000000000000"
        "0000000000000000 590000"
        "020000 0100000000000000 ffffffffffffffff"
        "030000 612062"
        "020000 020000 020000 6162"
        "000000");
    EXPECT_EQ(hex(encode(channel)), hex(channelBytes));
    EXPECT_EQ(decode<IsarChannel>(channelBytes, 2), channel);

    IsarChannelGroupV2 group;
    group.id = 1;
    group.uuid = QStringLiteral("g");
    group.embeddedChannels = {IsarEmbeddedChannelInGroup{QStringLiteral("u"), 1, 2, true}, std::nullopt};
    // Embedded lists store lengths plus one as well: 1b0000 is 27 for a record of 26 bytes, and 0
    // marks the missing member. References inside the embedded record count from its own start, so
    // its text is at 22 (16).
    const QByteArray groupBytes = fromHex(
        "2400 0000000000000000 00 240000 0000000000000080 470000 0000000000000000 4a0000"
        "020000 1b0000 000000"
        "1600 0100000000000000 0200000000000000 02 160000 010000 75"
        "000000"
        "010000 67");
    EXPECT_EQ(hex(encode(group)), hex(groupBytes));
    EXPECT_EQ(decode<IsarChannelGroupV2>(groupBytes, 1), group);
}

// The static size in the header decides which slots exist. With 2 there are none, so optional
// properties become none, plain ones take a default, and the id comes from the key.
TEST(LegacyRecordCodecTest, SlotsOutsideTheRecordReadByTheirMode) {
    const IsarChannel channel = decode<IsarChannel>(headerOnly(), 4);
    EXPECT_EQ(channel.id, 4);
    EXPECT_EQ(channel.num, kLegacyNullLong);
    EXPECT_EQ(channel.replay_duration, kLegacyNullLong);
    EXPECT_FALSE(channel.has_replay);
    EXPECT_EQ(channel.name, QString());
    EXPECT_EQ(channel.url, QString());
    EXPECT_EQ(channel.icon, std::nullopt);
    EXPECT_EQ(channel.categories, std::nullopt);

    const IsarProfile profile = decode<IsarProfile>(headerOnly());
    EXPECT_EQ(profile.uuid, std::nullopt);
    EXPECT_EQ(profile.accountName, QString());
    EXPECT_FALSE(profile.isChannelSyncEnabled);
    EXPECT_EQ(profile.sync_interval_in_days, kLegacyNullLong);

    // A plain double falls back to NaN, not to 0, so code that calculates with percent must expect
    // it.
    const IsarPlayback playback = decode<IsarPlayback>(headerOnly());
    EXPECT_TRUE(std::isnan(playback.percent));
    EXPECT_EQ(playback.audioLanguage, std::nullopt);

    EXPECT_EQ(decode<IsarMigration>(headerOnly()).date, QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime));
    EXPECT_TRUE(decode<IsarChannelGroupV2>(headerOnly()).embeddedChannels.isEmpty());
    EXPECT_EQ(decode<IsarMovie>(headerOnly()).tmdb_id, std::nullopt);
    EXPECT_EQ(decode<IsarMovie>(headerOnly()).category_id, kLegacyNullLong);
}

TEST(LegacyRecordCodecTest, NullMarkersAndTheirPlainCounterparts) {
    // An optional long holding the smallest integer is none; a plain one keeps it.
    IsarEpisode episode;
    episode.season = kLegacyNullLong;
    episode.series_id = kLegacyNullLong;
    // NaN is the null marker of a double, so an optional rating cannot keep a NaN as its value.
    episode.rating = std::nan("");
    episode.url = QString();
    const IsarEpisode back = decode<IsarEpisode>(encode(episode));
    EXPECT_EQ(back.season, std::nullopt);
    EXPECT_EQ(back.series_id, kLegacyNullLong);
    EXPECT_EQ(back.rating, std::nullopt);
    EXPECT_EQ(back.cover, std::nullopt);
    EXPECT_EQ(back.url, QString());

    // An empty text is a block of length 0, none is reference 0; plain reads give "" for both.
    IsarMovie movie;
    // A null QString still fills the optional: this is an empty name, not a missing one.
    movie.name = QString();
    const QByteArray withEmpty = encode(movie);
    movie.name = std::nullopt;
    const QByteArray withNone = encode(movie);
    EXPECT_NE(withEmpty, withNone);
    EXPECT_EQ(decode<IsarMovie>(withEmpty).name, QString());
    EXPECT_EQ(decode<IsarMovie>(withNone).name, std::nullopt);
    // nameWords: one empty word for the empty name, an empty list (a block, not reference 0) for none.
    EXPECT_EQ(std::get<QList<QString>>(property<IsarMovie>(withEmpty, 5)), QList<QString>{QString()});
    EXPECT_EQ(std::get<QList<QString>>(property<IsarMovie>(withNone, 5)), QList<QString>{});
    EXPECT_NE(LegacyRecordReader(reinterpret_cast<const uchar*>(withNone.constData()), withNone.size()).refAt(offsetsOf<IsarMovie>()[5]), 0u);

    // One byte holds three states: 0 none, 1 false, 2 true. An unknown value such as 3 reads like
    // 0, and a plain bool turns none into false.
    struct BoolCase { uchar byte; std::optional<bool> optional; bool plain; };
    for (const BoolCase& c : {BoolCase{0, std::nullopt, false}, BoolCase{1, false, false}, BoolCase{2, true, true},
                              BoolCase{3, std::nullopt, false}}) {
        QByteArray bytes = encode(IsarProfile{});
        bytes[offsetsOf<IsarProfile>()[12]] = char(c.byte); // is_syncing
        bytes[offsetsOf<IsarProfile>()[5]] = char(c.byte);  // hasSeenOnBoarding
        const IsarProfile p = decode<IsarProfile>(bytes);
        EXPECT_EQ(p.is_syncing, c.optional) << int(c.byte);
        EXPECT_EQ(p.hasSeenOnBoarding, c.plain) << int(c.byte);
    }
}

TEST(LegacyRecordCodecTest, WordsTextsAndTheirEstimate) {
    IsarSeries series;
    series.name = QStringLiteral("a  b");
    // Two spaces in a row leave an empty word between them, which is kept.
    EXPECT_EQ(std::get<QList<QString>>(property<IsarSeries>(encode(series), 11)),
              (QList<QString>{QStringLiteral("a"), QString(), QStringLiteral("b")}));

    // Outside the Basic Multilingual Plane: 4 bytes stored, 6 estimated (3 per UTF-16 unit).
    IsarCategory category;
    category.name = QString::fromUcs4(U"\U0001F600");
    const QByteArray bytes = encode(category);
    // 29 static bytes, 3 for the length, then the text. The estimate may exceed the size but not
    // fall below it, since the buffer is allocated from it.
    EXPECT_EQ(bytes.size(), 29 + 3 + 4);
    EXPECT_EQ(LegacyRecordCodec<IsarCategory>::estimateRecordSize(category, offsetsOf<IsarCategory>(), embedded()), 29 + 3 + 6);
    EXPECT_EQ(decode<IsarCategory>(bytes).name, category.name);

    // A lone surrogate would be unreadable UTF-8: it is stored as U+FFFD.
    category.name = QString(QChar(0xD800)) + QLatin1Char('x');
    EXPECT_EQ(decode<IsarCategory>(encode(category)).name, QString(QChar(0xFFFD)) + QLatin1Char('x'));

    // An embedded record without variable values is a block of exactly its own static size.
    IsarCategoryUserData userData;
    userData.visibilityData = IsarVisibility{3, true};
    const QByteArray withBlock = encode(userData);
    EXPECT_EQ(withBlock.mid(offsetsOf<IsarCategoryUserData>().back(), 3).toHex(), fromHex("0b0000").toHex());
}

TEST(LegacyRecordCodecTest, MalformedBytesFailInsteadOfBeingReplaced) {
    IsarCategory category;
    category.name = QStringLiteral("ab");
    const QByteArray good = encode(category);
    // In order: c3 opens a two-byte sequence that 28 does not continue; c0af spells a slash in too
    // many bytes; eda080 is U+D800, with the length raised to 3 to hold it. One byte short, the
    // text ends before its length says. Cut to 12 bytes, the name's reference at 10 to 12 lacks
    // its last byte; the header still promises 29, so this is an error and not an absent slot.
    const struct { const char* what; QByteArray bytes; const char* error; } cases[] = {
        {"invalid UTF-8", QByteArray(good).replace(good.size() - 2, 2, "\xc3\x28"), "FormatException"},
        {"overlong form", QByteArray(good).replace(good.size() - 2, 2, "\xc0\xaf"), "FormatException"},
        {"encoded surrogate", QByteArray(good).append('\0').replace(good.size() - 5, 6, fromHex("030000eda080")), "FormatException"},
        {"block past the end", good.left(good.size() - 1), "RangeError"},
        {"slot past the end", good.left(12), "RangeError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decode<IsarCategory>(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const LegacyStoreError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String(c.error))) << e.what();
        }
    }
}

TEST(LegacyRecordCodecTest, UnknownPropertyIdsFail) {
    const auto expectUnknown = [](auto read, int id) {
        try {
            read();
            ADD_FAILURE() << id;
        } catch (const LegacyStoreError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Unknown property with id ") + QString::number(id));
        }
    };
    // A known id would yield its default from this record, so the throw shows that the id itself
    // is checked. A favourite has the ids 0 and 1, which makes 2 its first unknown one.
    const QByteArray h = headerOnly();
    expectUnknown([&] { property<IsarEpisodeUserData>(h, 6); }, 6);
    expectUnknown([&] { property<IsarEpisode>(h, 12); }, 12);
    expectUnknown([&] { property<IsarEpgV3>(h, 7); }, 7);
    expectUnknown([&] { property<IsarFavorite>(h, 2); }, 2);
    expectUnknown([&] { property<IsarProfile>(h, 26); }, 26);
    expectUnknown([&] { property<IsarMigration>(h, 1); }, 1);
    expectUnknown([&] { property<IsarMovie>(h, -1); }, -1);

    IsarEpisodeUserData episode;
    episode.episode_id = 77;
    EXPECT_EQ(std::get<qint64>(property<IsarEpisodeUserData>(encode(episode), 0)), 77) << "the key copy reads as a plain long";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(property<IsarEpisodeUserData>(encode(episode), 1)));
}

TEST(LegacyRecordCodecTest, DateTimesAreInstantsInMicroseconds) {
    // The zone must not influence the stored number, which is the milliseconds times 1000. The
    // zone itself is not stored, so the date comes back in local time.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123LL, QTimeZone(3600));
    const QByteArray bytes = encode(IsarMigration{2, instant});
    EXPECT_EQ(LegacyRecordReader(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).longAt(2),
              1'700'000'000'123'000LL);
    EXPECT_EQ(decode<IsarMigration>(bytes).date.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    EXPECT_EQ(decode<IsarMigration>(bytes).date.timeSpec(), Qt::LocalTime);

    QByteArray nullMarker = bytes;
    nullMarker.replace(2, 8, fromHex("0000000000000080"));
    EXPECT_EQ(decode<IsarMigration>(nullMarker).date.toMSecsSinceEpoch(), 0);

    // The largest 64-bit number of microseconds is no acceptable date and must throw instead of
    // giving a wrong instant.
    QByteArray beyond = bytes;
    beyond.replace(2, 8, fromHex("ffffffffffffff7f"));
    EXPECT_THROW(decode<IsarMigration>(beyond), LegacyStoreError);
}

TEST(LegacyRecordCodecTest, ARecordBeyondSixteenMebibytesFailsToWrite) {
    IsarEpgV3 programme;
    // One byte more than a three-byte length can express (16'777'215).
    programme.description = QString(16 * 1024 * 1024, QLatin1Char('x'));
    const qsizetype estimate = LegacyRecordCodec<IsarEpgV3>::estimateRecordSize(programme, offsetsOf<IsarEpgV3>(), embedded());
    // At an estimated 3 bytes per character this is about 48 MiB, so the failure comes from the
    // format's limit and not from a full buffer.
    std::vector<uchar> buffer(static_cast<size_t>(estimate));
    LegacyRecordWriter writer(buffer.data(), buffer.size(), offsetsOf<IsarEpgV3>().back());
    EXPECT_THROW(LegacyRecordCodec<IsarEpgV3>::writeRecord(programme, writer, offsetsOf<IsarEpgV3>(), embedded()),
                 LegacyStoreError);

    // Subtracted are 3 bytes for the text's own length, 38 static bytes (2 + 36) and 6 for two
    // empty texts that consist of a length alone.
    programme.description = QString(kLegacyMax24 - 3 - 38 - 6, QLatin1Char('x')); // just fits
    EXPECT_EQ(encode(programme).size(), qsizetype(kLegacyMax24));
}

// A property id is a position in the schema's list, so inserting or moving a property shifts those
// behind it. The sums are static sizes without the header: 8 bytes for a long or double, 3 for a
// reference, 1 for a bool. IsarCategory has 8 + 3 + 8 + 8 = 27.
TEST(LegacySchemaTest, PropertyIdsFollowTheByteOrderOfTheNamesAndSlotsAddUp) {
    QHash<QString, int> slotSums{{"IsarEpgV3", 36},  {"IsarEpisode", 71},        {"IsarEpisodeUserData", 43},
                                 {"IsarSeries", 83}, {"IsarSeriesDetails", 86},  {"IsarSeriesUserData", 24},
                                 {"IsarProfile", 121}, {"IsarMovie", 52},        {"IsarMovieDetails", 86},
                                 {"IsarMovieUserData", 51}, {"IsarChannel", 51}, {"IsarChannelUserData", 44},
                                 {"IsarChannelGroupV2", 34}, {"IsarChannelInGroup", 17}, {"IsarCategory", 27},
                                 {"IsarCategoryUserData", 20}, {"IsarMigration", 8}};
    QHash<QString, int> embeddedSums{{"IsarPlayback", 31}, {"IsarFavorite", 9}, {"IsarVisibility", 9},
                                     {"IsarEmbeddedChannelInGroup", 20}};
    const auto check = [](const QString& name, const QList<LegacyPropertySchema>& properties, int sum) {
        SCOPED_TRACE(name.toStdString());
        for (qsizetype i = 1; i < properties.size(); ++i)
            EXPECT_LT(properties[i - 1].name.toUtf8(), properties[i].name.toUtf8()) << properties[i].name.toStdString();
        EXPECT_EQ(int(legacyOffsetsOf(properties).back()) - 2, sum);
    };
    const auto schemas = legacySchemas();
    ASSERT_EQ(schemas.size(), 17);
    EXPECT_EQ(schemas.first()->name, QStringLiteral("IsarMigration"));
    EXPECT_EQ(schemas.last()->name, QStringLiteral("IsarEpgV3"));
    for (const LegacyCollectionSchema* s : schemas) {
        // A collection missing from the table gets -1, which no sum can equal, and fails.
        check(s->name, s->properties, slotSums.value(s->name, -1));
        EXPECT_EQ(s->version, QStringLiteral("3.1.0+1"));
        for (const LegacyIndexSchema& index : s->indexes)
            if (index.property == QLatin1String("id_as_index")) EXPECT_EQ(index.id, 4860135317647675388LL);
    }
    for (const LegacyEmbeddedSchema* e : legacyEmbeddedSchemas()) check(e->name, e->properties, embeddedSums.value(e->name, -1));
    EXPECT_EQ(legacySchemaOf<IsarChannelGroupV2>().links.size(), 1);
    EXPECT_EQ(legacySchemaOf<IsarChannelGroupV2>().links.first().id, -5953637467203095320LL);
}

TEST(LegacyRecordCodecTest, GuideRecordTextForm) {
    // Texts appear without quotes and a missing one as null, so a text "null" would look the same.
    IsarEpgV3 programme{1, QStringLiteral("g"), 2, QStringLiteral("u"), 3, 4, QStringLiteral("t"), std::nullopt};
    EXPECT_EQ(programme.toString(), QStringLiteral("IsarEpgV3{id: 1, groupName: g, profile: 2, uniqueId: u, start: 3, end: 4, "
                                                   "title: t, description: null}"));
}

} // namespace
} // namespace vireo
