// The write side of the library: files made with it are read back with the library's reader
// and decoded independently from their bytes (E57RawCheck.h).

#include "e57/E57Format.h"
#include "E57RawCheck.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace e57;
using namespace e57test;
namespace fs = std::filesystem;

// Gives each test a folder named after it, so tests can reuse simple file names and can check the
// complete folder content for leftovers.
class E57Write : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) /
                ("e57w-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Also cleared before the test, because a run that was aborted never got to TearDown and
        // its files would upset the checks on folder content.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // Names of everything in the test folder (hidden files included).
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        // The iteration order of a directory is unspecified; sorting makes the result comparable
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Turns the outcome of a call into a value that can be compared. A call that unexpectedly
    // succeeds yields Success and so fails the comparison with an error code. Exceptions of other
    // types pass through to gtest.
    template <typename F>
    static ErrorCode errorOf(F&& f)
    {
        try {
            f();
        } catch (const E57Exception& e) {
            return e.errorCode();
        }
        return Success;
    }

    fs::path m_dir;
};

// ---- fields of every kind and width --------------------------------------------------------

struct IntField
{
    const char* name;
    // Both ends are inclusive. The stored width follows from maximum - minimum, not from the size
    // of the values: -1000 to 1000 spans 2000 and takes 11 bits, 42 to 42 spans 0 and takes none.
    int64_t minimum, maximum;
};

// Bit widths 0, 1, 3, 7, 8, 11, 16, 19, 31, 32, 33, 63 and 64.
const IntField kIntFields[] = {
    {"w0", 42, 42},
    {"w1", 0, 1},
    {"w3", -3, 4},
    {"w7", -64, 63},
    {"w8", 0, 255},
    {"w11", -1000, 1000},
    {"w16", 0, 65535},
    {"w19", -262144, 262143},
    {"w31", -1073741824, 1073741823},
    {"w32", 0, 4294967295LL},
    {"w33", -4294967296LL, 4294967295LL},
    {"w63", -(int64_t(1) << 62), (int64_t(1) << 62) - 1},
    {"w64", kInt64Min, kInt64Max},
};

int64_t intValue(const IntField& f, size_t i)
{
    // Both ends of the range, then a spread of values inside it.
    if (i == 0) return f.minimum;
    if (i == 1) return f.maximum;
    // Computed unsigned because the signed difference would overflow for the widest field; here
    // kInt64Max - kInt64Min comes out as UINT64_MAX.
    const uint64_t span = uint64_t(f.maximum) - uint64_t(f.minimum);
    const uint64_t step = uint64_t(i) * 0x9E3779B97F4A7C15ull;
    // For the full 64-bit range span + 1 would wrap to 0 and the modulo would divide by zero, so
    // step is used as it is. Otherwise the result stays in bounds: for w3 and i = 2, step % 8 is
    // 2, giving -3 + 2 = -1.
    return int64_t(uint64_t(f.minimum) + (span == UINT64_MAX ? step : step % (span + 1)));
}

