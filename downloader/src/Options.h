#pragma once
// BSD-style option scanning with the classic getopt messages (no argument reordering).

#include <iosfwd>
#include <string>

namespace Kyx {

class OptionScanner {
public:
    OptionScanner(int argc, char** argv, std::string optionString, std::ostream& err);

    // Next option letter; '?' for an unknown letter or a missing argument (already reported
    // on err); -1 at the end of the options.
    int next();
    const std::string& argument() const { return m_argument; }

private:
    int m_argc;
    char** m_argv;
    std::string m_options;
    std::ostream& m_err;
    int m_index = 1;    // argument being scanned
    size_t m_pos = 0;   // letter position inside it; 0 = start a new argument
    std::string m_argument;
};

enum class CliMode { List = 0, Info = 1, InfoAndList = 2, Download = 3, TagsOfScan = 4,
                     TagsOfSetup = 5, Delete = 6, Ping = 7, None = 8 };

enum class ConnectionType { Usb = 0, Wifi = 1, Unknown = 2 };

struct RunSettings {
    CliMode mode = CliMode::None;
    ConnectionType connection = ConnectionType::Unknown;
    std::string outputLocation = ".";
    std::string scanArgument;
    std::string accessCode;
};

// Applies the options in command-line order. Returns -1 when the run goes on, otherwise
// the exit code that ends it at once (1 after -h printed the usage, 250 for a bad -c).
int applyOptions(int argc, char** argv, RunSettings& settings, std::ostream& out, std::ostream& err);

void printUsage(std::ostream& out);

} // namespace Kyx
