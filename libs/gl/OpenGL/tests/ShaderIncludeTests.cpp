// Include expansion and prefix insertion of shader sources (no OpenGL needed).
#include "File/CodedJson.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Xol;
using Xol::Testing::LogCapture;

namespace {

class ShaderIncludes : public ::testing::Test {
protected:
    void write(const QString& name, const std::string& text)
    {
        QFile file(base + "/" + name);
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    // Takes the text by value because the scrambling changes it in place.
    void writeScrambled(const QString& name, std::string text)
    {
        xor_scramble(text.data(), text.size(), k_scramble_step);
        write(name, text);
    }
    QString path(const QString& name) const { return QDir::cleanPath(base + "/" + name); }

    static std::string join(const std::list<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += l;
        return s;
    }

    QTemporaryDir dir;
    // Members are initialised in order of declaration, so this has to stay below dir.
    QString base = dir.path();
};

}  // namespace

TEST_F(ShaderIncludes, ExpansionTable)
{
    struct Case
    {
        const char* name;
        std::map<QString, std::string> files;  // written without a final line end
        std::string expected;                  // expansion of "top.vsh"
    };
    const Case cases[] = {
        {"no includes", {{"top.vsh", "a\nb"}}, "a\nb\n"},
        {"one include", {{"top.vsh", "a\n#include \"inc.glsl\"\nb"}, {"inc.glsl", "x"}},
         "a\n#line 0 1\nx\n#line 2 0\nb\n"},
        {"same file twice: text once, two marker pairs",
         {{"top.vsh", "#include \"inc.glsl\"\n#include \"inc.glsl\"\nb"}, {"inc.glsl", "x"}},
         "#line 0 1\nx\n#line 1 0\n#line 0 1\n#line 2 0\nb\n"},
        {"self include", {{"top.vsh", "a\n#include \"top.vsh\"\nb"}}, "a\n#line 0 0\n#line 2 0\nb\n"},
        {"nested includes number files in order of first use",
         {{"top.vsh", "#include \"a.glsl\"\n#include \"b.glsl\""}, {"a.glsl", "A\n#include \"b.glsl\""}, {"b.glsl", "B"}},
         "#line 0 1\nA\n#line 0 2\nB\n#line 2 1\n#line 1 0\n#line 0 2\n#line 2 0\n"},
        {"sub-folder and back: one file",
         {{"top.vsh", "#include \"sub/a.glsl\"\n#include \"b.glsl\""}, {"sub/a.glsl", "#include \"../b.glsl\""},
          {"b.glsl", "B"}},
         "#line 0 1\n#line 0 2\nB\n#line 1 1\n#line 1 0\n#line 0 2\n#line 2 0\n"},
        {"indentation and extra blanks", {{"top.vsh", "  \t#include    \"inc.glsl\"  \nb"}, {"inc.glsl", "x"}},
         "#line 0 1\nx\n#line 1 0\nb\n"},
        {"no blank before the quote: not an include", {{"top.vsh", "#include\"inc.glsl\"\nb"}, {"inc.glsl", "x"}},
         "#include\"inc.glsl\"\nb\n"},
        {"no closing quote: name runs to the line end", {{"top.vsh", "#include \"inc.glsl\nb"}, {"inc.glsl", "x"}},
         "#line 0 1\nx\n#line 1 0\nb\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps a file left by one case from satisfying an include of another.
        // Both write() and path() follow the new base.
        base = dir.path() + "/case" + QString::number(index++);
        ASSERT_TRUE(QDir(dir.path()).mkpath(base + "/sub"));
        for (const auto& [name, text] : c.files)
            write(name, text);
        EXPECT_EQ(join(readShaderSource(path("top.vsh"), {})), c.expected);
    }
}

// One missing include discards the whole source, not just its line, and a prefix is not returned
// on its own. An empty list is thus the sign of failure.
TEST_F(ShaderIncludes, UnreadableFileOrIncludeGivesEmptySource)
{
    write("top.vsh", "a\n#include \"missing.glsl\"\nb");
    EXPECT_TRUE(readShaderSource(path("top.vsh"), {}).empty());
    EXPECT_TRUE(readShaderSource(path("absent.vsh"), {}).empty());
    EXPECT_TRUE(readShaderSource(path("absent.vsh"), "#define X\n").empty());
}

TEST_F(ShaderIncludes, PrefixGoesAfterTheVersionLine)
{
    write("top.vsh", "// comment\n#version 430 core\nvoid main() {}");
    const std::list<std::string> lines = readShaderSource(path("top.vsh"), "#define A 1\n");
    // Comment, version line, prefix and main: the prefix is the third entry, since GLSL wants
    // #version ahead of other code.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(*std::next(lines.begin(), 2), "#define A 1\n");

    write("plain.vsh", "void main() {}");
    LogCapture log;
    const std::list<std::string> plain = readShaderSource(path("plain.vsh"), "#define A 1\n");
    EXPECT_EQ(log.lines(-1),
              std::vector<std::string>{"WARNING: shader does not contain version string: " + path("plain.vsh").toStdString()});
    ASSERT_FALSE(plain.empty());
    // With no version line to follow, the prefix goes to the front and the warning is logged.
    EXPECT_EQ(plain.front(), "#define A 1\n");
}

// The scrambled file has the same name with a "c" added, and includes inside it are looked up in
// the same way. Once top.vsh exists beside top.vshc, the plain text wins.
TEST_F(ShaderIncludes, ScrambledFormIsReadOnlyWithoutThePlainFile)
{
    writeScrambled("top.vshc", "s1\n#include \"inc.glsl\"\n");
    writeScrambled("inc.glslc", "hidden");
    EXPECT_EQ(join(readShaderSource(path("top.vsh"), {})), "s1\n#line 0 1\nhidden\n#line 2 0\n");

    write("top.vsh", "plain");
    EXPECT_EQ(join(readShaderSource(path("top.vsh"), {})), "plain\n");
}
