/*
 * Exercises the XMLTV import from raw bytes to finished programme lists, along with the hash
 * behind the programme ids and the date reader. Most parser tests push a document through
 * parseBytes, which cuts it into pieces, calls feed for each piece and then finish. The parser
 * answers through the handler of a Collected object, where the tests look at programmes and batch
 * sizes. Tests for files go through XmltvParser::parse with a path in a temporary directory.
 * Broken input has to end in an AppError, while a single bad programme only costs a log line.
 */
#include "core/apperror.h"
#include "sources/xmltv/fnv1a64.h"
#include "sources/xmltv/xmltvdate.h"
#include "sources/xmltv/xmltvparser.h"
#include "tests/fakes/xmltv/xmltvgenerator.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace vireo;

namespace {

// The texts passed in end in Z, which makes Qt read them as UTC. Without it they would be taken as
// local time and the expected values would depend on the machine.
qint64 utcMs(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch(); }

// Records what the parser hands over. The handler keeps a pointer to this object, so it must stay
// in place and outlive the parser that holds the handler.
struct Collected {
    QList<int> batchSizes;
    QList<EpgProgram> programmes;
    XmltvParser::BatchHandler handler() {
        return [this](const QList<EpgProgram>& batch) {
            batchSizes.append(static_cast<int>(batch.size()));
            programmes += batch;
        };
    }
};

// Compresses in one deflate call, which works because the output buffer is sized for the worst
// case before it starts.
QByteArray gzip(const QByteArray& plain) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is an upper bound for this stream, so Z_FINISH can complete in a single call.
    // The unused tail is uninitialised and is cut off below by total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, plain.size())), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Feeds the bytes in small pieces so every boundary is crossed.
void parseBytes(const QByteArray& bytes, Collected& out, int pieceSize = 7) {
    XmltvParser parser(out.handler());
    // The last piece is shortened to what is left: 20 bytes in pieces of 7 go in as 7, 7 and 6.
    // Empty input makes no feed call at all, so finish alone has to report it.
    for (qsizetype i = 0; i < bytes.size(); i += pieceSize)
        parser.feed(bytes.constData() + i, std::min<qsizetype>(pieceSize, bytes.size() - i));
    parser.finish();
}

// Six programmes, of which three are kept: the full one, the one with an empty title and the
// nested one. The one without a title and the one with a blank channel are dropped silently, and
// the one whose start has no offset is logged as a failure.
const char* kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="ard.de"><display-name>ARD</display-name></channel>
  <programme start="20240105203000 +0100" stop="20240105213000 +0100" channel="ARD.de">
    <title lang="de">Tagesschau <b>live</b></title><title>Second</title>
    <desc>News &amp; weather</desc>
    <icon src="http://img/1.png"/><icon src="http://img/2.png"/>
  </programme>
  <programme start="20240105213000 +0100" stop="20240105220000 +0100" channel="ARD.de">
    <title></title>
  </programme>
  <programme start="20240105220000 +0100" stop="20240105230000 +0100" channel="ard.de">
    <desc>no title: skipped</desc>
  </programme>
  <programme start="20240105220000 +0100" stop="20240105230000 +0100" channel="  ">
    <title>blank channel: skipped</title>
  </programme>
  <programme start="20240105220000" stop="20240105230000 +0100" channel="ard.de">
    <title>no offset: fails</title>
  </programme>
  <group><programme start="20240106000000 +0000" stop="20240106010000 +0000" channel="Nested One">
    <title>Nested</title></programme></group>
</tv>
)";

} // namespace

// Each UTF-16 unit goes into the hash as two bytes, so "abc" is hashed as 00 61 00 62 00 63.
// Hashing the three plain bytes, or the low byte first, gives other ids.
TEST(Fnv1a64, HashesUtf16UnitsHighByteFirst) {
    EXPECT_EQ(fnv1a64(u"abc"), static_cast<qint64>(0xE478417E21909EFDull));
    // The same 64 bits as above, read as a signed number. Hashes with the top bit set come out
    // negative.
    EXPECT_EQ(fnv1a64(u"abc"), -1983763625871892739LL);
    // With no units to mix in, the result is the FNV-1a starting value itself.
    EXPECT_EQ(fnv1a64(u""), static_cast<qint64>(14695981039346656037ull));
    // The programme id is the hash of "source-epg-start" without building the text.
    const struct { const char16_t* source; const char16_t* epg; qint64 start; } cases[] = {
        {u"src1", u"ard.de", 1704483000}, {u"x", u"kanalı", 0}, {u"", u"", -42}};
    // The cases aim at where a hash built from parts could differ from the joined text: a letter
    // whose high byte is not zero (U+0131), a start of 0, and empty names with a negative start,
    // where the text is "---42".
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.source) + u'-' + QString::fromUtf16(c.epg) + u'-'
                             + QString::number(c.start);
        EXPECT_EQ(epgProgramId(c.source, c.epg, c.start), fnv1a64(text)) << text.toStdString();
    }
}

