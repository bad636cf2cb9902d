/*
 * Writes a synthetic registration project into a temporary folder and times how long the model
 * takes to read it. The writer builds the project JSON in memory, saves one small file per geo tag
 * along the way and the project file last. One benchmark times the complete load; the other splits
 * it into parsing the JSON and building the model from the parsed object. Generation happens
 * before the timed loops, and a failed write skips the benchmark.
 */
#include "File/JsonFile.h"
#include "ScanProject/ScanProjectData.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

using namespace Xol;

namespace {

// Builds one header entry in the form the header reader expects. Integers are passed in as
// strings, as in typed("int", "0").
QJsonObject typed(const char* type, const QJsonValue& value)
{
    return QJsonObject{{"type", type}, {"value", value}};
}

QJsonArray matrix_value()
{
    // The 4 x 4 identity as 16 numbers, used for every pose and mounting.
    return QJsonArray{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// A project of `positions` positions with `images` images each, and one geo tag in its own
// file for each of the first `tags` positions.
bool write_project(const QString& folder, int positions, int images, int tags)
{
    const QString file = folder + "/ScanProject.json";
    QJsonArray position_array;
    for (int i = 0; i < positions; ++i) {
        const QString name = QString("Pos%1").arg(i);
        // Pads the index to seven digits, so the hash has eight characters like a generated one:
        // position 12 gets "h0000012".
        const QString hash = QString("h%1").arg(i, 7, 10, QChar('0'));
        QJsonArray image_array;
        for (int j = 0; j < images; ++j) {
            QJsonObject header{{"name", typed("string", QString("img%1").arg(j))},
                               {"suffix", typed("string", "jpg")},
                               {"cameraId", typed("int", "0")},
                               {"mountingId", typed("int", "0")},
                               {"cop", typed("doublevec", matrix_value())}};
            QJsonObject layer{{"exposureStep", typed("int", "0")}};
            image_array.append(QJsonObject{{"ImageHeader", header}, {"Layers", QJsonArray{layer}}});
        }
        QJsonObject position{{"ScanPosHeader", QJsonObject{{"name", typed("string", name)},
                                                          {"hash", typed("string", hash)},
                                                          {"mainScan", typed("int", "0")},
                                                          {"sop", typed("doublevec", matrix_value())}}},
                             {"Scans", QJsonArray{QJsonObject{{"ScanHeader", QJsonObject{{"name", typed("string", "scan0")},
                                                                                          {"type", typed("string", "RangeData")}}}}}},
                             {"Images", image_array}};
        if (i < tags) {
            // The index fills the last group of the uuid with twelve digits, so tag 7 ends in
            // 000000000007 and no two tags share a file name.
            const QString uuid = QString("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
            position.insert("GeoTags", QJsonArray{uuid});
            QJsonObject tag{{"GeoTagHeader", QJsonObject{{"uuid", typed("string", uuid)}, {"name", typed("string", "tag")}}},
                            {"Attachments", QJsonArray{QJsonObject{{"Uri", typed("string", "a.jpg")}}}}};
            // The folder is the position's name and hash joined by an underscore, such as
            // Pos7_h0000007. It has to match the header written above, because the reader derives
            // the path from the header and the project file's folder.
            const QString tag_file = folder + "/GeoTags/Metadata/" + name + "_" + hash + "/" + uuid + ".json";
            QDir().mkpath(QFileInfo(tag_file).absolutePath());
            if (!saveJsonRoot(tag_file, tag))
                return false;
        }
        position_array.append(position);
    }
    // Unlike the headers, the camera holds plain values without a type beside them.
    QJsonObject camera{{"version", 0},
                       {"name", "c"},
                       {"PinholeModel", QJsonObject{{"nx", 4000}, {"ny", 3000}, {"fx", 2000}, {"fy", 2000}, {"cx", 2000}, {"cy", 1500}}}};
    QJsonObject root{{"ProjectHeader", QJsonObject{{"name", typed("string", "bench")}}},
                     {"Mountings", QJsonArray{QJsonObject{{"matrix", typed("doublevec", matrix_value())}}}},
                     {"Cameras", QJsonArray{camera}},
                     {"ScanPositions", position_array}};
    return saveJsonRoot(file, root);
}

}  // namespace

// 2,000 positions x 10 images, 1,000 geo-tag files.
static void BM_LoadProject(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!write_project(dir.path(), 2000, 10, 1000)) {
        state.SkipWithError("could not write the project");
        return;
    }
    const std::string file = (dir.path() + "/ScanProject.json").toStdString();
    for (auto _ : state) {
        // A new model per iteration, so its construction and destruction are part of the measured
        // time.
        ScanProjectData project;
        const bool ok = project.load_project(file);
        // The count is checked as well, so that a read which ends early cannot pass for a fast
        // one.
        if (!ok || project.num_scan_positions() != 2000)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// The same project: reading the JSON file alone, and the model read from the parsed object
// (geo-tag files included).
static void BM_LoadProjectParts(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!write_project(dir.path(), 2000, 10, 1000)) {
        state.SkipWithError("could not write the project");
        return;
    }
    const QString file = dir.path() + "/ScanProject.json";
    QJsonObject root;
    for (auto _ : state) {
        // Argument 0 times the parsing alone. Argument 1 parses with the clock stopped and times
        // the model.
        if (state.range(0) == 0) {
            loadJsonRoot(file, root);
            benchmark::DoNotOptimize(root);
        } else {
            state.PauseTiming();
            loadJsonRoot(file, root);
            state.ResumeTiming();
            ScanProjectData project;
            // The path is passed along because a parsed object does not know its folder, and the
            // 1,000 geo-tag files are looked up from there.
            benchmark::DoNotOptimize(project.from_json(root, file.toStdString()));
        }
    }
}
BENCHMARK(BM_LoadProjectParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
