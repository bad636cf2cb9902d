#include "DeviceChannel.h"

#include "CertificateRequest.h"
#include "Config.h"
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
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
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

std::vector<X509Ptr> readCertificates(const std::string& pem)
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

// Reads a file completely; the text is wiped by the caller once it is no longer needed.
bool readFile(const std::filesystem::path& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    std::string tmp = s.str();
    text.assign(tmp);
    OPENSSL_cleanse(tmp.data(), tmp.size());
    return !in.bad();
}

void wipe(std::string& s)
{
    if (!s.empty())
        OPENSSL_cleanse(s.data(), s.size());
    s.clear();
    s.shrink_to_fit();
}

struct PkeyDeleter { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };

// True when the private key of keyPem belongs to the first certificate of chainPem.
bool keyMatchesCertificate(const std::string& keyPem, const std::string& chainPem)
{
    std::vector<X509Ptr> certs = readCertificates(chainPem);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                                   : nullptr);
    const bool match = !certs.empty() && key && X509_check_private_key(certs.front().get(), key.get()) == 1;
    ERR_clear_error();
    return match;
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

bool verifyDeviceCertificate(const std::string& pem, const std::string& rootPem, std::string& why)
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

bool clientCredentialPem(const DownloaderConfig& config, PemRole role, std::string& pem)
{
    const std::filesystem::path& file = role == PemRole::RootCertificates     ? config.rootCaFile
                                        : role == PemRole::ClientPrivateKey ? config.clientKeyFile
                                                                            : config.clientChainFile;
    pem.clear();
    if (file.empty())
        return true;
    return readFile(file, pem);
}

std::shared_ptr<grpc::Channel> createSecureChannel(const std::string& address, const DownloaderConfig& config,
                                                   std::string& deviceCertDer)
{
    deviceCertDer.clear();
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

    std::string root, key, chain;
    if (!clientCredentialPem(config, PemRole::RootCertificates, root) || root.empty()) {
        std::cerr << "Unable to read the root certificates file: " << config.rootCaFile.string() << "\n";
        return nullptr;
    }
    std::string why;
    if (!verifyDeviceCertificate(body, root, why)) {
        std::cerr << "The device certificate is not trusted: " << why << "\n";
        return nullptr;
    }
    if (!clientCredentialPem(config, PemRole::ClientPrivateKey, key)) {
        std::cerr << "Unable to read the client key file: " << config.clientKeyFile.string() << "\n";
        return nullptr;
    }
    if (!clientCredentialPem(config, PemRole::ClientCertificateChain, chain)) {
        wipe(key);
        std::cerr << "Unable to read the client certificate chain file: " << config.clientChainFile.string() << "\n";
        return nullptr;
    }

    if (!key.empty() && !chain.empty() && !keyMatchesCertificate(key, chain)) {
        wipe(key);
        wipe(chain);
        std::cerr << "The client key does not match the client certificate: "
                  << consoleText(config.clientKeyFile.string()) << "\n";
        return nullptr;
    }

    const std::string publishedDer = certificateDer(body);
    std::shared_ptr<grpc::ChannelCredentials> creds;
    {
        std::vector<grpc::experimental::IdentityKeyCertPair> identity;
        if (!key.empty() || !chain.empty())
            identity.push_back({key, chain});
        auto provider = std::make_shared<grpc::experimental::StaticDataCertificateProvider>(root, identity);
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
    wipe(key);
    wipe(chain);
    wipe(root);
    if (!creds)
        return nullptr;

    grpc::ChannelArguments args;
    args.SetMaxReceiveMessageSize(33554432);
    args.SetMaxSendMessageSize(33554432);
    args.SetSslTargetNameOverride(authority);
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
