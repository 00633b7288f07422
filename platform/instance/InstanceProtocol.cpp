/*
 * Builds and takes apart the frames both ends exchange, and sorts message numbers into kinds.
 * FrameReader works in two stages: bytesWanted() first asks for the 4 length bytes, then for the
 * body that length announces, and feed() moves the state on to Complete or Invalid, where it
 * stays.
 */
#include "platform/instance/InstanceProtocol.h"

#include <QStringDecoder>
#include <QtEndian>

#include <sys/socket.h>

namespace instanceprotocol {

bool isClientMessage(std::uint32_t number)
{
    return number == kCopyData || (number >= kUpdatePicList && number <= kUpdateLanguage) || isVerb(number)
        || number == kStatus || number == kNextPictureOnScreen;
}

bool carriesText(std::uint32_t number)
{
    return number == kCopyData || number == kNextPictureOnScreen;
}

bool isVerb(std::uint32_t number)
{
    return number >= kNextPicture && number <= kOpenOptions;
}

QByteArray boundedUtf8(const QString& text, qsizetype maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // For "aé" (61 C3 A9) and a limit of 2, the byte at 2 is a continuation, so the end steps back
    // to 1 and "a" remains.
    qsizetype end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character that did not fit.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

QByteArray encodeFrame(std::uint32_t number, const QByteArray& payload)
{
    QByteArray frame(kHeaderSize, Qt::Uninitialized);
    // The length counts the 4 bytes of the number but not itself: a 3-byte payload gives length 7
    // and a frame of 11 bytes.
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(payload.size()) + 4, frame.data());
    qToLittleEndian<std::uint32_t>(number, frame.data() + 4);
    return frame + payload;
}

qsizetype FrameReader::bytesWanted() const
{
    if (m_state != State::NeedMore)
        return 0;
    if (m_buffer.size() < 4)
        return 4 - m_buffer.size();
    return 4 + qsizetype(m_bodyLength) - m_buffer.size();
}

FrameReader::State FrameReader::feed(const QByteArray& bytes)
{
    if (m_state != State::NeedMore)
        return m_state;
    if (bytes.size() > bytesWanted()) {
        m_state = State::Invalid;
        return m_state;
    }
    m_buffer += bytes;
    // A body length of 0 stands for "not read yet". It cannot be mistaken for a received one,
    // since any length below 4 is refused at once.
    if (m_buffer.size() == 4 && m_bodyLength == 0) {
        // The length is judged before a single body byte is taken in.
        m_bodyLength = qFromLittleEndian<std::uint32_t>(m_buffer.constData());
        if (m_bodyLength < 4 || m_bodyLength > 4 + m_maxPayload) {
            m_state = State::Invalid;
            return m_state;
        }
    }
    if (m_bodyLength != 0 && m_buffer.size() == 4 + qsizetype(m_bodyLength)) {
        m_frame.number = qFromLittleEndian<std::uint32_t>(m_buffer.constData() + 4);
        m_frame.payload = m_buffer.mid(kHeaderSize);
        m_buffer.clear();
        m_state = State::Complete;
    }
    return m_state;
}

std::optional<QString> decodePath(const QByteArray& payload)
{
    if (payload.contains('\0'))
        return std::nullopt;
    // A path is the user's text, whatever it starts with: a leading U+FEFF is a character of
    // the name, not a byte-order mark to drop (as QString::fromUtf8() would).
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString path = decoder.decode(payload);
    if (decoder.hasError())
        return std::nullopt;
    return path;
}

QString asciiLower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower) {
        // Other letters stay as they are, so "É" and "é" remain different.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

std::optional<unsigned> peerUserId(int socketDescriptor)
{
    struct ucred credentials { };
    socklen_t length = sizeof credentials;
    // The kernel recorded these credentials when the connection was made; the peer does not send
    // them itself.
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

} // namespace instanceprotocol
