#pragma once
// The plain-text report of one georeferenced target: name and type, geodetic coordinates, how
// the target was found in the scans with the errors of its location, and, once a
// transformation exists, how far the located position lies from the transformed geodetic
// coordinates. Lengths are shown in the current unit of length.
//
// The report is built as a list of lines in which separator lines are the placeholder
// kSeparatorPlaceholder; expandSeparatorLines then widens every placeholder to the longest
// line, so the report reads as a table in a fixed-pitch font.

#include <QString>
#include <QStringList>

namespace Xol {

class GeoreferencedTarget;
class GeoreferencedTransformation;

inline const QString kSeparatorPlaceholder = QStringLiteral("<HLINE_SEPARATOR>");

// Appends the report lines of `target`. A null transformation counts as not valid. Detections
// that get no result lines write "Not implemented" to the log.
void buildTargetReport(const GeoreferencedTransformation* transformation, const GeoreferencedTarget& target,
                       QStringList& lines);

// Replaces every placeholder in every line by `unit` repeated as often as the longest line is
// long (UTF-16 code units, placeholder lines included).
void expandSeparatorLines(QStringList& lines, const QString& unit);

}  // namespace Xol
