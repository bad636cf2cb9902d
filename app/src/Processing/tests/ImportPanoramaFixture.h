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

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "File/JsonFile.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/Matrix4x4.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/tests/ImportTestSupport.h"
#include "ProcessingGL/tests/PanoramaRoomScene.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QOffscreenSurface>
#include <QString>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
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
    // The scene: the scan's walls (and boxes) and, with sceneImages, what the images show.
    PanoramaRoom room;
    double scanSpacing = 0.08;
    // Where the six images are taken (scan frame; all at the scan origin unless set), and
    // whether they show the room as seen from there (linear colours, 8 bits) instead of the
    // flat colours.
    std::array<Vec3d, 6> imageCentres = atScanOrigin();
    bool sceneImages = false;

    static std::vector<double> rowMajor(const Matrix4x4& m) { return RegistrationProjectFixture::row_major(m); }
    static QJsonObject mapJson(const VariantEntryMap& map) { return RegistrationProjectFixture::map_json(map); }

    // World (scan frame) to camera (x right, y down, z forward) of the image looking along
    // cube side `side`, placed at `centre`.
    static Matrix4x4 imageMounting(int side, const Vec3d& centre = Vec3d(0, 0, 0))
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
        m(0, 3) = -(x | centre);
        m(1, 3) = -(y | centre);
        m(2, 3) = -(z | centre);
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

    static std::array<Vec3d, 6> atScanOrigin()
    {
        std::array<Vec3d, 6> centres;
        centres.fill(Vec3d(0.0, 0.0, 0.0));
        return centres;
    }

    int height() const { return imageHeight > 0 ? imageHeight : imageSize; }
    // The images cover a little more than a quarter turn, so neighbouring views overlap.
    double focalLength() const { return 0.42 * imageSize; }

    // The room as image `side` sees it, each pixel the colour along its centre's ray.
    void drawScene(QImage& image, int side) const
    {
        const Matrix4x4 m = imageMounting(side, imageCentres[std::size_t(side)]);
        const Vec3d x(m(0, 0), m(0, 1), m(0, 2)), y(m(1, 0), m(1, 1), m(1, 2)), z(m(2, 0), m(2, 1), m(2, 2));
        const double f = focalLength(), cx = 0.5 * (imageSize - 1), cy = 0.5 * (height() - 1);
        for (int py = 0; py < height(); ++py)
            for (int px = 0; px < imageSize; ++px) {
                const Vec3d ray = x * ((px - cx) / f) + y * ((py - cy) / f) + z;
                const Vec3f c = room.colorAlong(imageCentres[std::size_t(side)], ray.normalized());
                image.setPixelColor(px, py, QColor(int(std::lround(c[0] * 255.0f)), int(std::lround(c[1] * 255.0f)),
                                                   int(std::lround(c[2] * 255.0f))));
            }
    }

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
        const std::shared_ptr<PointData> walls = room.scan(scanSpacing);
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
                    if (sceneImages)
                        drawScene(flat, side);
                    if (!flat.save(imageFolder + "/" + QString::fromStdString(name) + ".png"))
                        return false;
                    VariantEntryMap h;
                    h.set_name(name);
                    h.set_string("suffix", "png");
                    h.set_int("cameraId", 0);
                    const auto mounting = rowMajor(imageMounting(side, imageCentres[std::size_t(side)]));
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
        const double f = focalLength();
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

// A fresh project at `projectFile` whose one import task is the first position of the
// project written at `trfFile`, with that scan read as the import reads its first one: the
// renderer's slotProcess(0) then develops the position's panorama. False when not.
inline bool startFixturePositionImport(const QString& trfFile, const QString& projectFile)
{
    if (!startImportProject(projectFile))
        return false;
    importParameters().inputFiles = {trfFile};
    createImportTasks(importTasks());
    AppData& app = AppData::instance();
    app.data_objects.add(app.data_objects.createObject(1));
    app.data_objects.setActiveDataObject(1, app.data_objects.last()->hash_id(), false);
    return importTasks().tasks.size() == 1 && initProjectFromFirstScan();
}

// The import's renderer on an offscreen context of the calling thread, with sides of
// `tileSize` pixels; the renderer goes before its surface.
struct CurrentThreadPanoramaRenderer
{
    QOffscreenSurface surface;
    std::unique_ptr<ImportPanoramaRenderer> renderer;

    explicit CurrentThreadPanoramaRenderer(int tileSize)
    {
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        renderer = std::make_unique<ImportPanoramaRenderer>(
            std::make_shared<OffscreenContext>(&surface, QThread::currentThread()));
        renderer->setTileSize(tileSize);
    }
};

}  // namespace Xol::Testing
