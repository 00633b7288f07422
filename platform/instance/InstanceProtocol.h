#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The local channel between a starting process and the running instance.
//
// Every message is one frame:
//
//   u32 little-endian  body length N (4 <= N <= 4 + kMaxPayload)
//   u32 little-endian  message number          } the body,
//   N - 4 bytes        payload                 } N bytes
//
// One exchange per connection:
//   1. the server sends kHello whose payload is its executable's file name (UTF-8, no folder);
//   2. the client sends one message: kCopyData (74) with the path as UTF-8 (no terminator),
//      kNextPictureOnScreen (2009) with the screen's name as UTF-8, or one of 1025..1028, one
//      of the command-line verbs 2001..2007 or kStatus (2008), all with an empty payload;
//   3. the server answers kAck once the message is queued for the main thread, and closes;
//      kStatus alone is answered instead with kReply, whose payload is the status text (UTF-8,
//      "key: value" lines, at most kMaxReplyPayload bytes), once the main thread has made it.
// Anything else (an unknown number, a payload where none belongs, a path that is not valid
// UTF-8 or holds a NUL, a length out of range) ends the connection without an answer.
// Client frames carry at most kMaxPayload bytes; only kReply may carry more.
namespace instanceprotocol {

// Server to client.
constexpr std::uint32_t kHello = 1;
constexpr std::uint32_t kAck = 2;
constexpr std::uint32_t kReply = 3;

// Client to server.
constexpr std::uint32_t kCopyData = 74; // WM_COPYDATA: a forwarded path
constexpr std::uint32_t kUpdatePicList = 1025; // WM_USER + 1
constexpr std::uint32_t kDisplayInfo = 1026; // WM_USER + 2, reserved
constexpr std::uint32_t kUpdateConfig = 1027; // WM_USER + 3, reserved
constexpr std::uint32_t kUpdateLanguage = 1028; // WM_USER + 4
// The command-line verbs, a range of their own well apart from the window messages.
constexpr std::uint32_t kNextPicture = 2001;
constexpr std::uint32_t kPreviousPicture = 2002;
constexpr std::uint32_t kPause = 2003;
constexpr std::uint32_t kResume = 2004;
constexpr std::uint32_t kTogglePause = 2005;
constexpr std::uint32_t kOpenManager = 2006;
constexpr std::uint32_t kOpenOptions = 2007;
constexpr std::uint32_t kStatus = 2008;
// "--next --screen NAME": the one screen moves on.
constexpr std::uint32_t kNextPictureOnScreen = 2009;

constexpr std::uint32_t kHeaderSize = 8;
// PATH_MAX: a longer path names no file, and the executable name in kHello is far shorter.
constexpr std::uint32_t kMaxPayload = 4096;
// How many forwarded pictures the add dialog lists at once; another program can hand over
// paths without end.
constexpr int kMaxForwardedPaths = 10000;
// The status text holds a path of up to PATH_MAX bytes, a catalog name and a few short lines.
constexpr std::uint32_t kMaxReplyPayload = 16384;

// True for the numbers a client may send.
bool isClientMessage(std::uint32_t number);
// True for the command-line verbs 2001..2007 (kStatus is a request, not a verb).
bool isVerb(std::uint32_t number);
// True for the messages whose payload is a text: the path of 74, the screen's name of 2009.
bool carriesText(std::uint32_t number);

// `text` as UTF-8 cut to at most `maxBytes` without splitting a character.
QByteArray boundedUtf8(const QString& text, qsizetype maxBytes);

QByteArray encodeFrame(std::uint32_t number, const QByteArray& payload = QByteArray());

struct Frame {
    std::uint32_t number = 0;
    QByteArray payload;
};

// Reads one frame from a byte stream fed piece by piece, never holding more than one
// bounded frame: it asks for exactly the bytes it still needs.
class FrameReader {
public:
    enum class State { NeedMore, Complete, Invalid };

    explicit FrameReader(std::uint32_t maxPayload = kMaxPayload)
        : m_maxPayload(maxPayload)
    {
    }

    // How many more bytes the frame needs (0 once complete or invalid).
    qsizetype bytesWanted() const;
    // Feeds at most bytesWanted() bytes; extra bytes make the frame invalid.
    State feed(const QByteArray& bytes);
    State state() const { return m_state; }
    const Frame& frame() const { return m_frame; }

private:
    std::uint32_t m_maxPayload;
    QByteArray m_buffer;
    std::uint32_t m_bodyLength = 0;
    Frame m_frame;
    State m_state = State::NeedMore;
};

// The path a kCopyData payload carries, every character of it (a leading U+FEFF included), or
// nothing when it is not valid UTF-8 or holds a NUL.
std::optional<QString> decodePath(const QByteArray& payload);

// The ASCII-only lower-casing the recognition uses for executable names.
QString asciiLower(const QString& text);

// The user id of the process at the other end of a connected local socket, if the kernel tells.
std::optional<unsigned> peerUserId(int socketDescriptor);

} // namespace instanceprotocol
