// Bit-packed fields whose values straddle data packets: a field's bytestream runs on from one
// packet into the next, and a packet only holds whole bytes of it. Checked on a third-party
// file and on the benchmarks' generated grid scans, whose row counts make the packets end
// inside values.

#include "e57/E57Format.h"
#include "e57/bench/E57BenchFile.h"
#include "E57RawCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Byte lengths of one bytestream in every data packet of the section at `fileOffset`.
std::vector<size_t> packetBitstreamBufferLengths(const e57test::RawE57& f, uint64_t fileOffset, size_t stream)
{
    std::vector<size_t> lengths;
    const uint64_t start = e57test::RawE57::toLogical(fileOffset);
    const uint64_t end = start + f.u64(start + 8);
    for (uint64_t at = e57test::RawE57::toLogical(f.u64(start + 16)); at < end; at += uint64_t(f.u16(at + 2)) + 1)
        if (f.logical[at] == 1) lengths.push_back(f.u16(at + 6 + 2 * stream));
    return lengths;
}

uint64_t packetBitstreamSectionOffset(const e57test::RawE57& f)
{
    return std::stoull(e57test::xmlAttribute(f.xml, "points", "fileOffset"));
}

TEST(E57PacketBitstream, ThirdPartyFileCarriesValuesAcrossPacketEnds)
{
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/e57/bunnyInt19.e57";
    const e57test::RawE57 raw = e57test::readRaw(path);
    ASSERT_EQ(raw.error, "");
    const uint64_t offset = packetBitstreamSectionOffset(raw);
    // cartesianX: 19 bits per value. Its buffers end inside values, so the writer (the
    // format's reference implementation) did not pad them to whole values.
    const std::vector<size_t> lengths = packetBitstreamBufferLengths(raw, offset, 0);
    ASSERT_GT(lengths.size(), 1u);
    size_t straddling = 0;
    for (size_t i = 0; i + 1 < lengths.size(); ++i) straddling += (lengths[i] * 8) % 19 != 0;
    EXPECT_GT(straddling, 0u);

    // The reader decodes the stream joined over all packets.
    const e57test::RawSection section = e57test::readSection(raw, offset);
    ASSERT_EQ(section.error, "");
    e57::ImageFile imf(path, "r");
    e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
    const size_t n = size_t(points.childCount());
    ASSERT_EQ(n, 30571u);
    const std::vector<uint64_t> expected = e57test::unpackStream(section.streams[0], 19, n);
    ASSERT_EQ(expected.size(), n);
    std::vector<int64_t> x(n);
    auto reader = points.reader({e57::SourceDestBuffer(imf, "cartesianX", x.data(), n, false, false)});
    ASSERT_EQ(reader.read(), n);
    reader.close();
    const int64_t minimum = e57::ScaledIntegerNode(e57::StructureNode(points.prototype()).get("cartesianX")).minimum();
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(x[i], minimum + int64_t(expected[i])) << i;
}

class E57PacketBitstreamGrid : public ::testing::TestWithParam<std::pair<uint32_t, uint32_t>>
{
};

// A grid scan of any row count (one packet per column) reads back as generated, through the
// library's reader and through an independent decoding of its bytes.
TEST_P(E57PacketBitstreamGrid, ReadsBackAsGenerated)
{
    const auto [rows, columns] = GetParam();
    const fs::path dir = fs::path(::testing::TempDir()) / "e57-packet-bitstream";
    fs::create_directories(dir);
    const std::string path = (dir / ("grid" + std::to_string(rows) + "x" + std::to_string(columns) + ".e57")).string();
    fs::remove(path);
    ASSERT_TRUE(e57bench::makeGridScan(path, rows, columns));

    unsigned widths[e57bench::kGridFields];
    e57bench::gridFieldWidths(rows, columns, widths);
    const size_t n = size_t(rows) * columns;
    const e57test::RawE57 raw = e57test::readRaw(path);
    ASSERT_EQ(raw.error, "");
    const e57test::RawSection section = e57test::readSection(raw, packetBitstreamSectionOffset(raw));
    ASSERT_EQ(section.error, "");
    ASSERT_EQ(section.dataPackets, columns);
    ASSERT_EQ(section.streams.size(), size_t(e57bench::kGridFields));
    for (int s = 0; s < e57bench::kGridFields; ++s) {
        // One stream, padded only at its very end.
        EXPECT_EQ(section.streams[s].size(), (n * widths[s] + 7) / 8) << "field " << s;
        const std::vector<uint64_t> values = e57test::unpackStream(section.streams[s], widths[s], n);
        ASSERT_EQ(values.size(), n);
        for (uint32_t c = 0; c < columns; ++c)
            for (uint32_t r = 0; r < rows; ++r) {
                const int64_t v = e57bench::gridFieldValue(s, r, c, rows, columns);
                ASSERT_EQ(values[size_t(c) * rows + r], uint64_t(s < 3 ? v - e57bench::kGridCoordMin : v))
                    << "field " << s << " row " << r << " column " << c;
            }
    }

    e57::ImageFile imf(path, "r");
    e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
    ASSERT_EQ(size_t(points.childCount()), n);
    std::vector<double> xyz(3 * n);
    std::vector<int64_t> others(6 * n);
    const char* names[e57bench::kGridFields] = {"cartesianX", "cartesianY", "cartesianZ",
                                                "intensity",  "colorRed",   "colorGreen",
                                                "colorBlue",  "rowIndex",   "columnIndex"};
    std::vector<e57::SourceDestBuffer> buffers;
    for (int s = 0; s < 3; ++s) buffers.emplace_back(imf, names[s], xyz.data() + s, n, true, true, 3 * sizeof(double));
    for (int s = 3; s < e57bench::kGridFields; ++s)
        buffers.emplace_back(imf, names[s], others.data() + (s - 3), n, true, false, 6 * sizeof(int64_t));
    auto reader = points.reader(buffers);
    EXPECT_EQ(reader.read(), n);
    reader.close();
    for (uint32_t c = 0; c < columns; ++c)
        for (uint32_t r = 0; r < rows; ++r) {
            const size_t i = size_t(c) * rows + r;
            for (int s = 0; s < 3; ++s)
                ASSERT_NEAR(xyz[3 * i + s], double(e57bench::gridFieldValue(s, r, c, rows, columns)) * e57bench::kGridCoordScale,
                            1e-9)
                    << "field " << s << " row " << r << " column " << c;
            for (int s = 3; s < e57bench::kGridFields; ++s)
                ASSERT_EQ(others[6 * i + (s - 3)], e57bench::gridFieldValue(s, r, c, rows, columns))
                    << "field " << s << " row " << r << " column " << c;
        }
    fs::remove(path);
}

// Rows not a multiple of 8 end every packet inside a value; 256 rows end them on byte
// boundaries; one row leaves the row index without bits.
INSTANTIATE_TEST_SUITE_P(RowCounts, E57PacketBitstreamGrid,
                         ::testing::Values(std::make_pair(250u, 5u), std::make_pair(13u, 7u), std::make_pair(1u, 9u),
                                           std::make_pair(256u, 3u)));

}  // namespace
