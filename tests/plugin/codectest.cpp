/*
 * Pins the binary form of values, method calls and reply envelopes byte by byte, so that both ends
 * of a channel keep understanding each other. Values are encoded and decoded against fixed bytes,
 * and damaged input has to throw instead of giving a partial value. The method codec tests build
 * on the same value bytes, with a leading byte that tells success from error.
 */
#include "core/methodchannel/methodcodec.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vireo;

namespace {
// Blanks are dropped first, so expected bytes can be written in readable groups.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
QByteArray ascii(const char* text) { return QByteArray(text); }
} // namespace

// Numbers are little-endian: 90000 is 0x15f90, hence 90 5f 01 00. An integer that fits 32 bits
// takes tag 03 even when given as qint64; 4294967295 doesn't fit and takes 04 with eight bytes.
// Doubles start at a multiple of eight counted from the start of the message: 1.5 alone needs
// seven zero bytes after its tag, but inside the list its tag sits at offset 7 and no padding
// follows.
TEST(StandardCodec, WritesThePinnedBytes) {
    struct Case {
        QVariant value;
        QByteArray bytes;
    } cases[] = {
        {QVariant(), hex("00")},
        {true, hex("01")},
        {false, hex("02")},
        {90000, hex("03 90 5f 01 00")},
        {qint64(-6000), hex("03 90 e8 ff ff")},
        {qint64(4294967295LL), hex("04 ff ff ff ff 00 00 00 00")},
        {1.5, hex("06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f")},
        {QStringLiteral("id"), hex("07 02") + ascii("id")},
        {QString::fromUtf8("ü"), hex("07 02 c3 bc")},
        {QByteArray("\x01\x02", 2), hex("08 02 01 02")},
        {QVariantList{1, 1.5}, hex("0c 02 03 01 00 00 00 06 00 00 00 00 00 00 f8 3f")},
        {QVariant::fromValue(EncodableMap{{QStringLiteral("id"), QStringLiteral("c1")}, {QStringLiteral("v"), 2}}),
         hex("0d 02 07 02") + ascii("id") + hex("07 02") + ascii("c1") + hex("07 01") + ascii("v") + hex("03 02 00 00 00")},
        {QVariant::fromValue(QList<qint32>{1, 2}), hex("09 02 00 00 01 00 00 00 02 00 00 00")},
        {QVariant::fromValue(QList<double>{0.5}), hex("0b 01 00 00 00 00 00 00 00 00 00 00 00 00 e0 3f")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StandardCodec::encode(c.value).toHex(' '), c.bytes.toHex(' ')) << c.value.typeName();
        EXPECT_EQ(StandardCodec::decode(c.bytes), c.value) << c.value.typeName();
    }
}

// A size of 300 is 0x012c and is written as fe 2c 01; 70000 is 0x11170 and needs the marker ff
// with four bytes.
TEST(StandardCodec, SizesAbove253TakeMoreBytes) {
    const QString text(300, QLatin1Char('a'));
    const QByteArray bytes = StandardCodec::encode(text);
    EXPECT_EQ(bytes.left(4).toHex(' '), "07 fe 2c 01");
    EXPECT_EQ(bytes.size(), 4 + 300);
    const QByteArray big(70000, 'x');
    EXPECT_EQ(StandardCodec::encode(big).left(6).toHex(' '), "08 ff 70 11 01 00");
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(big)), big);
    EXPECT_EQ(StandardCodec::decode(bytes), text);
}

// In order: an integer cut short, a string shorter than its size, an unknown tag, a list lacking
// elements, a byte left over after a complete value, and a map claiming far more entries than the
// input holds.
TEST(StandardCodec, MalformedInputIsRejected) {
    for (const QByteArray& bad : {hex("03 01 02"), hex("07 05 61"), hex("20"), hex("0c 05 00"), hex("00 00"),
                                  hex("0d ff ff ff ff 7f")})
        EXPECT_THROW(StandardCodec::decode(bad), std::invalid_argument) << bad.toHex(' ').toStdString();
    EXPECT_THROW(StandardCodec::encode(QVariant::fromValue(QPoint(1, 2))), std::invalid_argument);
}

// Lists of one list each: 512 levels read, deeper ones are refused before they overflow the stack.
TEST(StandardCodec, DeepNestingIsRefused) {
    // Each 0c 01 opens a list of one element and the final zero is a null, so nested(2) is 0c 01
    // 0c 01 00.
    const auto nested = [](int depth) { return QByteArray("\x0c\x01").repeated(depth) + QByteArray(1, '\0'); };
    EXPECT_NO_THROW(StandardCodec::decode(nested(512)));
    EXPECT_THROW(StandardCodec::decode(nested(513)), std::invalid_argument);
    EXPECT_THROW(StandardCodec::decode(nested(1'000'000)), std::invalid_argument);
}

// A call is the method name followed by its arguments, here null; 0x12 is the 18 letters of the
// name. An error envelope carries code, message and details after its leading 01. Empty bytes mean
// that nobody implements the method, which is a valid reply and not a decoding error.
TEST(StandardMethodCodec, CallsAndEnvelopes) {
    const auto& codec = StandardMethodCodec::instance();
    const QByteArray call = codec.encodeMethodCall({QStringLiteral("getPlatformVersion"), {}});
    EXPECT_EQ(call, hex("07 12") + ascii("getPlatformVersion") + hex("00"));
    EXPECT_EQ(codec.decodeMethodCall(call).method, "getPlatformVersion");

    EXPECT_EQ(codec.encodeSuccessEnvelope(QStringLiteral("Windows 10+")), hex("00 07 0b") + ascii("Windows 10+"));
    const QByteArray error = codec.encodeErrorEnvelope(QStringLiteral("code"), QStringLiteral("msg"));
    EXPECT_EQ(error, hex("01 07 04") + ascii("code") + hex("07 03") + ascii("msg") + hex("00"));

    const MethodReply failed = codec.decodeEnvelope(error);
    EXPECT_EQ(failed.kind, MethodReply::Kind::error);
    EXPECT_EQ(failed.code, "code");
    EXPECT_EQ(failed.message, QStringLiteral("msg"));
    EXPECT_EQ(codec.decodeEnvelope({}).kind, MethodReply::Kind::notImplemented);
    EXPECT_THROW(codec.decodeEnvelope(hex("05")), std::invalid_argument);
    // Well-formed values, but the first is an integer where the method name must be a string.
    EXPECT_THROW(codec.decodeMethodCall(hex("03 01 00 00 00 00")), std::invalid_argument);
}
