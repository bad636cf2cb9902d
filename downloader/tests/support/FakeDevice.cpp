#include "FakeDevice.h"

#include "kyx/about.grpc.pb.h"
#include "kyx/data_library.grpc.pb.h"
#include "kyx/power.grpc.pb.h"
#include "kyx/scan_library.grpc.pb.h"
#include "kyx/storage.grpc.pb.h"

#include <arpa/inet.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/security/server_credentials.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <thread>

// Declared by gRPC for its own tests: the one way to reach the core buffer of a ByteBuffer,
// which the compression bomb below needs to mark as already compressed.
namespace grpc::internal {
class GrpcByteBufferPeer {
public:
    explicit GrpcByteBufferPeer(ByteBuffer* buffer) : m_buffer(buffer) {}
    grpc_byte_buffer* c_buffer() { return m_buffer->c_buffer(); }

private:
    ByteBuffer* m_buffer;
};
} // namespace grpc::internal

namespace KyxTest {

namespace dl = api::kyx;
namespace sl = api::kyx::scanlibrary;
using grpc::ServerContext;
using grpc::Status;

struct FakeDevice::Impl {
    FakeDevice& owner;
    mutable std::mutex mutex;
    std::map<std::string, MethodFault> faults;
    std::vector<RequestLogEntry> log;
    std::atomic<bool> stopping{false};
    std::atomic<int> httpRequests{0};
    std::condition_variable stopCv;

    std::unique_ptr<grpc::Server> server;
    std::unique_ptr<grpc::Service> about, power, storage, data, scans;
    httplib::Server http;
    std::thread httpThread;

    explicit Impl(FakeDevice& o) : owner(o) {}

    MethodFault record(const std::string& method, const google::protobuf::Message& request,
                       grpc::ServerContextBase* context)
    {
        RequestLogEntry e;
        e.method = method;
        e.request = request.ShortDebugString();
        if (auto auth = context->auth_context()) {
            auto cn = auth->FindPropertyValues("x509_common_name");
            if (!cn.empty())
                e.peerCn.assign(cn.front().data(), cn.front().size());
        }
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(std::move(e));
        auto it = faults.find(method);
        return it == faults.end() ? MethodFault{} : it->second;
    }