TEST_F(E57Write, EveryFieldKindAndWidthRoundTripsOverManyPackets)
{
    const size_t n = 60000;  // tens of packets, values straddle packet boundaries
    const std::string file = path("fields.e57");
    std::vector<std::vector<int64_t>> ints(std::size(kIntFields), std::vector<int64_t>(n));
    std::vector<double> scaledIn(n), singles(n), doubles(n);
    std::vector<int64_t> scaledRaw(n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t f = 0; f < std::size(kIntFields); ++f) ints[f][i] = intValue(kIntFields[f], i);
        // Stays inside the bounds of the "scaled" field. With 60000 records the raw values run
        // from -100000 to -40001, and the scaled ones from 1400.0 to 1459.999.
        scaledRaw[i] = int64_t(i % 200001) - 100000;
        scaledIn[i] = double(scaledRaw[i]) * 0.001 + 1500.0;  // millimetres around 1500 m
        // Rounded to float first, so the double holds a value that single precision can store
        // exactly. Without this the exact comparison after reading back would fail.
        singles[i] = double(float(std::sin(double(i)) * 1000.0));
        // Runs from exp(-350) to exp(349) with alternating sign, which covers a wide span of
        // exponents while staying clear of overflow and subnormals.
        doubles[i] = std::exp(double(i % 700) - 350.0) * (i % 2 ? -1 : 1);
    }
    {
        ImageFile imf(file, "w");
        StructureNode root = imf.root();
        StructureNode proto(imf);
        // The minimum doubles as the node's value because a value has to lie within its bounds; a
        // plain 0 would be refused for w0, whose range is 42 to 42.
        for (const IntField& f : kIntFields) proto.set(f.name, IntegerNode(imf, f.minimum, f.minimum, f.maximum));
        proto.set("scaled", ScaledIntegerNode(imf, 0, -100000, 100000, 0.001, 1500.0));
        proto.set("single", FloatNode(imf, 0.0, PrecisionSingle));
        proto.set("double", FloatNode(imf, 0.0, PrecisionDouble));
        CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
        root.set("points", cv);

        std::vector<SourceDestBuffer> bufs;
        for (size_t f = 0; f < std::size(kIntFields); ++f) bufs.emplace_back(imf, kIntFields[f].name, ints[f].data(), n);
        // Scaling is switched on, so the writer turns the doubles back into raw integers: (1400.0
        // - 1500.0) / 0.001 = -100000. The result is compared with scaledRaw further down.
        bufs.emplace_back(imf, "scaled", scaledIn.data(), n, false, true);
        bufs.emplace_back(imf, "single", singles.data(), n);
        bufs.emplace_back(imf, "double", doubles.data(), n);
        CompressedVectorWriter w = cv.writer(bufs);
        w.write(n);
        // The writer has to be closed before the file: ImageFile::close is refused while a writer
        // is open, as WriterErrors checks.
        w.close();
        imf.close();
    }

    // Our reader.
    ImageFile imf(file, "r");
    CompressedVectorNode cv(imf.root().get("points"));
    ASSERT_EQ(cv.childCount(), int64_t(n));
    // Filled with -7 rather than 0, so that an element the reader never touches doesn't pass by
    // chance where 0 is expected.
    std::vector<std::vector<int64_t>> intsBack(std::size(kIntFields), std::vector<int64_t>(n, -7));
    std::vector<int64_t> scaledBack(n);
    std::vector<double> scaledValueBack(n), singlesBack(n), doublesBack(n);
    std::vector<SourceDestBuffer> bufs;
    for (size_t f = 0; f < std::size(kIntFields); ++f) bufs.emplace_back(imf, kIntFields[f].name, intsBack[f].data(), n);
    // No scaling is requested here, so the buffer receives the raw integers and can be compared
    // exactly.
    bufs.emplace_back(imf, "scaled", scaledBack.data(), n);
    bufs.emplace_back(imf, "single", singlesBack.data(), n);
    bufs.emplace_back(imf, "double", doublesBack.data(), n);
    CompressedVectorReader r = cv.reader(bufs);
    ASSERT_EQ(r.read(), n);
    for (size_t f = 0; f < std::size(kIntFields); ++f) EXPECT_EQ(intsBack[f], ints[f]) << kIntFields[f].name;
    EXPECT_EQ(scaledBack, scaledRaw);
    EXPECT_EQ(singlesBack, singles);
    EXPECT_EQ(doublesBack, doubles);
    // A second reader over the same vector, this time with scaling. The values are compared with a
    // tolerance because they pass through floating-point arithmetic.
    std::vector<SourceDestBuffer> scaledOnly{{imf, "scaled", scaledValueBack.data(), n, true, true}};
    CompressedVectorReader rs = cv.reader(scaledOnly);
    ASSERT_EQ(rs.read(), n);
    for (size_t i = 0; i < n; i += 997) EXPECT_NEAR(scaledValueBack[i], scaledIn[i], 1e-9);

    // Independent decoding of the same file.
    const RawE57 raw = readRaw(file);
    ASSERT_EQ(raw.error, "");
    EXPECT_EQ(raw.major, 1u);
    EXPECT_EQ(raw.minor, 0u);
    const RawSection sec = readSection(raw, std::stoull(xmlAttribute(raw.xml, "points", "fileOffset")));
    ASSERT_EQ(sec.error, "");
    // The integer fields take 288 bits a record, the scaled one 18, and the floats 32 and 64: 402
    // bits, or about 3 MB for 60000 records. At up to 65536 bytes a packet that needs more than 45
    // packets, well above this limit.
    EXPECT_GT(sec.dataPackets, 20u);
    EXPECT_LE(sec.largestPacket, 65536u);
    // The streams follow the order of the prototype: the integer fields first, then scaled, single
    // and double.
    ASSERT_EQ(sec.streams.size(), std::size(kIntFields) + 3);
    for (size_t f = 0; f < std::size(kIntFields); ++f) {
        const uint64_t span = uint64_t(kIntFields[f].maximum) - uint64_t(kIntFields[f].minimum);
        // Counts the bits needed for the span. For w11 the span is 2000 with 53 leading zeros,
        // giving 11 bits and a stream of 60000 * 11 / 8 = 82500 bytes. A span of 0 is handled
        // apart because __builtin_clzll is undefined for 0.
        const unsigned width = span == 0 ? 0 : 64 - unsigned(__builtin_clzll(span));
        EXPECT_EQ(sec.streams[f].size(), (n * width + 7) / 8) << kIntFields[f].name;
        const auto v = unpackStream(sec.streams[f], width, n);
        ASSERT_EQ(v.size(), n);
        // Each stored number is the distance from the minimum, so the minimum is added back,
        // unsigned so that w64 can wrap. The assertion is fatal to stop at the first wrong record
        // instead of reporting thousands.
        for (size_t i = 0; i < n; i += 101)
            ASSERT_EQ(int64_t(uint64_t(kIntFields[f].minimum) + v[i]), ints[f][i]) << kIntFields[f].name << " " << i;
    }
    // One past the scaled field, which directly follows the integer fields.
    const auto& singleStream = sec.streams[std::size(kIntFields) + 1];
    ASSERT_EQ(singleStream.size(), 4 * n);
    for (size_t i = 0; i < n; i += 131) {
        float v;
        // Copied instead of cast, because the stream is a plain byte array with no promise of
        // float alignment.
        std::memcpy(&v, singleStream.data() + 4 * i, 4);
        ASSERT_EQ(double(v), singles[i]);
    }
}

