#include "Data/Timestamp.h"

#include "Utils/StringTools.h"

#include <QDateTime>
#include <QString>

namespace Xol {

bool parse_timestamp(const std::string& text, int64_t& value)
{
    bool whole = false;
    value = to_int64(text, &whole);
    if (whole)
        return true;

    static const char* const kFormats[] = {"yyyy/MM/dd-hh:mm:ss.zzz", "yyyy/MM/dd-hh:mm:ss", "yyyy-MM-dd hh:mm:ss",
                                           "yyyy-MM-dd hh:mm:ss.zzz"};
    const QString qtext = QString::fromUtf8(text.c_str());
    for (const char* format : kFormats) {
        const QDateTime time = QDateTime::fromString(qtext, QString::fromLatin1(format));
        if (time.isValid()) {
            value = time.toMSecsSinceEpoch();
            return true;
        }
    }
    return false;
}

}  // namespace Xol
