// The library against small files assembled byte by byte (E57TestFile.h).

#include "e57/E57Format.h"
#include "E57TestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using namespace e57test;
namespace fs = std::filesystem;

// Fixture that gives every test an empty directory of its own under the test temp path. The files
// the tests build go there, and the directory disappears again with the test.
class E57ImageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so two tests of this fixture never work in
        // the same directory, even when separate processes run them at once.
        m_dir = fs::path(::testing::TempDir()) /
                ("e57-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that ended before TearDown leaves its directory behind. Removing it first keeps
        // old files out of this run; remove_all does not mind a path that does not exist.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string save(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (m_dir / name).string();
        writeFile(path, bytes);
        return path;
    }

    // Opens the file and turns the outcome into a code that EXPECT_EQ can compare. Success means
    // that the constructor finished; the ImageFile is then destroyed at once. Only E57Exception is
    // translated, so an exception of another type leaves the function and fails the test.
    static e57::ErrorCode openError(const std::string& path)
    {
        try {
            e57::ImageFile f(path, "r");
        } catch (const e57::E57Exception& e) {
            return e.errorCode();
        }
        return e57::Success;
    }

    fs::path m_dir;
};

// A scan with x as 19-bit ScaledInteger, intensity 0..2047 Integer, a single Float y and a
// double Float z, split over two data packets at odd bit positions, with an empty packet
// between them and an index packet after them.
struct MixedScan
{
    std::vector<int64_t> xRaw;         // raw values relative to nothing (minimum -262144)
    std::vector<uint64_t> intensity;
    std::vector<double> y, z;
    Bytes file;

    // Fills the expected values first and then encodes the same values into `file`, so tests
    // compare what the reader returns with these vectors.
    explicit MixedScan(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            // 524288 is 2^19, the number of values a 19-bit field can hold, so the result stays
            // within -262144 to 262143 for any i whose product fits. With 301 records the values
            // run from -262144 to -251044.
            xRaw.push_back(int64_t(i * 37 % 524288) - 262144);
            // Wraps within the 11 bits of the field: i = 157 gives 2041 and i = 158 gives 2054 %
            // 2048 = 6.
            intensity.push_back(i * 13 % 2048);
            // Multiples of 0.25 this small are exact in single precision, while most of the z
            // values below are not, so a z that passed through a float would show up.
            y.push_back(0.25 * double(i));
            z.push_back(-1.0 / double(i + 1));
        }
        // The stream holds each value minus the prototype's minimum, which is why 262144 is added
        // back: record 0 is stored as 0, record 1 as 37.
        auto packedX = [&](size_t a, size_t b) {
            std::vector<uint64_t> v;
            for (size_t i = a; i < b; ++i) v.push_back(uint64_t(xRaw[i] + 262144));
            return v;
        };
        const size_t half = n / 2 + 1;
        // Split every stream at its own place so that values straddle packets.
        Bytes xAll = packBits(packedX(0, n), 19);
        Bytes iAll = packBits(intensity, 11);
        Bytes yAll = floatBytes(y, true);
        Bytes zAll = floatBytes(z, false);
        auto cut = [](const Bytes& b, size_t at) {
            // Clamping keeps both iterators inside the buffer when a stream is shorter than the
            // cut; the second part is then empty.
            at = std::min(at, b.size());
            return std::pair<Bytes, Bytes>{Bytes(b.begin(), b.begin() + long(at)), Bytes(b.begin() + long(at), b.end())};
        };
        // With n = 301, half is 151 and the x cut falls after 359 bytes, which is 2872 bits: 151
        // whole values and 3 bits of the next one.
        auto [x1, x2] = cut(xAll, half * 19 / 8 + 1);
        // Three bytes are 24 bits, so the first packet carries two 11-bit intensities and 2 bits
        // of the third. It holds far fewer intensities than x values, so a reader has to keep a
        // separate position for each stream.
        auto [i1, i2] = cut(iAll, 3);
        // 151 whole floats and two bytes of the next one.
        auto [y1, y2] = cut(yAll, 4 * half + 2);
        // All doubles but the last go into the first packet together with five bytes of the last,
        // so the second packet brings only the three bytes that complete it.
        auto [z1, z2] = cut(zAll, 8 * (n - 1) + 5);
        FileBuilder fb;
        // The section is added before the XML is made because scanXml needs the offset returned
        // here. Each data packet lists its streams in the order of the prototype's fields: x,
        // intensity, y, z.
        const uint64_t cv = fb.addCompressedVector(
            {dataPacket({x1, i1, y1, z1}), emptyPacket(), dataPacket({x2, i2, y2, z2}), indexPacket()});
        const std::string proto =
            "<cartesianX type=\"ScaledInteger\" minimum=\"-262144\" maximum=\"262143\" scale=\"0.001\" offset=\"1500\"/>\n"
            "<intensity type=\"Integer\" minimum=\"0\" maximum=\"2047\"/>\n"
            "<cartesianY type=\"Float\" precision=\"single\"/>\n"
            "<cartesianZ type=\"Float\"/>\n";
        file = fb.finish(scanXml(proto, n, cv, "<name type=\"String\"><![CDATA[mixed]]></name>\n"));
    }
};

