#include "Export/XYZWriter.h"

#include <QFile>

namespace Xol {

XYZWriter::~XYZWriter()
{
    close();
}

bool XYZWriter::open(const QString& path)
{
    close();
    m_failed = false;
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    return m_file != nullptr;
}

void XYZWriter::write_point(double x, double y, double z)
{
    if (m_file && std::fprintf(m_file, "%.12f %.12f %.12f\n", x, y, z) < 0)
        m_failed = true;
}

bool XYZWriter::close()
{
    if (!m_file)
        return false;
    const bool ok = std::fclose(m_file) == 0 && !m_failed;
    m_file = nullptr;
    return ok;
}

}  // namespace Xol