    // Waits until the client gives up or the device stops.
    void stayQuiet(ServerContext* context)
    {
        while (!context->IsCancelled() && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    template <class T>
    Status unaryFault(const MethodFault& f, ServerContext* context)
    {
        if (f.silent) {
            stayQuiet(context);
            return Status(grpc::StatusCode::CANCELLED, "gave up");
        }
        if (f.forceStatus)
            return Status(f.code, f.message);
        return Status::OK;
    }

    // Answers a unary call: records it, fills `out` by `fill` under the lock and returns the
    // status the method's fault asks for (the answer is filled even when that is an error).
    template <class Resp, class Fill>
    Status answer(const std::string& method, const google::protobuf::Message& request, ServerContext* context,
                  Resp* out, Fill fill)
    {
        const MethodFault f = record(method, request, context);
        Status s = unaryFault<Resp>(f, context);
        std::lock_guard<std::mutex> lock(mutex);
        fill(*out);
        return s;
    }

    // Sends a list stream, honouring the faults.
    template <class Resp, class Item, class Add>
    Status sendList(const MethodFault& f, const std::vector<Item>& list, grpc::ServerWriter<Resp>* writer,
                    ServerContext* context, Add add)
    {
        if (f.silent) {
            stayQuiet(context);
            return Status(grpc::StatusCode::CANCELLED, "gave up");
        }
        if (f.forceStatus && f.errorAfter < 0)
            return Status(f.code, f.message);
        if (f.emptyStream)
            return Status::OK;
        std::vector<Resp> messages(f.splitList ? 2 : 1);
        const size_t half = f.splitList ? (list.size() + 1) / 2 : list.size();
        for (size_t i = 0; i < list.size(); ++i)
            add(messages[i < half ? 0 : 1], list[i]);
        int sent = 0;
        for (const Resp& m : messages) {
            if (f.forceStatus && sent == f.errorAfter)
                return Status(f.code, f.message);
            if (f.silentAfter == sent) {
                stayQuiet(context);
                return Status(grpc::StatusCode::CANCELLED, "gave up");
            }
            writer->Write(m);
            ++sent;
        }
        if (f.forceStatus && sent == f.errorAfter)
            return Status(f.code, f.message);
        return Status::OK;
    }
};

namespace {

// The device compares UUIDs without regard to hyphens and case.
bool sameUuid(const std::string& a, const std::string& b)
{
    auto norm = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != '-')
                out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        return out;
    };
    return norm(a) == norm(b);
}

// The fake's services answer from the shared model and record every call on the device.
template <class Service>
class FakeService : public Service {
public:
    FakeService(FakeDevice::Impl& d, FakeModel& m) : d(d), m(m) {}

protected:
    FakeDevice::Impl& d;
    FakeModel& m;
};

class AboutService : public FakeService<dl::About::Service> {
public:
    using FakeService::FakeService;
    Status GetAPIVersion(ServerContext* c, const google::protobuf::Empty* r, dl::APIVersionResponse* out) override
    {
        return d.answer("GetAPIVersion", *r, c, out, [&](dl::APIVersionResponse& o) {
            o.set_version(m.apiVersion);
        });
    }
    Status GetSoftwareInfo(ServerContext* c, const google::protobuf::Empty* r, dl::SoftwareInfoResponse* out) override
    {
        return d.answer("GetSoftwareInfo", *r, c, out, [&](dl::SoftwareInfoResponse& o) {
            for (const auto& [k, v] : m.swVersions)
                (*o.mutable_sw_versions())[k] = v;
        });
    }
    Status GetManufactureInfo(ServerContext* c, const google::protobuf::Empty* r,
                              dl::ManufactureInfoResponse* out) override
    {
        return d.answer("GetManufactureInfo", *r, c, out, [&](dl::ManufactureInfoResponse& o) {
            o = m.manufacture;
        });
    }
};

class PowerService final : public FakeService<dl::Power::Service> {
public:
    using FakeService::FakeService;
    Status GetPowerStatus(ServerContext* c, const google::protobuf::Empty* r, dl::PowerStatusResponse* out) override
    {
        return d.answer("GetPowerStatus", *r, c, out, [&](dl::PowerStatusResponse& o) {
            o.set_battery_level_in_percent(m.batteryLevel);
            o.set_power_source(dl::BATTERY);
        });
    }
};

class StorageService final : public FakeService<dl::Storage::Service> {
public:
    using FakeService::FakeService;
    Status GetDiskStatus(ServerContext* c, const google::protobuf::Empty* r, dl::DiskStatusResponse* out) override
    {
        return d.answer("GetDiskStatus", *r, c, out, [&](dl::DiskStatusResponse& o) {
            o.set_free_disk_space_percent(m.freeDiskSpace);
        });
    }
};

class DataLibraryService final : public FakeService<dl::DataLibrary::Service> {
public:
    using FakeService::FakeService;

    Status ListJobs(ServerContext* c, const dl::ListJobsRequest* r, grpc::ServerWriter<dl::ListJobsResponse>* w) override
    {
        const MethodFault f = d.record("ListJobs", *r, c);
        std::vector<dl::Job> list;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            for (const dl::Job& job : m.jobs) {
                const bool take =
                    r->has_all() ? r->all()
                    : r->has_job_uuid() ? job.uuid() == r->job_uuid()
                    : r->has_setup_uuid()
                        ? std::any_of(job.setup_uuids().begin(), job.setup_uuids().end(),
                                      [&](const std::string& u) { return sameUuid(u, r->setup_uuid()); })
                        : false;
                if (take)
                    list.push_back(job);
            }
        }
        return d.sendList(f, list, w, c, [](dl::ListJobsResponse& resp, const dl::Job& j) { *resp.add_jobs() = j; });
    }