TEST_F(E57ImageFile, ReadsFieldsAcrossPacketsAndSkipsIndexAndEmptyPackets)
{
    MixedScan scan(301);
    e57::ImageFile imf(save("mixed.e57", scan.file), "r");
    auto data3D = e57::VectorNode(imf.root().get("/data3D"));
    ASSERT_EQ(data3D.childCount(), 1);
    e57::StructureNode s(data3D.get(0));
    EXPECT_EQ(e57::StringNode(s.get("name")).value(), "mixed");
    e57::CompressedVectorNode points(s.get("points"));
    ASSERT_EQ(points.childCount(), 301);

    const size_t n = 301;
    std::vector<double> x(n), y(n), z(n), xRaw(n);
    std::vector<float> intensity(n);
    std::vector<int64_t> rawInt(n);
    // The two flags are conversion and scaling. Intensity goes from an integer field into floats,
    // so it needs conversion but no scaling; x asks for scaled values and is compared with raw *
    // 0.001 + 1500.
    std::vector<e57::SourceDestBuffer> bufs{
        {imf, "cartesianX", x.data(), n, true, true},
        {imf, "intensity", intensity.data(), n, true, false},
        {imf, "cartesianY", y.data(), n, true, true},
        {imf, "cartesianZ", z.data(), n, true, true},
    };
    auto reader = points.reader(bufs);
    EXPECT_EQ(reader.read(), n);
    // A read after the last record returns 0 instead of failing, which is what lets callers loop
    // until 0.
    EXPECT_EQ(reader.read(), 0u);
    reader.close();
    for (size_t i = 0; i < n; ++i) {
        ASSERT_DOUBLE_EQ(x[i], double(scan.xRaw[i]) * 0.001 + 1500) << i;
        ASSERT_FLOAT_EQ(intensity[i], float(scan.intensity[i])) << i;
        // The file holds y in single precision, so the expected value takes the same way through
        // float.
        ASSERT_DOUBLE_EQ(y[i], double(float(scan.y[i]))) << i;
        ASSERT_DOUBLE_EQ(z[i], scan.z[i]) << i;
    }

    // Unscaled: the raw integers.
    auto reader2 = points.reader({e57::SourceDestBuffer(imf, "cartesianX", rawInt.data(), n, false, false)});
    ASSERT_EQ(reader2.read(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(rawInt[i], scan.xRaw[i]);
}

// 301 records through buffers of 64 arrive as four full reads and one of 45. Packet ends and
// buffer ends fall at different records, so the reader must carry its position in each stream from
// one call to the next.
TEST_F(E57ImageFile, SmallBuffersDeliverTheRecordsInTurns)
{
    MixedScan scan(301);
    e57::ImageFile imf(save("mixed.e57", scan.file), "r");
    e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
    const size_t cap = 64;
    std::vector<double> x(cap);
    std::vector<uint16_t> intensity(cap, 0);
    // Only two of the four fields are requested, which leaves the y and z streams to be passed
    // over. One field is named by its absolute path and the other relative to the prototype; both
    // forms must find their field.
    auto reader = points.reader({e57::SourceDestBuffer(imf, "/data3D/0/points/prototype/cartesianX", x.data(), cap, true, true),
                                 e57::SourceDestBuffer(imf, "intensity", intensity.data(), cap)});
    size_t total = 0;
    // Each read overwrites the buffers from index 0, so `total` holds the number of records from
    // earlier rounds and turns i into an index into the scan.
    while (unsigned got = reader.read()) {
        for (size_t i = 0; i < got; ++i) {
            ASSERT_DOUBLE_EQ(x[i], double(scan.xRaw[total + i]) * 0.001 + 1500);
            ASSERT_EQ(intensity[i], scan.intensity[total + i]);
        }
        total += got;
        ASSERT_LE(got, cap);
    }
    EXPECT_EQ(total, 301u);
}

TEST_F(E57ImageFile, OpenRefusesBrokenFiles)
{
    MixedScan scan(10);
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        e57::ErrorCode expected;
    };
    // Header fields are little-endian: byte 8 starts the major version, 24 the XML offset, 32 the
    // XML length and 40 the page size, so b[41] = 8 makes 2048 out of 1024. Cases that call
    // resealPage expect the error of the damaged field itself; without a matching checksum the
    // page would be refused as ErrorBadChecksum first. The offsets 0x03FC to 0x03FF are 1020 to
    // 1023, the checksum bytes of page 0. The appended page keeps the size a multiple of 1024, so
    // just the length in the header disagrees.
    const std::vector<Case> cases = {
        {"not an e57 file", [](Bytes& b) { b.assign(1024, 'x'); }, e57::ErrorBadChecksum},
        {"bad signature", [](Bytes& b) { b[0] = 'B'; resealPage(b, 0); }, e57::ErrorBadFileSignature},
        {"damaged first page", [](Bytes& b) { b[100] ^= 0x40; }, e57::ErrorBadChecksum},
        {"damaged checksum", [](Bytes& b) { b[1023] ^= 0x01; }, e57::ErrorBadChecksum},
        {"damaged XML page", [](Bytes& b) { b[b.size() - 1030] ^= 0x01; }, e57::ErrorBadChecksum},
        {"unknown major version", [](Bytes& b) { b[8] = 2; resealPage(b, 0); }, e57::ErrorUnknownFileVersion},
        {"length not whole pages", [](Bytes& b) { b.resize(b.size() - 1); }, e57::ErrorBadFileLength},
        {"header length differs", [](Bytes& b) { b.resize(b.size() + 1024, 0); resealPage(b, b.size() / 1024 - 1); }, e57::ErrorBadFileLength},
        {"XML length past the end", [](Bytes& b) { b[32] = 0xFF; b[33] = 0xFF; b[34] = 0xFF; resealPage(b, 0); }, e57::ErrorBadFileLength},
        // The last four bytes of every page hold its checksum: an offset on any of them is refused.
        {"XML offset on a checksum's first byte", [](Bytes& b) { b[24] = 0xFC; b[25] = 0x03; b[26] = 0; b[27] = 0; resealPage(b, 0); }, e57::ErrorBadAPIArgument},
        {"XML offset on a checksum's second byte", [](Bytes& b) { b[24] = 0xFD; b[25] = 0x03; b[26] = 0; b[27] = 0; resealPage(b, 0); }, e57::ErrorBadAPIArgument},
        {"XML offset into a checksum", [](Bytes& b) { b[24] = 0xFE; b[25] = 0x03; b[26] = 0; b[27] = 0; resealPage(b, 0); }, e57::ErrorBadAPIArgument},
        {"XML offset on a checksum's last byte", [](Bytes& b) { b[24] = 0xFF; b[25] = 0x03; b[26] = 0; b[27] = 0; resealPage(b, 0); }, e57::ErrorBadAPIArgument},
        // An offset at the file's end is past every payload byte.
        {"XML offset at the file's end", [](Bytes& b) { const uint64_t n = b.size(); for (int k = 0; k < 8; ++k) b[24 + k] = uint8_t(n >> (8 * k)); resealPage(b, 0); }, e57::ErrorBadAPIArgument},
        {"page size not 1024", [](Bytes& b) { b[41] = 0x08; resealPage(b, 0); }, e57::ErrorBadFileLength},
        {"empty file", [](Bytes& b) { b.clear(); }, e57::ErrorBadFileLength},
    };
    for (const Case& c : cases) {
        // The damage works in place, so every case starts from a fresh copy of the intact file.
        Bytes b = scan.file;
        c.damage(b);
        EXPECT_EQ(openError(save("broken.e57", b)), c.expected) << c.name;
    }
    EXPECT_EQ(openError((m_dir / "missing.e57").string()), e57::ErrorOpenFailed);
    // On Linux a directory can be opened for reading and fails only at the first read. It must be
    // reported like a missing file all the same.
    EXPECT_EQ(openError(m_dir.string()), e57::ErrorOpenFailed);
}

TEST_F(E57ImageFile, XmlWithDoctypeOrEntitiesIsRefused)
{
    // The guid refers to entity a, which the first two cases declare and the external DTD case
    // does not.
    const std::string body = "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">"
                             "<guid type=\"String\">&a;</guid></e57Root>";
    // In the entity expansion case a is 10 characters, b 100 and c 1000, but the body uses only a.
    // The refusal therefore cannot depend on how large the expanded text gets. The cases from
    // "unknown type" on carry no DOCTYPE and are well-formed XML, so it is the E57 rules that must
    // refuse them.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE e57Root [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + body},
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE e57Root [<!ENTITY a SYSTEM \"file:///etc/passwd\">]>" + body},
        {"external DTD", "<?xml version=\"1.0\"?><!DOCTYPE e57Root SYSTEM \"http://127.0.0.1:9/x.dtd\">" + body},
        {"malformed", "<e57Root type=\"Structure\"><guid type=\"String\">x</e57Root>"},
        {"unknown type", "<e57Root type=\"Structure\"><guid type=\"Banana\"/></e57Root>"},
        {"root not a structure", "<e57Root type=\"Vector\"/>"},
        {"bad number", "<e57Root type=\"Structure\"><v type=\"Integer\">12a</v></e57Root>"},
        {"minimum above maximum", "<e57Root type=\"Structure\"><v type=\"Integer\" minimum=\"5\" maximum=\"4\"/></e57Root>"},
        {"duplicate child", "<e57Root type=\"Structure\"><v type=\"Integer\"/><v type=\"Integer\"/></e57Root>"},
        {"child of a terminal", "<e57Root type=\"Structure\"><v type=\"Integer\"><w type=\"Integer\"/></v></e57Root>"},
        {"too deep", [] {
             std::string s = "<e57Root type=\"Structure\">";
             // As many closing tags as opening ones, so the document is well formed and its depth
             // is the only thing to object to.
             for (int i = 0; i < 300; ++i) s += "<a type=\"Structure\">";
             for (int i = 0; i < 300; ++i) s += "</a>";
             return s + "</e57Root>";
         }()},
    };
    for (const auto& [name, xml] : cases) {
        FileBuilder fb;
        const e57::ErrorCode code = openError(save("xml.e57", fb.finish(xml)));
        // Either code will do: the test requires a refusal but does not fix whether the XML parser
        // or the check of the E57 structure gives it.
        EXPECT_TRUE(code == e57::ErrorXMLParser || code == e57::ErrorBadXMLFormat) << name << " gave " << code;
    }
}

