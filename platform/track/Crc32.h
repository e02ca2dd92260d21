#pragma once
// CRC-32 (IEEE 802.3, as zip uses) of the download frames; both ends of the
// wire compute it with this.
#include <QByteArray>
#include <cstdint>

// Continues a running checksum: pass the previous result (0 to start).
std::uint32_t Crc32(const QByteArray& bytes, std::uint32_t previous = 0);
