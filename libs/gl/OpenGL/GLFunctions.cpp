#include "OpenGL/GLFunctions.h"

#include <QOpenGLContext>

#include <iostream>

namespace Xol {

QOpenGLFunctions_4_3_Core* glFunctions(const char* where)
{
    if (!currentGLFunctions)
        std::cerr << "No OpenGL functions on this thread: " << where << std::endl;
    return currentGLFunctions;
}

QOpenGLFunctions_4_3_Core* glFunctionsForDelete(const char* where)
{
    if (!currentGLFunctions || !QOpenGLContext::currentContext()) {
        std::cerr << "No OpenGL functions on this thread: " << where << std::endl;
        return nullptr;
    }
    return currentGLFunctions;
}

}  // namespace Xol