// Large structures and repeated namespace declarations: every child is kept, a name that
// comes again after hundreds of others is refused, and the first declaration of a prefix wins.
TEST_F(E57ImageFile, ManyChildrenAndRedeclaredPrefixes)
{
    std::string children;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        children += "<c" + n + " type=\"Integer\">" + n + "</c" + n + ">";
    }
    // The prefix nor is declared again here with another URI, on an element deep in the tree,
    // while p1 is new. The lookups below expect the earlier URI for nor.
    const std::string extra = "<many type=\"Structure\" xmlns:nor=\"http://example.org/other\""
                              " xmlns:p1=\"http://example.org/p1\">" + children + "</many>";
    FileBuilder fb;
    const uint64_t cv = fb.addCompressedVector({});
    e57::ImageFile imf(save("many.e57", fb.finish(scanXml("<cartesianX type=\"Float\"/>", 0, cv, extra))), "r");
    e57::StructureNode many(imf.root().get("/data3D/0/many"));
    ASSERT_EQ(many.childCount(), 300);
    EXPECT_EQ(e57::IntegerNode(many.get("c299")).value(), 299);
    // Children keep the order of the file. Sorted by name, c150 would stand at index 58, after
    // c15, so this tells the two orders apart.
    EXPECT_EQ(e57::IntegerNode(many.get(int64_t(150))).elementName(), "c150");
    EXPECT_EQ(imf.extensionsCount(), 3u);  // the default namespace, nor and p1
    std::string uri;
    ASSERT_TRUE(imf.extensionsLookupPrefix("nor", uri));
    EXPECT_EQ(uri, "http://www.libe57.org/E57_NOR_surface_normals.txt");
    ASSERT_TRUE(imf.extensionsLookupPrefix("p1", uri));
    EXPECT_EQ(uri, "http://example.org/p1");
    imf.close();

    FileBuilder dup;
    const uint64_t cv2 = dup.addCompressedVector({});
    // The repeated c150 comes after c299, so the check has to look back over all earlier siblings
    // and not just the previous one.
    const std::string twice = "<many type=\"Structure\">" + children + "<c150 type=\"Integer\"/></many>";
    try {
        e57::ImageFile f(save("twice.e57", dup.finish(scanXml("<cartesianX type=\"Float\"/>", 0, cv2, twice))), "r");
        ADD_FAILURE() << "a repeated child name was accepted";
    } catch (const e57::E57Exception& e) {
        EXPECT_EQ(e.errorCode(), e57::ErrorBadXMLFormat);
        // ErrorBadXMLFormat also covers other faults in the XML, so the context must name the
        // element to show that the duplicate was the reason.
        EXPECT_NE(e.context().find("element c150 appears twice"), std::string::npos) << e.context();
    }
}

