#pragma once
// Helpers of the DXF tests: temporary files, reading a written file back as groups, the
// handle checker and the ezdxf audit.

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Xol::DxfTest {

struct Group {
    std::string code_line;  // as written, e.g. " 0" or "  0"
    int code = 0;
    std::string value;
};

std::string read_bytes(const QString& path);
// Splits a DXF text at CR LF; fails the test on a bare LF or CR.
std::vector<std::string> split_crlf(const std::string& text);
std::vector<Group> read_groups(const QString& path);
// Groups of one section (from its 2 <name> to the ENDSEC), empty when absent.
std::vector<Group> section(const std::vector<Group>& groups, const std::string& name);
// Value of a header variable's first group, or "" when absent.
std::string header_value(const std::vector<Group>& groups, const std::string& variable);
// The record (groups from its 0 up to the next 0) whose handle (5 or 105) is given.
std::vector<Group> record_with_handle(const std::vector<Group>& groups, const std::string& handle);
// Values of the given code in a list of groups.
std::vector<std::string> values(const std::vector<Group>& groups, int code);

// Every handle defined once, every reference (330, 340, 350, 360) to a defined handle or
// "0", no "%%CONFVAL_" left, and $HANDSEED (when present) above every handle.
void expect_consistent_handles(const QString& path);

// Runs the ezdxf audit script on the files (see dxf_audit.py for the argument form);
// skips the test when python3 or ezdxf is missing.
void expect_ezdxf_accepts(const std::vector<std::string>& arguments);

}  // namespace Xol::DxfTest
