/*
 * Streams points into a temporary file; the first failed write latches m_failed, which stops
 * further writes and makes close finish the replacement as failed.
 */
#include "Export/XYZWriter.h"

#include "File/FileTools.h"

#include <QFile>

#include <cerrno>

namespace Xol {

XYZWriter::XYZWriter() = default;

XYZWriter::~XYZWriter()
{
    close();
}

bool XYZWriter::open(const QString& path)
{
    close();
    m_failed = false;
    m_replacing = std::make_unique<ReplacingFile>(QFile::encodeName(path).toStdString());
    m_file = std::fopen(m_replacing->temporary().c_str(), "wb");
    if (!m_file) {
        m_replacing->finish(false);
        m_replacing.reset();
    }
    return m_file != nullptr;
}

void XYZWriter::write_point(double x, double y, double z)
{
    if (m_file && !m_failed && std::fprintf(m_file, "%.12f %.12f %.12f\n", x, y, z) < 0) {
        m_replacing->note_error(errno);
        m_failed = true;
    }
}

bool XYZWriter::close()
{
    if (!m_file)
        return false;
    // fclose writes out what is still buffered, so a full disk may show only here; its result must
    // be known before finish is told the outcome.
    if (std::fclose(m_file) != 0) {
        m_replacing->note_error(errno);
        m_failed = true;
    }
    m_file = nullptr;
    const bool ok = m_replacing->finish(!m_failed);
    m_replacing.reset();
    return ok;
}

}  // namespace Xol