TEST_F(E57ImageFile, TreeNavigationAndDowncasts)
{
    const std::string extra =
        "<pose type=\"Structure\"><rotation type=\"Structure\"><w type=\"Float\">1</w><x type=\"Float\"/>"
        "<y type=\"Float\"/><z type=\"Float\"/></rotation></pose>"
        "<description type=\"String\"><![CDATA[caf\xC3\xA9 <&>]]></description>"
        "<nor:thing type=\"Integer\" minimum=\"-3\" maximum=\"9\">7</nor:thing>"
        "<scaled type=\"ScaledInteger\" minimum=\"0\" maximum=\"100\" scale=\"0.5\" offset=\"10\">4</scaled>"
        "<single type=\"Float\" precision=\"single\" minimum=\"-1\" maximum=\"1\">0.5</single>"
        "<picture type=\"Blob\" fileOffset=\"BLOB\" length=\"5\"/>";
    FileBuilder fb;
    const uint64_t blob = fb.addBlob({'h', 'e', 'l', 'l', 'o'});
    const uint64_t cv = fb.addCompressedVector({});
    std::string x = extra;
    // The blob's offset is known only after addBlob, so the XML carries a placeholder until then.
    // The search is case-sensitive and passes over type="Blob".
    x.replace(x.find("BLOB"), 4, std::to_string(blob));
    e57::ImageFile imf(save("tree.e57", fb.finish(scanXml("<cartesianX type=\"Float\"/>", 0, cv, x))), "r");
    e57::StructureNode root = imf.root();
    EXPECT_TRUE(root.isRoot());
    EXPECT_TRUE(root.isDefined("/data3D"));
    EXPECT_TRUE(root.isDefined("data3D/0/pose/rotation/w"));
    // There is a single scan, at index 0, so index 1 is undefined. isDefined answers false for
    // that, and for the empty path step in "data3D//0", where get would throw.
    EXPECT_FALSE(root.isDefined("/data3D/1"));
    EXPECT_FALSE(root.isDefined("/images2D/0"));
    EXPECT_FALSE(root.isDefined("data3D//0"));
    e57::StructureNode scan(root.get("/data3D/0"));
    // The child of a vector has its index as its name, which is also how it appears in a path.
    EXPECT_EQ(scan.elementName(), "0");
    EXPECT_EQ(scan.pathName(), "/data3D/0");
    EXPECT_TRUE(scan.isDefined("pose/rotation"));
    EXPECT_FALSE(scan.isDefined("pose/translation"));
    EXPECT_EQ(e57::FloatNode(scan.get("pose/rotation/w")).value(), 1.0);
    // An element without text has the value 0.
    EXPECT_EQ(e57::FloatNode(scan.get("pose/rotation/x")).value(), 0.0);
    EXPECT_EQ(e57::StringNode(scan.get("description")).value(), "caf\xC3\xA9 <&>");
    e57::IntegerNode thing(scan.get("nor:thing"));
    EXPECT_EQ(thing.elementName(), "nor:thing");
    EXPECT_EQ(thing.value(), 7);
    EXPECT_EQ(thing.minimum(), -3);
    EXPECT_EQ(thing.maximum(), 9);
    e57::ScaledIntegerNode scaled(scan.get("scaled"));
    EXPECT_EQ(scaled.rawValue(), 4);
    // 4 * 0.5 + 10 = 12.
    EXPECT_DOUBLE_EQ(scaled.scaledValue(), 12.0);
    EXPECT_DOUBLE_EQ(scaled.scale(), 0.5);
    EXPECT_DOUBLE_EQ(scaled.offset(), 10.0);
    e57::FloatNode single(scan.get("single"));
    EXPECT_EQ(single.precision(), e57::PrecisionSingle);
    EXPECT_EQ(single.maximum(), 1.0);
    // A Float without a maximum attribute gets the largest finite double as its limit.
    EXPECT_EQ(e57::FloatNode(scan.get("pose/rotation/x")).maximum(), 1.7976931348623157e308);

    e57::BlobNode pic(scan.get("picture"));
    ASSERT_EQ(pic.byteCount(), 5);
    uint8_t buf[5] = {};
    // The arguments are start and count: three bytes from offset 1 of "hello" are "ell".
    pic.read(buf, 1, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ell");
    // Offset 3 plus 3 bytes ends at 6, past the blob's 5 bytes. The whole read is refused, not
    // shortened.
    EXPECT_THROW(pic.read(buf, 3, 3), e57::E57Exception);

    e57::CompressedVectorNode points(scan.get("points"));
    EXPECT_EQ(points.childCount(), 0);
    EXPECT_EQ(e57::StructureNode(points.prototype()).childCount(), 1);
    EXPECT_EQ(points.codecs().childCount(), 0);
    double d = 0;
    EXPECT_EQ(points.reader({e57::SourceDestBuffer(imf, "cartesianX", &d, 1)}).read(), 0u);

    // Runs one call and returns its error code, so that several failures can be checked in a row
    // without ending the test.
    auto code = [](auto&& f) {
        try {
            f();
        } catch (const e57::E57Exception& e) {
            return e.errorCode();
        }
        return e57::Success;
    };
    EXPECT_EQ(code([&] { e57::FloatNode n(scan.get("description")); }), e57::ErrorBadNodeDowncast);
    EXPECT_EQ(code([&] { scan.get("nothing"); }), e57::ErrorPathUndefined);
    EXPECT_EQ(code([&] { scan.get(int64_t(99)); }), e57::ErrorChildIndexOutOfBounds);
    EXPECT_EQ(code([&] { e57::VectorNode(root.get("data3D")).get(int64_t(-1)); }), e57::ErrorChildIndexOutOfBounds);

    std::string uri;
    EXPECT_TRUE(imf.extensionsLookupPrefix("nor", uri));
    EXPECT_EQ(uri, "http://www.libe57.org/E57_NOR_surface_normals.txt");
    EXPECT_FALSE(imf.extensionsLookupPrefix("las", uri));

    imf.close();
    EXPECT_FALSE(imf.isOpen());
    // Blob bytes come from the file on each read, so a node taken before close can no longer
    // deliver them.
    EXPECT_EQ(code([&] { pic.read(buf, 0, 1); }), e57::ErrorImageFileNotOpen);
    EXPECT_EQ(e57::StringNode(scan.get("description")).value(), "caf\xC3\xA9 <&>");  // the tree stays
}

TEST_F(E57ImageFile, IntegerWidthsFromZeroToSixtyFour)
{
    // Fields of width 64 (full range), 63, 1 and 0 in one record stream, read into int64.
    const std::vector<int64_t> full{e57::kInt64Min, -1, 0, e57::kInt64Max};
    std::vector<uint64_t> fullRaw;
    // The subtraction is done in unsigned arithmetic because INT64_MAX - INT64_MIN overflows
    // int64. The four values become 0, 2^63 - 1, 2^63 and 2^64 - 1.
    for (int64_t v : full) fullRaw.push_back(uint64_t(v) - uint64_t(e57::kInt64Min));
    const std::vector<uint64_t> w63{0, 1, (1ull << 62), (1ull << 63) - 1};
    const std::vector<uint64_t> w1{1, 0, 1, 1};
    FileBuilder fb;
    // Four records take 32 bytes at 64 bits, 252 bits in 32 bytes at 63 bits, and 4 bits in one
    // byte at 1 bit. The field of width 0 still has its place in the packet, as an empty stream.
    const uint64_t cv = fb.addCompressedVector(
        {dataPacket({packBits(fullRaw, 64), packBits(w63, 63), packBits(w1, 1), Bytes{}})});
    // The width follows from the limits: no limits mean the full int64 range and 64 bits, 0 to
    // INT64_MAX needs 63, -1 to 0 needs one, and equal limits need none.
    const std::string proto =
        "<a type=\"Integer\"/>"
        "<b type=\"Integer\" minimum=\"0\" maximum=\"9223372036854775807\"/>"
        "<c type=\"Integer\" minimum=\"-1\" maximum=\"0\"/>"
        "<d type=\"ScaledInteger\" minimum=\"7\" maximum=\"7\" scale=\"0.5\"/>";
    e57::ImageFile imf(save("widths.e57", fb.finish(scanXml(proto, 4, cv))), "r");
    e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
    std::vector<int64_t> a(4), b(4), c(4);
    std::vector<double> d(4);
    auto r = points.reader({{imf, "a", a.data(), 4}, {imf, "b", b.data(), 4}, {imf, "c", c.data(), 4},
                            {imf, "d", d.data(), 4, false, true}});
    ASSERT_EQ(r.read(), 4u);
    EXPECT_EQ(a, full);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(uint64_t(b[i]), w63[i]);
        // The stored bit is added to the minimum of -1, so 1 reads as 0 and 0 as -1.
        EXPECT_EQ(c[i], int64_t(w1[i]) - 1);
        // No bits are stored, so every record is the minimum 7, scaled by 0.5.
        EXPECT_EQ(d[i], 3.5);
    }
}

