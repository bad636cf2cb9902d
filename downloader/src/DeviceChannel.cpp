#include "DeviceChannel.h"

#include "CertificateRequest.h"
#include "Config.h"
#include "Platform.h"
#include "TextTools.h"

#include <grpcpp/grpcpp.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/security/tls_certificate_provider.h>
#include <grpcpp/security/tls_certificate_verifier.h>
#include <grpcpp/security/tls_credentials_options.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

namespace Kyx {
namespace {

constexpr size_t kMaxSubjectText = 4095;

struct X509Deleter { void operator()(X509* x) const { X509_free(x); } };
struct BioDeleter { void operator()(BIO* b) const { BIO_free(b); } };
struct StoreDeleter { void operator()(X509_STORE* s) const { X509_STORE_free(s); } };
struct StoreCtxDeleter { void operator()(X509_STORE_CTX* s) const { X509_STORE_CTX_free(s); } };
struct StackDeleter { void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); } };
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

std::vector<X509Ptr> readCertificates(std::string_view pem)
{
    std::vector<X509Ptr> certs;
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return certs;
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        certs.emplace_back(x);
    ERR_clear_error(); // the end of the text leaves a "no start line" error behind
    return certs;
}

std::string derOf(X509* cert)
{
    unsigned char* buf = nullptr;
    const int n = i2d_X509(cert, &buf);
    if (n <= 0)
        return {};
    std::string der(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    OPENSSL_free(buf);
    return der;
}

void wipe(std::string& s)
{
    if (!s.empty())
        OPENSSL_cleanse(s.data(), s.size());
    s.clear();
    s.shrink_to_fit();
}

struct PkeyDeleter { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

PkeyPtr readPrivateKey(std::string_view pem)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    PkeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    return key;
}

const char* roleText(PemRole role)
{
    switch (role) {
    case PemRole::RootCertificates: return "root certificates";
    case PemRole::ClientPrivateKey: return "client key";
    case PemRole::ClientCertificateChain: return "client certificate chain";
    }
    return "";
}

const std::filesystem::path& roleFile(const DownloaderConfig& config, PemRole role)
{
    return role == PemRole::RootCertificates     ? config.rootCaFile
           : role == PemRole::ClientPrivateKey ? config.clientKeyFile
                                               : config.clientChainFile;
}

// The three PEM texts of the program's own side, each in a buffer that is wiped when released.
struct OwnCredentials {
    platform::FileText root, key, chain;
};

// Reads and checks the configured credentials; false after a message naming what is wrong. A
// client key without its certificate chain (or the other way round) is refused here: the TLS
// layer would end the program on it.
bool readOwnCredentials(const DownloaderConfig& config, OwnCredentials& own)
{
    auto read = [&](PemRole role, platform::FileText& pem) {
        std::string why;
        if (clientCredentialPem(config, role, pem, why))
            return true;
        std::cerr << "Unable to read the " << roleText(role) << " file: " << consoleText(roleFile(config, role).string())
                  << " - " << why << "\n";
        return false;
    };
    if (config.rootCaFile.empty()) {
        std::cerr << "Unable to read the root certificates file: root_ca_file is not set\n";
        return false;
    }
    if (!read(PemRole::RootCertificates, own.root))
        return false;
    if (own.root.empty()) {
        std::cerr << "Unable to read the root certificates file: " << consoleText(config.rootCaFile.string()) << "\n";
        return false;
    }
    const bool haveKey = !config.clientKeyFile.empty(), haveChain = !config.clientChainFile.empty();
    if (!haveKey && !haveChain)
        return true; // no client identity: the device decides whether it talks to the program
    if (haveKey != haveChain) {
        std::cerr << "The client identity is incomplete: " << (haveKey ? "client_chain_file" : "client_key_file")
                  << " is not set\n";
        return false;
    }
    if (!read(PemRole::ClientPrivateKey, own.key) || !read(PemRole::ClientCertificateChain, own.chain))
        return false;
    const std::string keyFile = consoleText(config.clientKeyFile.string());
    const PkeyPtr key = readPrivateKey(own.key.view());
    if (!key) {
        std::cerr << "The client key file holds no private key: " << keyFile << "\n";
        return false;
    }
    const std::vector<X509Ptr> certs = readCertificates(own.chain.view());
    if (certs.empty()) {
        std::cerr << "The client certificate chain file holds no certificate: "
                  << consoleText(config.clientChainFile.string()) << "\n";
        return false;
    }
    const bool match = X509_check_private_key(certs.front().get(), key.get()) == 1;
    ERR_clear_error();
    if (!match) {
        std::cerr << "The client key does not match the client certificate: " << keyFile << "\n";
        return false;
    }
    return true;
}

// Part of the TLS handshake: the device must present exactly the certificate it published,
// and that certificate must carry the name the channel expects. A peer that fails either
// never receives a request.
class PublishedCertificateVerifier : public grpc::experimental::ExternalCertificateVerifier {
public:
    explicit PublishedCertificateVerifier(std::string der) : m_der(std::move(der)) {}

    bool Verify(grpc::experimental::TlsCustomVerificationCheckRequest* request,
                std::function<void(grpc::Status)> callback, grpc::Status* syncStatus) override
    {
        const grpc::string_ref pem = request->peer_cert();
        const std::string der = certificateDer(std::string(pem.data(), pem.size()));
        if (der.empty() || der != m_der) {
            *syncStatus = grpc::Status(grpc::StatusCode::UNAUTHENTICATED,
                                       "The device presented a certificate other than the one it published");
            return true;
        }
        return m_hostName.Verify(request, std::move(callback), syncStatus);
    }

    void Cancel(grpc::experimental::TlsCustomVerificationCheckRequest* request) override
    {
        m_hostName.Cancel(request);
    }

private:
    std::string m_der;
    grpc::experimental::HostNameCertificateVerifier m_hostName;
};

} // namespace