TEST(ParseXmltvDate, ConvertsLocalTimesWithOffsetToUtc) {
    // The offset is subtracted from the local time: 12:00 at -0530 is 17:30 UTC, and 00:30 at
    // +0200 falls back into the previous year. Z, a colon in the offset, text after it and missing
    // seconds are accepted.
    const struct { const char* text; const char* utc; } good[] = {
        {"20240105203000 +0100", "2024-01-05T19:30:00Z"},
        {"20240105203059 +0100", "2024-01-05T19:30:00Z"}, // seconds ignored
        {"20240101003000 +0200", "2023-12-31T22:30:00Z"},
        {"20240229120000 -0530", "2024-02-29T17:30:00Z"},
        {"20240105203000 Z", "2024-01-05T20:30:00Z"},
        {"20240105203000 +01:00 extra", "2024-01-05T19:30:00Z"},
        {"202401052030 +0000", "2024-01-05T20:30:00Z"},
    };
    // The text form and the attribute bytes read alike.
    for (const auto& c : good) {
        EXPECT_EQ(parseXmltvDate(QString::fromLatin1(c.text)), utcMs(c.utc)) << c.text;
        EXPECT_EQ(parseXmltvDate(std::string_view(c.text)), utcMs(c.utc)) << c.text;
    }
    // The same instant as a plain number, so this check does not lean on utcMs.
    EXPECT_EQ(parseXmltvDate(u"20240105203000 +0100"), 1704483000LL * 1000);

    // A missing offset is an error, not a silent UTC. The rest are a time without minutes, month
    // 13, 30 February, a letter among the digits, an offset without sign and empty text. In the
    // last two, a two-byte letter makes the length differ between text and bytes: the first has 14
    // characters before the space but 15 bytes.
    const char* bad[] = {"20240105203000", "20240105203000 ", "2024010520 +0100", "20241305203000 +0100",
                         "20240230120000 +0100", "2024x105203000 +0100", "20240105203000 0100", "",
                         "2024010\xc3\xa9203000 +0100", "20240105203000 +01\xc3\xa9"};
    for (const char* text : bad) {
        // The list holds UTF-8 sequences, so the text form is decoded as UTF-8 here, unlike the
        // plain ASCII list above.
        EXPECT_THROW(parseXmltvDate(QString::fromUtf8(text)), AppError) << text;
        EXPECT_THROW(parseXmltvDate(std::string_view(text)), AppError) << text;
    }
}

TEST(XmltvParser, AppliesTheProgrammeRules) {
    // The capture has to exist before parsing starts, or the error line checked at the end would
    // be missed.
    test::LogCapture log;
    Collected out;
    parseBytes(kGuide, out);
    ASSERT_EQ(out.programmes.size(), 3);
    const EpgProgram& first = out.programmes[0];
    // Channel names are normalised: "ARD.de" loses its capitals and its dot, as "Nested One" loses
    // its capitals and its space further down.
    EXPECT_EQ(first.epgId, "ardde");
    EXPECT_EQ(first.title, "Tagesschau live"); // text content of the first title only
    EXPECT_EQ(first.description, "News & weather");
    // The guide gives two icons for this programme and the first one wins.
    EXPECT_EQ(first.visual, "http://img/1.png");
    EXPECT_EQ(first.start, utcMs("2024-01-05T19:30:00Z"));
    EXPECT_EQ(first.end, utcMs("2024-01-05T20:30:00Z"));

    const EpgProgram& emptyTitle = out.programmes[1];
    EXPECT_EQ(emptyTitle.title, ""); // present but empty: kept
    EXPECT_EQ(emptyTitle.description, ""); // no desc element: empty text
    EXPECT_FALSE(emptyTitle.visual.has_value());

    EXPECT_EQ(out.programmes[2].epgId, "nestedone"); // a programme anywhere in the tree
    // Three programmes do not fill a batch, so they arrive together in one call when the parse
    // finishes.
    EXPECT_EQ(out.batchSizes, QList<int>{3});

    const auto errors = log.lines(LogLevel::Error);
    // The line comes from the programme without a start offset. It quotes the start tag, and
    // parsing goes on afterwards, since the nested programme behind it is still found.
    ASSERT_EQ(errors.size(), 1); // skipped programmes leave no line
    EXPECT_TRUE(errors[0].text.startsWith("parse failed <programme start=\"20240105220000\""));
}

