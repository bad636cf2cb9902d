#pragma once
// Reads a DXF file with ezdxf (through the configured Python, else the one on the path) and
// lists its audit errors, header extents and unit, and its model-space entities as
// "<type> <layer>" lines. Empty when no Python with ezdxf is at hand.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace dxf_audit {

// Runs a Python script with the drawing's path as its argument; the script exits with 2 when
// ezdxf cannot be imported. Its output, or empty when no Python with ezdxf is at hand.
inline std::string run_ezdxf_script(const char* script, const QString& path)
{
    QStringList pythons;
#ifdef XOL_PYTHON
    pythons << QStringLiteral(XOL_PYTHON);
#endif
    pythons << QStringLiteral("python3");
    for (const QString& python : pythons) {
        if (python.isEmpty() || python.endsWith(QLatin1String("NOTFOUND")))
            continue;
        QProcess run;
        run.start(python, {"-c", script, path});
        if (!run.waitForFinished(120000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() == 2)
            continue;
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        return run.readAllStandardOutput().toStdString();
    }
    return {};
}

inline std::string ezdxf_listing(const QString& path)
{
    const char* script = "import sys\n"
                         "try:\n import ezdxf\nexcept ImportError:\n sys.exit(2)\n"
                         "d = ezdxf.readfile(sys.argv[1])\n"
                         "a = d.audit()\n"
                         "print('errors', len(a.errors))\n"
                         "print('extmin %.6g %.6g %.6g' % tuple(d.header['$EXTMIN']))\n"
                         "print('extmax %.6g %.6g %.6g' % tuple(d.header['$EXTMAX']))\n"
                         "for e in d.modelspace():\n"
                         " t = e.dxftype()\n"
                         " if t == 'POLYLINE': t = 'POLYFACE' if e.is_poly_face_mesh else ('CLOSED3D' if e.is_closed else 'POLYLINE')\n"
                         " print(t, e.dxf.layer)\n";
    return run_ezdxf_script(script, path);
}

}  // namespace dxf_audit
