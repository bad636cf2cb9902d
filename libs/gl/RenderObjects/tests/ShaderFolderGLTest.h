#pragma once
// The GL fixture of the render-object tests that draw: the programs come from the "Shader"
// folder beside the test binary for the duration of each test.

#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QCoreApplication>
#include <QString>

namespace Xol::Testing {

class ShaderFolderGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_previousShaders = shaderDirectory();
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
    }
    void TearDown() override
    {
        setShaderDirectory(m_previousShaders);
        GLTest::TearDown();
    }
    QString m_previousShaders;
};

}  // namespace Xol::Testing