TEST(XmltvParser, HandsFullBatchesAndTheRest) {
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.xml");
    // 5 channels with 5000 programmes each make 25000, which is two full batches of 10000 and a
    // rest of 5000.
    test::writeXmltv(path, {.channels = 5, .programmesPerChannel = 5000});
    Collected out;
    const auto stats = XmltvParser::parse(path, out.handler());
    EXPECT_EQ(out.batchSizes, (QList<int>{10000, 10000, 5000}));
    EXPECT_EQ(stats.kept, 25000);

    Collected none;
    parseBytes("<?xml version=\"1.0\"?><tv><channel id=\"a\"/></tv>", none);
    EXPECT_EQ(none.batchSizes, QList<int>{0}); // called once, with an empty list
}

TEST(XmltvParser, ReadsGzipAndPlainAlike) {
    Collected plain, zipped;
    parseBytes(kGuide, plain);
    // Pieces of 5 bytes split even the 10-byte gzip header, so detection and decompression must
    // carry their state from one feed to the next.
    parseBytes(gzip(kGuide), zipped, 5);
    EXPECT_EQ(plain.programmes, zipped.programmes);

    // Two gzip members one after the other, as `cat a.gz b.gz` makes.
    const QByteArray doc(kGuide);
    // The cut lies inside the root element, so neither half is a document of its own. The parser
    // has to go on with the same XML stream when the second gzip member begins.
    const qsizetype cut = doc.indexOf("<group>");
    Collected joined;
    // Both members together are smaller than 4096 bytes, so the end of the first and the start of
    // the second arrive in the same feed call.
    parseBytes(gzip(doc.left(cut)) + gzip(doc.mid(cut)), joined, 4096);
    EXPECT_EQ(joined.programmes, plain.programmes);
}

TEST(XmltvParser, DecodesByTheXmlDeclaration) {
    // In ISO-8859-1 the bytes FC, E9 and C4 are single letters. The channel also shows that
    // normalising keeps letters such as ü while it drops the dot.
    QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tv><programme start=\"20240105203000 +0000\" "
                        "stop=\"20240105213000 +0000\" channel=\"M\xFCnchen.TV\"><title>S\xE9rie \xC4rger</title></programme></tv>";
    Collected out;
    parseBytes(latin1, out);
    ASSERT_EQ(out.programmes.size(), 1);
    EXPECT_EQ(out.programmes[0].epgId, QString::fromUtf8("münchentv"));
    EXPECT_EQ(out.programmes[0].title, QString::fromUtf8("Série Ärger"));

    // The bytes 80 and 96 are the euro sign and the en dash in windows-1252 but control codes in
    // ISO-8859-1, so this fails if the two encodings are treated as one.
    QByteArray cp1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><tv><programme start=\"20240105203000 +0000\" "
                        "stop=\"20240105213000 +0000\" channel=\"a\"><title>\x80 5 \x96 Caf\xE9</title></programme></tv>";
    Collected windows;
    parseBytes(cp1252, windows);
    ASSERT_EQ(windows.programmes.size(), 1);
    EXPECT_EQ(windows.programmes[0].title, QString::fromUtf8("€ 5 – Café"));
    Collected unknown;
    EXPECT_THROW(parseBytes("<?xml version=\"1.0\" encoding=\"x-no-such\"?><tv/>", unknown), AppError);

    // Without a declaration the bytes are UTF-8, and malformed UTF-8 is an error.
    Collected bad;
    // FC can't occur in UTF-8, so the same letter that was fine with a declaration is an error
    // here.
    EXPECT_THROW(parseBytes("<tv><programme channel=\"M\xFCnchen\"/></tv>", bad), AppError);
}

