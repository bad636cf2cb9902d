#pragma once
// A direction histogram on the sphere (or the upper hemisphere): rings of bins of roughly
// equal area. Directions are spread over the nearby bins with a Gaussian weight; the dominant
// directions are then extracted as peaks. Visit stamps mark the bins touched by one operation
// without clearing marks in between. An object is used by one thread at a time.

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

class SphereBins
{
public:
    struct Bin
    {
        double azimuth = 0.0;   // j * 2 pi / n
        double polar = 0.0;     // the ring's polar angle
        double value = 0.0;     // accumulated weight
        Vec3d direction{0.0, 0.0, 1.0};
        uint64_t stamp = 0;
    };

    struct Ring
    {
        double polar = 0.0;     // from +z
        double azimuthStep = 0.0;
        uint64_t count = 0;
        std::vector<Bin> bins;
    };

    // Builds the rings for a polar step (radians) once; later calls do nothing. A step that
    // is not positive leaves the object uninitialised (every operation then does nothing).
    void init(double step, bool hemisphere);
    void reset_counts();
    // Adds weight * exp(-a^2 / (radius^2 / 9)) to every bin within `radius` (radians) of the
    // direction, a being the angle between the direction and the bin.
    void visit_neighbours(const Vec3d& direction, double radius, double weight);
    // Directions of the strongest bins until their neighbourhoods (within `radius`) cover
    // `fraction` of the total weight.
    void find_peaks(std::vector<Vec3d>& peaks, double fraction, double radius);
    // Sums (cut to whole numbers after every addition) the values of the not yet visited bins
    // around a direction and marks them visited in the current visit.
    uint64_t cover_neighbourhood(double polar, double azimuth, double radius);
    int rings_for_angle(double angle) const;
    void next_stamp();

    bool initialised() const { return m_initialised; }
    bool hemisphere() const { return m_hemisphere; }
    double ring_step() const { return m_ringStep; }
    uint64_t total() const { return m_total; }
    const std::vector<Ring>& rings() const { return m_rings; }

private:
    bool visited(const Bin& bin) const { return bin.stamp > m_visit; }
    void mark(Bin& bin) const { bin.stamp = m_visit + 1; }
    template <class F>
    void for_each_reached(double polar, double azimuth, double radius, F&& f);

    double m_ringStep = 0.0;
    uint64_t m_total = 0;
    bool m_hemisphere = false;
    bool m_initialised = false;
    uint64_t m_visit = 0;
    std::vector<Ring> m_rings;
};

}  // namespace Xol
