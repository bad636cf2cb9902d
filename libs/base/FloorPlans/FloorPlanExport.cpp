// The floor-plan export entry: the offered formats, the choice of writer by suffix, and the
// SVG writer over the plan's graphics scene.

#include "FloorPlans/FloorPlanExport.h"

#include "Data/DataObject.h"
#include "File/FileTools.h"
#include "FloorPlans/FloorPlan.h"
#include "Utils/Logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <iostream>

namespace Xol {

FileTypeFilterList floor_plan_file_formats()
{
    const auto type = [](const char* description, const char* suffix) {
        FileTypeFilter filter;
        filter.description = QCoreApplication::translate("FileFormat", description);
        filter.suffixes = QStringList{QString::fromLatin1(suffix)};
        filter.id = 0;
        return filter;
    };
    return {type(QT_TRANSLATE_NOOP("FileFormat", "Scalable Vector Graphics"), "svg"), type(QT_TRANSLATE_NOOP("FileFormat", "Drawing Interchange File"), "dxf"),
            type(QT_TRANSLATE_NOOP("FileFormat", "Excel File"), "xlsx"), type(QT_TRANSLATE_NOOP("FileFormat", "Comma-separated values"), "csv")};
}

bool export_floor_plan(FloorPlan& plan, const ExportTransform& options)
{
    const QString suffix = QFileInfo(options.file_name).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return export_floor_plan_svg(plan, options.file_name);
    if (suffix == QLatin1String("dxf"))
        return export_floor_plan_dxf(plan, options);
    if (suffix == QLatin1String("fml"))
        return export_floor_plan_fml(plan, options.file_name);
    if (suffix == QLatin1String("csv"))
        return export_floor_plan_csv(plan, options.file_name);
    if (suffix == QLatin1String("xlsx"))
        return export_floor_plan_xlsx(plan, options.file_name);
    LOG_WARNING("No floor-plan writer for {}", options.file_name.toStdString());
    return false;
}

bool export_floor_plan_svg(FloorPlan& plan, const QString& path)
{
    const QRectF rect = plan.m_scene.sceneRect();
    // Drawn into memory and put in place whole: a failed write (a full disk) leaves no cut
    // file and an existing one as it was.
    QBuffer bytes;
    QSvgGenerator generator;
    generator.setOutputDevice(&bytes);
    generator.setResolution(254);
    generator.setSize(QSize(int(rect.width()), int(rect.height())));
    generator.setViewBox(QRectF(0, 0, rect.width(), rect.height()));
    generator.setTitle(QStringLiteral("Floorplan - ") + QFileInfo(path).completeBaseName());
    generator.setDescription(QStringLiteral("Floorplan create by Tessarel"));
    QPainter painter;
    if (!bytes.open(QIODevice::WriteOnly) || !painter.begin(&generator)) {
        LOG_ERROR("Could not write {}", path.toStdString());
        return false;
    }
    plan.m_scene.render(&painter);
    return painter.end() && write_bytes_replacing(path, join_svg_text_runs(bytes.data()).toStdString());
}

QByteArray join_svg_text_runs(const QByteArray& svg)
{
    // Two runs as the generator writes them: the same group opening tag before each, the same
    // <text> attributes but for x, each run's characters, the closings.
    static const QRegularExpression pair(QStringLiteral(
        R"((<g [^>]*>\n)(<text ([^>]*?) x="[^"]*" (y="[^"]*"[^>]*)>)([^<]*)</text>\n</g>\n\n\1<text \3 x="[^"]*" \4>([^<]*)</text>\n</g>\n)"));
    QString text = QString::fromUtf8(svg);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = pair.match(text, from);
        if (!m.hasMatch())
            break;
        // The joined run is tried again with the next one: a line may change script twice.
        from = m.capturedStart();
        text.replace(from, m.capturedLength(),
                     m.captured(1) + m.captured(2) + m.captured(5) + m.captured(6) + QStringLiteral("</text>\n</g>\n"));
    }
    return text.toUtf8();
}

QString floor_plan_fold_umlauts(const QString& text)
{
    static const std::pair<QChar, const char*> kFolds[] = {
        {QChar(0xE4), "ae"}, {QChar(0xF6), "oe"}, {QChar(0xFC), "ue"}, {QChar(0xC4), "Ae"},
        {QChar(0xD6), "Oe"}, {QChar(0xDC), "Ue"}, {QChar(0xDF), "ss"}};
    QString out = text;
    for (const auto& [from, to] : kFolds)
        out.replace(from, QLatin1String(to));
    return out;
}

}  // namespace Xol
