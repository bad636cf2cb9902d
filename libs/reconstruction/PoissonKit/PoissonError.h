#pragma once
// The failure of a reconstruction. Every error of the reconstruction kit is reported on
// standard error first (see PoissonKit/Messages.h) and then thrown as a PoissonError whose
// what() is the report's message; the process never ends because of a reconstruction.

#include <stdexcept>
#include <string>

namespace Xol {

class PoissonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A run stopped by PoissonRecon::request_cancel(). It travels the failure path of a run but
// prints no error report.
class PoissonCancelled : public PoissonError
{
public:
    PoissonCancelled() : PoissonError("Reconstruction cancelled") {}
};

}  // namespace Xol