    Status ListSetups(ServerContext* c, const dl::ListSetupsRequest* r,
                      grpc::ServerWriter<dl::ListSetupsResponse>* w) override
    {
        const MethodFault f = d.record("ListSetups", *r, c);
        std::vector<dl::Setup> list;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            std::vector<std::string> jobSetups;
            if (r->has_job_uuid())
                for (const dl::Job& job : m.jobs)
                    if (job.uuid() == r->job_uuid())
                        jobSetups.assign(job.setup_uuids().begin(), job.setup_uuids().end());
            for (const dl::Setup& s : m.setups) {
                const bool take = r->has_all() ? r->all()
                                  : r->has_setup_id() ? s.id() == r->setup_id()
                                  : r->has_setup_uuid() ? s.uuid() == r->setup_uuid()
                                  : r->has_job_uuid()
                                      ? std::count(jobSetups.begin(), jobSetups.end(), s.uuid()) > 0
                                      : false;
                if (take)
                    list.push_back(s);
            }
        }
        return d.sendList(f, list, w, c,
                          [](dl::ListSetupsResponse& resp, const dl::Setup& s) { *resp.add_setups() = s; });
    }

    Status ListTags(ServerContext* c, const dl::ListTagsRequest* r, grpc::ServerWriter<dl::ListTagsResponse>* w) override
    {
        const MethodFault f = d.record("ListTags", *r, c);
        std::vector<dl::Tag> list;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            const auto& table = r->has_job_uuid() ? m.tagsByJob : m.tagsBySetup;
            const std::string& key = r->has_job_uuid() ? r->job_uuid() : r->setup_uuid();
            if (auto it = table.find(key); it != table.end())
                list = it->second;
        }
        return d.sendList(f, list, w, c, [](dl::ListTagsResponse& resp, const dl::Tag& t) { *resp.add_tags() = t; });
    }

    Status GetBlob(ServerContext* c, const dl::GetBlobRequest* r, grpc::ServerWriter<dl::GetBlobResponse>* w) override
    {
        const MethodFault f = d.record("GetBlob", *r, c);
        std::string blob;
        size_t step = 1000;
        uint64_t sizeExtra = 0;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            auto it = m.blobs.find(r->tag_uuid());
            if (it == m.blobs.end())
                return Status(grpc::StatusCode::NOT_FOUND, "no blob for tag " + r->tag_uuid());
            blob = it->second;
            step = std::max<size_t>(1, m.blobMessageBytes);
            sizeExtra = m.blobSizeExtra;
        }
        if (f.silent) {
            d.stayQuiet(c);
            return Status(grpc::StatusCode::CANCELLED, "gave up");
        }
        if (f.forceStatus && f.errorAfter < 0)
            return Status(f.code, f.message);
        if (f.emptyStream)
            return Status::OK;
        int sent = 0;
        for (size_t off = 0; off < blob.size(); off += step) {
            if (f.forceStatus && sent == f.errorAfter)
                return Status(f.code, f.message);
            if (f.silentAfter == sent) {
                d.stayQuiet(c);
                return Status(grpc::StatusCode::CANCELLED, "gave up");
            }
            dl::GetBlobResponse msg;
            msg.set_size(blob.size() + sizeExtra);
            msg.set_offset(off);
            msg.set_data(blob.substr(off, step));
            if (!w->Write(msg))
                return Status(grpc::StatusCode::CANCELLED, "client left");
            ++sent;
        }
        return f.forceStatus && sent == f.errorAfter ? Status(f.code, f.message) : Status::OK;
    }
};

class ScanLibraryService : public FakeService<sl::ScanLibrary::Service> {
public:
    using FakeService::FakeService;

    Status ListItems(ServerContext* c, const sl::ListItemsRequest* r, sl::ItemList* out) override
    {
        const MethodFault f = d.record("ListItems", *r, c);
        Status s = d.unaryFault<sl::ItemList>(f, c);
        if (!s.ok())
            return s;
        std::lock_guard<std::mutex> lock(d.mutex);
        if (r->selector() != "/scan-data/scans")
            return Status(grpc::StatusCode::NOT_FOUND, "no such folder");
        for (const auto& item : m.items)
            *out->add_items() = item;
        return Status::OK;
    }

