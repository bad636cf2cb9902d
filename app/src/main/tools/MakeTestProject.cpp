// Writes a test project from a scan file: make-test-project <scan.e57> <project.tmf> [--sketch]
// (--sketch adds a sketch entry with an ortho photo, points and an outline).
#include "../tests/TestProject.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool sketch = argc == 4 && QString::fromLocal8Bit(argv[3]) == QLatin1String("--sketch");
    if (argc != 3 && !sketch) {
        std::cerr << "usage: make-test-project <scan.e57> <project.tmf> [--sketch]" << std::endl;
        return 2;
    }
    QString error;
    const QString scan = QString::fromLocal8Bit(argv[1]), project = QString::fromLocal8Bit(argv[2]);
    if (!(sketch ? Xol::Testing::makeSketchTestProject(scan, project, &error)
                 : Xol::Testing::makeTestProject(scan, project, &error))) {
        std::cerr << error.toStdString() << std::endl;
        return 1;
    }
    return 0;
}
