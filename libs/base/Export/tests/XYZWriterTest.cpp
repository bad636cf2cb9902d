// XYZWriter: the exact text of a written file, and what a closed or unopened writer does.

#include "Export/XYZWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Xol {
namespace {

QByteArray xyzFileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(XYZWriter, OneLinePerPointInXYZOrderWithTwelveDecimals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("points.xyz");
    XYZWriter writer;
    ASSERT_TRUE(writer.open(path));
    writer.write_point(1.0, 2.5, -3.0);
    writer.write_point(-0.000000000001, 1e6, 0.125);
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(xyzFileText(path), QByteArray("1.000000000000 2.500000000000 -3.000000000000\n"
                                        "-0.000000000001 1000000.000000000000 0.125000000000\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"points.xyz"})
        << "no temporary file is left";

    // After close nothing more is written, and a second close reports that no file is open.
    writer.write_point(7, 8, 9);
    EXPECT_FALSE(writer.close());
    EXPECT_EQ(xyzFileText(path).count('\n'), 2);

    XYZWriter unopened;
    unopened.write_point(1, 2, 3);
    EXPECT_FALSE(unopened.close());
    EXPECT_FALSE(XYZWriter().open(dir.filePath("missing/folder/points.xyz")));
}

}  // namespace
}  // namespace Xol
