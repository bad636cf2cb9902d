#pragma once
// File types offered by a file dialog: each with its suffixes (the first one preferred), the
// text shown to the user and an id chosen by the owner. The list builds the dialog's
// name-filter string, finds the chosen type and completes a file name that lacks its suffix.
// Suffix comparisons are case-sensitive.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Xol {

struct FileTypeFilter
{
    QStringList suffixes;
    QString description;
    std::int64_t id = 0;

    // description + " (" + "*.s1 *.s2" + ")"
    QString filter() const;
};

class FileTypeFilterList : public std::vector<FileTypeFilter>
{
public:
    using std::vector<FileTypeFilter>::vector;

    // The types' filters joined by ";;", preceded by "All types (...)" when asked.
    QString filter_string(bool with_all_types) const;
    // Index of the first type whose filter() equals the text, -1 when none.
    int index_of_filter(const QString& selected_filter) const;
    // Whether the name's suffix (after the last dot) is a suffix of any type.
    bool has_suffix(const QString& file_name) const;
    // Appends "." + the first suffix of the selected type when the name has none of its
    // suffixes. False (name unchanged) for an empty list or a filter that names no type.
    bool fix_suffix(QString& file_name, const QString& selected_filter) const;
};

}  // namespace Xol
