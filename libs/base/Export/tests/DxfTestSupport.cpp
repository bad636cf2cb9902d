/*
 * Turns a written DXF file back into pairs of code and value and checks them. The bytes are split
 * at CR LF and paired into groups, and the finders then cut sections, records or single values out
 * of that list by linear search. The handle check uses the same path, while the ezdxf check hands
 * the file names to a Python process. Failures go to the running test through the gtest macros.
 */
#include "DxfTestSupport.h"

#include <QFile>
#include <QProcess>

#include <map>
#include <set>

namespace Xol::DxfTest {

// Opens without the Text flag, so CR LF arrives unchanged and the line-end checks see the real
// bytes. A file that cannot be opened gives the same empty string as an empty file.
std::string read_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// A CR LF B gives A and B, with or without a final CR LF, because the empty rest after it is
// dropped. Empty lines in between are kept, since an empty value still belongs to a pair.
std::vector<std::string> split_crlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        const std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare line feed after line " << lines.size();
        EXPECT_EQ(line.find('\r'), std::string::npos) << "bare carriage return after line " << lines.size();
        if (end == std::string::npos) {
            if (!line.empty()) lines.push_back(line);
            break;
        }
        lines.push_back(line);
        begin = end + 2;
    }
    return lines;
}

std::vector<Group> read_groups(const QString& path) {
    const std::vector<std::string> lines = split_crlf(read_bytes(path));
    EXPECT_EQ(lines.size() % 2, 0u) << "odd number of lines in " << path.toStdString();
    std::vector<Group> groups;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        Group g;
        g.code_line = lines[i];
        // stoi skips the padding blanks, so " 0" and "  0" both give 0; code_line keeps the text
        // for tests of the padding.
        g.code = std::stoi(lines[i]);
        g.value = lines[i + 1];
        groups.push_back(std::move(g));
    }
    return groups;
}

std::vector<Group> section(const std::vector<Group>& groups, const std::string& name) {
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "SECTION" && groups[i + 1].code == 2 &&
            groups[i + 1].value == name) {
            std::vector<Group> out;
            // Starts at the name, so the 0 SECTION group is left out. Without an ENDSEC the result
            // runs to the end of the list.
            for (std::size_t j = i + 1; j < groups.size(); ++j) {
                out.push_back(groups[j]);
                if (groups[j].code == 0 && groups[j].value == "ENDSEC") break;
            }
            return out;
        }
    }
    return {};
}

std::string header_value(const std::vector<Group>& groups, const std::string& variable) {
    const std::vector<Group> header = section(groups, "HEADER");
    for (std::size_t i = 0; i + 1 < header.size(); ++i) {
        if (header[i].code == 9 && header[i].value == variable) return header[i + 1].value;
    }
    return {};
}

std::vector<Group> record_with_handle(const std::vector<Group>& groups, const std::string& handle) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Remembers the latest 0 group, because a handle follows the start of its record. The
        // handle of a table yields just the table head, as its first entry opens a new record.
        if (groups[i].code == 0) start = i;
        if ((groups[i].code == 5 || groups[i].code == 105) && groups[i].value == handle) {
            std::vector<Group> out{groups[start]};
            for (std::size_t j = start + 1; j < groups.size() && groups[j].code != 0; ++j) out.push_back(groups[j]);
            return out;
        }
    }
    return {};
}

std::vector<std::string> values(const std::vector<Group>& groups, int code) {
    std::vector<std::string> out;
    for (const Group& g : groups) {
        if (g.code == code) out.push_back(g.value);
    }
    return out;
}

void expect_consistent_handles(const QString& path) {
    const std::vector<Group> groups = read_groups(path);
    ASSERT_FALSE(groups.empty());
    // References may point forward in the file, so definitions and references are collected first
    // and compared afterwards.
    std::map<unsigned long long, int> defined;
    std::vector<std::pair<int, std::string>> references;
    bool inHeader = false;
    std::string recordType;
    for (const Group& g : groups) {
        EXPECT_EQ(g.value.find("%%CONFVAL_"), std::string::npos) << "unfilled placeholder " << g.value;
        if (g.code == 0) recordType = g.value;
        if (g.code == 2 && (g.value == "HEADER")) inHeader = true;
        if (g.code == 0 && g.value == "ENDSEC") inHeader = false;
        // The header is left out because its $HANDSEED also uses code 5 and would count as a
        // definition.
        if (inHeader) continue;
        // A DIMSTYLE record carries its handle in 105. The DIMSTYLE table itself starts with 0
        // TABLE, so its code 5 still counts.
        const bool definition = (g.code == 5 && recordType != "DIMSTYLE") || (g.code == 105 && recordType == "DIMSTYLE");
        if (definition) {
            // Needed before the next check, which an empty string would pass, and before stoull,
            // which would throw on it.
            ASSERT_FALSE(g.value.empty()) << "empty handle in " << recordType;
            ASSERT_EQ(g.value.find_first_not_of("0123456789ABCDEF"), std::string::npos)
                << "handle is not upper-case hexadecimal: " << g.value;
            EXPECT_NE(g.value[0], '0') << "handle with a leading zero: " << g.value;
            ++defined[std::stoull(g.value, nullptr, 16)];
        }
        if (g.code == 330 || g.code == 340 || g.code == 350 || g.code == 360) {
            references.emplace_back(g.code, g.value);
        }
    }
    unsigned long long highest = 0;
    for (const auto& [handle, count] : defined) {
        EXPECT_EQ(count, 1) << "handle defined " << count << " times: " << std::hex << handle;
        highest = std::max(highest, handle);
    }
    for (const auto& [code, value] : references) {
        // 0 is the null handle and needs no definition.
        if (value == "0") continue;
        ASSERT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos) << code << " " << value;
        EXPECT_TRUE(defined.count(std::stoull(value, nullptr, 16)))
            << "group " << code << " points at undefined handle " << value;
    }
    const std::string seed = header_value(groups, "$HANDSEED");
    if (!seed.empty()) {
        EXPECT_GT(std::stoull(seed, nullptr, 16), highest) << "$HANDSEED " << seed << " is not above every handle";
    }
}

void expect_ezdxf_accepts(const std::vector<std::string>& arguments) {
    const QString python = QStringLiteral(XOL_PYTHON);
    if (python.isEmpty() || python.endsWith(QLatin1String("NOTFOUND"))) {
        GTEST_SKIP() << "python3 is not installed; the ezdxf audit cannot run";
    }
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
    // Trying the import alone tells a missing package, which skips the test, from a rejected
    // drawing, which fails it. The skip returns from this function only, so code after the call in
    // a test would still run.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        GTEST_SKIP() << "the python3 package ezdxf is not installed; the ezdxf audit cannot run";
    }
    QStringList args{QStringLiteral(XOL_DXF_AUDIT_SCRIPT)};
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess audit;
    // Joins stderr to stdout so that a Python traceback shows up in the failure text.
    audit.setProcessChannelMode(QProcess::MergedChannels);
    audit.start(python, args);
    ASSERT_TRUE(audit.waitForFinished(120000)) << "the ezdxf audit did not finish";
    const QString output = QString::fromUtf8(audit.readAll());
    EXPECT_EQ(audit.exitCode(), 0) << output.toStdString();
}

}  // namespace Xol::DxfTest