std::string authorityFromCertificate(const std::string& pem)
{
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    std::vector<X509Ptr> certs = readCertificates(pem);
    if (certs.empty()) {
        std::cerr << "Reading certificate chain file failed\n";
        return {};
    }
    std::unique_ptr<BIO, BioDeleter> out(BIO_new(BIO_s_mem()));
    if (!out || X509_NAME_print_ex(out.get(), X509_get_subject_name(certs.front().get()), 0, XN_FLAG_COMPAT) < 0)
        return {};
    char* data = nullptr;
    const long len = BIO_get_mem_data(out.get(), &data);
    std::string text(data, static_cast<size_t>(len > 0 ? len : 0));
    if (text.size() > kMaxSubjectText)
        text.resize(kMaxSubjectText);
    if (text.size() > 3 && text.compare(0, 3, "CN=") == 0)
        return text.substr(3);
    return text;
}

std::string certificateDer(const std::string& pem)
{
    std::vector<X509Ptr> certs = readCertificates(pem);
    return certs.empty() ? std::string() : derOf(certs.front().get());
}

bool verifyDeviceCertificate(std::string_view pem, std::string_view rootPem, std::string& why)
{
    std::vector<X509Ptr> certs = readCertificates(pem);
    std::vector<X509Ptr> roots = readCertificates(rootPem);
    if (certs.empty()) {
        why = "no certificate";
        return false;
    }
    if (roots.empty()) {
        why = "no root certificate configured";
        return false;
    }
    std::unique_ptr<X509_STORE, StoreDeleter> store(X509_STORE_new());
    for (auto& r : roots)
        X509_STORE_add_cert(store.get(), r.get());
    std::unique_ptr<STACK_OF(X509), StackDeleter> chain(sk_X509_new_null());
    for (size_t i = 1; i < certs.size(); ++i) {
        X509_up_ref(certs[i].get());
        sk_X509_push(chain.get(), certs[i].get());
    }
    std::unique_ptr<X509_STORE_CTX, StoreCtxDeleter> ctx(X509_STORE_CTX_new());
    if (!store || !ctx || X509_STORE_CTX_init(ctx.get(), store.get(), certs.front().get(), chain.get()) != 1) {
        why = "verification could not start";
        return false;
    }
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    const bool ok = X509_verify_cert(ctx.get()) == 1;
    if (!ok)
        why = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
    ERR_clear_error();
    return ok;
}

bool clientCredentialPem(const DownloaderConfig& config, PemRole role, platform::FileText& pem, std::string& why)
{
    const std::filesystem::path& file = roleFile(config, role);
    pem.wipe();
    if (file.empty())
        return true;
    return platform::readSmallFile(file, kPemMaxBytes, pem, why) == platform::FileRead::Read;
}

