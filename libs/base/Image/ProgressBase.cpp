#include "Image/ProgressBase.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace Xol {

namespace {

void print_seconds(std::ostream& out, std::int64_t s)
{
    out << std::setw(3) << std::setfill(' ') << s / 3600 << "h " << std::setw(2) << (s % 3600) / 60 << "min "
        << std::setw(2) << (s % 3600) % 60;
}

}  // namespace

ProgressBase::ProgressBase() : m_estimate_start(Clock::now()), m_run_start(m_estimate_start), m_run_stop(m_estimate_start) {}

ProgressBase::~ProgressBase() = default;

void ProgressBase::set_caption(const std::string& caption, bool lock)
{
    m_caption_locked = lock;
    m_caption = caption;
}

bool ProgressBase::start(std::uint64_t total, std::uint64_t step, const std::string& caption)
{
    m_total = total;
    m_step = std::max<std::uint64_t>(step, 1);
    if (!m_caption_locked && &caption != &m_caption)
        m_caption = caption;
    m_run_start = Clock::now();
    m_current = 0;
    m_elapsed_ms = 0.0;
    reset_timer();
    return set_value(0);
}

void ProgressBase::reset_timer()
{
    m_value_at_reset = m_current;
    m_estimate_start = Clock::now();
    m_remaining = -1;
}

bool ProgressBase::would_update(std::uint64_t v) const
{
    return (v > m_current && v % m_step == 0) || v >= m_total || v == 0;
}

bool ProgressBase::set_value(std::uint64_t v)
{
    if (!would_update(v))
        return false;
    const auto now = Clock::now();
    m_elapsed_ms = std::chrono::duration<double, std::milli>(now - m_estimate_start).count();
    if (v != m_value_at_reset) {
        const double left = m_total > v ? static_cast<double>(m_total - v) : 0.0;
        const double done = static_cast<double>(v - m_value_at_reset);  // unsigned difference
        m_remaining = static_cast<std::int64_t>(left * (m_elapsed_ms / done) / 1000.0 + 0.5);
    }
    // A total of 0 shows an empty bar (0 / 0 has no count).
    const double cells = m_total == 0 ? 0.0 : static_cast<double>(v) * 50.0 / static_cast<double>(m_total);
    const auto count = static_cast<std::int64_t>(cells + 0.5);
    std::ostream& out = std::cout;
    out << "\r" << m_caption << ": [";
    for (int i = 0; i < 50; ++i)
        out << (i < count ? '-' : ' ');
    out << "] ";
    m_current = v;
    if (v < m_total) {
        if (m_remaining != -1) {
            out << "eta : ";
            print_seconds(out, m_remaining);
            out << "sec           ";
        }
        out << std::flush;
        return true;
    }
    m_run_stop = now;
    const auto s = static_cast<std::int64_t>(std::chrono::duration<double, std::milli>(m_run_stop - m_run_start).count() / 1000.0);
    out << "time: ";
    print_seconds(out, s);
    out << "sec          " << std::endl;
    return true;
}

bool ProgressBase::advance(std::uint64_t n)
{
    const bool shown = set_value(m_current + n);
    if (!shown)
        m_current += n;
    return shown;
}

}  // namespace Xol
