// Start-up cost of the shader programs on the current driver (llvmpipe under Xvfb in CI):
// reading, include expansion, compiling and linking.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./XolOpenGLBench
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QDirIterator>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <iostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using namespace Xol;

namespace {

bool glReady(benchmark::State& state)
{
    Testing::GLTestContext& context = Testing::mainContext();
    if (!context.isValid() || !GLContextMap::instance().makeCurrent(context.surface())) {
        state.SkipWithError("no OpenGL 4.3 context (run under xvfb-run)");
        return false;
    }
    return true;
}

// Every (sub-folder, program) pair with a vertex or compute stage under the directory.
std::vector<std::pair<QString, QString>> programsUnder(const QString& directory)
{
    std::set<std::pair<QString, QString>> found;
    QDirIterator it(directory, {"*.vsh", "*.vshc", "*.csh", "*.cshc"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString subfolder = QDir(directory).relativeFilePath(info.absolutePath());
        found.emplace(subfolder, info.fileName().section('.', 0, 0));
    }
    return {found.begin(), found.end()};
}

// Loads the programs once per iteration with the loader's progress lines silenced.
void loadAll(benchmark::State& state, const std::vector<std::pair<QString, QString>>& programs)
{
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        std::vector<std::shared_ptr<GLSL::Program>> loaded;
        loaded.reserve(programs.size());
        for (const auto& [subfolder, name] : programs)
            loaded.push_back(loadProgramFromFiles(subfolder, name));
        currentGLFunctions->glFinish();
        benchmark::DoNotOptimize(loaded.data());
        sink.str({});
    }
    std::cout.rdbuf(previous);
    state.counters["programs"] = double(programs.size());
}

void BM_LoadAllShaderPrograms(benchmark::State& state)
{
    if (!glReady(state))
        return;
    if (!locateShaderDirectory()) {
        state.SkipWithError("no Shader folder beside the executable");
        return;
    }
    const auto programs = programsUnder(shaderDirectory());
    if (programs.empty()) {
        state.SkipWithError("no shader programs in the Shader folder");
        return;
    }
    loadAll(state, programs);
}
BENCHMARK(BM_LoadAllShaderPrograms)->Unit(benchmark::kMillisecond);

// One program that pulls in every shared include several times over.
void BM_LoadProgramWithSharedIncludes(benchmark::State& state)
{
    if (!glReady(state))
        return;
    setShaderDirectory(QString(XOL_GL_TEST_SHADERS) + "/");
    loadAll(state, {{"Renderer", "frame"}});
}
BENCHMARK(BM_LoadProgramWithSharedIncludes)->Unit(benchmark::kMillisecond);

}  // namespace
