/*
 * Starts a local TLS server with a freshly made self-signed certificate and checks that the client
 * refuses to talk to it. The server runs on its own thread while the test steps frames on the main
 * one, so it must be stopped and joined before the test ends. The outcome is read from the Send
 * callback, a count of served requests and the log.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "NetEnv.h"

namespace net_test {
namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  if (!key || !cert) return false;
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Both offsets are seconds from now, so the certificate is valid for the next hour and the
  // refusal can't be put down to its dates.
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  // Issuer equals subject and the signature below uses the certificate's own key, which is what
  // makes it self-signed.
  X509_set_issuer_name(cert, name);
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  FILE* c = std::fopen(certFile.c_str(), "w");
  FILE* k = std::fopen(keyFile.c_str(), "w");
  ok = ok && c && k && PEM_write_X509(c, cert) == 1 &&
       PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

using HttpsTest = NetEnv;

// An https server is spoken to with its certificate checked: one that no authority vouches
// for is refused before any request is sent, and the game carries on.
TEST_F(HttpsTest, AnUntrustedCertificateIsRefused) {
  ASSERT_TRUE(WriteSelfSigned(temp.File("cert.pem"), temp.File("key.pem")));
  httplib::SSLServer tls(temp.File("cert.pem").c_str(), temp.File("key.pem").c_str());
  ASSERT_TRUE(tls.is_valid());
  // Atomic because the handler runs on a server thread while the test reads the count.
  std::atomic<int> served{0};
  tls.Post("/login", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content(R"({"code":0,"reason":"x"})", "application/json");
  });
  // Binding before the thread starts makes the port known here and lets a failed bind end the test
  // with no thread to join.
  const int port = tls.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread loop([&] { tls.listen_after_bind(); });

  net->ip = "https://127.0.0.1:" + std::to_string(port) + "/";
  bool called = false, success = true;
  eng::LogCapture log;
  net->Send("login", "{}", [&](bool ok, const eng::HttpRequest&, const nlohmann::json*) {
    called = true;
    success = ok;
  });
  // EXPECT rather than ASSERT: an early return would destroy a joinable std::thread, which
  // terminates the process.
  EXPECT_TRUE(RunUntilAnswered());
  tls.stop();
  loop.join();
  EXPECT_TRUE(called);
  EXPECT_FALSE(success);
  EXPECT_EQ(served.load(), 0);
  EXPECT_TRUE(log.ContainsSubstring("SSL")) << "the failure names the certificate check";
}

}  // namespace
}  // namespace net_test
