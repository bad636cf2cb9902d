#include "Options.h"

#include "TextTools.h"

#include <ostream>

namespace Kyx {

OptionScanner::OptionScanner(int argc, char** argv, std::string optionString, std::ostream& err)
    : m_argc(argc), m_argv(argv), m_options(std::move(optionString)), m_err(err)
{
}

int OptionScanner::next()
{
    m_argument.clear();
    if (m_pos == 0) {
        if (m_index >= m_argc)
            return -1;
        const char* a = m_argv[m_index];
        if (a[0] != '-' || a[1] == '\0')
            return -1;              // a plain argument or a lone "-": not consumed
        if (a[1] == '-') {
            ++m_index;              // "--" and anything starting with it: consumed
            return -1;
        }
        m_pos = 1;
    }
    const char* a = m_argv[m_index];
    const char letter = a[m_pos++];
    const bool last = a[m_pos] == '\0';
    const char* progName = m_argc > 0 && m_argv[0] ? m_argv[0] : "";
    const size_t at = letter == ':' ? std::string::npos : m_options.find(letter);

    auto advance = [this] {
        ++m_index;
        m_pos = 0;
    };
    if (at == std::string::npos) {
        m_err << progName << ": illegal option -- " << letter << "\n";
        if (last)
            advance();
        return '?';
    }
    const bool takesArgument = at + 1 < m_options.size() && m_options[at + 1] == ':';
    if (!takesArgument) {
        if (last)
            advance();
        return letter;
    }
    if (!last) {
        m_argument = a + m_pos;
        advance();
        return letter;
    }
    if (m_index + 1 < m_argc) {
        m_argument = m_argv[m_index + 1];
        m_index += 2;
        m_pos = 0;
        return letter;
    }
    m_err << progName << ": option requires an argument -- " << letter << "\n";
    advance();
    return '?';
}

void printUsage(std::ostream& out)
{
    out << "\n"
        << "SYNOPSIS\n"
        << "  KyxHDownloaderCLI MODE [OPTION]\n"
        << "  -h\n"
        << "\t display this help (is it helpful? Should it? :-P)\n"
        << "\n";
}

int applyOptions(int argc, char** argv, RunSettings& s, std::ostream& out, std::ostream& err)
{
    OptionScanner scanner(argc, argv, "hlae:t:g:dc:w:s:r:p", err);
    for (int c = scanner.next(); c != -1; c = scanner.next()) {
        switch (c) {
        case 'h':
            printUsage(out);
            out.flush();
            return 1;
        case 'l': s.mode = CliMode::List; break;
        case 'd': s.mode = CliMode::Info; break;
        case 'a': s.mode = CliMode::InfoAndList; break;
        case 'p': s.mode = CliMode::Ping; break;
        case 'e': s.mode = CliMode::Download; s.scanArgument = scanner.argument(); break;
        case 't': s.mode = CliMode::TagsOfScan; s.scanArgument = scanner.argument(); break;
        case 'g': s.mode = CliMode::TagsOfSetup; s.scanArgument = scanner.argument(); break;
        case 'r': s.mode = CliMode::Delete; s.scanArgument = scanner.argument(); break;
        case 'c':
            if (scanner.argument() == "u")
                s.connection = ConnectionType::Usb;
            else if (scanner.argument() == "w")
                s.connection = ConnectionType::Wifi;
            else
                return 250;
            break;
        case 'w':
            // Both slashes separate folders where the program came from; here too, so that the
            // path used is the path reported.
            s.outputLocation = forwardSlashes(cleanOutputLocation(scanner.argument()));
            break;
        case 's': s.accessCode = scanner.argument(); break;
        default: break; // reported by the scanner; the letter is ignored
        }
    }
    return -1;
}

} // namespace Kyx
