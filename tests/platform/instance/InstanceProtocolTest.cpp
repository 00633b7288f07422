/*
 * Pins down the message format: the bytes a frame is encoded to, how a FrameReader takes them in
 * pieces, which numbers count as client messages or verbs, and how text is bounded and decoded. A
 * frame is a little-endian 32-bit length, a 32-bit number and a payload, and the length counts the
 * number and the payload but not itself. The reader tests follow the loop a receiver runs: ask
 * bytesWanted(), feed no more than that, look at the state, and take frame() once it is Complete.
 */
#include "platform/instance/InstanceProtocol.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

using namespace instanceprotocol;

// Builds a bare frame head, so a test can claim a length with no body behind it. bodyLength goes
// in unchanged and must already include the 4 bytes of the number; callers that test the length
// alone keep left(4).
QByteArray header(std::uint32_t bodyLength, std::uint32_t number)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<std::uint32_t>(bodyLength, bytes.data());
    qToLittleEndian<std::uint32_t>(number, bytes.data() + 4);
    return bytes;
}

TEST(InstanceProtocolTest, FrameIsLengthNumberAndPayloadInLittleEndian)
{
    // The path has 6 bytes and the number 4, hence 0x0a; 0x4a is 74. The explicit size of 14 is
    // needed because a plain C string would end at the first zero byte.
    EXPECT_EQ(encodeFrame(kCopyData, "/a.jpg"), QByteArray("\x0a\x00\x00\x00\x4a\x00\x00\x00/a.jpg", 14));
    EXPECT_EQ(encodeFrame(kUpdatePicList), QByteArray("\x04\x00\x00\x00\x01\x04\x00\x00", 8));
}

TEST(InstanceProtocolTest, ReaderTakesAFrameFedByteByByte)
{
    // The ß takes two bytes in UTF-8, so one feed ends inside a character. That does no harm
    // because decoding waits for the whole payload.
    const QByteArray frame = encodeFrame(kCopyData, QStringLiteral("/bilder/straße.jpg").toUtf8());
    FrameReader reader;
    for (const char byte : frame) {
        ASSERT_EQ(reader.state(), FrameReader::State::NeedMore);
        ASSERT_GE(reader.bytesWanted(), 1);
        reader.feed(QByteArray(1, byte));
    }
    ASSERT_EQ(reader.state(), FrameReader::State::Complete);
    EXPECT_EQ(reader.bytesWanted(), 0);
    EXPECT_EQ(reader.frame().number, kCopyData);
    EXPECT_EQ(decodePath(reader.frame().payload), QStringLiteral("/bilder/straße.jpg"));
}

TEST(InstanceProtocolTest, ReaderJudgesTheLengthBeforeTakingTheBody)
{
    // 0 and 3 cannot even hold the 4-byte number, and the other two exceed 4 + kMaxPayload. The
    // first four bytes settle it, so a receiver never waits for a body it would refuse.
    for (const std::uint32_t length : { 0u, 3u, 4u + kMaxPayload + 1, 0xFFFFFFFFu }) {
        FrameReader reader;
        EXPECT_EQ(reader.feed(header(length, kCopyData).left(4)), FrameReader::State::Invalid) << length;
        EXPECT_EQ(reader.bytesWanted(), 0);
    }
    FrameReader largest;
    EXPECT_EQ(largest.feed(header(4 + kMaxPayload, kCopyData).left(4)), FrameReader::State::NeedMore);
    EXPECT_EQ(largest.bytesWanted(), qsizetype(4 + kMaxPayload));
}

TEST(InstanceProtocolTest, ReaderRefusesMoreBytesThanItAskedFor)
{
    FrameReader reader;
    // The frame is 8 bytes and the x is a ninth, so a caller has to cap each read at
    // bytesWanted().
    EXPECT_EQ(reader.feed(encodeFrame(kUpdatePicList) + "x"), FrameReader::State::Invalid);
}

