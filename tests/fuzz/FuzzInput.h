#pragma once

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as an open device, the way the decoders read a picture file.
class FuzzInput {
public:
    FuzzInput(const uint8_t* bytes, size_t size)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)))
        , m_device(&m_bytes)
    {
        m_device.open(QIODevice::ReadOnly);
    }

    const QByteArray& bytes() const { return m_bytes; }
    QBuffer& device() { return m_device; }

private:
    QByteArray m_bytes;
    QBuffer m_device;
};