TEST_F(E57ImageFile, ReaderRefusesWhatCannotBeRead)
{
    FileBuilder fb;
    const Bytes i8 = packBits({1, 2, 3}, 8);
    // One stream for each terminal field in prototype order; the field inside the group counts
    // like the others and comes last. The limits -1000 and -745 span 256 values, so 8 bits suffice
    // and the raw 1, 2, 3 mean -999, -998, -997.
    const uint64_t cv = fb.addCompressedVector({dataPacket({i8, floatBytes({1e300, 2, 3}, false), Bytes{}, i8})});
    const std::string proto =
        "<intensity type=\"Integer\" minimum=\"-1000\" maximum=\"-745\"/>"
        "<big type=\"Float\"/>"
        "<label type=\"String\"/>"
        "<group type=\"Structure\"><inner type=\"Integer\" minimum=\"0\" maximum=\"255\"/></group>";
    e57::ImageFile imf(save("refuse.e57", fb.finish(scanXml(proto, 3, cv))), "r");
    e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
    std::vector<uint8_t> u8(3);
    std::vector<float> f(3);
    std::vector<double> d(3), d2(3);
    std::vector<int32_t> i32(3);
    // Creating the reader and reading are both inside the try, so a refusal counts at either step.
    // The data lands in the vectors above, which the checks after a successful call look at.
    auto code = [&](std::vector<e57::SourceDestBuffer> bufs) {
        try {
            auto r = points.reader(bufs);
            r.read();
        } catch (const e57::E57Exception& e) {
            return e.errorCode();
        }
        return e57::Success;
    };
    EXPECT_EQ(code({{imf, "intensity", u8.data(), 3}}), e57::ErrorValueNotRepresentable);
    EXPECT_EQ(code({{imf, "intensity", i32.data(), 3}}), e57::Success);
    EXPECT_EQ(i32[2], -997);
    // Integer to floating point needs the conversion flag, even where each value would fit.
    EXPECT_EQ(code({{imf, "intensity", f.data(), 3, false}}), e57::ErrorConversionRequired);
    EXPECT_EQ(code({{imf, "big", i32.data(), 3}}), e57::ErrorConversionRequired);
    // Double to float works without the flag, but 1e300 is beyond the range of float, so it is the
    // value that is refused and not the types.
    EXPECT_EQ(code({{imf, "big", f.data(), 3}}), e57::ErrorValueNotRepresentable);
    EXPECT_EQ(code({{imf, "big", d.data(), 3}}), e57::Success);
    EXPECT_EQ(d[0], 1e300);
    EXPECT_EQ(code({{imf, "label", d.data(), 3}}), e57::ErrorBadPrototype);
    EXPECT_EQ(code({{imf, "group", d.data(), 3}}), e57::ErrorBadPrototype);
    EXPECT_EQ(code({{imf, "group/inner", u8.data(), 3}}), e57::Success);
    EXPECT_EQ(u8[1], 2);
    EXPECT_EQ(code({{imf, "nothing", d.data(), 3}}), e57::ErrorPathUndefined);
    EXPECT_EQ(code({{imf, "big", d.data(), 3}, {imf, "big", d2.data(), 3}}), e57::ErrorBufferDuplicatePathName);
    // All buffers of one reader must have the same capacity, because one read fills them with the
    // same number of records; here they are 3 and 2.
    EXPECT_EQ(code({{imf, "big", d.data(), 3}, {imf, "intensity", d2.data(), 2, true}}), e57::ErrorBufferSizeMismatch);
    EXPECT_EQ(code({}), e57::ErrorBadAPIArgument);
    // A buffer of capacity 0 delivers nothing.
    auto empty = points.reader({e57::SourceDestBuffer(imf, "big", static_cast<double*>(nullptr), 0)});
    EXPECT_EQ(empty.read(), 0u);
}

