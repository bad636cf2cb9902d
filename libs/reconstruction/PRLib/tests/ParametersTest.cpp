#include "PRLib/PRInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

using namespace Xol;

namespace {

const std::vector<std::string> kEchoOrder = {
    "degree",      "bType",        "depth",       "xForm",          "solveDepth", "envelopeGrid", "width",
    "scale",       "verbose",      "cgAccuracy",  "noComments",     "kernelDepth", "samplesPerNode", "confidence",
    "nonManifold", "polygonMesh",  "ascii",       "showResidual",   "envelopeDepth", "noErode",   "confidenceBias",
    "baseDepth",   "baseVCycles",  "pointWeight", "threads",        "tree",       "density",      "fullDepth",
    "iters",       "data",         "colors",      "normals",        "linearFit",  "primalGrid",   "tempDir",
    "exact",       "performance",  "maxMemory",   "inCore",         "parallel",   "schedule",     "chunkSize",
    "lowDepthCutOff"};

const std::vector<std::string> kMemberOrder = {
    "tempDir",     "tree",        "envelopeGrid", "xForm",         "performance", "showResidual", "noComments",
    "polygonMesh", "nonManifold", "ascii",        "density",       "linearFit",   "primalGrid",   "exact",
    "colors",      "inCore",      "noErode",      "verbose",       "degree",      "depth",        "kernelDepth",
    "solveDepth",  "envelopeDepth", "iters",      "fullDepth",     "baseDepth",   "baseVCycles",  "bType",
    "normals",     "maxMemory",   "parallel",     "schedule",      "chunkSize",   "threads",      "data",
    "samplesPerNode", "scale",    "width",        "confidence",    "confidenceBias", "cgAccuracy", "lowDepthCutOff",
    "pointWeight"};

// The echo as the pipeline prints it: "\t--name\n" or "\t--name value\n" for every set parameter.
std::string echo(const PoissonParameters& table)
{
    std::string text;
    for (const PRParams::ParameterBase* p : table.parameterList)
    {
        if (!p->set)
            continue;
        const std::string value = p->formatValue();
        text += "\t--" + p->name + (value.empty() ? "" : " " + value) + "\n";
    }
    return text;
}

}  // namespace

TEST(PoissonParameters, FortyThreeParametersInMemberAndEchoOrder)
{
    const PoissonParameters table;
    ASSERT_EQ(table.parameterList.size(), 43u);
    std::vector<std::string> names;
    for (const auto* p : table.parameterList)
        names.push_back(p->name);
    EXPECT_EQ(names, kEchoOrder);

    // Members are laid out in the order of the table.
    std::vector<const PRParams::ParameterBase*> byAddress(table.parameterList.begin(), table.parameterList.end());
    std::sort(byAddress.begin(), byAddress.end());
    std::vector<std::string> members;
    for (const auto* p : byAddress)
        members.push_back(p->name);
    EXPECT_EQ(members, kMemberOrder);
    EXPECT_LT(static_cast<const void*>(byAddress.back()), static_cast<const void*>(&table.pointWeightFactor));
}

TEST(PoissonParameters, NewTableHoldsTheDefaultsAndEchoesNothing)
{
    const PoissonParameters table;
    EXPECT_EQ(echo(table), "");
    EXPECT_FLOAT_EQ(table.pointWeightFactor, 2.f);
    const std::map<std::string, std::string> defaults = {
        {"tempDir", ""},          {"tree", ""},           {"envelopeGrid", ""},      {"xForm", ""},
        {"degree", "1"},          {"depth", "8"},         {"kernelDepth", "-1"},     {"solveDepth", "-1"},
        {"envelopeDepth", "-1"},  {"iters", "8"},         {"fullDepth", "5"},        {"baseDepth", "-1"},
        {"baseVCycles", "1"},     {"bType", "3"},         {"normals", "0"},          {"maxMemory", "0"},
        {"parallel", "0"},        {"schedule", "1"},      {"chunkSize", "128"},      {"data", "32.000000"},
        {"samplesPerNode", "1.500000"}, {"scale", "1.100000"}, {"width", "0.000000"}, {"confidence", "0.000000"},
        {"confidenceBias", "0.000000"}, {"cgAccuracy", "0.001000"}, {"lowDepthCutOff", "0.000000"},
        {"pointWeight", "0.000000"}};
    for (const auto* p : table.parameterList)
    {
        SCOPED_TRACE(p->name);
        EXPECT_FALSE(p->set);
        if (p->name == "threads")
            EXPECT_EQ(p->formatValue(), std::to_string(std::max(1u, std::thread::hardware_concurrency())));
        else if (defaults.count(p->name))
            EXPECT_EQ(p->formatValue(), defaults.at(p->name));
        else
            EXPECT_EQ(p->formatValue(), "");  // the 14 flags
    }
    EXPECT_GE(table.threads.value, 1);
}

TEST(PoissonParameters, FormatValueAndEcho)
{
    PoissonParameters table;
    struct FloatCase
    {
        float value;
        const char* text;
    };
    for (const FloatCase& c : {FloatCase{1.1f, "1.100000"}, FloatCase{0.05f, "0.050000"}, FloatCase{0.001f, "0.001000"},
                               FloatCase{-2.5f, "-2.500000"}, FloatCase{1e20f, "100000002004087734272.000000"}})
    {
        table.scale.value = c.value;
        EXPECT_EQ(table.scale.formatValue(), c.text);
    }
    for (auto [value, text] : {std::pair{-1, "-1"}, std::pair{0, "0"}, std::pair{2147483647, "2147483647"},
                               std::pair{-2147483647 - 1, "-2147483648"}})
    {
        table.depth.value = value;
        EXPECT_EQ(table.depth.formatValue(), text);
    }
    const std::string longPath(3000, 'p');  // longer than any fixed echo buffer
    table.tempDir.value = longPath;
    EXPECT_EQ(table.tempDir.formatValue(), longPath);

    // Set flags and empty strings echo as the name alone; values written without `set` are silent.
    PoissonParameters fresh;
    fresh.width.value = 0.05f;
    fresh.width.set = true;
    fresh.verbose.set = true;
    fresh.tree.set = true;
    fresh.depth.value = 10;  // not set: not echoed
    fresh.kernelDepth.value = -1;
    fresh.kernelDepth.set = true;
    EXPECT_EQ(echo(fresh), "\t--width 0.050000\n\t--verbose\n\t--kernelDepth -1\n\t--tree\n");
}

TEST(PoissonRecords, InstancesAreSingleObjectsAlsoUnderConcurrentFirstCalls)
{
    std::vector<std::thread> threads;
    std::vector<const void*> seen(24);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            seen[3 * t] = &PoissonParameters::instance();
            seen[3 * t + 1] = &PoissonInput::instance();
            seen[3 * t + 2] = &PoissonOutput::instance();
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(seen[3 * t], &PoissonParameters::instance());
        EXPECT_EQ(seen[3 * t + 1], &PoissonInput::instance());
        EXPECT_EQ(seen[3 * t + 2], &PoissonOutput::instance());
    }
    EXPECT_EQ(PoissonParameters::instance().parameterList.size(), 43u);
}
