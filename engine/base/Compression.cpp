/*
 * Packs bytes into gzip streams through zlib and turns binary into Base64 text, with the reverse
 * of both. Packing runs in one pass into a buffer sized beforehand, while unpacking goes through a
 * fixed chunk, since the final size is unknown and capped. Failures come back as an empty
 * optional, never as partial output.
 */
#include "engine/base/Compression.h"

#include <zlib.h>

#include <algorithm>

namespace eng {

std::optional<std::vector<uint8_t>> Compression::GZip(std::string_view bytes) {
    z_stream zs{};
    // The window and hash sized to the input: a saved bucket is a few hundred bytes, and zlib's
    // largest state (256 KiB, fresh pages to fault in and clear) cost a millisecond a save. Any
    // window reads back the same. +16 selects the gzip wrapper.
    int windowBits = 9;
    while (windowBits < 15 && (size_t{1} << windowBits) < bytes.size()) ++windowBits;
    // Follows the window: 300 bytes give windowBits 9 and memLevel 3, 5000 bytes give 13 and 7,
    // and the largest window is held at 8.
    const int memLevel = std::clamp(windowBits - 6, 1, 8);
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits + 16, memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // The bound depends on the settings chosen above, so it is asked for after the init. The
    // buffer never grows, so the single deflate call must fit in it.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    // Any other code, Z_OK included, means the stream was not finished.
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

std::optional<std::string> Compression::GUnzip(const std::vector<uint8_t>& gz, size_t maxBytes) {
    // A gzip stream has at least a 10-byte header and an 8-byte trailer, and starts with these two
    // magic bytes.
    if (gz.size() < 18 || gz[0] != 0x1f || gz[1] != 0x8b) return std::nullopt;
    z_stream zs{};
    // The largest window reads streams made with any smaller one, as GZip above produces.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(gz.data());
    zs.avail_in = static_cast<uInt>(gz.size());
    std::string out;
    char buf[16384];
    int rc;
    // A full chunk may leave output pending inside zlib even with all input consumed, so the loop
    // also goes on when avail_out is 0.
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        const size_t produced = sizeof buf - zs.avail_out;
        // `out` never exceeds the cap, so the subtraction cannot wrap: with a cap of 20000 and
        // 16384 bytes held, 3616 more are accepted.
        if (produced > maxBytes - out.size()) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        out.append(buf, produced);
    } while (rc != Z_STREAM_END && (zs.avail_in > 0 || zs.avail_out == 0));
    inflateEnd(&zs);
    // Input that ran out before the end of the stream lands here.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

namespace {
const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64::Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    // One or two bytes remain: the single byte 0x4D becomes "TQ==", while two bytes give three
    // characters and one "=".
    if (i < bytes.size()) {
        uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? ALPHABET[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int a = DecodeChar(text[i]), b = DecodeChar(text[i + 1]);
        bool lastQuad = i + 4 == text.size();
        // -2 marks padding, accepted only in the last group; elsewhere "=" decodes to -1 and the
        // text is rejected.
        int c = text[i + 2] == '=' && lastQuad ? -2 : DecodeChar(text[i + 2]);
        int d = text[i + 3] == '=' && lastQuad ? -2 : DecodeChar(text[i + 3]);
        // The last test refuses a "=" followed by a data character.
        if (a < 0 || b < 0 || c == -1 || d == -1 || (c == -2 && d != -2)) return std::nullopt;
        uint32_t v = (a << 18) | (b << 12) | ((c < 0 ? 0 : c) << 6) | (d < 0 ? 0 : d);
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (c >= 0) out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
        if (d >= 0) out.push_back(static_cast<uint8_t>(v & 0xff));
    }
    return out;
}

}  // namespace eng
