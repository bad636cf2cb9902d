#pragma once
// The parameter table in the reconstruction tests: set a value, or clear every parameter.
#include "PRLib/PRInterface.h"

namespace Xol::prtest {

inline PoissonParameters& params() { return PoissonParameters::instance(); }

template <class P, class V>
void set_param(P& p, V value)
{
    p.value = value;
    p.set = true;
}

// Every parameter unset and at its default.
inline void clear_parameters()
{
    for (PRParams::ParameterBase* p : params().parameterList)
        p->set = false;
    params().restore_defaults_of_unset();
}

}  // namespace Xol::prtest
