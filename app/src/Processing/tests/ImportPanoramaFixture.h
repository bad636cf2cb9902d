#pragma once
// Test support of the import's panorama tests: a small registration project written by the
// tests themselves,
//
//   <root>/Site.trf
//   <root>/Site.data/ScanProject.json
//   <root>/Site.data/PointClouds/Input/<name>_<hash>/scan0.rbin          (a box room's walls)
//   <root>/Site.data/Images/0_Layers/<name>_<hash>/<image>.png           (flat colours)
//   <root>/Site.data/PanoramicImages/Input/<name>_<hash>/<pano>.pano     (cube maps)
//
// Each position stands at its "sop" translation. Its calibrated images look along the six
// axes of the scan frame, one flat colour each (kFlatSideColours[side]), so the panorama
// developed from them shows that colour on the cube side facing the same way. Panoramic
// images are tiny cube maps with or without their GL data file.

#include "File/JsonFile.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/Matrix4x4.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "ProcessingGL/tests/PanoramaRoomScene.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Xol::Testing {

// Colours of the images looking along +X, -X, +Y, -Y, +Z and -Z (the cube side order).
inline const std::array<QColor, 6> kFlatSideColours{QColor(210, 30, 30),  QColor(30, 200, 40),  QColor(30, 40, 210),
                                                    QColor(220, 210, 30), QColor(210, 30, 200), QColor(30, 200, 210)};

struct FixturePanorama
{
    std::string name;
    bool withGlData = true;   // the ".glbin" file is written beside the header
    bool withFiles = true;    // false: the project names a panorama whose files do not exist
};

struct FixturePosition
{
    std::string name;
    std::string hash;
    Vec3d position{0.0, 0.0, 0.0};  // "sop" translation
    bool withScan = true;
    bool withImages = false;        // six flat-colour images
    std::vector<FixturePanorama> panoramas;

    std::string folder() const { return name + "_" + hash; }
};

struct ImportPanoramaProject
{
    QString root;
    QString trfFile;
    QString dataFolder;
    int imageSize = 48;    // image width
    int imageHeight = 0;   // 0: square images

    static std::vector<double> rowMajor(const Matrix4x4& m) { return RegistrationProjectFixture::row_major(m); }
    static QJsonObject mapJson(const VariantEntryMap& map) { return RegistrationProjectFixture::map_json(map); }

    // World (scan frame) to camera (x right, y down, z forward) of the image looking along
    // cube side `side`, placed at the scan origin.
    static Matrix4x4 imageMounting(int side)
    {
        static const std::array<Vec3d, 6> forward{Vec3d(1, 0, 0), Vec3d(-1, 0, 0), Vec3d(0, 1, 0),
                                                  Vec3d(0, -1, 0), Vec3d(0, 0, 1), Vec3d(0, 0, -1)};
        const Vec3d z = forward[std::size_t(side)];
        const Vec3d y = side < 4 ? Vec3d(0, 0, -1) : Vec3d(0, 1, 0);
        const Vec3d x = y % z;
        Matrix4x4 m;
        for (int c = 0; c < 3; ++c) {
            m(0, c) = x[c];
            m(1, c) = y[c];
            m(2, c) = z[c];
        }
        return m;
    }

