#pragma once
// What the wrapper gives the reconstruction kit: the foundation's memory readers for the kit's
// memory figures and timing lines, and the program's log for its messages. Called at the start
// of every run.

#include <cstdint>

namespace Xol {

void connect_kit_services();

// The source module that the wrapper's reports name.
inline constexpr const char* kPRInterfaceModule = "Libs/PRLib/PRInterface";

// Refuses (report, then PoissonError) a mesh whose vertex total does not fit the 32-bit indices
// of PoissonOutput, at most 4294967295 vertices. The sum is formed without overflow.
void check_vertex_count(std::uint64_t inCoreVertices, std::uint64_t outOfCoreVertices);

}  // namespace Xol