    Status DeleteItem(ServerContext* c, const sl::ListItemsRequest* r, google::protobuf::Empty*) override
    {
        const MethodFault f = d.record("DeleteItem", *r, c);
        Status s = d.unaryFault<google::protobuf::Empty>(f, c);
        if (!s.ok())
            return s;
        std::lock_guard<std::mutex> lock(d.mutex);
        const std::string prefix = "/scan-data/scans/";
        if (r->selector().rfind(prefix, 0) != 0)
            return Status(grpc::StatusCode::INVALID_ARGUMENT, "bad selector");
        const std::string id = r->selector().substr(prefix.size());
        auto it = std::find_if(m.items.begin(), m.items.end(),
                               [&](const sl::ItemInfo& i) { return std::to_string(i.id()) == id; });
        if (it == m.items.end())
            return Status(grpc::StatusCode::NOT_FOUND, "item " + id + " not found");
        m.items.erase(it);
        m.scans.erase(id);
        return Status::OK;
    }

    Status ReadItem(ServerContext* c, const sl::ReadItemRequest* r, grpc::ServerWriter<sl::ReadItemResponse>* w) override
    {
        const MethodFault f = d.record("ReadItem", *r, c);
        ScanContent content;
        size_t step;
        size_t padding;
        uint64_t excess, extra;
        bool zero;
        int delayMs;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            const std::string prefix = "/scan-data/scans/";
            const std::string id = r->path().rfind(prefix, 0) == 0 ? r->path().substr(prefix.size()) : "";
            auto it = m.scans.find(id);
            if (it == m.scans.end())
                return Status(grpc::StatusCode::NOT_FOUND, "scan " + id + " not found");
            content = it->second;
            step = std::max<size_t>(1, m.scanMessageBytes);
            padding = m.chunkPadding;
            excess = m.chunkSizeExcess;
            extra = m.totalSizeExtra;
            zero = m.totalSizeZero;
            delayMs = m.messageDelayMs;
        }
        if (f.silent) {
            d.stayQuiet(c);
            return Status(grpc::StatusCode::CANCELLED, "gave up");
        }
        if (f.forceStatus && f.errorAfter < 0)
            return Status(f.code, f.message);
        if (f.emptyStream)
            return Status::OK;
        const bool generated = content.bytes.empty();
        const uint64_t size = generated ? content.generatedSize : content.bytes.size();
        std::string pattern;
        if (generated) {
            pattern.resize(step);
            for (size_t i = 0; i < step; ++i)
                pattern[i] = static_cast<char>('A' + i % 26);
        }
        int sent = 0;
        uint64_t off = 0;
        do {
            if (f.forceStatus && sent == f.errorAfter)
                return Status(f.code, f.message);
            if (f.silentAfter == sent) {
                d.stayQuiet(c);
                return Status(grpc::StatusCode::CANCELLED, "gave up");
            }
            if (sent > 0 && delayMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                if (c->IsCancelled() || d.stopping)
                    return Status(grpc::StatusCode::CANCELLED, "gave up");
            }
            const uint64_t n = std::min<uint64_t>(step, size - off);
            sl::ReadItemResponse msg;
            msg.set_offset(off);
            msg.set_total_size(zero ? 0 : size + extra);
            std::string* data = msg.mutable_data();
            if (generated)
                data->assign(pattern.data(), n);
            else
                data->assign(content.bytes, off, n);
            data->append(padding, '#');
            msg.set_chunk_size(n + excess);
            if (!w->Write(msg))
                return Status(grpc::StatusCode::CANCELLED, "client left");
            ++sent;
            off += n;
        } while (off < size);
        return f.forceStatus && sent == f.errorAfter ? Status(f.code, f.message) : Status::OK;
    }
};


// ---------------------------------------------------------------------------------------------
// A compression bomb: one message whose gzip form is small and whose inflated form is huge. The
// compressed bytes are made without ever holding the inflated message, and handed to gRPC as
// already compressed, so the device sends them whatever the client said it accepts.

void appendVarint(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// gzip of prefix followed by `count` copies of `fill`.
std::string gzipOf(const std::string& prefix, uint64_t count, char fill)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out;
    std::string in = prefix;
    const std::string block(1u << 20, fill);
    std::vector<char> buf(1u << 16);
    uint64_t left = count;
    bool finished = false;
    while (!finished) {
        if (in.empty() && left > 0) {
            const uint64_t n = std::min<uint64_t>(left, block.size());
            in.assign(block.data(), n);
            left -= n;
        }
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = static_cast<uInt>(buf.size());
            const int rc = deflate(&z, flush);
            out.append(buf.data(), buf.size() - z.avail_out);
            if (rc == Z_STREAM_END)
                finished = true;
        } while (z.avail_out == 0);
        in.clear();
    }
    deflateEnd(&z);
    return out;
}