TEST_F(E57ImageFile, FloatsRoundedIntoInt64BuffersStopBelow2To63)
{
    // INT64_MAX is 2^63 as a double, so a limit check against it lets 2^63 through, and the
    // conversion of 2^63 to int64 overflows.
    const double below = 9223372036854774784.0;  // the largest double under 2^63
    struct Case
    {
        double value;
        e57::ErrorCode expected;
    };
    // Doubles are 1024 apart just below 2^63 and 2048 apart just beyond it, so these are the
    // nearest neighbours on both sides of each limit. The range is not symmetric: -2^63 fits into
    // int64 and 2^63 does not.
    const Case cases[] = {{below, e57::Success},
                          {-9223372036854775808.0, e57::Success},
                          {9223372036854775808.0, e57::ErrorValueNotRepresentable},
                          {-9223372036854777856.0, e57::ErrorValueNotRepresentable}};
    for (const Case& c : cases) {
        FileBuilder fb;
        const uint64_t cv = fb.addCompressedVector({dataPacket({floatBytes({c.value}, false)})});
        e57::ImageFile imf(save("int64.e57", fb.finish(scanXml("<x type=\"Float\"/>", 1, cv))), "r");
        e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
        std::vector<int64_t> v(1);
        e57::ErrorCode code = e57::Success;
        try {
            auto r = points.reader({{imf, "x", v.data(), 1, true}});
            r.read();
        } catch (const e57::E57Exception& e) {
            code = e.errorCode();
        }
        EXPECT_EQ(code, c.expected) << c.value;
        // The accepted values are integers that a double holds exactly, so converting back must
        // give the same number.
        if (code == e57::Success) EXPECT_EQ(double(v[0]), c.value);
    }
}

