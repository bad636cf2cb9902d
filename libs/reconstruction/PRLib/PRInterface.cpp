#include "PRLib/PRInterface.h"

#include "PRLib/PRKitServices.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <thread>

namespace Xol {

std::string PRParams::Parameteri::formatValue() const { return prkit::format_text("%d", int(value)); }

std::string PRParams::Parameterf::formatValue() const { return prkit::format_text("%f", double(value)); }

PoissonParameters::PoissonParameters()
    : schedule("schedule", std::int32_t(prkit::ThreadPool::default_schedule())),
      chunkSize("chunkSize", std::int32_t(std::min<std::size_t>(prkit::ThreadPool::default_chunk_size(),
                                                                std::size_t(std::numeric_limits<std::int32_t>::max())))),
      threads("threads", std::int32_t(std::max(1u, std::thread::hardware_concurrency())))
{
    parameterList = {&degree,         &bType,       &depth,         &xForm,        &solveDepth,  &envelopeGrid,
                     &width,          &scale,       &verbose,       &cgAccuracy,   &noComments,  &kernelDepth,
                     &samplesPerNode, &confidence,  &nonManifold,   &polygonMesh,  &ascii,       &showResidual,
                     &envelopeDepth,  &noErode,     &confidenceBias, &baseDepth,   &baseVCycles, &pointWeight,
                     &threads,        &tree,        &density,       &fullDepth,    &iters,       &data,
                     &colors,         &normals,     &linearFit,     &primalGrid,   &tempDir,     &exact,
                     &performance,    &maxMemory,   &inCore,        &parallel,     &schedule,    &chunkSize,
                     &lowDepthCutOff};
}

PoissonParameters& PoissonParameters::instance()
{
    static PoissonParameters table;
    return table;
}

void PoissonParameters::restore_defaults_of_unset()
{
    // The defaults as the first table saw them (schedule and chunk size follow the kit's
    // defaults, which runs change afterwards).
    static const PoissonParameters defaults;
    for (std::size_t i = 0; i < parameterList.size(); ++i)
    {
        PRParams::ParameterBase* p = parameterList[i];
        const PRParams::ParameterBase* d = defaults.parameterList[i];
        if (p->set)
            continue;
        if (auto* pi = dynamic_cast<PRParams::Parameteri*>(p))
            pi->value = static_cast<const PRParams::Parameteri*>(d)->value;
        else if (auto* pf = dynamic_cast<PRParams::Parameterf*>(p))
            pf->value = static_cast<const PRParams::Parameterf*>(d)->value;
        else if (auto* ps = dynamic_cast<PRParams::Parameters*>(p))
            ps->value = static_cast<const PRParams::Parameters*>(d)->value;
    }
}

PoissonInput& PoissonInput::instance()
{
    static PoissonInput record;
    return record;
}

void PoissonInput::reset()
{
    numPoints = 0;
    positions = nullptr;
    normals = nullptr;
    colors = nullptr;
    useMask = nullptr;
}

void PoissonInput::check_arrays() const
{
    if (numPoints == 0 || (positions && normals))
        return;
    const bool anyUsed = !useMask || std::any_of(useMask, useMask + numPoints, [](std::uint8_t b) { return b != 0; });
    if (anyUsed)
        PRKIT_ERROR(kPRInterfaceModule, "PoissonRecon::run", "Input points without ",
                    positions ? "normals" : (normals ? "positions" : "positions and normals"), ": ", numPoints,
                    " points");
}

PoissonOutput& PoissonOutput::instance()
{
    static PoissonOutput record;
    return record;
}

void PoissonOutput::reset()
{
    std::vector<float>().swap(vertices);
    std::vector<std::uint8_t>().swap(colors);
    std::vector<std::vector<std::uint32_t>>().swap(polygons);
}

void PoissonRecon::request_cancel() { prkit::RunControl::request_cancel(); }

void PoissonRecon::set_progress_callback(PoissonProgressCallback callback)
{
    prkit::RunControl::set_progress_callback(std::move(callback));
}

namespace {

// The kit's progress and statistics lines: debug lines of the log, one message a line.
void log_kit_output(std::string_view text)
{
    while (!text.empty())
    {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end > 0)
            LOG_DEBUG_STREAM(text.substr(0, end) << std::endl);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// A warning or error report (three lines) becomes one warning or error message.
void log_kit_report(std::string_view text)
{
    if (text.rfind("[ERROR]", 0) == 0)
        LOG_ERROR_STREAM(text);
    else
        LOG_WARNING_STREAM(text);
}

}  // namespace

void connect_kit_services()
{
    prkit::MemoryStats::set_readers(&process_working_set_bytes, &process_peak_working_set_bytes);
    prkit::Messages::set_default_sinks(&log_kit_output, &log_kit_report);
}

void check_vertex_count(std::uint64_t inCoreVertices, std::uint64_t outOfCoreVertices)
{
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (inCoreVertices > kMax || outOfCoreVertices > kMax - inCoreVertices)
        PRKIT_ERROR(kPRInterfaceModule, "CopyPolygons", "number of vertices exceeds max index type value ");
}

}  // namespace Xol
