/*
 * Builds the text report on georeferenced targets as a list of lines. buildTargetReport() appends
 * one target's block and writes a placeholder wherever a separator belongs, because the final
 * width is not known yet. expandSeparatorLines() runs once after the last block and turns the
 * placeholders into rules as wide as the longest line.
 */
#include "ScanProject/GeoreferencingReport.h"

#include "ScanProject/GeoreferencedTarget.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>

#include <iostream>

namespace Xol {

namespace {

// The text arrives as a variable, so callers wrap it in QT_TRANSLATE_NOOP for the translation
// tools to find it. The default -1 means no plural form; a count from 0 up replaces %n, so 3 gives
// "Detected in 3 scan(s)" when no translation is loaded.
QString geoReportTr(const char* text, int n = -1)
{
    return QCoreApplication::translate("GeoreferencedTransformation", text, nullptr, n);
}

QString geoReportLength(double metres, int decimals)
{
    return QString::fromStdString(UnitConverter::instance()->format_length(metres, decimals));
}

}  // namespace

void buildTargetReport(const GeoreferencedTransformation* transformation, const GeoreferencedTarget& target,
                       QStringList& lines)
{
    const Vec3d g = target.geoLocation();
    lines << kSeparatorPlaceholder;
    lines << QString::fromStdString(target.name()) + " - " + targetTypeName(target.type);
    lines << kSeparatorPlaceholder;
    lines << "    x: " + geoReportLength(g[0], 3);
    lines << "    y: " + geoReportLength(g[1], 3);
    lines << "    z: " + geoReportLength(g[2], 3);
    lines << QString();

    const QString status = geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Target")) + ": ";
    // The order of the tests matters: a target without a location is reported as not detected even
    // if a manual correspondence is set, and the last branch may dereference `location`.
    if (!target.location) {
        lines << status + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Not detected")) << kSeparatorPlaceholder;
    } else if (target.manualCorrespondence) {
        lines << status + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Manually picked")) << kSeparatorPlaceholder;
    } else {
        const int64_t n = inlierCount(*target.location);
        lines << status + geoReportTr(QT_TRANSLATE_N_NOOP("GeoreferencedTransformation", "Detected in %n scan(s)"), int(n)) << kSeparatorPlaceholder;
        // A count of 0 or 1 prints the status line alone; the error lines start at two scans.
        if (n >= 2) {
            lines << "    " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Average error")) + ": " + geoReportLength(averageError(*target.location), 3);
            lines << "    " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Maximum error")) + ": " + geoReportLength(maximumError(*target.location), 3);
            lines << QString();
        }
        for (std::size_t i = 0; i < target.detections.size(); ++i) {
            const VariantEntryMap& detection = target.detections[i].properties;
            int64_t used = 0;
            const bool isUsed = detection.get_int("usedForTargetLocation", used) && used != 0;
            if (isUsed && target.type == 1) {
                if (i > 0)
                    lines << QString();
                // The number is the index in `detections`, not a running count: if only 0 and 2
                // were used, the report shows "Result 0" and "Result 2".
                lines << "    " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Result")) + " " + QString::number(i);
                lines << "        " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Inliers")) + ": " + QString::number(inlierCount(detection));
                lines << "        " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Average error")) + ": " + geoReportLength(averageError(detection), 4);
            } else {
                LOG_DEBUG_STREAM("Not implemented" << std::endl);
            }
        }
    }

    if (transformation && transformation->valid && target.location) {
        lines << QString() << geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Deviation")) << kSeparatorPlaceholder;
        const Vec3d p = locationPosition(*target.location);
        // The known geodetic point is mapped into the project's frame, where the estimated
        // position already lies, and the error is the distance between the two. Positions (1, 2,
        // 3) and (1, 2, 3.01) give 0.01 metres.
        const Vec3d q = transformation->matrix.transform_point(g);
        lines << "    " + geoReportTr(QT_TRANSLATE_NOOP("GeoreferencedTransformation", "Error")) + ": " + geoReportLength((p - q).norm(), 3);
        lines << QString();
    } else if (!lines.isEmpty() && lines.last() == kSeparatorPlaceholder) {
        lines.last() = QString();
    }
}

void expandSeparatorLines(QStringList& lines, const QString& unit)
{
    // The width must be measured over the complete list before replacing. If the longest line has
    // 40 characters, the unit "-" gives a rule of 40 dashes.
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    const QString run = unit.repeated(longest);
    for (QString& line : lines)
        line.replace(kSeparatorPlaceholder, run, Qt::CaseSensitive);
}

}  // namespace Xol
