#pragma once
// Text files of [sections] with key=value pairs. Keys, values and section names are byte
// strings taken from the file unchanged; the whole file is held in memory and saved in
// sorted order. Beyond the usual format:
//  - a read-only object (mode != 0) follows "#include "path"" lines that come before any
//    value (relative paths are taken from the including file's folder);
//  - comments inside sections survive a load and save (kept as keys that contain
//    "INIFILE_KEY_COMMENT_");
//  - a key given with an empty value deletes an earlier value of that key.
// A writable object that was opened is saved when it is closed, reopened or destroyed.

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace Xol {

class INIFile
{
public:
    using Section = std::map<std::string, std::string>;
    using Sections = std::map<std::string, Section>;

    explicit INIFile(int mode = 0);
    ~INIFile();
    INIFile(const INIFile&) = delete;
    INIFile& operator=(const INIFile&) = delete;

    bool open(const QString& path, bool create = false);
    void close();
    bool save();

    bool is_open() const { return open_; }
    bool read_only() const { return mode_ != 0; }
    // UTF-8 path of the file last opened (empty before the first open).
    const std::string& file_name() const { return file_name_; }

    bool has_section(const std::string& name) const;
    std::vector<std::string> section_names() const;
    bool get_section(const std::string& name, Section& section) const;
    const Sections& sections() const { return sections_; }

    bool get_string(std::string& value, const std::string& section, const std::string& key) const;
    bool get_int(int& value, const std::string& section, const std::string& key) const;
    bool get_double(double& value, const std::string& section, const std::string& key) const;
    bool get_bool(bool& value, const std::string& section, const std::string& key) const;

    void set_string(const std::string& section, const std::string& key, const std::string& value);
    void set_int(const std::string& section, const std::string& key, int value);
    void set_double(const std::string& section, const std::string& key, double value);
    void set_bool(const std::string& section, const std::string& key, bool value);

    // The text set_double stores: fixed notation, 12 decimals, trailing zeros and a trailing
    // decimal point removed.
    static std::string format_double(double value);

    static constexpr const char* comment_marker = "INIFILE_KEY_COMMENT_";

private:
    bool open_with_depth(const QString& path, bool create, int depth);
    void parse(const std::string& content, int depth);
    const std::string* find(const std::string& section, const std::string& key) const;

    std::string file_name_;   // UTF-8 path of the file last opened
    bool open_ = false;
    Sections sections_;
    int mode_ = 0;
};

}  // namespace Xol