// A ByteBuffer that gRPC sends as it is, flagged as gzip-compressed.
grpc::ByteBuffer compressedBuffer(const std::string& gzip)
{
    grpc::Slice slice(gzip);
    grpc::ByteBuffer buffer(&slice, 1);
    grpc::internal::GrpcByteBufferPeer(&buffer).c_buffer()->data.raw.compression = GRPC_COMPRESS_GZIP;
    return buffer;
}

// The compressed message that `make` builds for n, made once per n.
const std::string& cachedBomb(uint64_t n, std::map<uint64_t, std::string>& made, std::mutex& mutex,
                              const std::function<std::string(uint64_t)>& make)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::string& gz = made[n];
    if (gz.empty()) gz = make(n);
    return gz;
}

// ReadItemResponse{chunk_size = total_size = n, data = n zero bytes}, compressed.
const std::string& scanBomb(uint64_t n)
{
    static std::mutex mutex;
    static std::map<uint64_t, std::string> made;
    return cachedBomb(n, made, mutex, [](uint64_t size) {
        std::string prefix;
        prefix.push_back(0x10); // chunk_size
        appendVarint(prefix, size);
        prefix.push_back(0x20); // total_size
        appendVarint(prefix, size);
        prefix.push_back(0x1a); // data
        appendVarint(prefix, size);
        return gzipOf(prefix, size, '\0');
    });
}

// APIVersionResponse{version = n letters}, compressed.
const std::string& versionBomb(uint64_t n)
{
    static std::mutex mutex;
    static std::map<uint64_t, std::string> made;
    return cachedBomb(n, made, mutex, [](uint64_t size) {
        std::string prefix;
        prefix.push_back(0x0a); // version
        appendVarint(prefix, size);
        return gzipOf(prefix, size, 'v');
    });
}

// The services below answer one method with raw bytes through gRPC's callback interface
// (method numbers as in the service definitions).
class BombAboutService final : public AboutService {
public:
    BombAboutService(FakeDevice::Impl& d, FakeModel& m, uint64_t bytes) : AboutService(d, m), m_bytes(bytes)
    {
        MarkMethodRawCallback(0, new grpc::internal::CallbackUnaryHandler<grpc::ByteBuffer, grpc::ByteBuffer>(
                                     [this](grpc::CallbackServerContext* c, const grpc::ByteBuffer*,
                                            grpc::ByteBuffer* response) { return answer(c, response); }));
    }

private:
    grpc::ServerUnaryReactor* answer(grpc::CallbackServerContext* context, grpc::ByteBuffer* response)
    {
        d.record("GetAPIVersion", google::protobuf::Empty(), context);
        context->set_compression_algorithm(GRPC_COMPRESS_GZIP);
        *response = compressedBuffer(versionBomb(m_bytes));
        grpc::ServerUnaryReactor* reactor = context->DefaultReactor();
        reactor->Finish(Status::OK);
        return reactor;
    }

    uint64_t m_bytes;
};

class BombWriter final : public grpc::ServerWriteReactor<grpc::ByteBuffer> {
public:
    explicit BombWriter(grpc::ByteBuffer message) : m_message(std::move(message)) { StartWrite(&m_message); }
    void OnWriteDone(bool ok) override { Finish(ok ? Status::OK : Status(grpc::StatusCode::CANCELLED, "client left")); }
    void OnDone() override { delete this; }

private:
    grpc::ByteBuffer m_message;
};

class BombScanLibraryService final : public ScanLibraryService {
public:
    BombScanLibraryService(FakeDevice::Impl& d, FakeModel& m, uint64_t bytes)
        : ScanLibraryService(d, m), m_bytes(bytes)
    {
        MarkMethodRawCallback(2, new grpc::internal::CallbackServerStreamingHandler<grpc::ByteBuffer, grpc::ByteBuffer>(
                                     [this](grpc::CallbackServerContext* c, const grpc::ByteBuffer*) {
                                         return answer(c);
                                     }));
    }

private:
    grpc::ServerWriteReactor<grpc::ByteBuffer>* answer(grpc::CallbackServerContext* context)
    {
        d.record("ReadItem", google::protobuf::Empty(), context);
        context->set_compression_algorithm(GRPC_COMPRESS_GZIP);
        return new BombWriter(compressedBuffer(scanBomb(m_bytes)));
    }

