#pragma once
// The sample and vertex layouts of the reconstruction pipelines.
//
// Aux is the auxiliary-data factory: VertexFactory::EmptyFactory<float> without colour,
// VertexFactory::RGBColorFactory<float> (type on disk 1, unsigned byte) with colour.
//   input sample:  position, then the sample data (normal, aux)   24 / 36 buffer bytes
//   output vertex: position, [normal], [density value], aux       the colour always last

#include "PoissonKit/VertexFactory.h"

namespace Xol {

namespace PRVertex {

namespace VF = prkit::VertexFactory;

using PositionFactory = VF::PositionFactory<float, 3>;
using NormalFactory = VF::NormalFactory<float, 3>;
using ValueFactory = VF::ValueFactory<float>;
using PlainAuxFactory = VF::EmptyFactory<float>;
using ColorAuxFactory = VF::RGBColorFactory<float>;

template <class Aux>
using SampleDataFactory = VF::Factory<float, NormalFactory, Aux>;
template <class Aux>
using InputSampleFactory = VF::Factory<float, PositionFactory, SampleDataFactory<Aux>>;

// The eight output vertex factories of the extraction variants.
template <class Aux>
using PositionVertexFactory = VF::Factory<float, PositionFactory, Aux>;
template <class Aux>
using PositionValueVertexFactory = VF::Factory<float, PositionFactory, ValueFactory, Aux>;
template <class Aux>
using PositionNormalVertexFactory = VF::Factory<float, PositionFactory, NormalFactory, Aux>;
template <class Aux>
using PositionNormalValueVertexFactory = VF::Factory<float, PositionFactory, NormalFactory, ValueFactory, Aux>;

// Builds an input sample factory around the run's auxiliary-data factory (a copy of it).
template <class Aux>
InputSampleFactory<Aux> make_input_sample_factory(const Aux& aux)
{
    return InputSampleFactory<Aux>(PositionFactory(), SampleDataFactory<Aux>(NormalFactory(), aux));
}

}  // namespace PRVertex

}  // namespace Xol
