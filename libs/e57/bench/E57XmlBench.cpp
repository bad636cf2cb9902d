// Opening an E57 file whose XML section is large in one direction: a structure with many
// children, and many namespace prefixes on the root. Both must parse in near-linear time
// (goal: 200 000 of either in under 1 s).

#include "e57/E57Format.h"
#include "e57/tests/E57TestFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

std::string tempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The file is written once before the timed loop and removed after it, so an iteration measures
// opening, a look at the root and closing. The handle is closed inside the loop, before the file
// is deleted.
void openFile(benchmark::State& state, const std::string& path, const e57test::Bytes& bytes)
{
    e57test::writeFile(path, bytes);
    for (auto _ : state) {
        e57::ImageFile imf(path, "r");
        benchmark::DoNotOptimize(imf.root().childCount());
        imf.close();
    }
    std::filesystem::remove(path);
}

void BM_XmlManyChildren(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::string children;
    // A child with a six-digit index takes 35 characters, so 40 per child avoids regrowing the
    // string.
    children.reserve(size_t(n) * 40);
    for (int i = 0; i < n; ++i) children += "<c" + std::to_string(i) + " type=\"Integer\">1</c" + std::to_string(i) + ">";
    e57test::FileBuilder fb;
    // A section with no packets goes with the record count of 0 below: the points element still
    // gets a real file offset, while the file consists almost entirely of XML.
    const uint64_t cv = fb.addCompressedVector({});
    const std::string xml = e57test::scanXml("<cartesianX type=\"Float\"/>", 0, cv, {},
                                             "<many type=\"Structure\">" + children + "</many>\n");
    openFile(state, tempFile("xol_e57_many_children.e57"), fb.finish(xml));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
// The second size is four times the first, so near-linear parsing should take about four times as
// long.
BENCHMARK(BM_XmlManyChildren)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XmlManyPrefixes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::string declarations;
    declarations.reserve(size_t(n) * 40);
    for (int i = 0; i < n; ++i)
        declarations += " xmlns:p" + std::to_string(i) + "=\"http://example.org/ns/" + std::to_string(i) + "\"";
    e57test::FileBuilder fb;
    const uint64_t cv = fb.addCompressedVector({});
    std::string xml = e57test::scanXml("<cartesianX type=\"Float\"/>", 0, cv);
    const std::string rootTag = "<e57Root type=\"Structure\"";
    // Places the declarations inside the root's start tag, straight after its type attribute. This
    // relies on scanXml writing exactly the text in rootTag; if that text changes there, it must
    // change here too. No element uses the added prefixes, so the cost measured is that of
    // declaring them.
    xml.insert(xml.find(rootTag) + rootTag.size(), declarations);
    openFile(state, tempFile("xol_e57_many_prefixes.e57"), fb.finish(xml));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
// From 80000 to 200000 the input grows 2.5 times, and near-linear parsing should grow by about the
// same factor.
BENCHMARK(BM_XmlManyPrefixes)->Arg(80000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
