#pragma once
// Small E57 files with scans and images2D for the image and panorama tests, assembled with
// the byte-level builder of the E57 library's tests.

#include "e57/tests/E57TestFile.h"

#include <QBuffer>
#include <QImage>

#include <string>
#include <vector>

namespace e57imagetest {

using e57test::Bytes;

// XML of a float / integer / string element.
inline std::string fl(const std::string& name, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return "<" + name + " type=\"Float\">" + buf + "</" + name + ">";
}
inline std::string in(const std::string& name, long long v)
{
    return "<" + name + " type=\"Integer\">" + std::to_string(v) + "</" + name + ">";
}
inline std::string str(const std::string& name, const std::string& v)
{
    return "<" + name + " type=\"String\"><![CDATA[" + v + "]]></" + name + ">";
}

// A "pose" structure; empty strings leave out rotation or translation.
inline std::string pose(const std::string& rotation, const std::string& translation)
{
    return "<pose type=\"Structure\">" + rotation + translation + "</pose>";
}
inline std::string rotation(double w, double x, double y, double z)
{
    return "<rotation type=\"Structure\">" + fl("w", w) + fl("x", x) + fl("y", y) + fl("z", z) + "</rotation>";
}
inline std::string translation(double x, double y, double z)
{
    return "<translation type=\"Structure\">" + fl("x", x) + fl("y", y) + fl("z", z) + "</translation>";
}

// The encoded bytes of an image ("JPG" or "PNG").
inline Bytes encode(const QImage& image, const char* format, int quality = 95)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return Bytes(data.begin(), data.end());
}

// Builds the file. `scans` hold the inner XML of each scan (its points are added);
// `images` the inner XML of each image, in which "{blobN}" stands for the attributes of
// blob N of `blobs`.
inline void write_e57(const std::string& path, const std::vector<std::string>& scans, std::vector<std::string> images,
                      const std::vector<Bytes>& blobs, bool withImages2D = true)
{
    e57test::FileBuilder fb;
    const uint64_t points = fb.addCompressedVector({});
    for (size_t b = 0; b < blobs.size(); ++b) {
        const uint64_t off = fb.addBlob(blobs[b]);
        const std::string attrs = "type=\"Blob\" fileOffset=\"" + std::to_string(off) + "\" length=\"" +
                                  std::to_string(blobs[b].size()) + "\"";
        const std::string token = "{blob" + std::to_string(b) + "}";
        for (auto& xml : images)
            for (size_t at; (at = xml.find(token)) != std::string::npos;) xml.replace(at, token.size(), attrs);
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<e57Root type=\"Structure\" xmlns=\"http://www.astm.org/COMMIT/E57/2010-e57-v1.0\">\n" +
                      str("formatName", "ASTM E57 3D Imaging Data File") + str("guid", "test-file") +
                      in("versionMajor", 1) + in("versionMinor", 0) +
                      "<data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">";
    for (const auto& s : scans)
        xml += "<vectorChild type=\"Structure\">" + s + "<points type=\"CompressedVector\" fileOffset=\"" +
               std::to_string(points) +
               "\" recordCount=\"0\"><prototype type=\"Structure\"><cartesianX type=\"Float\"/>"
               "<cartesianY type=\"Float\"/><cartesianZ type=\"Float\"/></prototype>"
               "<codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"></codecs></points></vectorChild>";
    xml += "</data3D>";
    if (withImages2D) {
        xml += "<images2D type=\"Vector\" allowHeterogeneousChildren=\"1\">";
        for (const auto& i : images) xml += "<vectorChild type=\"Structure\">" + i + "</vectorChild>";
        xml += "</images2D>";
    }
    xml += "</e57Root>\n";
    e57test::writeFile(path, fb.finish(xml));
}

}  // namespace e57imagetest