    uint64_t m_bytes;
};

} // namespace

FakeDevice::FakeDevice(FakeDeviceOptions options) : m_options(std::move(options)), d(std::make_unique<Impl>(*this))
{
    // HTTP certificate endpoint.
    if (m_options.httpListen) {
        d->http.Get("/ssl_cert.pem", [this](const httplib::Request&, httplib::Response& res) {
            ++d->httpRequests;
            if (m_options.httpSilent) {
                std::unique_lock<std::mutex> lock(d->mutex);
                d->stopCv.wait(lock, [this] { return d->stopping.load(); });
                return;
            }
            res.status = m_options.httpStatus;
            res.set_content(m_options.httpBody, "application/x-pem-file");
        });
        if (m_options.httpPort > 0)
            m_httpPort = d->http.bind_to_port(m_options.address, m_options.httpPort) ? m_options.httpPort : -1;
        else
            m_httpPort = d->http.bind_to_any_port(m_options.address);
        if (m_httpPort <= 0)
            return;
        d->httpThread = std::thread([this] { d->http.listen_after_bind(); });
        for (int i = 0; i < 500 && !d->http.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else {
        m_httpPort = unusedPort(m_options.address);
    }

    // gRPC services over mutual TLS.
    grpc::SslServerCredentialsOptions tls(GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
    tls.pem_root_certs = m_options.clientCaPem;
    tls.pem_key_cert_pairs.push_back({m_options.serverKeyPem, m_options.serverCertPem});
    if (m_options.gzipBombBytes > 0)
        d->about = std::make_unique<BombAboutService>(*d, m_model, m_options.gzipBombBytes);
    else
        d->about = std::make_unique<AboutService>(*d, m_model);
    d->power = std::make_unique<PowerService>(*d, m_model);
    d->storage = std::make_unique<StorageService>(*d, m_model);
    d->data = std::make_unique<DataLibraryService>(*d, m_model);
    if (m_options.gzipBombBytes > 0)
        d->scans = std::make_unique<BombScanLibraryService>(*d, m_model, m_options.gzipBombBytes);
    else
        d->scans = std::make_unique<ScanLibraryService>(*d, m_model);
    grpc::ServerBuilder builder;
    builder.AddListeningPort(m_options.address + ":" + std::to_string(m_options.grpcPort),
                             grpc::SslServerCredentials(tls), &m_grpcPort);
    builder.SetMaxSendMessageSize(64 * 1024 * 1024);
    if (m_options.keepAlivePingMs > 0) {
        builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIME_MS, m_options.keepAlivePingMs);
        builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, 20000);
        builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
        builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
        builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_SENT_PING_INTERVAL_WITHOUT_DATA_MS, m_options.keepAlivePingMs);
    }
    for (auto* s : {d->about.get(), d->power.get(), d->storage.get(), d->data.get(), d->scans.get()})
        builder.RegisterService(s);
    d->server = builder.BuildAndStart();
    m_started = d->server != nullptr && m_grpcPort > 0;
}

FakeDevice::~FakeDevice()
{
    d->stopping = true;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
    }
    d->stopCv.notify_all();
    if (d->server)
        d->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    if (d->httpThread.joinable()) {
        d->http.stop();
        d->httpThread.join();
    }
}

void FakeDevice::setFault(const std::string& method, const MethodFault& fault)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults[method] = fault;
}

std::vector<RequestLogEntry> FakeDevice::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->log;
}

int FakeDevice::httpRequests() const
{
    return d->httpRequests;
}

std::vector<std::string> FakeDevice::methodsCalled() const
{
    std::vector<std::string> names;
    for (const auto& e : requests())
        names.push_back(e.method);
    return names;
}

int unusedPort(const std::string& address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = 0;
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
    }
    ::close(fd);
    return port;
}

} // namespace KyxTest
