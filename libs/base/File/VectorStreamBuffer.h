#pragma once
// A stream buffer over a growable byte vector, so that the standard stream classes can read
// and write a block in memory. Reading and writing share one position, which never exceeds
// the vector's size. No get or put area is set, so every character operation goes through
// the virtual operations below.

#include "File/ByteArray.h"

#include <streambuf>

namespace Xol {

class VectorStreamBuffer : public std::streambuf
{
public:
    // The vector belongs to the caller and must outlive the buffer.
    explicit VectorStreamBuffer(ByteVector& vector, std::uint64_t position = 0);
    ~VectorStreamBuffer() override;

    std::uint64_t position() const { return pos_; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsgetn(char_type* destination, std::streamsize n) override;
    std::streamsize xsputn(const char_type* source, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    ByteVector* vector_;
    std::uint64_t pos_;
};

}  // namespace Xol