std::shared_ptr<grpc::Channel> createSecureChannel(const std::string& address, const DownloaderConfig& config,
                                                   std::string& deviceCertDer)
{
    deviceCertDer.clear();
    // The program's own side is checked before the device is asked for anything.
    OwnCredentials own;
    if (!readOwnCredentials(config, own))
        return nullptr;

    CertificateReply reply;
    try {
        reply = fetchDeviceCertificate(address, config.httpPort, config.httpTimeoutMs);
    } catch (const std::exception& e) {
        std::cerr << "Request failed, error: " << consoleText(e.what()) << "\n";
        return nullptr;
    }
    switch (reply.outcome) {
    case CertificateFetch::NoResponse:
        std::cerr << "Empty response for GET /ssl_cert.pem request.\n";
        return nullptr;
    case CertificateFetch::Failed:
        std::cerr << "Request failed, error: " << consoleText(reply.error) << "\n";
        return nullptr;
    case CertificateFetch::Reply:
        break;
    }
    if (reply.status != 200) {
        std::cerr << "Unable to connect to get pem file.\n";
        return nullptr;
    }
    const std::string& body = reply.body;

    const std::string authority = authorityFromCertificate(body);
    if (authority.empty()) {
        std::cerr << "Failed to extract authority name from certificate.\n";
        return nullptr;
    }
    std::string why;
    if (!verifyDeviceCertificate(body, own.root.view(), why)) {
        std::cerr << "The device certificate is not trusted: " << why << "\n";
        return nullptr;
    }

    const std::string publishedDer = certificateDer(body);
    std::shared_ptr<grpc::ChannelCredentials> creds;
    {
        // gRPC takes the key as a string and keeps its own copy for as long as the channel
        // lives; the strings handed over here are wiped as soon as it has taken them.
        std::vector<grpc::experimental::IdentityKeyCertPair> identity;
        if (!own.key.empty())
            identity.push_back({std::string(own.key.view()), std::string(own.chain.view())});
        auto provider =
            std::make_shared<grpc::experimental::StaticDataCertificateProvider>(std::string(own.root.view()), identity);
        for (auto& pair : identity) {
            wipe(pair.private_key);
            wipe(pair.certificate_chain);
        }
        grpc::experimental::TlsChannelCredentialsOptions options;
        options.set_certificate_provider(provider);
        options.watch_root_certs();
        if (!identity.empty())
            options.watch_identity_key_cert_pairs();
        options.set_verify_server_certs(true);
        options.set_certificate_verifier(
            grpc::experimental::ExternalCertificateVerifier::Create<PublishedCertificateVerifier>(publishedDer));
        creds = grpc::experimental::TlsCredentials(options);
    }
    own.key.wipe();
    if (!creds)
        return nullptr;

    grpc::ChannelArguments args;
    args.SetMaxReceiveMessageSize(33554432);
    args.SetMaxSendMessageSize(33554432);
    args.SetSslTargetNameOverride(authority);
    // No compressed message is accepted (and none is announced): gRPC inflates a message in
    // full before it applies the size limit, so a few hundred KiB of gzip from the device
    // would otherwise become hundreds of MiB in memory. A device that compresses anyway has
    // its call ended with status 12 before anything is inflated.
    args.SetInt(GRPC_COMPRESSION_CHANNEL_ENABLED_ALGORITHMS_BITSET, 1 << GRPC_COMPRESS_NONE);
    auto channel = grpc::CreateCustomChannel("ipv4:" + address + ":" + std::to_string(config.grpcPort), creds, args);
    if (channel)
        deviceCertDer = publishedDer;
    return channel;
}

bool peerPresentsCertificate(const grpc::ClientContext& context, const std::string& deviceCertDer)
{
    const std::shared_ptr<const grpc::AuthContext> auth = context.auth_context();
    if (!auth || deviceCertDer.empty())
        return false;
    const std::vector<grpc::string_ref> pems = auth->FindPropertyValues("x509_pem_cert");
    if (pems.empty())
        return false;
    const std::string peer = certificateDer(std::string(pems.front().data(), pems.front().size()));
    return !peer.empty() && peer == deviceCertDer;
}

} // namespace Kyx
