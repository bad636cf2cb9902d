#pragma once
// Certificates and keys for tests, generated in memory at run time (nothing is stored).

#include <string>

namespace KyxTest {

struct KeyCert {
    std::string keyPem;
    std::string certPem;
};

struct TestPki {
    KeyCert deviceCa;        // signs the device certificates
    KeyCert server;          // CN = SAN = "kyx-test-device", signed by deviceCa
    KeyCert serverOther;     // same name and CA, another key: a changed device certificate
    KeyCert serverMultiRdn;  // subject "C=XX, O=Org, CN=kyx-test-device", signed by deviceCa
    KeyCert rogueCa;         // an authority nobody trusts
    KeyCert serverRogue;     // CN "kyx-test-device", signed by rogueCa
    KeyCert clientCa;        // client root
    KeyCert clientIntermediate;
    KeyCert clientLeaf;      // CN "kyx-test-client", signed by clientIntermediate
    KeyCert rogueClient;     // CN "kyx-rogue-client", signed by rogueCa

    std::string clientChain() const { return clientLeaf.certPem + clientIntermediate.certPem; }
};

// One set per process (key generation is the slow part).
const TestPki& testPki();

} // namespace KyxTest
