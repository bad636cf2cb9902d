#include "TestPki.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace KyxTest {
namespace {

struct Issued {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string s(data, static_cast<size_t>(n));
    BIO_free(bio);
    return s;
}

KeyCert toPem(const Issued& i)
{
    KeyCert kc;
    BIO* k = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(k, i.key, nullptr, nullptr, 0, nullptr, nullptr);
    kc.keyPem = bioText(k);
    BIO* c = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(c, i.cert);
    kc.certPem = bioText(c);
    return kc;
}

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("bad certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

enum class Kind { Ca, Server, Client };

// Issues a certificate; issuer null means self-signed.
Issued issue(const std::vector<std::pair<const char*, const char*>>& subject, Kind kind, const Issued* issuer,
             const char* san = nullptr)
{
    Issued out;
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    X509_set_version(out.cert, 2);
    unsigned char serial[12];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(out.cert));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 7 * 24 * 3600);
    X509_NAME* name = X509_get_subject_name(out.cert);
    for (const auto& [field, value] : subject)
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_ASC, reinterpret_cast<const unsigned char*>(value), -1, -1,
                                   0);
    X509_set_issuer_name(out.cert, issuer ? X509_get_subject_name(issuer->cert) : name);
    X509_set_pubkey(out.cert, out.key);
    X509* issuerCert = issuer ? issuer->cert : out.cert;
    addExt(out.cert, issuerCert, NID_subject_key_identifier, "hash");
    addExt(out.cert, issuerCert, NID_authority_key_identifier, "keyid:always");
    switch (kind) {
    case Kind::Ca:
        addExt(out.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExt(out.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
        break;
    case Kind::Server:
        addExt(out.cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExt(out.cert, issuerCert, NID_key_usage, "critical,digitalSignature,keyAgreement");
        addExt(out.cert, issuerCert, NID_ext_key_usage, "serverAuth");
        break;
    case Kind::Client:
        addExt(out.cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExt(out.cert, issuerCert, NID_key_usage, "critical,digitalSignature,keyAgreement");
        addExt(out.cert, issuerCert, NID_ext_key_usage, "clientAuth");
        break;
    }
    if (san)
        addExt(out.cert, issuerCert, NID_subject_alt_name, san);
    X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256());
    return out;
}

void release(Issued& i)
{
    EVP_PKEY_free(i.key);
    X509_free(i.cert);
}

TestPki makePki()
{
    TestPki pki;
    Issued deviceCa = issue({{"CN", "Kyx Test Device CA"}}, Kind::Ca, nullptr);
    Issued server = issue({{"CN", "kyx-test-device"}}, Kind::Server, &deviceCa, "DNS:kyx-test-device");
    Issued serverOther = issue({{"CN", "kyx-test-device"}}, Kind::Server, &deviceCa, "DNS:kyx-test-device");
    Issued multi = issue({{"C", "XX"}, {"O", "Org"}, {"CN", "kyx-test-device"}}, Kind::Server, &deviceCa,
                         "DNS:kyx-test-device");
    Issued rogueCa = issue({{"CN", "Kyx Rogue CA"}}, Kind::Ca, nullptr);
    Issued serverRogue = issue({{"CN", "kyx-test-device"}}, Kind::Server, &rogueCa, "DNS:kyx-test-device");
    Issued clientCa = issue({{"CN", "Kyx Test Client CA"}}, Kind::Ca, nullptr);
    Issued clientInt = issue({{"CN", "Kyx Test Client Intermediate"}}, Kind::Ca, &clientCa);
    Issued clientLeaf = issue({{"CN", "kyx-test-client"}}, Kind::Client, &clientInt);
    Issued rogueClient = issue({{"CN", "kyx-rogue-client"}}, Kind::Client, &rogueCa);

    pki.deviceCa = toPem(deviceCa);
    pki.server = toPem(server);
    pki.serverOther = toPem(serverOther);
    pki.serverMultiRdn = toPem(multi);
    pki.rogueCa = toPem(rogueCa);
    pki.serverRogue = toPem(serverRogue);
    pki.clientCa = toPem(clientCa);
    pki.clientIntermediate = toPem(clientInt);
    pki.clientLeaf = toPem(clientLeaf);
    pki.rogueClient = toPem(rogueClient);
    for (Issued* i : {&deviceCa, &server, &serverOther, &multi, &rogueCa, &serverRogue, &clientCa, &clientInt,
                      &clientLeaf, &rogueClient})
        release(*i);
    return pki;
}

} // namespace

const TestPki& testPki()
{
    static const TestPki pki = makePki();
    return pki;
}

} // namespace KyxTest
