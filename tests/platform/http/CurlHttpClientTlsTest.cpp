// The client refuses a TLS server whose certificate it cannot verify. The same server, asked by a
// client that does not verify, answers: the refusal is the verification, not a broken handshake.
#include "platform/http/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

/// Serves "DE\n" over TLS with a fresh self-signed certificate for 127.0.0.1, one connection at
/// a time, until destroyed.
class SelfSignedServer {
public:
    // The certificate is filled in, signed and given to the TLS context before the thread starts,
    // because Loop uses _ctx and _listen from its first connection on.
    SelfSignedServer() {
        _key = EVP_EC_gen("P-256");
        _cert = X509_new();
        // X.509 counts versions from zero, so 2 means version 3.
        X509_set_version(_cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(_cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(_cert), 3600);
        X509_set_pubkey(_cert, _key);
        X509_NAME* name = X509_get_subject_name(_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate is signed with its own key, so
        // no authority vouches for it: that is what the verifying client has to refuse.
        X509_set_issuer_name(_cert, name);
        X509_sign(_cert, _key, EVP_sha256());
        _ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_ctx, _cert);
        SSL_CTX_use_PrivateKey(_ctx, _key);

        _listen = testsupport::LoopbackSocket(4, _port);
        _thread = std::thread([this] { Loop(); });
    }
    // shutdown makes the blocked accept fail, which ends Loop; the socket, context and key are
    // released only after the join, since the thread uses them until then.
    ~SelfSignedServer() {
        ::shutdown(_listen, SHUT_RDWR);
        _thread.join();
        ::close(_listen);
        SSL_CTX_free(_ctx);
        X509_free(_cert);
        EVP_PKEY_free(_key);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(_port) + "/country"; }

private:
    void Loop() {
        for (;;) {
            const int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) return;
            SSL* ssl = SSL_new(_ctx);
            SSL_set_fd(ssl, fd);
            // A client that refuses the certificate breaks off the handshake here; the connection
            // is then cleaned up and the loop goes on to the next one.
            if (SSL_accept(ssl) == 1) {
                char buffer[2048];
                SSL_read(ssl, buffer, sizeof buffer);
                const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n"
                                     "\r\nDE\n";
                // The size less one leaves out the terminating zero; the body is D, E and a
                // newline, matching the Content-Length of 3.
                SSL_write(ssl, reply, sizeof reply - 1);
                SSL_shutdown(ssl);
            }
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
        }
    }

    EVP_PKEY* _key = nullptr;
    X509* _cert = nullptr;
    SSL_CTX* _ctx = nullptr;
    int _listen = -1;
    int _port = 0;
    std::thread _thread;
};

// libcurl takes a return value other than size * count as a write error and aborts the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

TEST(CurlHttpClientTls, RefusesAPeerItCannotVerify) {
    SelfSignedServer server;

    platform::HttpLimits limits;
    limits.connectTimeout = 1s;
    limits.totalTimeout = 2s;
    platform::CurlHttpClient client(limits);
    auto download = client.Get(server.Url());
    const auto start = std::chrono::steady_clock::now();
    // The 5 s bound lies above the client's total timeout of 2 s, so it ends the loop only if Poll
    // keeps returning false past that limit.
    while (!download->Poll() && std::chrono::steady_clock::now() - start < 5s)
        std::this_thread::sleep_for(1ms);
    // The text has to name the certificate, so a timeout or a refused connection does not pass for
    // a failed verification.
    EXPECT_NE(download->Error().find("certificate"), std::string::npos) << download->Error();
    EXPECT_EQ(download->Body(), "");

    // Control: without verification the same server answers.
    CURL* plain = curl_easy_init();
    std::string body;
    curl_easy_setopt(plain, CURLOPT_URL, server.Url().c_str());
    curl_easy_setopt(plain, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(plain, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(plain, CURLOPT_TIMEOUT_MS, 2000L);
    curl_easy_setopt(plain, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(plain, CURLOPT_WRITEDATA, &body);
    EXPECT_EQ(curl_easy_perform(plain), CURLE_OK);
    curl_easy_cleanup(plain);
    EXPECT_EQ(body, "DE\n");
}

} // namespace