TEST_F(E57ImageFile, RecordCountsAndPacketsThatDoNotFitAreErrors)
{
    // Each build writes to the same name, so a path is good only until the next build. The checks
    // below read each file straight away.
    auto build = [&](uint64_t records, const std::vector<Bytes>& packets, const std::string& proto) {
        FileBuilder fb;
        const uint64_t cv = fb.addCompressedVector(packets);
        return save("count.e57", fb.finish(scanXml(proto, records, cv)));
    };
    auto readError = [&](const std::string& path, size_t n) {
        try {
            e57::ImageFile imf(path, "r");
            e57::CompressedVectorNode points(imf.root().get("/data3D/0/points"));
            // ErrorInternal stands for a wrong count; no check below expects it. The files that
            // claim 2^40 records are checked with n = 3, so they pass only if the refusal comes
            // before this comparison, and the test itself never allocates for the huge count.
            if (points.childCount() != int64_t(n)) return e57::ErrorInternal;
            std::vector<double> d(n ? n : 1);
            auto r = points.reader({e57::SourceDestBuffer(imf, "cartesianX", d.data(), d.size(), true, true)});
            r.read();
        } catch (const e57::E57Exception& e) {
            return e.errorCode();
        }
        return e57::Success;
    };
    const std::string f64 = "<cartesianX type=\"Float\"/>";
    const Bytes three = floatBytes({1, 2, 3}, false);
    // A huge count is refused before anyone allocates for it.
    EXPECT_EQ(readError(build(uint64_t(1) << 40, {dataPacket({three})}, f64), 3), e57::ErrorBadCVHeader);
    // Even a zero-width field needs a bit per record.
    EXPECT_EQ(readError(build(uint64_t(1) << 40, {dataPacket({Bytes{}})}, "<cartesianX type=\"Integer\" minimum=\"2\" maximum=\"2\"/>"), 3),
              e57::ErrorBadCVHeader);
    // A count larger than the section can hold is refused up front; one the section could
    // hold but its packets do not satisfy fails when the data runs out.
    EXPECT_EQ(readError(build(5, {dataPacket({three})}, f64), 5), e57::ErrorBadCVHeader);
    // Five doubles need 40 bytes and the data packet has 24. The empty packet makes the section
    // long enough to pass the check of the count without adding any data.
    EXPECT_EQ(readError(build(5, {dataPacket({three}), emptyPacket(64)}, f64), 5), e57::ErrorBadCVPacket);
    // Wrong number of bytestreams.
    EXPECT_EQ(readError(build(3, {dataPacket({three, three})}, f64), 3), e57::ErrorBadCVPacket);
    // Unknown packet type.
    Bytes odd = dataPacket({three});
    // The first byte of a packet is its type; a data packet has 1 there.
    odd[0] = 7;
    EXPECT_EQ(readError(build(3, {odd}, f64), 3), e57::ErrorBadCVPacket);
    // Buffer lengths larger than the packet.
    Bytes overrun = dataPacket({three});
    // Byte 6 is the low byte of the first stream's 16-bit length. It changes from 24 to 255, far
    // more than the packet holds.
    overrun[6] = 0xFF;
    EXPECT_EQ(readError(build(3, {overrun}, f64), 3), e57::ErrorBadCVPacket);
    // A zero-width field delivers its minimum.
    EXPECT_EQ(readError(build(3, {dataPacket({Bytes{}})}, "<cartesianX type=\"Integer\" minimum=\"2\" maximum=\"2\"/>"), 3),
              e57::Success);
}