TEST(InstanceProtocolTest, OnlyTheProgramsMessagesComeFromClients)
{
    for (const std::uint32_t number : { 74u, 1025u, 1026u, 1027u, 1028u, 2001u, 2007u, 2008u, 2009u })
        EXPECT_TRUE(isClientMessage(number)) << number;
    // Mostly the neighbours of the accepted numbers: 73 and 75 around 74, 1024 and 1029 around
    // 1025 to 1028, 2000 and 2010 around 2001 to 2009.
    for (const std::uint32_t number : { 0u, 1u, 2u, 3u, 73u, 75u, 1024u, 1029u, 2000u, 2010u, 0xFFFFFFFFu })
        EXPECT_FALSE(isClientMessage(number)) << number;
    // Only the path and the screen's name travel as text.
    for (const std::uint32_t number : { 74u, 2009u })
        EXPECT_TRUE(carriesText(number)) << number;
    for (const std::uint32_t number : { 1025u, 2001u, 2008u })
        EXPECT_FALSE(carriesText(number)) << number;
}

TEST(InstanceProtocolTest, VerbsAreTheirOwnRangeAndStatusIsARequest)
{
    // The loop relies on the verbs being consecutive from kNextPicture to kOpenOptions.
    for (std::uint32_t number = kNextPicture; number <= kOpenOptions; ++number)
        EXPECT_TRUE(isVerb(number)) << number;
    for (const std::uint32_t number : { 74u, 1025u, 1028u, 2000u, kStatus })
        EXPECT_FALSE(isVerb(number)) << number;
}

// A reply may be larger than what a client sends, but is bounded too.
TEST(InstanceProtocolTest, ReaderTakesItsOwnBound)
{
    FrameReader reply(kMaxReplyPayload);
    const QByteArray text(kMaxReplyPayload, 'x');
    const QByteArray frame = encodeFrame(kReply, text);
    EXPECT_EQ(reply.feed(frame.left(4)), FrameReader::State::NeedMore);
    EXPECT_EQ(reply.feed(frame.mid(4)), FrameReader::State::Complete);
    EXPECT_EQ(reply.frame().payload, text);
    FrameReader tooLong(kMaxReplyPayload);
    EXPECT_EQ(tooLong.feed(header(4 + kMaxReplyPayload + 1, kReply).left(4)), FrameReader::State::Invalid);
}

TEST(InstanceProtocolTest, BoundedUtf8NeverSplitsACharacter)
{
    const QString text = QStringLiteral("ab中");
    // The text is 1 + 1 + 3 = 5 bytes. A limit of 4 would cut the last character after two of its
    // bytes, so it is dropped whole and 2 bytes remain.
    EXPECT_EQ(boundedUtf8(text, 5), text.toUtf8());
    EXPECT_EQ(boundedUtf8(text, 4), QByteArray("ab"));
    EXPECT_EQ(boundedUtf8(text, 2), QByteArray("ab"));
    EXPECT_EQ(boundedUtf8(text, 0), QByteArray());
}

TEST(InstanceProtocolTest, PathsMustBeCleanUtf8)
{
    // An empty payload decodes to an empty path, which is a value; the refused payloads below give
    // no value at all.
    EXPECT_EQ(decodePath(""), QString());
    EXPECT_EQ(decodePath("/tmp/\xE4\xB8\xAD.png"), QStringLiteral("/tmp/中.png"));
    EXPECT_FALSE(decodePath("/tmp/\xFF\xFE.png"));
    // The size of 12 keeps the embedded zero and what follows it in the array.
    EXPECT_FALSE(decodePath(QByteArray("/tmp/a\0b.png", 12)));
    EXPECT_FALSE(decodePath("/tmp/\xE4\xB8"));
    // A U+FEFF is a character of the path wherever it stands, the first place included.
    const QString bom(QChar(0xFEFF));
    EXPECT_EQ(decodePath("\xEF\xBB\xBF/a.jpg"), bom + QStringLiteral("/a.jpg"));
    EXPECT_EQ(decodePath("\xEF\xBB\xBF\xEF\xBB\xBF"), bom + bom);
    EXPECT_EQ(decodePath((bom + QStringLiteral("/b.jpg")).toUtf8()), bom + QStringLiteral("/b.jpg"));
}

TEST(InstanceProtocolTest, AsciiLowerLeavesOtherLettersAlone)
{
    EXPECT_EQ(asciiLower(QStringLiteral("MiREVO-Probe")), QStringLiteral("mirevo-probe"));
    EXPECT_EQ(asciiLower(QStringLiteral("ÉCRAN")), QStringLiteral("Écran"));
}

} // namespace
