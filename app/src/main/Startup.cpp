/*
 * Pure rules that main and the main window can call without a window, plus one function that
 * changes shared state by registering object kinds.
 */
#include "main/Startup.h"

#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Sketch/Sketch2DObject.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Xol {

QSize startWindowSize(QSize screen)
{
    const int w = screen.width(), h = screen.height();
    // Multiplying avoids rounding, so the limits are exactly 2560 and 1440. One short side scales
    // both: 3440 x 1439 gives 2580 x 1079, wider than the fixed size.
    if (3 * w < 7680 || 3 * h < 4320) return {3 * w / 4, 3 * h / 4};
    return {1920, 1080};
}

bool openGLVersionTooLow(int major, int minor) { return major < 3 || (major == 3 && minor < 3); }

QString openGLVersionWarningText(int major, int minor)
{
    // The English text is the translation lookup key, so rewording it loses existing translations.
    return QCoreApplication::translate("QMessageBox", "Current OpenGL version: %1.%2 should be >= 3.3")
               .arg(major)
               .arg(minor) +
           "\n\n" +
           QCoreApplication::translate("QMessageBox", "You can proceed, but this might cause visualization problems");
}

QString normalizeProjectFileName(const QString& path)
{
    const QFileInfo info(path);
    // Only the last suffix is replaced: "a.b.trf" becomes "a.b.tmf".
    return info.absolutePath() + "/" + info.completeBaseName() + ".tmf";
}

QString verifiedStartFile(const QString& path)
{
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix != QLatin1String("tmf") && suffix != QLatin1String("trf")) return {};
    // A relative path is resolved against the current directory.
    const QString absolute = info.absoluteFilePath();
    return QFileInfo::exists(absolute) ? absolute : QString();
}

// Multiplying first keeps precision: 104 gives 312 / 5 = 62, then 66.
int dataTreeWidth(int modellingGroupWidth) { return modellingGroupWidth * 3 / 5 + 4; }

// main.cpp repeats this version for crash reports, so change both together.
QString applicationTitle() { return QStringLiteral("Tessarel - Modeler v4.2.0"); }

void registerObjectKinds()
{
    CloudObject::register_kind();
    Sketch2DObject::register_kind();
    FloorPlanObject::register_kind();
    AppData::register_kinds();
}

}  // namespace Xol
