// The import page adapting its options to a registration project with 1,000 data objects
// (point clouds, read on demand) and 200 cleanups: one slotFilenamesChanged on the GUI thread
// (goal: at most 100 ms).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" ./XolAppWidgetsBench --benchmark_filter=ImportPage
#include "Utils/tests/TestApp.h"
#include "CloudObject/CloudObject.h"
#include "Widgets/ImportWidget.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Xol;

static void BM_ImportPageAdaptsToLargeRegistrationProject(benchmark::State& state)
{
    Xol::Testing::widget_app();
    CloudObject::register_kind();
    QTemporaryDir dir;
    const QString trf = dir.path() + "/Large.trf";
    const QString data = dir.path() + "/Large.data";
    QDir().mkpath(data + "/Cleanups");
    QJsonArray cleanups;
    for (int i = 0; i < 200; ++i) {
        const QString hash = QString("Clean%1").arg(i, 4, 10, QLatin1Char('0'));
        cleanups.append(QJsonObject{{"HashId", hash}, {"Name", QString("Cleanup %1").arg(i)},
                                    {"Timestamp", QString::number(1700000000000LL + i)}});
        QFile file(data + "/Cleanups/" + hash + ".3dedit");
        file.open(QIODevice::WriteOnly);
        file.write("{}");
    }
    QJsonArray objects;
    for (int i = 0; i < 1000; ++i)
        objects.append(QJsonObject{{"HashId", QString("Cloud%1").arg(i, 4, 10, QLatin1Char('0'))},
                                   {"Type", 1},
                                   {"sampling_size", 0.01},
                                   {"name", QString("Cloud %1").arg(i)}});
    const QJsonObject root{{"CleanupFiles", QJsonObject{{"Version", 1}, {"Data", cleanups}, {"Active", "Clean0100"}}},
                           {"DataObjects", objects}};
    {
        QFile file(trf);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    }

    QWidget host;
    host.resize(1280, 800);
    ImportWidget page(&host);
    page.show(QString(), trf);
    for (auto _ : state) page.slotFilenamesChanged();
    const auto& ui = page.form();
    state.counters["cleanups"] = double(ui.mp_cb_cleanup->count() - 1);
    state.counters["clouds"] = double(ui.mp_cb_point_cloud->count() - 1);
}
BENCHMARK(BM_ImportPageAdaptsToLargeRegistrationProject)->Unit(benchmark::kMillisecond);