TEST_F(E57Write, ManySmallWritesMakeFullPacketsAndTheSameRecords)
{
    const std::string file = path("small.e57");
    const size_t total = 30000, chunk = 7;
    std::vector<uint32_t> values(total);
    // The modulo keeps the values between 0 and 1000002, exactly the bounds given to the field
    // below.
    for (size_t i = 0; i < total; ++i) values[i] = uint32_t(i * 2654435761u % 1000003u);
    {
        ImageFile imf(file, "w");
        StructureNode proto(imf);
        proto.set("v", IntegerNode(imf, 0, 0, 1000002));
        CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
        imf.root().set("cv", cv);
        std::vector<uint32_t> buf(chunk);
        // The writer gets the address of buf once, and the loop refills the same memory before
        // each write. Resizing buf while the writer is in use would break that link.
        std::vector<SourceDestBuffer> b{{imf, "v", buf.data(), chunk}};
        CompressedVectorWriter w = cv.writer(b);
        for (size_t at = 0; at < total; at += chunk) {
            // 30000 isn't a multiple of 7: after 4285 full chunks the last write passes just 5
            // records, fewer than the buffer holds.
            const size_t k = std::min(chunk, total - at);
            std::copy(values.begin() + long(at), values.begin() + long(at + k), buf.begin());
            w.write(k);
        }
        w.close();
        imf.close();
    }
    const RawE57 raw = readRaw(file);
    ASSERT_EQ(raw.error, "");
    const RawSection sec = readSection(raw, std::stoull(xmlAttribute(raw.xml, "cv", "fileOffset")));
    ASSERT_EQ(sec.error, "");
    // Fails if each write call produced its own packet, which would give 4286 of them.
    EXPECT_LE(sec.dataPackets, 2u);  // 20 bits x 30000 records = 75 kB: two packets

    ImageFile imf(file, "r");
    CompressedVectorNode cv(imf.root().get("cv"));
    std::vector<uint32_t> back(total);
    std::vector<SourceDestBuffer> b{{imf, "v", back.data(), total}};
    ASSERT_EQ(cv.reader(b).read(), total);
    EXPECT_EQ(back, values);
}

// ---- pages, header, XML --------------------------------------------------------------------

