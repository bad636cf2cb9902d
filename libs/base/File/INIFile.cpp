/*
 * Keeps an INI file in memory as sections of key and value text, read by parse() on opening and
 * written back whole by save(). Getters and setters work on sections_; the file follows when
 * save() runs, which close(), the destructor and a second open() also trigger. In read-only mode
 * save() does nothing, and just there are #include lines followed, so included text is not written
 * into the including file. Comments inside a section are stored as entries with a marked key,
 * which carries them through a load and save.
 */
#include "File/INIFile.h"

#include "File/FileTools.h"
#include "Utils/LogStream.h"
#include "Utils/StringTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <charconv>
#include <iostream>

namespace Xol {
namespace {

// Includes may nest, but a file that includes itself (directly or not) must not recurse
// without end.
constexpr int k_max_include_depth = 16;

}  // namespace

INIFile::INIFile(int mode) : mode_(mode) {}

INIFile::~INIFile()
{
    save();
}

bool INIFile::open(const QString& path, bool create)
{
    return open_with_depth(path, create, 0);
}

bool INIFile::open_with_depth(const QString& path, bool create, int depth)
{
    // An open file is saved under its old name before file_name_ changes. close() keeps sections_,
    // so what the next file holds is added to the entries already there.
    if (open_)
        close();
    if (create)
    {
        if (read_only())
        {
            LOG_ERROR("Unable to create File. INIFile in read only mode.");
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            LOG_ERROR("Unable to create INIFile: {}", path.toStdString());
            return false;
        }
        file_name_ = path.toStdString();
        open_ = true;
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    file.close();
    file_name_ = path.toStdString();
    open_ = true;
    parse(content.toStdString(), depth);
    return true;
}

void INIFile::close()
{
    save();
    open_ = false;
}

bool INIFile::save()
{
    if (!open_ || read_only())
        return false;
    std::string text;
    for (const auto& [name, entries] : sections_)
    {
        text += "[" + name + "]\n";
        for (const auto& [key, value] : entries)
        {
            if (contains(key, comment_marker))
                text += "#" + value + "\n";
            else
                text += key + "=" + value + "\n";
        }
        text += "\n\n";
    }
    // Written to a temporary file that replaces the old one only when complete.
    QSaveFile file(QString::fromStdString(file_name_));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return commit_save_file(file, file.write(text.data(), qint64(text.size())) == qint64(text.size()));
}

void INIFile::parse(const std::string& content, int depth)
{
    std::string section;
    // A flag of its own, because "[]" is a section with an empty name and differs from no header
    // seen yet.
    bool in_section = false;
    int comment_count = 0;

    auto store_comment = [&](const std::string& line) {
        const std::size_t first = line.find_first_not_of('#');
        const std::string text = first == std::string::npos ? std::string() : line.substr(first);
        if (!in_section)
        {
            LOG_WARNING_STREAM("INIFile WARNING: Comment out of section might be discarded" << std::endl);
            return;
        }
        // The running number keeps two comments with the same text apart. It counts through the
        // whole file, not per section.
        sections_[section][text + comment_marker + std::to_string(comment_count)] = text;
        ++comment_count;
    };

    std::size_t start = 0;
    while (start < content.size())
    {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        trim(line);
        if (line.empty())
            continue;

        if (line[0] == '#')
        {
            if (!contains(line, "#include "))
            {
                store_comment(line);
                continue;
            }
            if (!read_only())
            {
                LOG_WARNING_STREAM("INIFile WARNING: #include detected but module not in read-only mode. "
                             "SKIPPING include!"
                          << std::endl);
                store_comment(line);
                continue;
            }
            // Includes have to come before the first stored entry, because the assignment below
            // replaces sections_ as a whole. An include that brought in sections therefore also
            // blocks a second one.
            if (!sections_.empty())
            {
                LOG_WARNING_STREAM("INIFile WARNING: #include detected but not before adding variables. "
                             "SKIPPING include!"
                          << std::endl);
                store_comment(line);
                continue;
            }
            // The line #include "base.ini" gives two words, the second holding one quoted part. A
            // name with a space makes three words and is refused.
            const std::vector<std::string> words = split(line, ' ', false);
            std::vector<std::string> quoted;
            if (words.size() == 2)
                quoted = split(words[1], '"', true);
            if (words.size() != 2 || quoted.size() != 1)
            {
                LOG_WARNING_STREAM("INIFile WARNING: #include detected but wrong arguments" << std::endl);
                store_comment(line);
                continue;
            }
            if (depth >= k_max_include_depth)
            {
                LOG_WARNING_STREAM("INIFile WARNING: #include nested too deeply. SKIPPING include!" << std::endl);
                store_comment(line);
                continue;
            }
            QString include = QString::fromStdString(quoted[0]);
            // Relative to the folder of the including file, not the current folder: "base.ini"
            // named in "/etc/app/main.ini" is "/etc/app/base.ini".
            if (QFileInfo(include).isRelative())
                include = QFileInfo(QFileInfo(QString::fromStdString(file_name_)).absoluteFilePath())
                              .absolutePath() + u'/' + include;
            INIFile included(1);
            // An include that cannot be opened gives no sections, and parsing goes on with the
            // next line. The growing depth ends a loop of files that include each other.
            included.open_with_depth(include, false, depth + 1);
            sections_ = included.sections_;
            LOG_DEBUG_STREAM("INIFile: included " << sections_.size() << " sections from "
                      << include.toStdString() << std::endl);
            continue;
        }

        if (line.front() == '[' && line.back() == ']' && line.size() >= 2)
        {
            section = line.substr(1, line.size() - 2);
            in_section = true;
            continue;
        }

        if (!in_section)
            continue;
        // Split at the first "=", so "a=b=c" is key "a" with value "b=c". Lines without "=" are
        // dropped.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        trim(key);
        trim(value);
        if (key.empty())
            continue;
        // The last of several equal keys wins. A "key=" with nothing after it removes the key,
        // which lets a file drop an entry that came from its include. The removal uses find()
        // because operator[] would create a missing section.
        if (!value.empty())
        {
            sections_[section][key] = value;
            continue;
        }
        auto found = sections_.find(section);
        if (found == sections_.end())
            continue;
        auto entry = found->second.find(key);
        if (entry == found->second.end())
            continue;
        LOG_DEBUG_STREAM("INIFile: Deleting entry: [" << section << "] " << key << "=" << entry->second
                  << std::endl);
        found->second.erase(entry);
    }
}

bool INIFile::has_section(const std::string& name) const
{
    return sections_.count(name) > 0;
}

std::vector<std::string> INIFile::section_names() const
{
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& entry : sections_)
        names.push_back(entry.first);
    return names;
}

bool INIFile::get_section(const std::string& name, Section& section) const
{
    auto found = sections_.find(name);
    if (found == sections_.end())
        return false;
    section = found->second;
    return true;
}

// Points into sections_, so the pointer must not be kept across a change to it. The typed getters
// go through here; null means that the section or the key is missing.
const std::string* INIFile::find(const std::string& section, const std::string& key) const
{
    auto found = sections_.find(section);
    if (found == sections_.end())
        return nullptr;
    auto entry = found->second.find(key);
    return entry == found->second.end() ? nullptr : &entry->second;
}

bool INIFile::get_string(std::string& value, const std::string& section, const std::string& key) const
{
    const std::string* text = find(section, key);
    if (!text)
        return false;
    value = *text;
    return true;
}

bool INIFile::get_int(int& value, const std::string& section, const std::string& key) const
{
    const std::string* text = find(section, key);
    if (!text)
        return false;
    bool whole = false;
    // The result is stored before `whole` is looked at, so `value` changes even when the text is
    // not a whole number and false is returned. get_double works the same way.
    value = to_int(*text, &whole);
    return whole;
}

bool INIFile::get_double(double& value, const std::string& section, const std::string& key) const
{
    const std::string* text = find(section, key);
    if (!text)
        return false;
    bool whole = false;
    value = to_double(*text, &whole);
    return whole;
}

bool INIFile::get_bool(bool& value, const std::string& section, const std::string& key) const
{
    const std::string* text = find(section, key);
    if (!text)
        return false;
    // Just the lower-case words count; other text must be a whole number, where 0 is false and,
    // say, 2 or -1 is true. On failure `value` stays as it was.
    if (*text == "true")
    {
        value = true;
        return true;
    }
    if (*text == "false")
    {
        value = false;
        return true;
    }
    bool whole = false;
    const int number = to_int(*text, &whole);
    if (!whole)
        return false;
    value = number != 0;
    return true;
}

void INIFile::set_string(const std::string& section, const std::string& key, const std::string& value)
{
    // Creates section and key when missing. An empty value is saved as "key=", which parse() reads
    // as a removal, so the key is absent after the next load.
    sections_[section][key] = value;
}

void INIFile::set_int(const std::string& section, const std::string& key, int value)
{
    sections_[section][key] = std::to_string(value);
}

void INIFile::set_double(const std::string& section, const std::string& key, double value)
{
    sections_[section][key] = format_double(value);
}

void INIFile::set_bool(const std::string& section, const std::string& key, bool value)
{
    sections_[section][key] = value ? "true" : "false";
}

std::string INIFile::format_double(double value)
{
    char buffer[400];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 12);
    if (ec != std::errc())
        return "0";
    std::string text(buffer, ptr);
    // Drops zeros after the point: 0.5 is first "0.500000000000" and then "0.5". For 100 the loop
    // stops at the point, which goes next, so the zeros before it stay and the text is "100".
    if (text.find('.') != std::string::npos)
    {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

}  // namespace Xol
