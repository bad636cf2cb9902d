// Every E57 file of the shared third-party test data, read through the library and compared
// with the facts recorded in expected.json (established by an independent decoder).

#include "e57/E57Format.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Gives an empty object when the file can't be opened or doesn't parse, so callers test for
// emptiness instead of catching errors. The file is read again on each call.
QJsonObject expectedFacts()
{
    QFile f(QStringLiteral(XOL_TESTDATA_DIR "/expected.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Starts inverted, so the first value added becomes both ends. A range that received nothing stays
// at +inf/-inf and fails against any recorded finite range. The argument order in add matters for
// NaN: std::min(lo, v) and std::max(hi, v) keep their first argument when the comparison is false,
// so a NaN leaves the range unchanged.
struct Range
{
    double lo = INFINITY, hi = -INFINITY;
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

void expectRange(const Range& r, const QJsonValue& expected, const std::string& what)
{
    // A key missing from the facts arrives here as an undefined value, which means nothing was
    // recorded for this field and nothing is compared.
    if (!expected.isArray()) return;
    const double lo = expected.toArray().at(0).toDouble(), hi = expected.toArray().at(1).toDouble();
    // The fixed part covers ranges near zero, the relative part large coordinates. For -100 to 250
    // the tolerance is 2e-6 + 1e-5 * 250 = 0.002502; for 0 to 0 it is 2e-6.
    const double tol = 2e-6 + 1e-5 * std::max(std::fabs(lo), std::fabs(hi));
    EXPECT_NEAR(r.lo, lo, tol) << what << " minimum";
    EXPECT_NEAR(r.hi, hi, tol) << what << " maximum";
}

class E57RealFiles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(E57RealFiles, MatchesExpectedFacts)
{
    const QJsonObject all = expectedFacts();
    ASSERT_FALSE(all.isEmpty()) << "expected.json missing";
    const QJsonObject facts = all.value(QString::fromStdString(GetParam())).toObject();
    ASSERT_FALSE(facts.isEmpty());
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/" + GetParam();
    // Decides which ending is the right one: a damaged file has to throw somewhere inside the try
    // block, any other has to reach its last line.
    const bool damaged = !facts.value("badCrcPages").toArray().isEmpty();

    try {
        e57::ImageFile imf(path, "r");
        e57::StructureNode root = imf.root();

        // Scans
        const QJsonArray scans = facts.value("scans").toArray();
        const int64_t nScans = root.isDefined("/data3D") ? e57::VectorNode(root.get("/data3D")).childCount() : 0;
        EXPECT_EQ(nScans, facts.value("data3D").toInt());
        // Bounded by both counts, so a mismatch is reported by the expectation above and the loop
        // still indexes neither list past its end.
        for (int64_t si = 0; si < nScans && si < scans.size(); ++si) {
            const QJsonObject sf = scans.at(int(si)).toObject();
            e57::StructureNode scan(e57::VectorNode(root.get("/data3D")).get(si));
            if (sf.value("name").isString())
                EXPECT_EQ(e57::StringNode(scan.get("name")).value(), sf.value("name").toString().toStdString());
            e57::CompressedVectorNode points(scan.get("points"));
            const int64_t n = points.childCount();
            EXPECT_EQ(n, sf.value("records").toInteger());
            e57::StructureNode proto(points.prototype());
            std::vector<std::string> fields;
            for (int64_t i = 0; i < proto.childCount(); ++i) fields.push_back(proto.get(i).elementName());
            std::vector<std::string> expectedFields;
            for (const auto& v : sf.value("fields").toArray()) expectedFields.push_back(v.toString().toStdString());
            // The comparison includes the order of the fields in the prototype, not just the set
            // of names.
            EXPECT_EQ(fields, expectedFields);
            if (n == 0) continue;

            // Every field as double, scaled; read in several turns to exercise resumption.
            const size_t cap = static_cast<size_t>(std::min<int64_t>(n, 50000));
            std::map<std::string, std::vector<double>> columns;
            std::vector<e57::SourceDestBuffer> bufs;
            for (const auto& f : fields) {
                // The column gets its final size before its data pointer goes into a buffer.
                // Adding further map entries doesn't move existing ones, but resizing a column
                // from here on would leave the reader with a dangling pointer.
                columns[f].resize(cap);
                bufs.emplace_back(imf, f, columns[f].data(), cap, true, true);
            }
            std::map<std::string, Range> ranges;
            int64_t valid = 0, total = 0;
            auto reader = points.reader(bufs);
            while (unsigned got = reader.read()) {
                // Each read fills the columns from index 0 again, so just the first got entries
                // belong to this turn; after a short last read the rest is left over from the turn
                // before.
                for (size_t i = 0; i < got; ++i) {
                    for (auto& [f, col] : columns) ranges[f].add(col[i]);
                    // State 0 marks a valid point. The ranges above take in flagged points too,
                    // and valid stays 0 when the scan has no such field.
                    if (columns.count("cartesianInvalidState") && columns["cartesianInvalidState"][i] == 0) ++valid;
                }
                total += got;
            }
            reader.close();
            EXPECT_EQ(total, n);
            if (sf.contains("validCartesian")) EXPECT_EQ(valid, sf.value("validCartesian").toInteger());
            // Recorded bounds are compared just for scans without an invalid-state field, because
            // the ranges also contain the coordinates of points flagged invalid.
            if (sf.contains("localBoundsMin") && !columns.count("cartesianInvalidState")) {
                const QJsonArray lo = sf.value("localBoundsMin").toArray(), hi = sf.value("localBoundsMax").toArray();
                const char* axes[] = {"cartesianX", "cartesianY", "cartesianZ"};
                for (int a = 0; a < 3; ++a)
                    expectRange(ranges[axes[a]], QJsonArray{lo.at(a), hi.at(a)}, axes[a]);
            }
            // Indexing the map with a field the scan lacks creates an empty Range. That goes
            // unnoticed while no range is recorded for it, and fails if one is.
            expectRange(ranges["colorRed"], sf.value("colorRedRange"), "colorRed");
            expectRange(ranges["intensity"], sf.value("intensityRange"), "intensity");
            expectRange(ranges["rowIndex"], sf.value("rowIndexRange"), "rowIndex");
            expectRange(ranges["columnIndex"], sf.value("columnIndexRange"), "columnIndex");
            expectRange(ranges["sphericalRange"], sf.value("sphericalRangeRange"), "sphericalRange");
            expectRange(ranges["sphericalAzimuth"], sf.value("sphericalAzimuthRange"), "sphericalAzimuth");
            expectRange(ranges["sphericalElevation"], sf.value("sphericalElevationRange"), "sphericalElevation");
        }

        // Images
        const QJsonArray images = facts.value("images2D").toArray();
        const int64_t nImages = root.isDefined("/images2D") ? e57::VectorNode(root.get("/images2D")).childCount() : 0;
        EXPECT_EQ(nImages, images.size());
        for (int64_t ii = 0; ii < nImages && ii < images.size(); ++ii) {
            const QJsonObject f = images.at(int(ii)).toObject();
            e57::StructureNode image(e57::VectorNode(root.get("/images2D")).get(ii));
            EXPECT_EQ(e57::StringNode(image.get("name")).value(), f.value("name").toString().toStdString());
            const std::string rep = f.value("representation").toString().toStdString();
            ASSERT_TRUE(image.isDefined(rep)) << rep;
            e57::StructureNode r(image.get(rep));
            EXPECT_EQ(e57::IntegerNode(r.get("imageWidth")).value(), f.value("imageWidth").toInteger());
            EXPECT_EQ(e57::IntegerNode(r.get("imageHeight")).value(), f.value("imageHeight").toInteger());
            const bool jpeg = f.contains("jpegImageBytes");
            e57::BlobNode blob(r.get(jpeg ? "jpegImage" : "pngImage"));
            // Fatal on mismatch, since this count sizes the buffer and the checks below index into
            // it.
            ASSERT_EQ(blob.byteCount(), f.value(jpeg ? "jpegImageBytes" : "pngImageBytes").toInteger());
            std::vector<uint8_t> bytes(static_cast<size_t>(blob.byteCount()));
            blob.read(bytes.data(), 0, bytes.size());
            if (jpeg) {
                // A JPEG stream opens with the marker FF D8 and closes with FF D9, so checking
                // both ends also shows that the blob was read to its last byte.
                EXPECT_EQ(bytes[0], 0xFF);
                EXPECT_EQ(bytes[1], 0xD8);
                EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
                EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
            } else {
                // tiny_pc_and_images.e57 declares three PNG blobs but its writer stored the
                // content of the first one only; the others are zero-filled in the file.
                const bool zero = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
                // Bytes 1 to 3 of the PNG signature are the letters; byte 0 is a non-ASCII value
                // and is skipped.
                if (!zero) EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
            }
            if (f.contains("associatedData3DGuid"))
                EXPECT_EQ(e57::StringNode(image.get("associatedData3DGuid")).value(),
                          f.value("associatedData3DGuid").toString().toStdString());
        }
        EXPECT_FALSE(damaged) << "a damaged file was read without a checksum error";
    } catch (const e57::E57Exception& e) {
        EXPECT_TRUE(damaged) << e.what();
        // A damaged file must fail for its checksum; another error code, such as one from parsing
        // the damaged content, doesn't count as detection.
        if (damaged) EXPECT_EQ(e.errorCode(), e57::ErrorBadChecksum) << e.what();
    }
}

std::vector<std::string> e57Files()
{
    // Evaluated while gtest registers the parameterised tests, before a test body runs. Without
    // the JSON file the list is empty and no file would be tested, which the count in
    // AllTwentyFourFilesAreListed turns into a failure.
    std::vector<std::string> out;
    const QJsonObject all = expectedFacts();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith("e57/")) out.push_back(it.key().toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllFiles, E57RealFiles, ::testing::ValuesIn(e57Files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Drops the "e57/" that e57Files selected on, then replaces what
                             // gtest doesn't accept in a test name: "e57/a-b.e57" becomes
                             // "a_b_e57". The results have to stay unique across the files.
                             std::string name = info.param.substr(4);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Has to be changed together with expected.json whenever an E57 file is added or removed.
TEST(E57RealFilesList, AllTwentyFourFilesAreListed) { EXPECT_EQ(e57Files().size(), 24u); }

}  // namespace