TEST_F(E57Write, HeaderPagesAndXmlOfAFileWithSeveralSectionsAreValid)
{
    const std::string file = path("layout.e57");
    std::vector<uint8_t> blob(250000);
    // i * 7 alone repeats every 256 bytes. The i / 1000 term shifts the pattern, so data stored
    // one 1024-byte page too early or too late no longer matches.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7 + i / 1000);
    const size_t n = 150000;  // a section larger than the writer's in-memory window
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = double(i) * 0.5;
    {
        ImageFile imf(file, "w");
        imf.extensionsAdd("", kE57StandardUri);  // the default namespace again: accepted
        imf.extensionsAdd("nor", "http://www.libe57.org/E57_NOR_surface_normals.txt");
        StructureNode root = imf.root();
        root.set("formatName", StringNode(imf, "ASTM E57 3D Imaging Data File"));
        // The sequence "]]>" would end a CDATA section, so it tests that the writer splits it. The
        // markup characters and the multi-byte UTF-8 text must also come back unchanged.
        root.set("text", StringNode(imf, "a]]>b <&> \xC3\xA4\xE6\xB5\x8B"));
        root.set("empty", StringNode(imf, ""));
        // Needs the "nor" prefix registered above; with an undeclared prefix the name is refused
        // with ErrorBadPathName.
        root.set("nor:normalX", FloatNode(imf, -0.25, PrecisionSingle, -1.0, 1.0));
        VectorNode images(imf, true);
        root.set("images2D", images);
        StructureNode image(imf);
        images.append(image);
        // The blob has to be created before the vector's writer is opened, since a new blob is
        // refused while a writer is active.
        BlobNode jpeg(imf, int64_t(blob.size()));
        image.set("jpegImage", jpeg);
        jpeg.write(blob.data() + 1000, 1000, blob.size() - 1000);  // out of order, in two parts
        jpeg.write(blob.data(), 0, 1000);

        StructureNode proto(imf);
        proto.set("x", FloatNode(imf, 0.0));
        CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
        root.set("points", cv);
        std::vector<SourceDestBuffer> b{{imf, "x", x.data(), n}};
        CompressedVectorWriter w = cv.writer(b);
        w.write(n);
        w.close();
        imf.close();
    }
    const RawE57 raw = readRaw(file);
    ASSERT_EQ(raw.error, "");
    EXPECT_EQ(raw.badPages, 0u);
    // The blob has 250000 bytes and the points 150000 * 8 = 1200000. With 1020 bytes of content in
    // each 1024-byte page that fills about 1421 pages.
    EXPECT_GT(raw.pages, 1400u);
    // Searching backwards from position 0 can match just at the very start, so this checks that
    // the declaration is the first thing in the XML.
    EXPECT_EQ(raw.xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(raw.xml.find("xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\""), std::string::npos);
    EXPECT_NE(raw.xml.find("xmlns:nor=\"http://www.libe57.org/E57_NOR_surface_normals.txt\""), std::string::npos);
    EXPECT_NE(raw.xml.find("<nor:normalX type=\"Float\" precision=\"single\" minimum=\"-1\" maximum=\"1\">-0.25</nor:normalX>"),
              std::string::npos);
    EXPECT_NE(raw.xml.find("<empty type=\"String\"><![CDATA[]]></empty>"), std::string::npos);
    EXPECT_NE(raw.xml.find("allowHeterogeneousChildren=\"1\""), std::string::npos);

    ImageFile imf(file, "r");
    StructureNode root = imf.root();
    EXPECT_EQ(StringNode(root.get("text")).value(), "a]]>b <&> \xC3\xA4\xE6\xB5\x8B");
    EXPECT_EQ(StringNode(root.get("empty")).value(), "");
    FloatNode nx(root.get("nor:normalX"));
    EXPECT_EQ(nx.value(), -0.25);
    EXPECT_EQ(nx.precision(), PrecisionSingle);
    EXPECT_EQ(nx.minimum(), -1.0);
    std::string uri;
    ASSERT_TRUE(imf.extensionsLookupPrefix("nor", uri));
    EXPECT_EQ(uri, "http://www.libe57.org/E57_NOR_surface_normals.txt");
    // An absolute path from the root; the children of a vector are addressed by their index, here
    // the first image.
    BlobNode jpeg(root.get("/images2D/0/jpegImage"));
    ASSERT_EQ(jpeg.byteCount(), int64_t(blob.size()));
    std::vector<uint8_t> back(blob.size());
    jpeg.read(back.data(), 0, back.size());
    EXPECT_EQ(back, blob);
    CompressedVectorNode cv(root.get("points"));
    std::vector<double> xb(n);
    std::vector<SourceDestBuffer> b{{imf, "x", xb.data(), n}};
    ASSERT_EQ(cv.reader(b).read(), n);
    EXPECT_EQ(xb, x);
}

TEST_F(E57Write, NodeValuesAndBoundsRoundTrip)
{
    const std::string file = path("values.e57");
    {
        ImageFile imf(file, "w");
        StructureNode root = imf.root();
        root.set("i", IntegerNode(imf, -5, -10, 10));
        // Created without bounds, so the node takes the whole int64 range, which the checks below
        // confirm. The value sits on the upper limit itself.
        root.set("iDefault", IntegerNode(imf, kInt64Max));
        root.set("s", ScaledIntegerNode(imf, 12345, 0, 99999, 0.0001, -2.5));
        root.set("d", FloatNode(imf, 0.1));
        // The smallest subnormal double. It survives the trip through XML text just when enough
        // digits are written and the parser doesn't round it to 0.
        root.set("dTiny", FloatNode(imf, 4.9e-324, PrecisionDouble, 0.0, 1.0));
        // Equal to FLT_MAX, the default upper bound for single precision, so the text form must
        // not round upwards past the bound.
        root.set("f", FloatNode(imf, 3.4028234663852886e38, PrecisionSingle));
        VectorNode homogeneous(imf);
        root.set("list", homogeneous);
        homogeneous.append(IntegerNode(imf, 1));
        homogeneous.append(IntegerNode(imf, 2));
        imf.close();
    }
    ImageFile imf(file, "r");
    StructureNode root = imf.root();
    // Children keep the order in which they were set.
    const char* order[] = {"i", "iDefault", "s", "d", "dTiny", "f", "list"};
    ASSERT_EQ(root.childCount(), int64_t(std::size(order)));
    for (size_t k = 0; k < std::size(order); ++k) EXPECT_EQ(root.get(int64_t(k)).elementName(), order[k]);
    IntegerNode i(root.get("i"));
    EXPECT_EQ(i.value(), -5);
    EXPECT_EQ(i.minimum(), -10);
    EXPECT_EQ(i.maximum(), 10);
    EXPECT_EQ(IntegerNode(root.get("iDefault")).value(), kInt64Max);
    EXPECT_EQ(IntegerNode(root.get("iDefault")).minimum(), kInt64Min);
    ScaledIntegerNode s(root.get("s"));
    EXPECT_EQ(s.rawValue(), 12345);
    EXPECT_EQ(s.scale(), 0.0001);
    EXPECT_EQ(s.offset(), -2.5);
    EXPECT_EQ(FloatNode(root.get("d")).value(), 0.1);
    EXPECT_EQ(FloatNode(root.get("d")).maximum(), DBL_MAX);
    EXPECT_EQ(FloatNode(root.get("dTiny")).value(), 4.9e-324);
    EXPECT_EQ(FloatNode(root.get("f")).value(), 3.4028234663852886e38);
    EXPECT_EQ(FloatNode(root.get("f")).maximum(), double(FLT_MAX));
    VectorNode list(root.get("list"));
    EXPECT_FALSE(list.allowHeteroChildren());
    ASSERT_EQ(list.childCount(), 2);
    EXPECT_EQ(IntegerNode(list.get(1)).value(), 2);
}

// ---- errors --------------------------------------------------------------------------------

TEST_F(E57Write, TreeAndArgumentErrors)
{
    ImageFile imf(path("errors.e57"), "w");
    // A second file open at the same time supplies the node for the "node of another file" case.
    ImageFile other(path("other.e57"), "w");
    StructureNode root = imf.root();
    StructureNode child(imf);
    root.set("a", child);
    VectorNode homogeneous(imf);
    root.set("h", homogeneous);
    // Gives the vector a first child of integer type, without which a float added later would have
    // nothing to conflict with.
    homogeneous.append(IntegerNode(imf));
    struct Case
    {
        const char* what;
        ErrorCode expected;
        std::function<void()> f;
    };
    // The cases run in order and share the tree and the namespaces, so they can't be reordered
    // freely. "namespace prefix declared twice" succeeds in its first call and leaves .../a
    // registered, and the URI case after it relies on that.
    const std::vector<Case> cases = {
        {"same name twice", ErrorSetTwice, [&] { root.set("a", StructureNode(imf)); }},
        {"node with a parent", ErrorAlreadyHasParent, [&] { root.set("b", child); }},
        {"root as a child", ErrorAlreadyHasParent, [&] { child.set("r", root); }},
        {"node of another file", ErrorDifferentDestImageFile, [&] { root.set("c", StructureNode(other)); }},
        {"other kind in homogeneous vector", ErrorHomogeneousViolation, [&] { homogeneous.append(FloatNode(imf)); }},
        {"undeclared prefix", ErrorBadPathName, [&] { root.set("nor:normalX", FloatNode(imf)); }},
        {"path as a name", ErrorBadPathName, [&] { root.set("a/b", FloatNode(imf)); }},
        {"name with a space", ErrorBadPathName, [&] { root.set("a b", FloatNode(imf)); }},
        {"integer outside its bounds", ErrorValueOutOfBounds, [&] { IntegerNode(imf, 11, 0, 10); }},
        {"minimum above maximum", ErrorBadAPIArgument, [&] { IntegerNode(imf, 0, 1, 0); }},
        {"float outside its bounds", ErrorValueOutOfBounds, [&] { FloatNode(imf, 2.0, PrecisionDouble, -1.0, 1.0); }},
        {"NaN float bound", ErrorBadAPIArgument, [&] { FloatNode(imf, 0.0, PrecisionDouble, NAN, 1.0); }},
        {"zero scale", ErrorBadAPIArgument, [&] { ScaledIntegerNode(imf, 0, 0, 1, 0.0); }},
        {"control character in text", ErrorBadAPIArgument, [&] { StringNode(imf, std::string("a\x01", 2)); }},
        {"invalid UTF-8", ErrorBadAPIArgument, [&] { StringNode(imf, "\xC3("); }},
        {"prototype without fields", ErrorBadPrototype,
         [&] { CompressedVectorNode(imf, StructureNode(imf), VectorNode(imf, true)); }},
        {"string field", ErrorBadPrototype,
         [&] {
             StructureNode p(imf);
             p.set("s", StringNode(imf, "x"));
             CompressedVectorNode(imf, p, VectorNode(imf, true));
         }},
        {"attached prototype", ErrorAlreadyHasParent, [&] { CompressedVectorNode(imf, child, VectorNode(imf, true)); }},
        {"namespace prefix declared twice", ErrorDuplicateNamespacePrefix,
         [&] {
             imf.extensionsAdd("ext", "http://example.com/a");
             imf.extensionsAdd("ext", "http://example.com/b");
         }},
        {"namespace URI declared twice", ErrorDuplicateNamespaceURI, [&] { imf.extensionsAdd("ext2", "http://example.com/a"); }},
        {"other default namespace", ErrorDuplicateNamespacePrefix, [&] { imf.extensionsAdd("", "http://example.com/c"); }},
        {"mode", ErrorBadAPIArgument, [&] { ImageFile(path("x.e57"), "a"); }},
    };
    // Uses a non-fatal check, so one wrong code doesn't hide the later cases; the text in what
    // tells which case failed.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.f), c.expected) << c.what;
    imf.cancel();
    other.cancel();
    // Both files were cancelled, so neither a finished file nor a hidden temporary one may remain.
    // That includes the file named in the "mode" case.
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(E57Write, ReadOnlyFileRefusesChanges)
{
    {
        ImageFile imf(path("ro.e57"), "w");
        imf.close();
    }
    ImageFile imf(path("ro.e57"), "r");
    EXPECT_FALSE(imf.isWritable());
    // Creating a node is already refused, before there is an attempt to attach it to the tree.
    EXPECT_EQ(errorOf([&] { StructureNode s(imf); }), ErrorFileReadOnly);
    EXPECT_EQ(errorOf([&] { imf.extensionsAdd("x", "http://example.com"); }), ErrorFileReadOnly);
}

TEST_F(E57Write, WriterErrors)
{
    ImageFile imf(path("w.e57"), "w");
    StructureNode proto(imf);
    proto.set("a", IntegerNode(imf, 0, 0, 255));
    proto.set("b", FloatNode(imf, 0.0, PrecisionSingle));
    CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
    imf.root().set("cv", cv);
    std::vector<uint8_t> a(10);
    std::vector<float> b(10), b5(5);
    std::vector<double> d(10);
    std::vector<int32_t> ib(10);
    // The returned lambda keeps its own copy of the buffer list, because errorOf runs it after the
    // parameter is gone. The data vectors themselves are shared by address and outlive the calls.
    auto writerWith = [&](std::vector<SourceDestBuffer> bufs) { return [&imf, &cv, bufs]() mutable { cv.writer(bufs); }; };
    EXPECT_EQ(errorOf(writerWith({{imf, "a", a.data(), 10}})), ErrorNoBufferForElement);
    EXPECT_EQ(errorOf(writerWith({{imf, "a", a.data(), 10}, {imf, "b", b5.data(), 5}})), ErrorBufferSizeMismatch);
    EXPECT_EQ(errorOf(writerWith({{imf, "a", a.data(), 10}, {imf, "a", a.data(), 10}, {imf, "b", b.data(), 10}})),
              ErrorBufferDuplicatePathName);
    // Field b has no buffer here either, yet the unknown path "c" is the error that gets reported.
    EXPECT_EQ(errorOf(writerWith({{imf, "a", a.data(), 10}, {imf, "c", b.data(), 10}})), ErrorPathUndefined);
    // These two cases mix floating-point and integer types without the conversion flag, once in
    // each direction.
    EXPECT_EQ(errorOf(writerWith({{imf, "a", d.data(), 10}, {imf, "b", b.data(), 10}})), ErrorConversionRequired);
    EXPECT_EQ(errorOf(writerWith({{imf, "a", a.data(), 10}, {imf, "b", ib.data(), 10}})), ErrorConversionRequired);

    std::vector<SourceDestBuffer> good{{imf, "a", a.data(), 10}, {imf, "b", b.data(), 10}};
    // Works on the same vector as the refused attempts above, so this also shows that a failed
    // writer call leaves neither an open writer nor a vector marked as written.
    CompressedVectorWriter w = cv.writer(good);
    // One writer at a time per file, one writer per vector.
    StructureNode proto2(imf);
    proto2.set("a", IntegerNode(imf, 0, 0, 255));
    CompressedVectorNode cv2(imf, proto2, VectorNode(imf, true));
    std::vector<SourceDestBuffer> good2{{imf, "a", a.data(), 10}};
    EXPECT_EQ(errorOf([&] { cv2.writer(good2); }), ErrorTooManyWriters);
    EXPECT_EQ(errorOf([&] { BlobNode(imf, 10); }), ErrorTooManyWriters);
    EXPECT_EQ(errorOf([&] { imf.close(); }), ErrorBadAPIArgument);
    // The buffers hold 10 records, so 11 is refused. The writer stays open after this error, as
    // the successful write that follows shows.
    EXPECT_EQ(errorOf([&] { w.write(11); }), ErrorBadAPIArgument);
    w.write(10);
    w.close();
    EXPECT_EQ(errorOf([&] { w.write(1); }), ErrorWriterNotOpen);
    // Closing the first writer doesn't free the vector for another one: its records are written
    // once.
    EXPECT_EQ(errorOf([&] { cv.writer(good); }), ErrorSetTwice);
    imf.close();
}

TEST_F(E57Write, RecordsOfNoBitsAreRefusedInsteadOfGivingAnUnreadableVector)
{
    // Constant fields only: the records would leave nothing in the section to back their count.
    const std::string file = path("constant.e57");
    {
        ImageFile imf(file, "w");
        StructureNode proto(imf);
        // Minimum equals maximum, so the field takes 0 bits; the same holds for the scaled field
        // below, and a record has no bits at all.
        proto.set("c", IntegerNode(imf, 5, 5, 5));
        proto.set("d", ScaledIntegerNode(imf, -2, -2, -2, 0.5));
        CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
        imf.root().set("cv", cv);
        std::vector<int64_t> c(100, 5), d(100, -2);
        std::vector<SourceDestBuffer> b{{imf, "c", c.data(), c.size()}, {imf, "d", d.data(), d.size()}};
        // The prototype itself is accepted and can be attached; the refusal comes when a writer is
        // requested. The file can then still be closed and reads back with an empty vector.
        EXPECT_EQ(errorOf([&] { cv.writer(b); }), ErrorBadPrototype);
        imf.close();
    }
    ImageFile imf(file, "r");
    EXPECT_EQ(CompressedVectorNode(imf.root().get("cv")).childCount(), 0);
    EXPECT_EQ(readRaw(file).error, "");
}

TEST_F(E57Write, ValueOutsideBoundsFailsTheWriteAndLeavesAConsistentEmptyVector)
{
    const std::string file = path("bounds.e57");
    {
        ImageFile imf(file, "w");
        StructureNode proto(imf);
        // A span of 9 takes 4 bits, and 4 bits could also hold the 10 placed below. The value is
        // therefore caught by comparing it with the bounds, not by the packing.
        proto.set("row", IntegerNode(imf, 0, 0, 9));
        proto.set("x", FloatNode(imf, 0.0, PrecisionSingle));
        CompressedVectorNode cv(imf, proto, VectorNode(imf, true));
        imf.root().set("cv", cv);
        std::vector<uint32_t> rows(100000);
        std::vector<float> x(rows.size(), 1.5f);
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint32_t(i % 10);
        rows[90000] = 10;  // one value past the maximum, after many packets were written
        std::vector<SourceDestBuffer> b{{imf, "row", rows.data(), rows.size()}, {imf, "x", x.data(), x.size()}};
        CompressedVectorWriter w = cv.writer(b);
        // Written out instead of using errorOf, because the context text is checked as well as the
        // code: it must name the index of the offending record.
        try {
            w.write(rows.size());
            FAIL() << "no exception";
        } catch (const E57Exception& e) {
            EXPECT_EQ(e.errorCode(), ErrorValueOutOfBounds);
            EXPECT_NE(e.context().find("record=90000"), std::string::npos) << e.context();
        }
        // The failed write closes the writer. Otherwise the second vector's writer would be
        // refused with ErrorTooManyWriters and the file couldn't be closed.
        EXPECT_FALSE(w.isOpen());
        // The file can still be finished.
        StructureNode proto2(imf);
        proto2.set("v", IntegerNode(imf, 0, 0, 3));
        CompressedVectorNode cv2(imf, proto2, VectorNode(imf, true));
        imf.root().set("cv2", cv2);
        std::vector<uint8_t> v{0, 1, 2, 3};
        std::vector<SourceDestBuffer> b2{{imf, "v", v.data(), v.size()}};
        CompressedVectorWriter w2 = cv2.writer(b2);
        w2.write(4);
        w2.close();
        imf.close();
    }
    ImageFile imf(file, "r");
    // The 90000 good records ahead of the bad one aren't kept: a failed write leaves the vector
    // with a count of 0.
    EXPECT_EQ(CompressedVectorNode(imf.root().get("cv")).childCount(), 0);
    CompressedVectorNode cv2(imf.root().get("cv2"));
    ASSERT_EQ(cv2.childCount(), 4);
    std::vector<uint8_t> v(4);
    std::vector<SourceDestBuffer> b{{imf, "v", v.data(), 4}};
    EXPECT_EQ(cv2.reader(b).read(), 4u);
    EXPECT_EQ(v, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(readRaw(file).error, "");
}

TEST_F(E57Write, VectorsNeverWrittenAndWritersNotClosedStillGiveValidFiles)
{
    const std::string file = path("unwritten.e57");
    {
        ImageFile imf(file, "w");
        StructureNode proto(imf);
        proto.set("v", FloatNode(imf));
        // No writer is ever requested for this vector, so its section has to be provided by the
        // library for the file to stay readable.
        imf.root().set("never", CompressedVectorNode(imf, proto, VectorNode(imf, true)));
        StructureNode proto2(imf);
        proto2.set("v", FloatNode(imf));
        CompressedVectorNode cv(imf, proto2, VectorNode(imf, true));
        imf.root().set("unclosed", cv);
        std::vector<double> v{1, 2, 3};
        {
            std::vector<SourceDestBuffer> b{{imf, "v", v.data(), 3}};
            // Declared after its buffer list and so destroyed before it. The inner scope ends
            // ahead of imf.close, which would be refused with the writer still open.
            CompressedVectorWriter w = cv.writer(b);
            w.write(3);
        }  // the writer's destructor closes it
        imf.close();
    }
    ImageFile imf(file, "r");
    EXPECT_EQ(CompressedVectorNode(imf.root().get("never")).childCount(), 0);
    CompressedVectorNode cv(imf.root().get("unclosed"));
    ASSERT_EQ(cv.childCount(), 3);
    std::vector<double> v(3);
    std::vector<SourceDestBuffer> b{{imf, "v", v.data(), 3}};
    EXPECT_EQ(cv.reader(b).read(), 3u);
    EXPECT_EQ(v[2], 3.0);
    const RawE57 raw = readRaw(file);
    ASSERT_EQ(raw.error, "");
    // Even the vector without a writer must carry a fileOffset attribute in the XML that leads to
    // a well-formed section.
    const RawSection never = readSection(raw, std::stoull(xmlAttribute(raw.xml, "never", "fileOffset")));
    EXPECT_EQ(never.error, "");
    EXPECT_EQ(never.dataPackets, 1u);  // empty, where the section header points
}

// ---- what reaches the disk -----------------------------------------------------------------

TEST_F(E57Write, OnlyAClosedFileAppearsAndItReplacesTheOldOneAtOnce)
{
    const std::string file = path("scan.e57");
    {
        std::ofstream(file) << "old content";
    }
    auto makeFile = [&](bool close) {
        ImageFile imf(file, "w");
        imf.root().set("formatName", StringNode(imf, "ASTM E57 3D Imaging Data File"));
        std::vector<std::string> entries = folderEntries();
        EXPECT_EQ(entries.size(), 2u);  // the old file and the hidden one being written
        // Without close, the ImageFile is destroyed at the end of the lambda, which has to remove
        // the hidden file and leave the old one alone.
        if (close) imf.close();
    };
    makeFile(false);  // released without close: nothing changes
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"scan.e57"});
    // 11 is the length of "old content", so the size shows that the earlier file is still in
    // place.
    EXPECT_EQ(fs::file_size(file), 11u);
    {
        ImageFile imf(file, "w");
        imf.cancel();
        EXPECT_FALSE(imf.isOpen());
    }
    EXPECT_EQ(fs::file_size(file), 11u);
    makeFile(true);
    // After close one entry is left: the new content has taken over the old name and the hidden
    // file is gone.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"scan.e57"});
    ImageFile imf(file, "r");
    EXPECT_EQ(StringNode(imf.root().get("formatName")).value(), "ASTM E57 3D Imaging Data File");
}

TEST_F(E57Write, OpenFailsForAMissingFolderOrAFolderName)
{
    EXPECT_EQ(errorOf([&] { ImageFile(path("missing/scan.e57"), "w"); }), ErrorOpenFailed);
    fs::create_directories(m_dir / "sub");
    // The name belongs to an existing folder, and this must be noticed on opening, not after the
    // data has been written.
    EXPECT_EQ(errorOf([&] { ImageFile(path("sub"), "w"); }), ErrorOpenFailed);
}

TEST_F(E57Write, NonAsciiFileName)
{
    // The name is given as UTF-8 bytes. Writing and reading use the same string, so both have to
    // pass it to the file system in the same way.
    const std::string file = path("Scan \xC3\xA4\xC3\xB6\xC3\xBC \xE6\xB5\x8B.e57");
    {
        ImageFile imf(file, "w");
        imf.root().set("guid", StringNode(imf, "{00000000-0000-4000-8000-000000000000}"));
        imf.close();
    }
    ImageFile imf(file, "r");
    EXPECT_EQ(StringNode(imf.root().get("guid")).value(), "{00000000-0000-4000-8000-000000000000}");
}

}  // namespace
