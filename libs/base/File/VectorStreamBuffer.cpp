/*
 * Gives the stream classes bytewise and blockwise access to a caller's vector. Single characters
 * written go through overflow to xsputn, which grows the vector as needed; single characters read
 * go through underflow, which only looks, or uflow, which also advances. Seeking clamps to the
 * size and does not grow the vector, so no gap can arise before a later write.
 */
#include "File/VectorStreamBuffer.h"

#include "Utils/Logger.h"

#include <algorithm>
#include <cstring>
#include <iostream>

namespace Xol {

VectorStreamBuffer::VectorStreamBuffer(ByteVector& vector, std::uint64_t position)
    : vector_(&vector), pos_(std::min<std::uint64_t>(position, vector.size()))
{
}

VectorStreamBuffer::~VectorStreamBuffer() = default;

VectorStreamBuffer::int_type VectorStreamBuffer::overflow(int_type c)
{
    // Eof here means there is no character to store, so the vector stays as it is and a value
    // other than eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char_type byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

VectorStreamBuffer::int_type VectorStreamBuffer::underflow()
{
    if (pos_ >= vector_->size())
        return traits_type::eof();
    // to_int_type keeps a stored 0xFF byte apart from eof.
    return traits_type::to_int_type(static_cast<char_type>((*vector_)[pos_]));
}

VectorStreamBuffer::int_type VectorStreamBuffer::uflow()
{
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        ++pos_;
    return c;
}

std::streamsize VectorStreamBuffer::xsgetn(char_type* destination, std::streamsize n)
{
    if (n <= 0 || pos_ >= vector_->size())
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(n), vector_->size() - pos_);
    std::memcpy(destination, vector_->data() + pos_, count);
    pos_ += count;
    return static_cast<std::streamsize>(count);
}

std::streamsize VectorStreamBuffer::xsputn(const char_type* source, std::streamsize n)
{
    if (n <= 0)
        return 0;
    // Writing 4 bytes at position 1 of a 3-byte vector gives end 5: two stored bytes are
    // overwritten and the vector grows by two. data() is taken after resize, which may move the
    // storage.
    const std::uint64_t end = pos_ + std::uint64_t(n);
    if (end > vector_->size())
        vector_->resize(end, 0);
    std::memcpy(vector_->data() + pos_, source, std::size_t(n));
    pos_ = end;
    return n;
}

VectorStreamBuffer::pos_type VectorStreamBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                         std::ios_base::openmode)
{
    const std::uint64_t size = vector_->size();
    std::uint64_t target = 0;
    if (direction == std::ios_base::beg)
        target = std::uint64_t(offset);
    else if (direction == std::ios_base::cur)
        target = pos_ + std::uint64_t(offset);
    else if (direction == std::ios_base::end)
        target = size + std::uint64_t(offset);
    else
    {
        LOG_WARNING("Unknown way: {}", static_cast<int>(direction));
        return pos_type(off_type(-1));
    }
    // Compared as unsigned: a target before the beginning wraps round and lands at the end.
    if (target > size)
        target = size;
    pos_ = target;
    return pos_type(off_type(pos_));
}

VectorStreamBuffer::pos_type VectorStreamBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

}  // namespace Xol
