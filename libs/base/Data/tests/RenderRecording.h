#pragma once
// A recording stand-in for the render-object sets of the viewer: it counts the calls an
// element makes and remembers the thread that created it. RecordingFactories registers it in
// the table entries of scene points, their map and measurements for the life of a test and
// puts the previous entries back afterwards.

#include "Data/DrawableData.h"
#include "Data/RenderObjectFactory.h"
#include "Utils/Logger.h"

#include <mutex>
#include <string>

#include <atomic>
#include <initializer_list>
#include <thread>
#include <vector>

namespace render_test {

using namespace Xol;

class RecordingROS : public RenderObjectBase
{
public:
    explicit RecordingROS(DrawableData* element) : RenderObjectBase(element) { ++live(); ++created(); }
    ~RecordingROS() override { --live(); }

    bool uploadGL(const VariantEntryMap* parameters) override
    {
        checkThread();
        ++uploads;
        last_parameters = parameters;
        return true;
    }
    bool updateGL() override
    {
        checkThread();
        ++updates;
        return true;
    }

    int uploads = 0;
    int updates = 0;
    const VariantEntryMap* last_parameters = reinterpret_cast<const VariantEntryMap*>(1);

    static std::atomic<int>& live()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int>& created()
    {
        static std::atomic<int> n{0};
        return n;
    }
};

inline RecordingROS* recording(const DrawableData& element)
{
    return dynamic_cast<RecordingROS*>(element.render_object());
}

class RecordingFactories
{
public:
    explicit RecordingFactories(std::initializer_list<int> entries = {ScenePointEntry, ScenePointMapEntry,
                                                                       MeasurementEntry})
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e)
            m_saved.push_back(table.get(e));
        for (int e : entries)
            table.set(e, [](void* item) -> std::shared_ptr<RenderObjectBase> {
                return std::make_shared<RecordingROS>(static_cast<DrawableData*>(item));
            });
    }
    ~RecordingFactories()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e)
            table.set(e, m_saved[std::size_t(e)]);
    }
    RecordingFactories(const RecordingFactories&) = delete;
    RecordingFactories& operator=(const RecordingFactories&) = delete;

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

// Collects the text of every error line logged while it lives.
class ErrorLog
{
public:
    ErrorLog()
    {
        m_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                if (m.level == -2)
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_lines.push_back(m.text);
                }
            },
            0);
    }
    ~ErrorLog() { Logging::remove_callback(m_id); }
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    int m_id = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace render_test