TEST_F(E57ImageFile, NonAsciiFileNames)
{
    // The names are spelled as UTF-8 bytes so that they do not depend on the encoding of this
    // source file. The first mixes ASCII and umlauts, the second has a stem with no ASCII at all.
    for (const char* name : {"test filename \xC3\xA4\xC3\xB6\xC3\xBC.e57", "\xE6\xB5\x8B\xE8\xAF\x95\xE7\x82\xB9\xE4\xBA\x91.e57"}) {
        // u8path reads the bytes as UTF-8 on every platform, whereas a plain path constructor
        // would use the native narrow encoding.
        const fs::path target = m_dir / fs::u8path(name);
        fs::copy_file(fs::path(XOL_TESTDATA_DIR) / "e57" / "empty.e57", target, fs::copy_options::overwrite_existing);
        e57::ImageFile imf(target.string(), "r");
        EXPECT_EQ(e57::VectorNode(imf.root().get("/data3D")).childCount(), 0) << name;
        EXPECT_EQ(e57::StringNode(imf.root().get("guid")).value(), "Empty File GUID");
    }
}

TEST_F(E57ImageFile, ExceptionReport)
{
    try {
        e57::ImageFile f((m_dir / "missing.e57").string(), "r");
        FAIL();
    } catch (const e57::E57Exception& e) {
        std::ostringstream os;
        e.report("caller.cpp", 12, "Caller::open", os);
        const std::string text = os.str();
        // rfind with position 0 can match only at the start, so this checks that the report begins
        // with the text.
        EXPECT_EQ(text.rfind("**** Got an e57 exception: " + e57::Utilities::errorCodeToString(e57::ErrorOpenFailed), 0), 0u);
        EXPECT_NE(text.find("Caller::open"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing.e57"), std::string::npos);
        EXPECT_GT(e.sourceLineNumber(), 0);
    }
    // The start values differ from the expected 1 and 0, so a call that leaves either of them
    // untouched is noticed.
    int major = 0, minor = -1;
    std::string id;
    e57::Utilities::getVersions(major, minor, id);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_FALSE(id.empty());
}

}  // namespace
