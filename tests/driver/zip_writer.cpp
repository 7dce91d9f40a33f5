/*
 * Builds a ZIP archive in memory, so tests can make archives with chosen names and contents.
 * ZipArchive writes a local header, name and data for each member, keeping an Entry with its
 * checksum, stored size and offset. It then writes the central directory from those entries and
 * closes with the end record that locates the directory. Sizes and offsets are 32-bit and there is
 * no ZIP64 form, so an archive must stay below 4 GiB.
 */
#include "tests/driver/zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace velmo::test {
namespace {

// The 4-byte signature and the 26 bytes of PutCommonFields.
constexpr std::size_t kLocalHeaderFixedSize = 30;
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// A fixed date keeps the output the same for the same members.
constexpr std::uint16_t kFirstDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, "PK" and then 3 and 4.
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xffff));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Raw deflate, as ZIP stores it: no zlib header or trailer.
std::string Deflate(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // deflateBound gives room for the worst case, so one call with Z_FINISH can take the whole
    // input.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd, and the result is checked after it, so the stream is
    // freed on failure too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

struct Entry {
    std::uint32_t crc;
    std::uint32_t compressed_size;
    std::uint32_t offset;
};

// The fields the local and the central header share, from "version needed" to
// "extra field length".
void PutCommonFields(std::string& out, const ZipMember& member, const Entry& entry) {
    Put16(out, kVersion);
    Put16(out, 0);  // flags
    Put16(out, member.deflated ? kDeflated : kStored);
    Put16(out, 0);  // time
    Put16(out, kFirstDosDate);
    Put32(out, entry.crc);
    Put32(out, entry.compressed_size);
    Put32(out, static_cast<std::uint32_t>(member.data.size()));
    // Names must be shorter than 65536 bytes to fit this field.
    Put16(out, static_cast<std::uint16_t>(member.name.size()));
    Put16(out, 0);  // extra field length
}

}  // namespace

// Where the first member's data begins: 35 for a member named "a.txt".
std::size_t LocalHeaderSize(const ZipMember& member) { return kLocalHeaderFixedSize + member.name.size(); }

// One stored member "a.txt" of 3 bytes takes 30 + 5 + 3 = 38 bytes, so the directory starts at 38.
// Its entry takes 46 + 5 = 51 and the end record 22, making 111 in all. Without members only the
// end record is written.
std::string ZipArchive(const std::vector<ZipMember>& members) {
    std::string archive;
    std::vector<Entry> entries;
    for (const ZipMember& member : members) {
        const std::string stored = member.deflated ? Deflate(member.data) : member.data;
        // The checksum covers the data before compression, and the offset is the archive's size
        // before this member's header is added.
        const Entry entry{static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(member.data.data()),
                                                           static_cast<uInt>(member.data.size()))),
                          static_cast<std::uint32_t>(stored.size()), static_cast<std::uint32_t>(archive.size())};
        Put32(archive, 0x04034b50);
        PutCommonFields(archive, member, entry);
        archive += member.name;
        archive += stored;
        entries.push_back(entry);
    }
    const auto directory_offset = static_cast<std::uint32_t>(archive.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        Put32(archive, 0x02014b50);
        Put16(archive, kVersion);  // made by
        PutCommonFields(archive, members[i], entries[i]);
        Put16(archive, 0);  // comment length
        Put16(archive, 0);  // disk number
        Put16(archive, 0);  // internal attributes
        Put32(archive, 0);  // external attributes
        Put32(archive, entries[i].offset);
        archive += members[i].name;
    }
    // Measured before the end record is begun, which isn't part of the directory.
    const auto directory_size = static_cast<std::uint32_t>(archive.size() - directory_offset);
    Put32(archive, 0x06054b50);
    Put16(archive, 0);  // this disk
    Put16(archive, 0);  // the directory's disk
    // The count on this disk, then the total; they are equal because there is one disk.
    Put16(archive, static_cast<std::uint16_t>(members.size()));
    Put16(archive, static_cast<std::uint16_t>(members.size()));
    Put32(archive, directory_size);
    Put32(archive, directory_offset);
    Put16(archive, 0);  // comment length
    return archive;
}

}  // namespace velmo::test