TEST(XmltvParser, FailsOnBrokenInputKeepingHandedBatches) {
    const QByteArray doc(kGuide);
    // The corrupt gzip starts with a valid signature and so is taken as gzip. Its length of 18 is
    // given because the zero byte would otherwise end the string early. A single "<" is too short
    // to compare with the two signature bytes, and the HTML text leaves its root element open.
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"truncated xml", doc.left(doc.indexOf("<group>"))},
        {"truncated gzip", gzip(doc).left(60)},
        {"corrupt gzip", QByteArray("\x1f\x8b\x08\x00garbagegarbage", 18)},
        {"empty", QByteArray()},
        {"one byte", QByteArray("<")},
        {"not xml", QByteArray("<html><body>502 Bad Gateway</body>")},
        {"error page", QByteArray("Internal Server Error")},
    };
    for (const auto& c : cases) {
        Collected out;
        EXPECT_THROW(parseBytes(c.bytes, out), AppError) << c.name;
    }

    // A failing handler ends the parse with its error; earlier batches stay handed over.
    QTemporaryDir dir;
    const QString path = dir.filePath("guide.xml");
    // Enough for three full batches, so stopping at the second leaves one that must not be handed
    // over.
    test::writeXmltv(path, {.channels = 3, .programmesPerChannel = 10000});
    QList<int> seen;
    try {
        XmltvParser::parse(path, [&](const QList<EpgProgram>& batch) {
            seen.append(static_cast<int>(batch.size()));
            // The size is recorded before the throw, so the failing batch counts in seen as well.
            if (seen.size() == 2) throw AppError("disk full");
        });
        FAIL() << "no error";
    } catch (const AppError& error) {
        // The handler's own message comes through unchanged, not wrapped in a parse error.
        EXPECT_EQ(error.message(), "disk full");
    }
    EXPECT_EQ(seen, (QList<int>{10000, 10000}));
    EXPECT_THROW(XmltvParser::parse(dir.filePath("missing.xml"), [](const QList<EpgProgram>&) {}), AppError);
}

// A title or description past the limit is cut at a character boundary (never inside a UTF-8
// sequence, so the text stays valid), wherever the expat pieces end; shorter texts stay whole.
TEST(XmltvParser, LongTextsAreCutAtACharacterBoundary) {
    // The limit counts UTF-8 bytes, not characters. With a limit of 8, "abcdef" and a three-byte
    // euro sign make 9 bytes, so the sign goes and 6 bytes stay; "abcde" and the sign make exactly
    // 8 and are kept whole.
    struct Case {
        const char* what;
        QString text;
        qint64 limit;
        QString want;
    };
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");      // 3 bytes
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // 4 bytes, two UTF-16 units
    const Case cases[] = {
        {"shorter than the limit", QStringLiteral("abc"), 8, QStringLiteral("abc")},
        {"exactly the limit", QStringLiteral("abcdefgh"), 8, QStringLiteral("abcdefgh")},
        {"plain text past it", QStringLiteral("abcdefghij"), 8, QStringLiteral("abcdefgh")},
        {"a two-byte character across it", QStringLiteral("abcdefg\u00e9z"), 8, QStringLiteral("abcdefg")},
        {"a three-byte character across it", QStringLiteral("abcdef") + euro + QStringLiteral("z"), 8, QStringLiteral("abcdef")},
        {"a three-byte character ending at it", QStringLiteral("abcde") + euro + QStringLiteral("z"), 8, QStringLiteral("abcde") + euro},
        {"a four-byte character across it", QStringLiteral("abcde") + clef, 8, QStringLiteral("abcde")},
        {"a four-byte character ending at it", QStringLiteral("abcd") + clef + QStringLiteral("z"), 8, QStringLiteral("abcd") + clef},
        {"an entity past it", QStringLiteral("abcdefg&h"), 8, QStringLiteral("abcdefg&")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString escaped = c.text;
        // A bare ampersand would be malformed XML. The limit applies to the decoded text: in
        // "abcdefg&h" the ampersand is byte 8 and stays, though it takes five bytes in the file.
        escaped.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
        const QByteArray guide = "<tv><programme start=\"20240105203000 +0100\" stop=\"20240105213000 +0100\" channel=\"a\"><title>" +
                                 escaped.toUtf8() + "</title><desc>" + escaped.toUtf8() + "</desc></programme></tv>";
        // Pieces of 3 split entities and multi-byte characters between feed calls, while 1000
        // passes the whole guide at once. The cut must not depend on it.
        for (const int piece : {3, 1000}) {
            Collected out;
            // parseBytes has no way to pass a limit, so the feeding loop is repeated here. The
            // batch size is given its usual value only to reach the third argument.
            XmltvParser parser(out.handler(), XmltvParser::kBatchSize, c.limit);
            for (qsizetype i = 0; i < guide.size(); i += piece)
                parser.feed(guide.constData() + i, std::min<qsizetype>(piece, guide.size() - i));
            parser.finish();
            ASSERT_EQ(out.programmes.size(), 1);
            EXPECT_EQ(out.programmes[0].title, c.want);
            EXPECT_EQ(out.programmes[0].description, c.want);
        }
    }
}
