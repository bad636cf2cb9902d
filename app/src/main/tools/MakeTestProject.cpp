// Writes a test project from a scan file: make-test-project <scan.e57> <project.tmf>
#include "../tests/TestProject.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: make-test-project <scan.e57> <project.tmf>" << std::endl;
        return 2;
    }
    QString error;
    if (!Xol::Testing::makeTestProject(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &error)) {
        std::cerr << error.toStdString() << std::endl;
        return 1;
    }
    return 0;
}