    // A cube map of tile 16 whose every pixel is `colour`, saved (jpg layers) at `path`, with
    // its GL data on request.
    static bool writePanorama(const QString& path, const QColor& colour, bool withGlData)
    {
        PanoramaImage image;
        image.set_tile_size(16, 0);
        const Vec3f c(float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
        if (!image.fill_color_from_directions(8, 0, [c](const Vec3d&) { return c; }))
            return false;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, QStringLiteral("jpg")))
            return false;
        return !withGlData || (image.compress_dxt1(1) && image.save_gl_data(path));
    }

    // The header path of a position's panoramic image.
    QString panoramaFile(const FixturePosition& p, const FixturePanorama& pano) const
    {
        return dataFolder + "/PanoramicImages/Input/" + QString::fromStdString(p.folder()) + "/" +
               QString::fromStdString(pano.name) + ".pano";
    }

    int height() const { return imageHeight > 0 ? imageHeight : imageSize; }

    bool write(const QString& rootFolder, const std::vector<FixturePosition>& positions)
    {
        root = QDir(rootFolder).absolutePath();
        trfFile = root + "/Site.trf";
        dataFolder = root + "/Site.data";
        QDir().mkpath(dataFolder);
        {
            QFile trf(trfFile);
            if (!trf.open(QIODevice::WriteOnly) || trf.write(R"({"CleanupFiles": [], "DataObjects": []})") < 0)
                return false;
        }
        const PanoramaRoom room;
        const std::shared_ptr<PointData> walls = room.scan(0.08);
        QJsonArray positionArray;
        for (const FixturePosition& p : positions) {
            const QString folder = QString::fromStdString(p.folder());
            VariantEntryMap header;
            header.set_name(p.name);
            header.set_string("hash", p.hash);
            header.set_int("mainScan", p.withScan ? 0 : -1);
            Matrix4x4 sop;
            sop(0, 3) = p.position[0];
            sop(1, 3) = p.position[1];
            sop(2, 3) = p.position[2];
            const auto sopValues = rowMajor(sop);
            header.set_double_vector("sop", sopValues.data(), 16);
            QJsonObject entry{{"ScanPosHeader", mapJson(header)}};
            if (p.withScan) {
                const QString scanFolder = dataFolder + "/PointClouds/Input/" + folder;
                QDir().mkpath(scanFolder);
                if (!PointDataIO::save_point_data(*walls, (scanFolder + "/scan0.rbin").toStdString()))
                    return false;
                VariantEntryMap scan;
                scan.set_name("scan0");
                scan.set_string("type", "RangeData");
                entry.insert("Scans", QJsonArray{QJsonObject{{"ScanHeader", mapJson(scan)}}});
            }
            if (p.withImages) {
                const QString imageFolder = dataFolder + "/Images/0_Layers/" + folder;
                QDir().mkpath(imageFolder);
                QJsonArray images;
                for (int side = 0; side < 6; ++side) {
                    const std::string name = "img_" + PanoramaImage::side_name(side).toStdString();
                    QImage flat(imageSize, height(), QImage::Format_RGB888);
                    flat.fill(kFlatSideColours[std::size_t(side)]);
                    if (!flat.save(imageFolder + "/" + QString::fromStdString(name) + ".png"))
                        return false;
                    VariantEntryMap h;
                    h.set_name(name);
                    h.set_string("suffix", "png");
                    h.set_int("cameraId", 0);
                    const auto mounting = rowMajor(imageMounting(side));
                    h.set_double_vector("mounting", mounting.data(), 16);
                    images.append(QJsonObject{{"ImageHeader", mapJson(h)}, {"Layers", QJsonArray{}}});
                }
                entry.insert("Images", images);
            }
            QJsonArray panoramas;
            for (const FixturePanorama& pano : p.panoramas) {
                if (pano.withFiles && !writePanorama(panoramaFile(p, pano), kFlatSideColours[0], pano.withGlData))
                    return false;
                VariantEntryMap h;
                h.set_name(pano.name);
                panoramas.append(QJsonObject{{"PanoramicImageHeader", mapJson(h)}});
            }
            if (!panoramas.isEmpty())
                entry.insert("PanoramicImages", panoramas);
            positionArray.append(entry);
        }
        VariantEntryMap project;
        project.set_name("Site");
        // The images cover a little more than a quarter turn, so neighbouring views overlap.
        const double f = 0.42 * imageSize;
        const QJsonObject camera{{"version", 0},
                                 {"name", "Flat"},
                                 {"hash", "cam0"},
                                 {"PinholeModel", QJsonObject{{"nx", imageSize},
                                                              {"ny", height()},
                                                              {"fx", f},
                                                              {"fy", f},
                                                              {"cx", 0.5 * (imageSize - 1)},
                                                              {"cy", 0.5 * (height() - 1)}}}};
        const QJsonObject json{{"ProjectHeader", mapJson(project)},
                               {"Mountings", QJsonArray{}},
                               {"Cameras", QJsonArray{camera}},
                               {"ScanPositions", positionArray}};
        return saveJsonRoot(dataFolder + "/ScanProject.json", json, JsonText);
    }
};

}  // namespace Xol::Testing
